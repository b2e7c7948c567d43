#pragma once
// A started game with the matter dots' templates, a life-box manager over a 6 x 10 box, no
// gravity unless a test sets it (so dots stay where they are put), and frames that step physics
// as the frame loop does.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics2d/physics2d.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/scene/world.h"
#include "lifebox/base_dot_element.h"
#include "lifebox/dot_templates.h"
#include "lifebox/matter_dots.h"
#include "lifebox/mirel_dust_mgr.h"
#include "shell/game_config.h"
#include "tests/shell/started_game_fixture.h"
#include "tests/support/physics_frame.h"

class DotTest : public StartedGameTest {
protected:
    MirelDustMgr* mgr = nullptr;

    void RegisterMoreContent() override { RegisterMatterDotTemplates(); }

    void SetUp() override {
        StartedGameTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Physics2D::SetGravity({0, 0});
        mgr = BuildManager();
        ASSERT_EQ(MirelDustMgr::instance, mgr);
    }

    // The manager over a box from (-3, -5) to (3, 5), built inactive so its box is set first.
    static MirelDustMgr* BuildManager() {
        using engine::Node;
        Node* box = Node::Create("ContainBound");
        const struct {
            const char* name;
            glm::vec3 at;
        } edges[] = {{"left", {-3, 0, 0}}, {"right", {3, 0, 0}}, {"top", {0, 5, 0}}, {"down", {0, -5, 0}}};
        for (const auto& edge : edges) Node::Create("point", Node::Create(edge.name, box))->SetPosition(edge.at);
        Node* root = Node::Create("MirelDustMgr");
        root->SetActive(false);
        auto* manager = root->AddComponent<MirelDustMgr>();
        manager->trContainBound = box;
        root->SetActive(true);
        return manager;
    }

    static glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

    // A dot placed as the tools place them: from the pool, parented to the manager.
    static engine::Node* Place(DotElementType kind, glm::vec2 at, float degrees = 0) {
        return BaseDotElement::SpawnElement(kind, {at, 0}, AboutZ(degrees), true);
    }

    // Physics steps alone (each delivers its new contacts).
    static void Steps(int n = 1) {
        for (int i = 0; i < n; ++i) engine::World::Get().RunPhysicsStep();
    }
    static void PhysicsFrame() { RunPhysicsFrame(); }
    static void PhysicsFrames(int n) {
        for (int i = 0; i < n; ++i) PhysicsFrame();
    }

    // Every active behaviour T in the scene, in tree order.
    template <class T>
    static std::vector<T*> Live() {
        std::vector<T*> out;
        for (const auto& root : engine::World::Get().Roots())
            for (T* t : root->template GetComponentsInChildren<T>(false)) out.push_back(t);
        return out;
    }
    // Live elements of one kind.
    static std::vector<BaseDotElement*> LiveOf(DotElementType kind) {
        std::vector<BaseDotElement*> out;
        for (BaseDotElement* e : Live<BaseDotElement>())
            if (e->elementType == kind) out.push_back(e);
        return out;
    }
};

// The angle of a node's right axis, in degrees in [0, 360).
inline float Heading(const engine::Node* n) {
    const glm::vec3 right = n->Right();
    float degrees = glm::degrees(std::atan2(right.y, right.x));
    if (degrees < -1e-3f) degrees += 360.0f;
    return degrees;
}
