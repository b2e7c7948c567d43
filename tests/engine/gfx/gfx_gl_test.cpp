// Drawing: textures and sprites on the CPU, camera math without a window, and whole frames drawn
// headless and read back.

#include <gtest/gtest.h>

#include "tests/support/frame_pixels.h"
#include "tests/support/headless_window.h"
#include <unistd.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/gfx/camera.h"
#include "engine/gfx/draw_context.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/window.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "tests/engine/world_fixture.h"

using namespace engine;

namespace {

// The tolerance is absolute and applies to each axis, so a caller comparing distant points has to
// widen it.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

// ---------------------------------------------------------------- textures and sprites

TEST(Texture2D, PixelsOutsideAreIgnoredAndTransparent) {
    Texture2D t(3, 2);
    EXPECT_EQ(t.ByteSize(), 3u * 2u * 4u);
    EXPECT_EQ(t.GetPixel(1, 1), Color32(0, 0, 0, 0));
    t.SetPixel(2, 1, {1, 2, 3, 4});
    EXPECT_EQ(t.GetPixel(2, 1), Color32(1, 2, 3, 4));
    // Four bytes a pixel with no padding between rows: (1 * 3 + 2) * 4 is byte 20, and 2 more
    // reaches the blue channel, set to 3.
    EXPECT_EQ(t.Data()[(1 * 3 + 2) * 4 + 2], 3);  // row 1 starts after row 0
    // Each side is crossed by one pixel. (3, 0) matters most: its flat index, 0 * 3 + 3, is that
    // of pixel (0, 1), so a check on the index alone would let it through.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {1000000, 1000000}}) {
        t.SetPixel(x, y, {9, 9, 9, 9});
        EXPECT_EQ(t.GetPixel(x, y), Color32(0, 0, 0, 0));
    }
    // A negative side counts as 0, which keeps the byte size at 0 instead of wrapping to a huge
    // unsigned number.
    Texture2D negative(-4, 5);
    EXPECT_EQ(negative.width(), 0);
    EXPECT_EQ(negative.ByteSize(), 0u);
    EXPECT_EQ(negative.GlId(), 0u);  // no context: nothing to make
}

TEST(Texture2D, ImageRowsAreFlippedBothWays) {
    // A 2 x 3 texture: pixel (x, y) with y up lands in image row (2 - y).
    Texture2D t(2, 3);
    // Each pixel stores its own coordinates in red and green, so a misplaced one shows where it
    // came from.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) t.SetPixel(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255});
    const Image image = t.ToImage();
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 3);
    const struct {
        int x, y, imageRow;
    } cases[] = {{0, 0, 2}, {1, 0, 2}, {0, 1, 1}, {1, 2, 0}, {0, 2, 0}};
    for (const auto& c : cases) {
        // The image is top row first with 2 pixels a row: texture pixel (1, 2) is in image row 0,
        // at byte (0 * 2 + 1) * 4 = 4.
        const uint8_t* p = &image.rgba[(c.imageRow * 2 + c.x) * 4];
        EXPECT_EQ(p[0], c.x);
        EXPECT_EQ(p[1], c.y) << "pixel " << c.x << "," << c.y;
    }
    auto back = Texture2D::FromImage(image);
    for (const auto& c : cases) EXPECT_EQ(back->GetPixel(c.x, c.y), t.GetPixel(c.x, c.y));
    // An empty image still gives a texture object, of width 0, not a null pointer.
    EXPECT_EQ(Texture2D::FromImage(Image())->width(), 0);
}

TEST(Texture2D, ResizeClearsAndWhiteIsOneWhitePixel) {
    Texture2D t(2, 2);
    t.Fill({5, 5, 5, 5});
    // 2 x 2 and 4 x 1 hold the same number of pixels, so a resize that only looked at the byte
    // count would leave the old fives behind.
    t.Resize(4, 1);
    EXPECT_EQ(t.width(), 4);
    EXPECT_EQ(t.height(), 1);
    EXPECT_EQ(t.GetPixel(3, 0), Color32(0, 0, 0, 0));
    auto white = Texture2D::White();
    // The white texture is one shared object, which is what lets plain quads fall into the same
    // draw call further down.
    EXPECT_EQ(white, Texture2D::White());
    EXPECT_EQ(white->width(), 1);
    EXPECT_EQ(white->GetPixel(0, 0), Color32(255, 255, 255, 255));
}

