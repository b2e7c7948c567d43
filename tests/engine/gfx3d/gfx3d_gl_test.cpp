// 3D drawing in whole headless frames: lighting, depth, culling, blending, effects and the order
// of the 3D queues against sprites and the UI.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/gfx/camera.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/window.h"
#include "engine/gfx3d/light.h"
#include "engine/gfx3d/line_renderer.h"
#include "engine/gfx3d/material.h"
#include "engine/gfx3d/mesh.h"
#include "engine/gfx3d/mesh_renderer.h"
#include "engine/gfx3d/mesh_shapes.h"
#include "engine/gfx3d/particle_system.h"
#include "engine/gfx3d/trail_renderer.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "tests/engine/world_fixture.h"
#include "tests/support/frame_pixels.h"
#include "tests/support/headless_window.h"

using namespace engine;

namespace {

constexpr int kSize = 64;
const Color kBackground(0.1f, 0.1f, 0.1f, 1);

// Channel by channel within 2 of the byte `expected` rounds to.
::testing::AssertionResult Near(Color32 actual, const Color& expected) {
    const Color32 e = expected.ToColor32();
    if (std::abs(actual.r - e.r) <= 2 && std::abs(actual.g - e.g) <= 2 && std::abs(actual.b - e.b) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << " not "
                                         << int(e.r) << "," << int(e.g) << "," << int(e.b);
}

class Render3D : public WorldTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenHeadlessWindow(kSize, kSize)); }
    static void TearDownTestSuite() { CloseHeadlessWindow(); }
    void SetUp() override {
        if (!Window::IsOpen()) GTEST_SKIP() << "no window";
        WorldTest::SetUp();
        Lighting::SetAmbientColor({0.2f, 0.2f, 0.2f, 1});
        Node* n = Node::Create("Main Camera");
        n->tag = "MainCamera";
        n->SetLocalPosition({0, 0, -10});
        camera = n->AddComponent<Camera>();
        camera->orthographic = false;
        camera->fieldOfView = 60;
        camera->backgroundColor = kBackground;
    }
    void TearDown() override {
        Lighting::SetAmbientColor(Lighting::kDefaultAmbient);
        WorldTest::TearDown();
    }

    static MeshRenderer* MakeBox(const char* name, glm::vec3 position, glm::vec3 size,
                                 std::shared_ptr<Material> material) {
        Node* n = Node::Create(name);
        n->SetLocalPosition(position);
        auto* r = n->AddComponent<MeshRenderer>();
        r->mesh = MakeBoxMesh(size);
        r->SetMaterial(std::move(material));
        return r;
    }
    static DirectionalLight* MakeLight(glm::vec3 euler, float intensity = 1) {
        Node* n = Node::Create("Sun");
        n->SetLocalEulerAngles(euler);
        auto* light = n->AddComponent<DirectionalLight>();
        light->intensity = intensity;
        return light;
    }
    static Image Frame() { return DrawFrame(); }
    static Color32 At(const Image& image, int x, int y) { return PixelAt(image, x, y); }
    // The pixel that shows the world point.
    Color32 AtWorld(const Image& image, glm::vec3 world) const {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return At(image, static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
    }

    Camera* camera = nullptr;
};

