#pragma once
// A clean world for each 2D physics test, frames as the frame loop runs them, and the few
// objects the tests build: balls, still boxes and behaviours that record their contacts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics2d/physics2d.h"
#include "engine/scene/layers.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "tests/engine/world_fixture.h"

// Records every contact its node receives; `onCollision` / `onTrigger` may act on it.
class ContactRecorder : public engine::Behaviour, public engine::ContactHooks2D {
public:
    struct Entry {
        engine::Collision2D collision;
        engine::Collider2D* trigger = nullptr;  // the other collider of a trigger entry
        int step = 0;                           // physics steps done when it arrived
    };
    std::vector<Entry> collisions, triggers;
    std::function<void(ContactRecorder&, const engine::Collision2D&)> onCollision;
    std::function<void(ContactRecorder&, engine::Collider2D*)> onTrigger;
    static inline int steps = 0;  // counted by PhysicsTest

    void OnCollisionEnter2D(const engine::Collision2D& collision) override {
        collisions.push_back({collision, nullptr, steps});
        if (onCollision) onCollision(*this, collision);
    }
    void OnTriggerEnter2D(engine::Collider2D* other) override {
        triggers.push_back({{}, other, steps});
        if (onTrigger) onTrigger(*this, other);
    }
};

class PhysicsTest : public WorldTest {
protected:
    static constexpr float kDt = 0.02f;
    static constexpr float kG = 9.81f;

    void SetUp() override {
        WorldTest::SetUp();
        engine::Layers::ResetForTests();
        ContactRecorder::steps = 0;
    }
    void TearDown() override {
        WorldTest::TearDown();
        engine::Layers::ResetForTests();
    }

    // One frame of the loop with its physics steps; returns how many steps it made.
    static int PhysicsFrame(float realSeconds = 1.0f / 90.0f) {
        engine::Time::Advance(realSeconds);
        auto& w = engine::World::Get();
        w.RunStarts();
        const int n = w.PhysicsStepsFor(engine::Time::deltaTime());
        for (int i = 0; i < n; ++i) {
            ++ContactRecorder::steps;
            w.RunPhysicsStep();
        }
        w.RunUpdate();
        w.RunLateUpdate();
        w.RunEndOfFrame();
        return n;
    }
    // Physics steps alone, as the frame loop makes them.
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            ++ContactRecorder::steps;
            engine::World::Get().RunPhysicsStep();
        }
    }

    static engine::Node* Ball(const glm::vec2& at, float radius = 0.05f, const std::string& tag = "Untagged",
                              engine::RigidbodyType2D type = engine::RigidbodyType2D::Dynamic) {
        engine::Node* n = engine::Node::Create("ball");
        n->tag = tag;
        n->SetPosition({at, 0});
        n->AddComponent<engine::Rigidbody2D>()->SetBodyType(type);
        n->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
        return n;
    }
    // A still box of its own (no body).
    static engine::Node* Box(const glm::vec2& center, const glm::vec2& size, const std::string& tag = "Untagged") {
        engine::Node* n = engine::Node::Create("box");
        n->tag = tag;
        n->SetPosition({center, 0});
        n->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        return n;
    }
    static engine::Rigidbody2D* BodyOf(engine::Node* n) { return n->GetComponent<engine::Rigidbody2D>(); }
    static ContactRecorder* Record(engine::Node* n) { return n->AddComponent<ContactRecorder>(); }
    static glm::vec2 At(engine::Node* n) { return glm::vec2(n->Position()); }
};