TEST(Sprite, SizeAndUvFollowTheRect) {
    auto texture = std::make_shared<Texture2D>(200, 100);
    // The rect is x, y, width and height in pixels. 100 x 50 pixels at 50 a unit is 2 x 1 units,
    // and the UV corners are 50/200 and 25/100, then 150/200 and 75/100.
    auto sprite = Sprite::Create(texture, {50, 25, 100, 50}, {0, 1}, 50);
    EXPECT_EQ(sprite->WorldSize(), glm::vec2(2, 1));
    EXPECT_EQ(sprite->UvRect(), glm::vec4(0.25f, 0.25f, 0.75f, 0.75f));
    EXPECT_EQ(sprite->pivot, glm::vec2(0, 1));
    auto whole = Sprite::FromTexture(texture);
    EXPECT_EQ(whole->rect, glm::vec4(0, 0, 200, 100));
    // 200 x 100 pixels come out as 2 x 1 units, so the default is 100 pixels a unit.
    EXPECT_EQ(whole->WorldSize(), glm::vec2(2, 1));
    // Zero pixels a unit gives a size of zero rather than a division by zero.
    whole->pixelsPerUnit = 0;
    EXPECT_EQ(whole->WorldSize(), glm::vec2(0));
    EXPECT_EQ(Sprite::FromTexture(nullptr)->WorldSize(), glm::vec2(0));
}

// ---------------------------------------------------------------- camera math, no window

class CameraMath : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // With no window to give a size, the camera math takes this one; the expected pixels below
        // are worked out from it.
        Screen::SetSizeForTests(1080, 2520);
    }
    void TearDown() override {
        // The size is static state, so it is set to zero to keep 1080 x 2520 from leaking into
        // later tests.
        Screen::SetSizeForTests(0, 0);
        WorldTest::TearDown();
    }
    // The orthographic size is left alone, so the pixel values expected below rest on its default
    // of 5, half the height of the view.
    static Camera* MakeCamera(glm::vec3 position, glm::vec3 euler = glm::vec3(0), bool orthographic = true) {
        Node* n = Node::Create("Camera");
        n->SetLocalPosition(position);
        n->SetLocalEulerAngles(euler);
        auto* camera = n->AddComponent<Camera>();
        camera->orthographic = orthographic;
        return camera;
    }
};

TEST_F(CameraMath, OrthographicSizeFiveMapsTheWorldToPixels) {
    Camera* camera = MakeCamera({0, -10, -150});
    EXPECT_FLOAT_EQ(camera->Aspect(), 1080.0f / 2520.0f);
    // 2520 pixels for 10 units: 252 pixels a unit, origin of the view at the screen centre.
    const struct {
        // Screen z is the distance in front of the camera, which stands at z -150, so world z 20
        // gives 170. The point (1, -8, 20) is 1 unit right of and 2 above the camera, hence 252
        // and 504 pixels from the centre. Points beyond the screen are not clamped: (0, 0, 0)
        // lands at y 3780.
        glm::vec3 world, screen;
    } cases[] = {
        {{0, -10, 0}, {540, 1260, 150}},
        {{0, 0, 0}, {540, 1260 + 2520, 150}},
        {{1, -8, 20}, {540 + 252, 1260 + 504, 170}},
        {{-540.0f / 252, -15, -100}, {0, 0, 50}},
        {{540.0f / 252, -5, 0}, {1080, 2520, 150}},
    };
    for (const auto& c : cases) {
        // A hundredth of a pixel is about 0.00004 units at 252 pixels a unit, so the two
        // tolerances are of similar strictness.
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 1e-2f);
        ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world, 1e-4f);
    }
    // At the origin itself, looking from the origin's own height:
    camera->node->SetLocalPosition({0, 0, -10});
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {540, 1260, 10}, 1e-3f);
}

TEST_F(CameraMath, ScreenToWorldInvertsWorldToScreenForAnyPose) {
    const struct {
        bool orthographic;
        glm::vec3 position, euler;
        glm::vec4 viewport;
    } poses[] = {
        {true, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}},
        {true, {3, -2, -50}, {0, 0, 30}, {0.25f, 0, 0.5f, 1}},
        {false, {0, -10, -150}, {0, 0, 0}, {0, 0, 1, 1}},
        {false, {5, 40, -20}, {35, 200, 10}, {0, 0.5f, 1, 0.5f}},
    };
    const glm::vec3 points[] = {{0, 0, 0}, {1.5f, -2.25f, 3}, {-20, 7, 60}};
    for (const auto& pose : poses) {
        Camera* camera = MakeCamera(pose.position, pose.euler, pose.orthographic);
        camera->viewportRect = pose.viewport;
        camera->fieldOfView = 50;
        for (glm::vec3 p : points) {
            const glm::vec3 screen = camera->WorldToScreenPoint(p);
            // Perspective divides by depth, so a point at or behind the eye has no usable screen
            // position to turn back into a world point.
            if (screen.z <= camera->nearClipPlane) continue;  // behind a perspective camera
            // Float error grows with the distance from the camera, so the tolerance does too:
            // about 0.15 units for a point 150 away.
            ExpectNear(camera->ScreenToWorldPoint(screen), p, 1e-3f * (1 + glm::length(p - pose.position)));
        }
    }
}

