#pragma once
// The game started headless on a phone-sized screen (540 x 1170) and the life-box entered through
// the shell, as the home button does; the box sized by its toolbar. Frames run without physics
// unless a test asks for it (PhysicsFrames), so placed dots stay where the tools put them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/resources.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/window.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/input.h"
#include "engine/scene/layers.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "lifebox/base_dot_element.h"
#include "lifebox/lifebox_scene.h"
#include "lifebox/mirel_dust_mgr.h"
#include "shell/game_config.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/popup_mgr.h"
#include "shell/popup_text.h"
#include "shell/prefabs_mgr.h"
#include "shell/scene_mgr.h"
#include "tests/shell/started_game_fixture.h"
#include "tests/support/physics_frame.h"

class LifeBoxTest : public StartedGameTest {
public:
    using K = DotElementType;
    using Tool = MirelDustMgr::Tool;
    using Input = engine::Input;
    using Node = engine::Node;

protected:
    MirelDustMgr* mgr = nullptr;

    void BeforeStart() override {
        engine::Screen::SetSizeForTests(540, 1170);
        engine::Random::InitState(20240611);
        Input::Reset();
    }
    void RegisterMoreContent() override { RegisterLifeboxContent(); }

    void SetUp() override {
        StartedGameTest::SetUp();
        mgr = MirelDustMgr::instance;
        ASSERT_NE(mgr, nullptr);
        StandInMissingTemplates();
        root->sceneMgr->LoadGameplayMirel();
        Frames(12);  // past the toolbar's resize of the box
    }
    void TearDown() override {
        Input::Reset();
        engine::Screen::SetSizeForTests(0, 0);
        StartedGameTest::TearDown();
    }

    // Kinds whose own elements are not built yet are placed as plain counted dots: a still circle
    // of radius 0.05 on the kind's layer, counted by BaseDotElement like any element.
    void StandInMissingTemplates() {
        struct StandIn {
            K kind;
            const char* layer;
        };
        const StandIn standIns[] = {{K::Male, LayermaskMgr::Layer_Human},
                                    {K::Female, LayermaskMgr::Layer_Human},
                                    {K::SeedTree, LayermaskMgr::Layer_Tree},
                                    {K::SeedGrass, LayermaskMgr::Layer_Tree},
                                    {K::FlowerSeed, LayermaskMgr::Layer_Tree},
                                    {K::Ladybug, LayermaskMgr::Layer_Flying}};
        for (const StandIn& s : standIns) {
            PrefabsMgr::PrefabInfo& info = root->prefabMgr->dictElementPrefab.at(s.kind);
            if (engine::Resources::HasTemplate(info.resoucePath)) continue;
            const std::string path = "TestsLifeBox/" + std::string(EnumName(s.kind));
            const K kind = s.kind;
            const std::string layer = s.layer;
            engine::Resources::RegisterTemplate(path, [kind, layer](Node* r) {
                r->layer = engine::Layers::NameToLayer(layer);
                r->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
                r->AddComponent<engine::CircleCollider2D>()->SetRadius(0.05f);
                r->AddComponent<BaseDotElement>()->elementType = kind;
            });
            info.resoucePath = path;
            info._prefab = nullptr;
        }
    }

    // One frame of the game loop with its physics steps.
    static void PhysicsFrame() { RunPhysicsFrame(); }
    static void PhysicsFrames(int n) {
        for (int i = 0; i < n; ++i) PhysicsFrame();
    }
    // Frames until `seconds` of game time have passed.
    static void Wait(float seconds) { Frames(static_cast<int>(seconds * 90.0f + 0.5f)); }

    glm::vec2 Pixel(glm::vec2 world) const {
        const glm::vec3 s = root->mainCamera->WorldToScreenPoint({world, 0.0f});
        return {s.x, s.y};
    }
    // One frame of the loop with the pointer's events of that frame, at a world point.
    void Press(glm::vec2 world) {
        Input::BeginFrame();
        Input::PointerDown(Pixel(world));
        Frame();
    }
    void MoveTo(glm::vec2 world) {
        Input::BeginFrame();
        Input::PointerMove(Pixel(world));
        Frame();
    }
    void Hold() {
        Input::BeginFrame();
        Frame();
    }
    void Release() {
        Input::BeginFrame();
        Input::PointerUp();
        Frame();
    }
    void Tap(glm::vec2 world) {
        Press(world);
        Release();
    }

    // The live elements under the manager (of one kind, or all).
    std::vector<BaseDotElement*> Elements() const {
        std::vector<BaseDotElement*> out;
        for (int i = 0; i < mgr->node->ChildCount(); ++i) {
            Node* n = mgr->node->GetChild(i);
            if (!n->ActiveSelf()) continue;
            if (auto* e = n->GetComponent<BaseDotElement>()) out.push_back(e);
        }
        return out;
    }
    int CountPlaced(K kind) const {
        int n = 0;
        for (BaseDotElement* e : Elements()) n += e->elementType == kind ? 1 : 0;
        return n;
    }
    std::vector<glm::vec2> PositionsOf(K kind) const {
        std::vector<glm::vec2> out;
        for (BaseDotElement* e : Elements())
            if (e->elementType == kind) out.push_back(glm::vec2(e->node->Position()));
        return out;
    }
    // A new element of `kind` at a world point, as the tools place them.
    Node* Put(K kind, glm::vec2 at) { return BaseDotElement::SpawnElement(kind, {at, 0.0f}, glm::quat(1, 0, 0, 0), true); }

    // Every text toast shown so far ("Limit Element" is the only one these tests raise).
    int ToastsShown() const {
        int n = 0;
        for (PopupText* t : root->popupMgr->trCanvasPopupGeneral->GetComponentsInChildren<PopupText>(true)) n += t->Showing();
        return n;
    }
    // Past the first 3 s after the manager's creation, in which no limit toast appears.
    void PastToastGuard() {
        while (engine::Time::time() - mgr->lastTimeShowWarningLimit <= GameConfig::TIME_DELAY_SHOW_LIMIT_ELEMENT + 0.05f) Frame();
    }
};
