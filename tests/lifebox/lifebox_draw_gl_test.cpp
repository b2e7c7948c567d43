// The life-box drawn in process, headless: a box with every matter dot, animal and person goes
// out in a handful of draw calls, because their pictures share the sprite pages.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/data/resources.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/window.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "lifebox/animal_templates.h"
#include "lifebox/dot_templates.h"
#include "lifebox/human_templates.h"
#include "lifebox/lifebox_scene.h"
#include "lifebox/mirel_dust_mgr.h"
#include "shell/prefabs_mgr.h"
#include "shell/simple_pool.h"
#include "tests/support/frame_pixels.h"
#include "tests/support/headless_window.h"

using engine::Node;
using K = DotElementType;

namespace {

class LifeBoxDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenHeadlessWindow(270, 585)); }
    static void TearDownTestSuite() { CloseHeadlessWindow(); }
    void SetUp() override {
        if (!engine::Window::IsOpen()) GTEST_SKIP() << "no window";
        engine::World::Reset();
        engine::Time::Reset();
        SimplePool::Reset();
        engine::Random::InitState(7);
        RegisterMatterDotTemplates();
        RegisterAnimalTemplates();
        RegisterHumanTemplates();
        Node* cam = Node::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->SetPosition({0, 0, -10});
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = LifeBoxLayout::kCameraHalfHeight;
        const float width = 2.0f * LifeBoxLayout::kCameraHalfHeight * engine::Screen::width() / engine::Screen::height();
        mgr = BuildLifeboxScene(width);
        mgr->EnterGamelay();
    }
    void TearDown() override {
        engine::World::Reset();
        SimplePool::Reset();
    }
    void Put(K kind, glm::vec2 at) {
        static const PrefabsMgr catalogue(nullptr);
        Node* n = SimplePool::Spawn(engine::Resources::Load(catalogue.dictElementPrefab.at(kind).resoucePath), {at, 0.0f},
                                    glm::quat(1, 0, 0, 0));
        ASSERT_NE(n, nullptr) << EnumName(kind);
        n->SetParent(mgr->node);
    }
    // Two frames of the loop without physics, then a drawn one; its draw calls.
    static int DrawCalls() {
        auto& w = engine::World::Get();
        for (int i = 0; i < 2; ++i) {
            engine::Time::Advance(1.0f / 90.0f);
            w.RunStarts();
            w.RunUpdate();
            w.RunLateUpdate();
            w.RunEndOfFrame();
        }
        DrawFrame();
        return engine::RenderSystem::LastFrame().drawCalls;
    }

    MirelDustMgr* mgr = nullptr;
};

TEST_F(LifeBoxDraw, AFullBoxGoesOutInAFewCalls) {
    const K kinds[] = {K::Water, K::Acid,  K::Toxic, K::GunPowder, K::Ash,   K::Stone,   K::Fire,
                       K::Vapor, K::Spark, K::Bomb,  K::PetFood,   K::Virus, K::Thunder};
    // Three of each in rows across the middle of the box.
    for (int copy = 0; copy < 3; ++copy)
        for (int i = 0; i < static_cast<int>(std::size(kinds)); ++i) Put(kinds[i], {-1.8f + 0.28f * i, -1.0f + 0.5f * copy});
    const int dotsAlone = DrawCalls();
    // The box's frame (plain quads on the one-pixel white texture) and the page of the dots.
    EXPECT_EQ(dotsAlone, 2);
    // Animals and people of every kind between them: still the same pages.
    const K actors[] = {K::Dog, K::Cat, K::Chicken, K::Dinosaur, K::Tiger, K::Bird, K::Ladybug, K::GoldFish,
                        K::Shark, K::Male, K::Female, K::Children, K::OldHuman};
    for (int i = 0; i < static_cast<int>(std::size(actors)); ++i) Put(actors[i], {-1.8f + 0.28f * i, 1.5f});
    EXPECT_EQ(DrawCalls(), dotsAlone);
}

}  // namespace