TEST_F(CameraMath, RayThroughTheCentreIsTheForwardAxis) {
    Camera* camera = MakeCamera({4, 5, -6}, {20, 45, 0}, false);
    const glm::vec3 forward = camera->node->Forward();
    const Ray centre = camera->ScreenPointToRay({540, 1260});
    ExpectNear(centre.direction, forward, 1e-5f);
    // Rays start on the near plane, not at the camera's own position.
    ExpectNear(centre.origin, glm::vec3(4, 5, -6) + forward * camera->nearClipPlane, 1e-4f);
    ExpectNear(centre.GetPoint(10), centre.origin + forward * 10.0f, 1e-5f);
    // The top edge's ray is half the vertical field of view away from forward.
    const Ray top = camera->ScreenPointToRay({540, 2520});
    // The pixel is at the middle of the top edge, so the angle is purely vertical. Both vectors
    // have length 1, which makes their dot product the cosine of that angle.
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, forward))), camera->fieldOfView / 2, 1e-3f);
    // The arc cosine is the same for a ray tilted down, so the direction of the tilt is checked
    // apart.
    EXPECT_GT(glm::dot(top.direction, camera->node->Up()), 0);
    // An orthographic camera's rays are all parallel to forward.
    camera->orthographic = true;
    const Ray corner = camera->ScreenPointToRay({0, 0});
    ExpectNear(corner.direction, forward, 1e-5f);
}

TEST_F(CameraMath, MainPrefersTheTaggedActiveEnabledCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* plain = MakeCamera({0, 0, 0});
    EXPECT_EQ(Camera::Main(), plain);
    Camera* tagged = MakeCamera({0, 0, 0});
    tagged->node->tag = "MainCamera";
    EXPECT_EQ(Camera::Main(), tagged);
    // Two tagged: the first in the tree, wherever it was made.
    Node* holder = Node::Create("Holder");
    // Holder was created last; moving it to index 0 puts its camera ahead of both others in tree
    // order.
    holder->SetSiblingIndex(0);
    Camera* earlier = Node::Create("Inner", holder)->AddComponent<Camera>();
    earlier->node->tag = "MainCamera";
    EXPECT_EQ(Camera::Main(), earlier);
    // The camera's own node stays active; switching off its parent is enough to rule it out.
    holder->SetActive(false);
    EXPECT_EQ(Camera::Main(), tagged);
    tagged->enabled = false;
    // With one tagged camera inactive and the other disabled, the untagged one is the fallback
    // again.
    EXPECT_EQ(Camera::Main(), plain);
    Node::Destroy(plain->node);
    // Destroyed nodes go at the end of the frame, so that step is run by hand. The two tagged
    // cameras still exist, but neither may be chosen, which leaves none.
    World::Get().RunEndOfFrame();
    EXPECT_EQ(Camera::Main(), nullptr);
}

// ---------------------------------------------------------------- window failures

TEST(WindowOpen, NoGlDriverGivesOneError) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied before setenv, which may invalidate what getenv returned; afterwards the old pointer
    // is only tested for null.
    const std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // SDL's dummy driver has no OpenGL
    {
        LogCapture log;
        WindowOptions options;
        options.headless = true;
        EXPECT_FALSE(Window::Open(options));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_FALSE(Window::IsOpen());
        EXPECT_EQ(Window::ContextGeneration(), 0u);
    }
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}

// ---------------------------------------------------------------- whole frames, headless

class HeadlessRender : public WorldTest {
protected:
    // The view is therefore 64 / 12.8 = 5 units wide and 10 high, from -2.5 to 2.5 across and -5
    // to 5 upwards around a camera at the origin. The quad sizes below are chosen to fit it.
    static constexpr int kWidth = 64, kHeight = 128;  // 12.8 pixels a world unit at size 5

    // One window serves the whole suite, so state kept by the renderer carries over from test to
    // test unless a test undoes it.
    static void SetUpTestSuite() { ASSERT_TRUE(OpenHeadlessWindow(kWidth, kHeight)); }
    static void TearDownTestSuite() { CloseHeadlessWindow(); }
    void SetUp() override {
        // A window that did not open is reported once by the suite's set-up; the tests then skip
        // instead of drawing without a context.
        if (!Window::IsOpen()) GTEST_SKIP() << "no window";
        WorldTest::SetUp();
    }

