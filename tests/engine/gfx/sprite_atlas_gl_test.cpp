// Sprites drawn from atlas pages, headless: they look exactly as from textures of their own,
// runs of sprites on one page go out in one draw call without changing the draw order, and a
// rectangle of a page written again is uploaded.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/gfx/camera.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_atlas.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/window.h"
#include "engine/scene/node.h"
#include "tests/engine/world_fixture.h"
#include "tests/support/frame_pixels.h"
#include "tests/support/headless_window.h"

using namespace engine;

namespace {

// A w x h picture of one colour.
std::shared_ptr<Sprite> Solid(int w, int h, Color32 colour, float pixelsPerUnit) {
    auto texture = std::make_shared<Texture2D>(w, h);
    texture->Fill(colour);
    return Sprite::FromTexture(texture, pixelsPerUnit);
}

// A picture whose every pixel is another colour, opaque to its edges.
std::shared_ptr<Sprite> Checker(int w, int h, float pixelsPerUnit) {
    auto texture = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            texture->SetPixel(x, y, {static_cast<std::uint8_t>(40 + 50 * x), static_cast<std::uint8_t>(40 + 50 * y),
                                     static_cast<std::uint8_t>((x + y) % 2 ? 230 : 90), 255});
    return Sprite::FromTexture(texture, pixelsPerUnit);
}

class AtlasDraw : public WorldTest {
protected:
    static constexpr int kWidth = 64, kHeight = 128;  // 12.8 pixels a world unit at size 5

    static void SetUpTestSuite() { ASSERT_TRUE(OpenHeadlessWindow(kWidth, kHeight)); }
    static void TearDownTestSuite() { CloseHeadlessWindow(); }
    void SetUp() override {
        if (!Window::IsOpen()) GTEST_SKIP() << "no window";
        WorldTest::SetUp();
        Node* n = Node::Create("Main Camera");
        n->tag = "MainCamera";
        n->SetLocalPosition({0, 0, -10});
        n->AddComponent<Camera>()->backgroundColor = kBackground;
    }

