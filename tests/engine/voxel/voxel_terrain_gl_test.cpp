// A voxel terrain drawn in a whole headless frame: its faces show from outside with back faces
// culled, each in its kind's colour, and a carved cell opens a view onto the cells behind it.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/gfx/camera.h"
#include "engine/gfx3d/light.h"
#include "engine/gfx3d/material.h"
#include "engine/scene/node.h"
#include "engine/voxel/scene/voxel_terrain_component.h"
#include "tests/engine/world_fixture.h"
#include "tests/support/frame_pixels.h"
#include "tests/support/headless_window.h"

using namespace engine;
using glm::ivec3;

namespace {

constexpr int kSize = 64;
const Color kBackground(0.1f, 0.1f, 0.1f, 1);
const Color kFrontLeft = Color::FromRgb(0xd8492b), kFrontRight = Color::FromRgb(0x2f6fd6),
            kBack = Color::FromRgb(0x6a9b3d);

class VoxelTerrainDraw : public WorldTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenHeadlessWindow(kSize, kSize)); }
    static void TearDownTestSuite() { CloseHeadlessWindow(); }
    void SetUp() override {
        if (!Window::IsOpen()) GTEST_SKIP() << "no window";
        WorldTest::SetUp();
        Node* n = Node::Create("Main Camera");
        n->tag = "MainCamera";
        n->SetLocalPosition({0, 0, -6});
        camera = n->AddComponent<Camera>();
        camera->orthographic = false;
        camera->fieldOfView = 60;
        camera->backgroundColor = kBackground;
    }
    Color32 AtWorld(const Image& image, glm::vec3 world) const {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return PixelAt(image, static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
    }
    Camera* camera = nullptr;
};

TEST_F(VoxelTerrainDraw, FacesShowFromOutsideInTheirKindsColours) {
    // A 2 x 2 x 2 block over world (-1, -1, 0) to (1, 1, 2): the front row's left column, its
    // right column and the back row each of a kind of their own, drawn unlit.
    auto* t = Node::Create("Terrain")->AddComponent<VoxelTerrainComponent>();
    t->terrain.Setup(ivec3(-8), ivec3(7));
    t->terrain.SetBlockKinds({{kFrontLeft, 0}, {kFrontRight, 0}, {kBack, 0}});
    t->SetMaterials({Material::Unlit()});
    t->terrain.FillBox({-1, -1, 1}, {0, 0, 1}, 2);
    t->terrain.FillBox({-1, -1, 0}, {-1, 0, 0}, 0);
    t->terrain.FillBox({0, -1, 0}, {0, 0, 0}, 1);
    t->Refresh();

    Image image = DrawFrame();
    EXPECT_TRUE(NearColor(AtWorld(image, {-0.5f, 0.5f, 0}), kFrontLeft));
    EXPECT_TRUE(NearColor(AtWorld(image, {0.5f, 0.5f, 0}), kFrontRight));
    EXPECT_TRUE(NearColor(AtWorld(image, {0.5f, -0.5f, 0}), kFrontRight));
    EXPECT_TRUE(NearColor(AtWorld(image, {0, 2.5f, 0}), kBackground));

    // The front right top cell carved away: the back row's face shows through the hole.
    t->terrain.RemoveAtWorld({0.5f, 0.5f, 0.5f});
    t->Refresh();
    image = DrawFrame();
    EXPECT_TRUE(NearColor(AtWorld(image, {0.5f, 0.5f, 1}), kBack));
    EXPECT_TRUE(NearColor(AtWorld(image, {0.5f, -0.5f, 0}), kFrontRight));
    if (const char* out = std::getenv("QUARN_VOXEL_SHOT")) SavePng(out, image);
}

TEST_F(VoxelTerrainDraw, TheDefaultMaterialIsLitWithTheKindsColours) {
    auto* t = Node::Create("Terrain")->AddComponent<VoxelTerrainComponent>();
    t->terrain.Setup(ivec3(-8), ivec3(7));
    t->terrain.SetBlockKinds({{Color::White(), 0}});
    t->terrain.FillBox({-1, -1, 0}, {0, 0, 1}, 0);
    t->Refresh();
    Lighting::SetAmbientColor({0.2f, 0.2f, 0.2f, 1});
    Node* sun = Node::Create("Sun");
    sun->SetLocalEulerAngles({0, 0, 0});  // travelling along +z: straight onto the front faces
    sun->AddComponent<DirectionalLight>()->intensity = 0.5f;
    const Image image = DrawFrame();
    EXPECT_TRUE(NearColor(AtWorld(image, {-0.5f, 0.5f, 0}), Color(0.7f, 0.7f, 0.7f, 1)));
    Lighting::SetAmbientColor(Lighting::kDefaultAmbient);
}

}  // namespace