    // The tag lets AtWorld find this camera through Camera::Main, and z -10 leaves it facing the
    // quads at z 0.
    static Camera* MakeCamera(Color background = {0.1f, 0.1f, 0.1f, 1}) {
        Node* n = Node::Create("Main Camera");
        n->tag = "MainCamera";
        n->SetLocalPosition({0, 0, -10});
        auto* camera = n->AddComponent<Camera>();
        camera->backgroundColor = background;
        return camera;
    }
    // A quad of plain colour: centre and size in world units.
    static SpriteRenderer* MakeQuad(const char* name, glm::vec2 centre, glm::vec2 size, Color color, int order = 0,
                                    Node* parent = nullptr) {
        Node* n = Node::Create(name, parent);
        n->SetLocalPosition({centre, 0});
        n->SetLocalScale({size, 1});
        auto* r = n->AddComponent<SpriteRenderer>();
        // One white pixel at 1 pixel a unit makes a 1 x 1 sprite, so the node's scale is the
        // quad's size in units. White times the renderer's colour is that colour unchanged.
        r->sprite = Sprite::FromTexture(Texture2D::White(), 1);
        r->color = color;
        r->sortingOrder = order;
        return r;
    }
    static Image Frame() { return DrawFrame(); }
    static Color32 At(const Image& image, int x, int y) { return PixelAt(image, x, y); }
    // The pixel showing world point (x, y) through the main camera.
    static Color32 AtWorld(const Image& image, float x, float y) {
        // A pixel covers the range from n up to n + 1, so floor picks the one holding the point:
        // world (1.5, 2) is at 32 + 19.2 and 64 + 25.6, pixel (51, 89). A main camera must exist.
        const glm::vec3 s = Camera::Main()->WorldToScreenPoint({x, y, 0});
        return At(image, static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
    }
};

// Each channel may be off by 3 of 255, which absorbs rounding on the way through the GPU; alpha is
// not compared. Both arguments are evaluated once into locals, so passing Frame() draws a single
// frame. The casts to int make the message print numbers, not characters.
#define EXPECT_COLOR(actual, expected)                                                                   \
    do {                                                                                                 \
        const Color32 a_ = (actual), e_ = (expected).ToColor32();                                        \
        EXPECT_TRUE(std::abs(a_.r - e_.r) <= 3 && std::abs(a_.g - e_.g) <= 3 && std::abs(a_.b - e_.b) <= 3) \
            << #actual << " is " << int(a_.r) << "," << int(a_.g) << "," << int(a_.b) << " not "           \
            << int(e_.r) << "," << int(e_.g) << "," << int(e_.b);                                          \
    } while (0)

TEST_F(HeadlessRender, SpritesLandWhereTheCameraSaysAndSortByOrder) {
    const Color dark(0.1f, 0.1f, 0.1f, 1);
    MakeCamera(dark);
    MakeQuad("Red", {-1.25f, 0}, {2.5f, 10}, Color::Red());             // the whole left half
    MakeQuad("Green", {1.25f, 2}, {1, 1}, Color::Green(), 1);            // x 0.75 .. 1.75
    MakeQuad("Blue", {1.75f, 2}, {1, 1}, Color::Blue(), 0);              // x 1.25 .. 2.25, later in the tree
    const Image image = Frame();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_COLOR(At(image, 5, 5), Color::Red());
    EXPECT_COLOR(At(image, 30, 120), Color::Red());
    // The red quad ends at the middle, x 32, so this is just past its edge.
    EXPECT_COLOR(At(image, 34, 64), dark);
    EXPECT_COLOR(At(image, 63, 0), dark);
    EXPECT_COLOR(AtWorld(image, 1.5f, 2), Color::Green());  // the overlap: higher order on top
    EXPECT_COLOR(AtWorld(image, 1.0f, 2), Color::Green());
    EXPECT_COLOR(AtWorld(image, 2.0f, 2), Color::Blue());
    // Both small quads reach from y 1.5 to 2.5, so 2.7 is just above them.
    EXPECT_COLOR(AtWorld(image, 1.5f, 2.7f), dark);
    EXPECT_EQ(At(image, 10, 10).a, 255);
    EXPECT_EQ(RenderSystem::LastFrame().cameras, 1);
    EXPECT_EQ(RenderSystem::LastFrame().renderersDrawn, 3);
}

TEST_F(HeadlessRender, TextureRowZeroIsDrawnAtTheBottomAndFlipsMirror) {
    MakeCamera();
    auto texture = std::make_shared<Texture2D>(2, 2);
    texture->SetPixel(0, 0, {255, 0, 0, 255});
    texture->SetPixel(1, 0, {0, 255, 0, 255});
    texture->SetPixel(0, 1, {0, 0, 255, 255});
    texture->SetPixel(1, 1, {255, 255, 255, 255});
    texture->Apply();
    Node* n = Node::Create("Picture");
    auto* r = n->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::FromTexture(texture, 0.4f);  // 5 x 5 units: the screen's width
    // The quad is centred on its node, so it covers y 0 to 5, with texture row 0 below 2.5 and row
    // 1 above.
    n->SetLocalPosition({0, 2.5f, 0});                // the top half of the screen
    Image image = Frame();
    EXPECT_COLOR(AtWorld(image, -1, 1), Color::Red());
    EXPECT_COLOR(AtWorld(image, 1, 1), Color::Green());
    EXPECT_COLOR(AtWorld(image, -1, 4), Color::Blue());
    EXPECT_COLOR(AtWorld(image, 1, 4), Color::White());
    // Mirroring swaps the columns but not the rows: bottom left now shows pixel (1, 0), green, and
    // top right shows pixel (0, 1), blue.
    r->flipX = true;
    image = Frame();
    EXPECT_COLOR(AtWorld(image, -1, 1), Color::Green());
    EXPECT_COLOR(AtWorld(image, 1, 4), Color::Blue());
    r->flipX = false;
    r->flipY = true;
    image = Frame();
    EXPECT_COLOR(AtWorld(image, -1, 1), Color::Blue());
    EXPECT_COLOR(AtWorld(image, 1, 4), Color::Green());
    // A flip mirrors about the pivot: with the pivot at the bottom the quad moves below it.
    r->sprite->pivot = {0.5f, 0};
    // Unflipped, the quad would stand on the origin and cover y 0 to 5. Mirrored about its bottom
    // edge it covers -5 to 0, which leaves background at y 1.
    n->SetLocalPosition({0, 0, 0});
    image = Frame();
    EXPECT_COLOR(AtWorld(image, -1, -1), Color::Red());  // row 0 now meets the pivot, row 1 below it
    EXPECT_COLOR(AtWorld(image, -1, -4), Color::Blue());
    EXPECT_COLOR(AtWorld(image, -1, 1), Color(0.1f, 0.1f, 0.1f, 1));
}

TEST_F(HeadlessRender, ChangedPixelsAreUploadedAgain) {
    MakeCamera();
    auto texture = std::make_shared<Texture2D>(4, 4);
    texture->Fill({255, 0, 0, 255});
    texture->Apply();
    Node* n = Node::Create("Grid");
    auto* r = n->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::FromTexture(texture, 0.8f);  // 5 x 5 units
    EXPECT_COLOR(AtWorld(Frame(), 0.1f, 0.1f), Color::Red());
    // Read after a frame has been drawn, when the texture has its GL object.
    const unsigned id = texture->GlId();
    texture->Fill({0, 0, 255, 255});
    texture->SetPixel(3, 3, {0, 255, 0, 255});
    EXPECT_COLOR(AtWorld(Frame(), 0.1f, 0.1f), Color::Red());  // not applied yet
    texture->Apply();
    Image image = Frame();
    EXPECT_COLOR(AtWorld(image, 0.1f, 0.1f), Color::Blue());
    // Each pixel covers 5 / 4 = 1.25 units, so pixel (3, 3) spans 1.25 to 2.5 on both axes and
    // holds this point.
    EXPECT_COLOR(AtWorld(image, 2.2f, 2.2f), Color::Green());
    EXPECT_EQ(texture->GlId(), id);  // same texture, storage reused
    texture->Resize(2, 2);
    // One plain colour, so the check does not hang on how a sprite made for 4 x 4 pixels maps onto
    // the smaller texture.
    texture->Fill({255, 255, 255, 255});
    texture->Apply();
    EXPECT_COLOR(AtWorld(Frame(), 0.1f, 0.1f), Color::White());  // a new size: storage made again
}

TEST_F(HeadlessRender, CullingActivityDistanceAndTreeOrderDecideWhatShows) {
    const Color dark(0.1f, 0.1f, 0.1f, 1);
    Camera* camera = MakeCamera(dark);
    // Same order: the nearer one (drawn last) shows, though it comes first in the tree.
    SpriteRenderer* nearer = MakeQuad("Near", {-1, 3}, {1, 1}, Color::Red());
    // At z -1 it is 9 units from the camera, against 10 for the quad behind it.
    nearer->node->SetLocalPosition({-1, 3, -1});
    MakeQuad("Far", {-1, 3}, {1, 1}, Color::Blue());
    // Same order and distance: the later in the tree shows.
    MakeQuad("First", {1, 3}, {1, 1}, Color::Red());
    MakeQuad("Second", {1, 3}, {1, 1}, Color::Green());
    // A higher sorting layer beats a higher order.
    MakeQuad("LowLayer", {-1, 0}, {1, 1}, Color::Red(), 100);
    // Orders 100 and -100 would give the opposite result if the layer were not compared first.
    MakeQuad("HighLayer", {-1, 0}, {1, 1}, Color::Green(), -100)->sortingLayer = 1;
    // Hidden: a culled layer, an inactive parent, a disabled renderer.
    SpriteRenderer* culled = MakeQuad("Culled", {1, 0}, {1, 1}, Color::Red());
    culled->node->layer = 5;
    // Bit n of the mask stands for node layer n, so this hides layer 5 and keeps the others.
    camera->cullingMask = ~(1u << 5);
    Node* parent = Node::Create("Off");
    MakeQuad("Child", {1, -3}, {1, 1}, Color::Red(), 0, parent);
    parent->SetActive(false);
    MakeQuad("Disabled", {-1, -3}, {1, 1}, Color::Red())->enabled = false;

    Image image = Frame();
    EXPECT_COLOR(AtWorld(image, -1, 3), Color::Red());
    EXPECT_COLOR(AtWorld(image, 1, 3), Color::Green());
    EXPECT_COLOR(AtWorld(image, -1, 0), Color::Green());
    EXPECT_COLOR(AtWorld(image, 1, 0), dark);
    EXPECT_COLOR(AtWorld(image, 1, -3), dark);
    EXPECT_COLOR(AtWorld(image, -1, -3), dark);

    // Bringing two of the hidden quads back shows that the switches hid them, not a wrong
    // position.
    camera->cullingMask = 0xffffffff;
    parent->SetActive(true);
    image = Frame();
    EXPECT_COLOR(AtWorld(image, 1, 0), Color::Red());
    EXPECT_COLOR(AtWorld(image, 1, -3), Color::Red());
}

TEST_F(HeadlessRender, CamerasDrawByDepthIntoTheirViewports) {
    const Color dark(0.1f, 0.1f, 0.1f, 1);
    Camera* top = MakeCamera(Color::Yellow());
    top->depth = 1;
    top->viewportRect = {0.5f, 0, 0.5f, 1};  // the right half
    // This camera draws no renderers, so yellow on the right half can come only from its clear,
    // which must stay inside its viewport.
    top->cullingMask = 0;
    top->node->tag = "Untagged";
    // It covers the whole screen: drawn second, it would wipe out the yellow half.
    Camera* main = MakeCamera(dark);  // later in the tree, drawn first by depth
    main->depth = -1;
    MakeQuad("Left", {-1.25f, 0}, {2.5f, 10}, Color::Red());
    Image image = Frame();
    EXPECT_COLOR(At(image, 10, 64), Color::Red());
    EXPECT_COLOR(At(image, 50, 64), Color::Yellow());
    EXPECT_EQ(RenderSystem::LastFrame().cameras, 2);
    // Clearing only depth keeps what the earlier camera drew.
    top->clearFlags = Camera::Clear::DepthOnly;
    top->cullingMask = 0xffffffff;
    MakeQuad("Right", {1.25f, 0}, {2.5f, 10}, Color::Blue());
    image = Frame();
    EXPECT_COLOR(At(image, 50, 64), Color::Blue());
    top->enabled = false;
    main->enabled = false;
    image = Frame();
    // With no camera the frame is cleared to black instead of keeping the last picture. Pixels are
    // read by position here, since AtWorld would have no main camera to map through.
    EXPECT_COLOR(At(image, 10, 64), Color::Black());
    EXPECT_EQ(RenderSystem::LastFrame().cameras, 0);
}

TEST_F(HeadlessRender, QuadsSharingATextureShareADrawCall) {
    MakeCamera();
    // The quads run from x -2 to 1.92, inside the view, and all use the shared white texture.
    for (int i = 0; i < 50; ++i) MakeQuad("Q", {-2 + i * 0.08f, 0}, {0.1f, 0.1f}, Color::Red());
    Frame();
    EXPECT_EQ(RenderSystem::LastFrame().drawCalls, 1);
    auto other = std::make_shared<Texture2D>(1, 1);
    other->Fill({255, 255, 255, 255});
    MakeQuad("Other", {0, 1}, {1, 1}, Color::Green())->sprite = Sprite::FromTexture(other, 1);
    // Three calls: the fifty white quads, the one with its own texture, then this one. It uses the
    // shared white again but cannot join the first batch, because quads must be drawn in order.
    MakeQuad("Back", {0, 2}, {1, 1}, Color::Green());
    Frame();
    EXPECT_EQ(RenderSystem::LastFrame().drawCalls, 3);
}

TEST_F(HeadlessRender, OverlayPassesDrawInPixelsAfterTheCamerasByOrder) {
    MakeCamera();
    MakeQuad("Everywhere", {0, 0}, {5, 10}, Color::Red());
    // Registered before the pass with order 10, so the picture shows that the order number decides
    // and not the order of registration.
    const int late = RenderSystem::AddOverlayPass(20, [] {
        // The two points are opposite corners, not a corner and a size: blue covers pixels 4 to 11
        // each way, so (12, 12) is still red. Without a texture the quad is plain colour.
        RenderSystem::BeginPixelSpace().DrawQuad(glm::mat4(1), {4, 4}, {12, 12}, nullptr, {0, 0, 1, 1}, Color::Blue());
    });
    const int early = RenderSystem::AddOverlayPass(10, [] {
        RenderSystem::BeginPixelSpace().DrawQuad(glm::mat4(1), {0, 0}, {8, 8}, nullptr, {0, 0, 1, 1}, Color::Green());
    });
    Image image = Frame();
    EXPECT_COLOR(At(image, 1, 1), Color::Green());
    EXPECT_COLOR(At(image, 6, 6), Color::Blue());  // the later pass is on top
    EXPECT_COLOR(At(image, 10, 10), Color::Blue());
    EXPECT_COLOR(At(image, 12, 12), Color::Red());
    EXPECT_COLOR(At(image, 1, 9), Color::Red());
    RenderSystem::RemoveOverlayPass(late);
    image = Frame();
    EXPECT_COLOR(At(image, 6, 6), Color::Green());
    EXPECT_COLOR(At(image, 10, 10), Color::Red());
    // A pass that removes itself and adds another: the new one runs from the next frame.
    int added = 0;
    int runs = 0;
    // Changes the list of passes while that list is being run. It is called every frame, so from
    // the second frame on it removes an id that is already gone, and the test on added keeps it
    // from adding more than one pass.
    const int changer = RenderSystem::AddOverlayPass(5, [&] {
        RenderSystem::RemoveOverlayPass(early);
        if (!added) added = RenderSystem::AddOverlayPass(1, [&] { ++runs; });
    });
    Frame();
    EXPECT_EQ(runs, 0);
    // This second frame is the first to run the added pass. The green pass has been removed, so
    // the red quad shows at (1, 1).
    EXPECT_COLOR(At(Frame(), 1, 1), Color::Red());
    EXPECT_EQ(runs, 1);
    // Passes outlive the test unless removed, and these two refer to its local variables.
    RenderSystem::RemoveOverlayPass(added);
    RenderSystem::RemoveOverlayPass(changer);
    Frame();
    EXPECT_EQ(runs, 1);
}

TEST_F(HeadlessRender, ScreenshotFileMatchesThePixelsRead) {
    MakeCamera();
    MakeQuad("Top", {0, 4}, {5, 2}, Color::Green());
    // Rendered by hand because the read and the screenshot must see the same frame: both come
    // before Swap, after which the back buffer's contents are undefined.
    RenderSystem::Render();
    Image read;
    ASSERT_TRUE(RenderSystem::ReadPixels(read));
    const auto path = std::filesystem::temp_directory_path() / ("quarn_shot_" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(RenderSystem::SaveScreenshot(path.string()));
    Window::Swap();
    auto loaded = LoadPng(path.string());
    // Removed before the assertion, so that a file that fails to load is not left behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->rgba, read.rgba);
    // Top row first: the green band is at the start of the file's rows.
    EXPECT_EQ(loaded->rgba[1], 255);
    EXPECT_EQ(loaded->rgba[0], 0);
}

TEST_F(HeadlessRender, TextRendererShowsItsTextInItsColour) {
    const Color dark(0.1f, 0.1f, 0.1f, 1);
    MakeCamera(dark);
    Node* n = Node::Create("Label");
    auto* text = n->AddComponent<TextRenderer>();
    text->text = "Hi";
    text->fontSize = 40;
    text->color = Color::Green();
    text->pixelsPerUnit = 12.8f;  // one texel a screen pixel
    Image image = Frame();
    int green = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Color32 c = At(image, x, y);
            // Counts the solid parts of the letters. The background is about 26 in each channel,
            // and the soft edges in between need not pass.
            if (c.g > 200 && c.r < 40) ++green;
            // Blending pure green over the background can only lower its red, so 26 is the most
            // expected and 30 leaves room for rounding.
            EXPECT_LE(c.r, 30);  // nothing but green over the background
        }
    EXPECT_GT(green, 20);
    auto first = text->Texture();
    ASSERT_TRUE(first);
    EXPECT_EQ(text->Texture(), first);  // unchanged text: same texture
    text->text = "Hi!";
    // The text is a plain field, so the change is noticed at the next call to Texture. The first
    // texture is still held, so the new one cannot share its address.
    EXPECT_NE(text->Texture(), first);
    EXPECT_GT(text->Texture()->width(), first->width());
    text->text = "";
    EXPECT_EQ(text->Texture(), nullptr);
    EXPECT_COLOR(AtWorld(Frame(), 0, 0), dark);
}

TEST_F(HeadlessRender, NewContextGetsFreshGlObjects) {
    MakeCamera();
    auto texture = std::make_shared<Texture2D>(1, 1);
    // Apply is not called: the first draw uploads the pixels as they are by then.
    texture->Fill({0, 0, 255, 255});
    Node* n = Node::Create("Quad");
    n->SetLocalScale({5, 10, 1});
    n->AddComponent<SpriteRenderer>()->sprite = Sprite::FromTexture(texture, 1);
    EXPECT_COLOR(At(Frame(), 30, 60), Color::Blue());
    // Closing and opening again: textures and the batch notice their names are stale.
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.headless = true;
    // GL objects can be deleted only while their context exists, so the renderer shuts down before
    // the window closes.
    RenderSystem::Shutdown();
    Window::Close();
    ASSERT_TRUE(Window::Open(options));
    // The texture object is the same one as before; its pixels are kept on the CPU, so they can be
    // uploaded to the new context. The window left open here is closed by the suite's tear-down.
    EXPECT_COLOR(At(Frame(), 30, 60), Color::Blue());
}

// ---------------------------------------------------------------- text without a window

class TextTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The missing-font test points the paths elsewhere, so they are put back, and the shutdown
        // keeps fonts loaded by one test from reaching the next.
        Fonts::SetFontPaths(Fonts::kRegularPath, Fonts::kBoldPath);
        Fonts::Shutdown();
    }
};