TEST_F(Render3D, FacesTowardsTheLightAreBrighterAndAmbientLightsTheRest) {
    // A box turned 45 degrees: two faces show, one to the left of the camera and one to the right.
    MeshRenderer* box = MakeBox("Box", {0, 0, 0}, glm::vec3(4), Material::Lit(Color(0.5f, 0.5f, 0.5f, 1)));
    box->node->SetLocalEulerAngles({0, 45, 0});
    const glm::vec3 leftFace = box->node->TransformPoint({0, 0, -2});  // the centres of local -z and +x
    const glm::vec3 rightFace = box->node->TransformPoint({2, 0, 0});
    ASSERT_LT(camera->WorldToScreenPoint(leftFace).x, kSize / 2);

    // No light: both faces show the ambient colour alone.
    Image image = Frame();
    EXPECT_TRUE(Near(AtWorld(image, leftFace), {0.1f, 0.1f, 0.1f, 1}));
    EXPECT_TRUE(Near(AtWorld(image, rightFace), {0.1f, 0.1f, 0.1f, 1}));
    EXPECT_TRUE(Near(At(image, 1, 1), kBackground));

    // Light travelling along +x: the left face (normal (-1, 0, -1)/√2) meets it at 45 degrees,
    // the right one (normal (1, 0, -1)/√2) faces away.
    DirectionalLight* sun = MakeLight({0, 90, 0}, 0.8f);
    image = Frame();
    const float facing = std::sqrt(0.5f);
    EXPECT_TRUE(Near(AtWorld(image, leftFace), Color(1, 1, 1, 1) * (0.5f * (0.2f + 0.8f * facing))));
    EXPECT_TRUE(Near(AtWorld(image, rightFace), {0.1f, 0.1f, 0.1f, 1}));

    // The light's colour, a new ambient colour, emission, and an unlit material.
    sun->color = Color(1, 0, 0, 1);
    Lighting::SetAmbientColor({0, 0.4f, 0, 1});
    box->GetMaterial()->emission = Color(0, 0, 0.25f, 1);
    image = Frame();
    EXPECT_TRUE(Near(AtWorld(image, leftFace), Color(0.5f * 0.8f * facing, 0.2f, 0.25f, 1)));
    EXPECT_TRUE(Near(AtWorld(image, rightFace), Color(0, 0.2f, 0.25f, 1)));
    box->GetMaterial()->lit = false;
    box->GetMaterial()->emission = Color::Black();
    image = Frame();
    EXPECT_TRUE(Near(AtWorld(image, leftFace), {0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(Near(AtWorld(image, rightFace), {0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(RenderSystem::LastFrame().triangles3D, 12);
}

TEST_F(Render3D, VertexColoursTintUnlessTheMaterialSaysNot) {
    auto mesh = std::make_shared<Mesh>();
    // Two squares facing the camera (clockwise as the camera sees them): red on the left, blue on
    // the right.
    mesh->SetVertices({{-3, -3, 0}, {-3, 3, 0}, {0, 3, 0}, {0, -3, 0}, {0, -3, 0}, {0, 3, 0}, {3, 3, 0}, {3, -3, 0}});
    const Color32 red(255, 0, 0, 255), blue(0, 0, 255, 255);
    mesh->SetColors(std::vector<Color32>{red, red, red, red, blue, blue, blue, blue});
    mesh->SetIndices({0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    Node* n = Node::Create("Squares");
    auto* r = n->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->SetMaterial(Material::Unlit(Color(1, 1, 1, 0.5f)));
    Image image = Frame();
    EXPECT_TRUE(Near(AtWorld(image, {-1.5f, 0, 0}), Color::Red()));
    EXPECT_TRUE(Near(AtWorld(image, {1.5f, 0, 0}), Color::Blue()));  // opaque: the alpha blends nothing
    r->GetMaterial()->vertexColors = false;
    r->GetMaterial()->color = Color(0, 1, 0, 1);
    EXPECT_TRUE(Near(AtWorld(Frame(), {-1.5f, 0, 0}), Color(0, 1, 0, 1)));
    // Wound the other way round, the squares show their backs and are culled...
    mesh->SetIndices({0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6});
    EXPECT_TRUE(Near(AtWorld(Frame(), {-1.5f, 0, 0}), kBackground));
    // ...unless the material draws both sides.
    r->GetMaterial()->cullBackFaces = false;
    EXPECT_TRUE(Near(AtWorld(Frame(), {-1.5f, 0, 0}), Color(0, 1, 0, 1)));
}

TEST_F(Render3D, NearerSolidsHideFartherOnesWhateverTheOrder) {
    // The far box comes first in the tree in one case and last in the other.
    for (bool farFirst : {true, false}) {
        World::Reset();
        SetUp();
        if (farFirst) MakeBox("Far", {0, 0, 10}, glm::vec3(6), Material::Unlit(Color::Blue()));
        MakeBox("Near", {0, 0, 0}, glm::vec3(2), Material::Unlit(Color::Red()))->sortingOrder = -5;
        if (!farFirst) MakeBox("Far", {0, 0, 10}, glm::vec3(6), Material::Unlit(Color::Blue()));
        const Image image = Frame();
        EXPECT_TRUE(Near(AtWorld(image, {0, 0, -1}), Color::Red())) << farFirst;
        EXPECT_TRUE(Near(AtWorld(image, {2.5f, 0, 7}), Color::Blue())) << farFirst;
    }
    // From inside a box every face is a back face: nothing of it shows.
    MakeBox("Around", {0, 0, -10}, glm::vec3(3), Material::Unlit(Color::Green()));
    const Image image = Frame();
    EXPECT_TRUE(Near(AtWorld(image, {0, 0, -1}), Color::Red()));
}

TEST_F(Render3D, TransparentBlendsOverWhatIsBehindAndHidesBehindSolids) {
    MakeBox("Back", {0, 0, 5}, glm::vec3(8), Material::Unlit(Color(0, 1, 0, 1)));
    auto glass = Material::Transparent(Color(1, 0, 0, 0.25f), false);
    MakeBox("Glass", {-1.5f, 0, 0}, {2, 2, 0.1f}, glass);
    // Behind the solid back box: hidden although it draws later.
    MakeBox("Hidden", {1.5f, 0, 12}, {2, 2, 0.1f}, Material::Transparent(Color(1, 0, 0, 1), false));
    // Two glasses over one another: the farther drawn first, the nearer on top.
    MakeBox("FarGlass", {1.5f, 2, 0.5f}, {2, 2, 0.1f}, Material::Transparent(Color(0, 0, 1, 0.5f), false));
    MakeBox("NearGlass", {1.5f, 2, -0.5f}, {2, 2, 0.1f}, Material::Transparent(Color(1, 1, 1, 0.5f), false));
    const Image image = Frame();
    EXPECT_TRUE(Near(AtWorld(image, {-1.5f, 0, -0.1f}), Color(0.25f, 0.75f, 0, 1)));
    EXPECT_TRUE(Near(AtWorld(image, {1.5f, 0, 0}), Color(0, 1, 0, 1)));
    // green → half blue over it → half white over that
    EXPECT_TRUE(Near(AtWorld(image, {1.5f, 2, -0.6f}), Color(0.5f, 0.75f, 0.75f, 1)));
    // Both sides of a box of glass: the far side is blended too (transparent draws write no depth).
    glass->cullBackFaces = false;
    EXPECT_TRUE(Near(AtWorld(Frame(), {-1.5f, 0, -0.1f}), Color(0.4375f, 0.5625f, 0, 1)));
    glass->cullBackFaces = true;
    // Additive glass adds its colour times its alpha.
    glass->blend = BlendMode::Additive;
    glass->color = Color(0, 0, 1, 0.5f);
    EXPECT_TRUE(Near(AtWorld(Frame(), {-1.5f, 0, -0.1f}), Color(0, 1, 0.5f, 1)));
}

TEST_F(Render3D, SpritesComeAfterThe3DQueuesAndTheUiOnTopOfAll) {
    MakeBox("Box", {0, 0, 0}, glm::vec3(4), Material::Unlit(Color::Red()));
    // A sprite behind the box still draws over it: the 2D queue is after the 3D ones, undepthed.
    Node* s = Node::Create("Sprite");
    s->SetLocalPosition({1.5f, 0, 20});
    s->SetLocalScale({4, 4, 1});
    auto* sprite = s->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::FromTexture(Texture2D::White(), 1);
    sprite->color = Color::Green();
    const int pass = RenderSystem::AddOverlayPass(0, [] {
        RenderSystem::BeginPixelSpace().DrawQuad(glm::mat4(1), {0, 0}, {kSize, 8}, nullptr, {0, 0, 1, 1}, Color::Blue());
    });
    const Image image = Frame();
    RenderSystem::RemoveOverlayPass(pass);
    EXPECT_TRUE(Near(AtWorld(image, {-1, 1, -2}), Color::Red()));
    EXPECT_TRUE(Near(AtWorld(image, {1.5f, 1, 20}), Color::Green()));
    EXPECT_TRUE(Near(At(image, kSize / 2, 3), Color::Blue()));
    EXPECT_EQ(RenderSystem::LastFrame().renderersDrawn, 2);
}

TEST_F(Render3D, ParticlesLinesAndTrailsDrawInTheTransparentQueue) {
    MakeBox("Wall", {0, 0, 15}, glm::vec3(20), Material::Unlit(Color(0.2f, 0.2f, 0.2f, 1)));
    // One big additive particle in the middle, standing still.
    Node* p = Node::Create("Spark");
    auto* sparks = p->AddComponent<ParticleSystem>();
    sparks->Stop(true);
    sparks->shapeRadius = 0;
    sparks->startSpeed = 0;
    sparks->startSize = 3;
    sparks->startLifetime = 10;
    sparks->startColor = Color(1, 0.5f, 0, 0.5f);
    sparks->blend = BlendMode::Additive;
    sparks->Emit(1);
    // A line across the top and a trail along the bottom.
    Node* l = Node::Create("Line");
    auto* line = l->AddComponent<LineRenderer>();
    line->SetPositions({{-4, 3, 0}, {4, 3, 0}});
    line->startWidth = line->endWidth = 1;
    line->startColor = line->endColor = Color::Green();
    Node* t = Node::Create("Rocket");
    auto* trail = t->AddComponent<TrailRenderer>();
    trail->time = 100;
    trail->startWidth = trail->endWidth = 1;
    trail->startColor = trail->endColor = Color::Blue();
    for (float x : {-4.0f, 0.0f, 4.0f}) {
        t->SetLocalPosition({x, -3, 0});
        WorldTest::Frame(0.1f);
    }
    const Image image = Frame();
    // The spot's middle adds half of orange to the wall's grey.
    EXPECT_TRUE(Near(AtWorld(image, {0, 0, 0}), Color(0.7f, 0.45f, 0.2f, 1)));
    EXPECT_TRUE(Near(AtWorld(image, {2, 2, 0}), Color(0.2f, 0.2f, 0.2f, 1)));  // past the spot's rim
    EXPECT_TRUE(Near(AtWorld(image, {0, 3.3f, 0}), Color::Green()));
    EXPECT_TRUE(Near(AtWorld(image, {0, 4, 0}), Color(0.2f, 0.2f, 0.2f, 1)));
    EXPECT_TRUE(Near(AtWorld(image, {-2, -3.3f, 0}), Color::Blue()));
    // Cleared, the trail is gone; an emptied line too.
    trail->Clear();
    line->SetPositionCount(0);
    const Image after = Frame();
    EXPECT_TRUE(Near(AtWorld(after, {-2, -3.3f, 0}), Color(0.2f, 0.2f, 0.2f, 1)));
    EXPECT_TRUE(Near(AtWorld(after, {0, 3.3f, 0}), Color(0.2f, 0.2f, 0.2f, 1)));
}

TEST_F(Render3D, ChangedMeshesUploadAgainAndBrokenOnesDrawNothing) {
    MeshRenderer* r = MakeBox("Box", {0, 0, 0}, glm::vec3(2), Material::Unlit(Color::Red()));
    EXPECT_TRUE(Near(AtWorld(Frame(), {0, 0, -1}), Color::Red()));
    // Moved in place: stale until marked.
    for (glm::vec3& v : r->mesh->Vertices()) v.x += 3;
    EXPECT_TRUE(Near(AtWorld(Frame(), {0, 0, -1}), Color::Red()));
    r->mesh->MarkChanged();
    Image image = Frame();
    EXPECT_TRUE(Near(AtWorld(image, {0, 0, -1}), kBackground));
    EXPECT_TRUE(Near(AtWorld(image, {3, 0, -1}), Color::Red()));
    // An index past the vertices: one error, nothing drawn, for as long as it stays broken.
    LogCapture log;
    r->mesh->SetIndices({0, 1, 99});
    Frame();
    image = Frame();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(Near(AtWorld(image, {3, 0, -1}), kBackground));
    EXPECT_EQ(RenderSystem::LastFrame().triangles3D, 0);
    // Sub-meshes with materials of their own, the last material serving the rest.
    auto box = MakeBoxMesh(glm::vec3(2));
    const std::vector<std::uint32_t> all = box->Indices();
    box->SetIndices({all.begin(), all.begin() + 30}, 0);  // five faces
    box->SetIndices({all.begin() + 30, all.end()}, 1);   // the sixth, +z
    r->mesh = box;
    r->materials = {Material::Unlit(Color::Green()), Material::Unlit(Color::Blue())};
    image = Frame();
    // The front (-z) is one of the first five.
    EXPECT_TRUE(Near(AtWorld(image, {0, 0, -1}), Color::Green()));
    r->materials = {Material::Unlit(Color::Green())};
    box->SetIndices({all.begin(), all.begin() + 6}, 0);  // -x only
    box->SetIndices({all.begin() + 6, all.end()}, 1);
    EXPECT_TRUE(Near(AtWorld(Frame(), {0, 0, -1}), Color::Green()));
    // A new GL context: the mesh makes its buffers again.
    WindowOptions options;
    options.width = options.height = kSize;
    options.headless = true;
    RenderSystem::Shutdown();
    Window::Close();
    ASSERT_TRUE(Window::Open(options));
    EXPECT_TRUE(Near(AtWorld(Frame(), {0, 0, -1}), Color::Green()));
}

}  // namespace