    static SpriteRenderer* Put(const char* name, std::shared_ptr<Sprite> sprite, glm::vec2 at, int order = 0) {
        Node* n = Node::Create(name);
        n->SetLocalPosition({at, 0});
        auto* r = n->AddComponent<SpriteRenderer>();
        r->sprite = std::move(sprite);
        r->sortingOrder = order;
        return r;
    }
    static Color32 AtWorld(const Image& image, float x, float y) {
        const glm::vec3 s = Camera::Main()->WorldToScreenPoint({x, y, 0});
        return PixelAt(image, static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
    }

    static inline const Color kBackground{0.1f, 0.1f, 0.1f, 1};
};

TEST_F(AtlasDraw, SpritesFromAPageLookExactlyAsFromTheirOwnTextures) {
    // Opaque pictures packed edge to edge, each drawn large, off the pixel grid, turned, scaled and
    // flipped: a sampled neighbour or a rectangle one pixel off would change pixels.
    std::vector<std::shared_ptr<Sprite>> own = {Checker(4, 3, 2.5f), Solid(3, 3, {255, 0, 0, 255}, 2.0f),
                                                Checker(3, 5, 3.1f), Solid(2, 4, {0, 255, 0, 255}, 1.7f)};
    own[2]->pivot = {0.2f, 0.9f};
    SpriteAtlas atlas(16);
    std::vector<std::shared_ptr<Sprite>> placed;
    for (const auto& s : own) placed.push_back(atlas.Add(s));
    ASSERT_EQ(atlas.PageCount(), 1);

    struct Pose {
        glm::vec2 at;
        float degrees, scale;
        bool flipX, flipY;
    };
    const Pose poses[] = {{{-1.13f, 2.71f}, 0, 1.0f, false, false},  {{1.07f, 2.33f}, 33, 1.3f, true, false},
                          {{-0.91f, -0.37f}, -71, 0.77f, false, true}, {{1.21f, -0.59f}, 180, 1.1f, true, true},
                          {{-1.3f, -3.1f}, 12, 2.1f, false, false},     {{1.4f, -3.4f}, 95, 0.6f, true, false}};
    std::vector<SpriteRenderer*> renderers;
    for (int i = 0; i < 6; ++i) {
        const Pose& p = poses[i];
        SpriteRenderer* r = Put("Picture", own[static_cast<std::size_t>(i) % own.size()], p.at, i);
        r->node->SetLocalRotation(glm::angleAxis(glm::radians(p.degrees), glm::vec3(0, 0, 1)));
        r->node->SetLocalScale(glm::vec3(p.scale, p.scale, 1));
        r->flipX = p.flipX;
        r->flipY = p.flipY;
        r->color = i == 3 ? Color(1, 1, 1, 0.6f) : Color::White();
        renderers.push_back(r);
    }
    const Image fromOwn = DrawFrame();
    EXPECT_EQ(RenderSystem::LastFrame().drawCalls, 6);
    for (int i = 0; i < 6; ++i) renderers[static_cast<std::size_t>(i)]->sprite = placed[static_cast<std::size_t>(i) % placed.size()];
    const Image fromPage = DrawFrame();
    EXPECT_EQ(RenderSystem::LastFrame().drawCalls, 1);
    ASSERT_EQ(fromOwn.rgba.size(), fromPage.rgba.size());
    int differ = 0;
    for (std::size_t i = 0; i < fromOwn.rgba.size(); ++i) differ += fromOwn.rgba[i] != fromPage.rgba[i];
    EXPECT_EQ(differ, 0);
    // And something was drawn: the first picture's bottom-left pixel where it lies.
    EXPECT_TRUE(NearColor(AtWorld(fromPage, -1.13f - 0.7f, 2.71f - 0.5f), Color32(40, 40, 90, 255).ToColor()));
}

TEST_F(AtlasDraw, ARunOnOnePageKeepsTheDrawOrder) {
    // Blue below red below sky blue, by sorting order: where they overlap the later one shows,
    // however the red is kept and whatever order the nodes were made in.
    const Color32 blue(0, 0, 255, 255), red(255, 0, 0, 255), sky(0, 160, 255, 255);
    SpriteAtlas atlas(32), other(32);
    // 25 x 20 pixels at 10 a unit: 2.5 x 2 units.
    const auto blueOnPage = atlas.Add(Solid(25, 20, blue, 10)), skyOnPage = atlas.Add(Solid(25, 20, sky, 10));
    ASSERT_EQ(atlas.PageCount(), 2) << "each fills most of a page";
    SpriteAtlas shared(64);
    const auto blueShared = shared.Add(Solid(25, 20, blue, 10)), redShared = shared.Add(Solid(25, 20, red, 10)),
               skyShared = shared.Add(Solid(25, 20, sky, 10));
    ASSERT_EQ(shared.PageCount(), 1);
    const auto redOther = other.Add(Solid(25, 20, red, 10));
    const struct {
        const char* name;
        std::shared_ptr<Sprite> below, middle, above;
        bool madeBackwards;
        int drawCalls;
    } cases[] = {
        {"all three on one page", blueShared, redShared, skyShared, false, 1},
        {"all three on one page, made in the opposite order", blueShared, redShared, skyShared, true, 1},
        {"the red on a texture of its own", blueShared, Solid(25, 20, red, 10), skyShared, false, 3},
        {"the red on another page", blueShared, redOther, skyShared, true, 3},
        {"three pages", blueOnPage, redOther, skyOnPage, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();  // a fresh world and camera
        // Below x -2 .. 0.5, middle -1 .. 1.5, above 0 .. 2.5 (pivots at the centres).
        if (c.madeBackwards) {
            Put("Above", c.above, {1.25f, 0}, 2);
            Put("Middle", c.middle, {0.25f, 0}, 1);
            Put("Below", c.below, {-0.75f, 0}, 0);
        } else {
            Put("Below", c.below, {-0.75f, 0}, 0);
            Put("Middle", c.middle, {0.25f, 0}, 1);
            Put("Above", c.above, {1.25f, 0}, 2);
        }
        const Image image = DrawFrame();
        EXPECT_EQ(RenderSystem::LastFrame().drawCalls, c.drawCalls);
        EXPECT_TRUE(NearColor(AtWorld(image, -1.5f, 0), blue.ToColor()));
        EXPECT_TRUE(NearColor(AtWorld(image, -0.5f, 0), red.ToColor())) << "red over blue";
        EXPECT_TRUE(NearColor(AtWorld(image, 0.25f, 0), sky.ToColor())) << "sky over both";
        EXPECT_TRUE(NearColor(AtWorld(image, 1.2f, 0), sky.ToColor())) << "sky over red";
        EXPECT_TRUE(NearColor(AtWorld(image, 2.2f, 0), sky.ToColor()));
        EXPECT_TRUE(NearColor(AtWorld(image, 0, 1.5f), kBackground));
    }
}

TEST_F(AtlasDraw, DrawCallsOfAFixedScene) {
    // Forty dots of three pictures on one page in interleaved orders, a picture of its own in
    // the middle of the order: the page's run, the own texture, the page's run again.
    SpriteAtlas atlas(64);
    const std::shared_ptr<Sprite> dots[] = {atlas.Add(Solid(5, 5, {255, 0, 0, 255}, 20)),
                                            atlas.Add(Solid(4, 6, {0, 255, 0, 255}, 20)),
                                            atlas.Add(Solid(6, 4, {0, 0, 255, 255}, 20))};
    for (int i = 0; i < 40; ++i)
        Put("Dot", dots[i % 3], {-2 + (i % 10) * 0.4f, -3 + (i / 10) * 0.4f}, i % 2 ? 10 : -10);
    Put("Own", Solid(5, 5, {255, 255, 0, 255}, 20), {0, 3}, 0);
    DrawFrame();
    EXPECT_EQ(RenderSystem::LastFrame().drawCalls, 3);
    EXPECT_EQ(RenderSystem::LastFrame().renderersDrawn, 41);
    // Without the picture of its own: one call.
    SetUp();
    for (int i = 0; i < 40; ++i) Put("Dot", dots[i % 3], {-2 + (i % 10) * 0.4f, 0}, i % 5);
    DrawFrame();
    EXPECT_EQ(RenderSystem::LastFrame().drawCalls, 1);
}

TEST_F(AtlasDraw, AWrittenRegionIsUploadedAloneAndShows) {
    SpriteAtlas atlas(16);
    auto slot = atlas.Reserve(4, 4);
    ASSERT_TRUE(slot);
    SpriteAtlas::Write(*slot, *Solid(4, 4, {255, 0, 0, 255}, 1)->texture);
    // The whole page, 16 pixels over 5 units of width.
    Put("Page", Sprite::FromTexture(slot->page, 3.2f), {0, 0});
    const auto pagePoint = [](int x, int y) { return glm::vec2(-2.5f + (x + 0.5f) / 3.2f, -2.5f + (y + 0.5f) / 3.2f); };
    Image image = DrawFrame();
    EXPECT_TRUE(NearColor(AtWorld(image, pagePoint(2, 2).x, pagePoint(2, 2).y), Color::Red()));

    // Pixels changed in two places; only the rectangle marked goes up.
    slot->page->SetPixel(12, 12, {0, 255, 0, 255});
    SpriteAtlas::Write(*slot, *Solid(4, 4, {0, 0, 255, 255}, 1)->texture);
    image = DrawFrame();
    EXPECT_TRUE(NearColor(AtWorld(image, pagePoint(2, 2).x, pagePoint(2, 2).y), Color::Blue()));
    EXPECT_TRUE(NearColor(AtWorld(image, pagePoint(0, 0).x, pagePoint(0, 0).y), Color::Blue())) << "the border";
    EXPECT_TRUE(NearColor(AtWorld(image, pagePoint(12, 12).x, pagePoint(12, 12).y), kBackground)) << "not marked";
    // Two rectangles marked before a draw both go up.
    slot->page->ApplyRegion(12, 12, 1, 1);
    slot->page->SetPixel(3, 3, {255, 255, 0, 255});
    slot->page->ApplyRegion(3, 3, 1, 1);
    image = DrawFrame();
    EXPECT_TRUE(NearColor(AtWorld(image, pagePoint(12, 12).x, pagePoint(12, 12).y), Color::Green()));
    EXPECT_TRUE(NearColor(AtWorld(image, pagePoint(3, 3).x, pagePoint(3, 3).y), Color32(255, 255, 0, 255).ToColor()));
    EXPECT_TRUE(NearColor(AtWorld(image, pagePoint(2, 2).x, pagePoint(2, 2).y), Color::Blue()));
    // More rectangles than a texture keeps apart: the one round them all goes up.
    for (int i = 0; i < Texture2D::kMaxDirtyRegions + 4; ++i) {
        slot->page->SetPixel(i % 16, 8 + i / 16, {255, 0, 255, 255});
        slot->page->ApplyRegion(i % 16, 8 + i / 16, 1, 1);
    }
    image = DrawFrame();
    for (int i = 0; i < Texture2D::kMaxDirtyRegions + 4; ++i)
        EXPECT_TRUE(NearColor(AtWorld(image, pagePoint(i % 16, 8 + i / 16).x, pagePoint(i % 16, 8 + i / 16).y),
                              Color32(255, 0, 255, 255).ToColor()))
            << i;
}

}  // namespace