TEST_F(TextTest, RendersWhiteTextWithCoverageInAlpha) {
    ASSERT_TRUE(Fonts::Init());
    for (bool bold : {false, true}) {
        auto texture = RenderText("Hi", 32, bold);
        ASSERT_TRUE(texture);
        EXPECT_GT(texture->width(), 10);
        EXPECT_GT(texture->height(), 20);
        int covered = 0;
        for (int y = 0; y < texture->height(); ++y)
            for (int x = 0; x < texture->width(); ++x) {
                const Color32 c = texture->GetPixel(x, y);
                // Only pixels with some coverage are checked, soft edges included: their colour
                // must be full white, with the softness in alpha alone, or tinted text would get
                // dark rims.
                if (c.a == 0) continue;
                ++covered;
                EXPECT_EQ(c.r, 255);
                EXPECT_EQ(c.b, 255);
            }
        EXPECT_GT(covered, 40);
        // Measuring must agree with drawing to the pixel, so that layout can rely on it without
        // making a texture.
        EXPECT_EQ(MeasureText("Hi", 32, bold), glm::ivec2(texture->width(), texture->height()));
    }
    EXPECT_EQ(RenderText("", 32, false), nullptr);
    EXPECT_EQ(MeasureText("", 32, false), glm::ivec2(0, 0));
    EXPECT_GT(MeasureText("Hi", 64, false).x, MeasureText("Hi", 32, false).x);
}

TEST_F(TextTest, LinesBreakAtNewlinesAndTheWrapWidth) {
    ASSERT_TRUE(Fonts::Init());
    auto one = RenderText("Hello world", 24, false);
    auto two = RenderText("Hello\nworld", 24, false);
    // Half the full width plus 10 pixels is meant to hold either word but not both, so the break
    // falls at the space.
    auto wrapped = RenderText("Hello world", 24, false, one->width() / 2 + 10);
    ASSERT_TRUE(one && two && wrapped);
    // More than one and a half line heights means a second line, without tying the test to the
    // font's exact spacing: if one line were 28 high, the two would have to exceed 42.
    EXPECT_GT(two->height(), one->height() * 3 / 2);
    EXPECT_LT(two->width(), one->width());
    EXPECT_GT(wrapped->height(), one->height() * 3 / 2);
    EXPECT_EQ(MeasureText("Hello\nworld", 24, false), glm::ivec2(two->width(), two->height()));
}

TEST_F(TextTest, MissingFontLogsOnceAndDrawsNothing) {
    Fonts::SetFontPaths("/nonexistent/Regular.ttf", "/nonexistent/Bold.ttf");
    LogCapture log;
    EXPECT_EQ(RenderText("Hi", 32, false), nullptr);
    // Another size of the same missing font must not log again.
    EXPECT_EQ(RenderText("Hi", 48, false), nullptr);
    EXPECT_EQ(MeasureText("Hi", 32, false), glm::ivec2(0, 0));
    EXPECT_EQ(Fonts::Get(32, false), nullptr);
    // Four requests in two sizes leave one error. It names the regular file, as bold is never
    // asked for.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("/nonexistent/Regular.ttf"));
}
