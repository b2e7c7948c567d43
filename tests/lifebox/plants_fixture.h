#pragma once
// The dot fixture with the plants' templates: a started game, a manager over the box from
// (-3, -5) to (3, 5), no gravity unless a test sets it, a fixed engine seed, and ways to hand a
// plant a touch of some element without physics (Touch) when a test is about the reaction alone.

#include <string>

#include "dot_fixture.h"
#include "engine/physics2d/contact2d.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "lifebox/liana.h"
#include "lifebox/plant_templates.h"
#include "lifebox/plants.h"
#include "shell/simple_pool.h"

class PlantTest : public DotTest {
protected:
    static constexpr float kFrame = 1.0f / 90.0f;

    void RegisterMoreContent() override {
        DotTest::RegisterMoreContent();
        RegisterPlantTemplates();
    }
    void SetUp() override {
        DotTest::SetUp();
        engine::Random::InitState(424242);
    }

    // A contact from the other object's side as the physics step delivers it: its node and tag,
    // and `touched` (one of its parts) as the collider of the first point.
    static engine::Collision2D ContactWith(engine::Node* other, const std::string& tag, engine::Node* touched = nullptr) {
        engine::Collision2D c;
        c.node = other;
        c.tag = tag;
        c.colliderNode = touched ? touched : other;
        if (touched) {
            c.contactCount = 1;
            c.points[0].collider = touched->GetComponent<engine::Collider2D>();
        }
        return c;
    }
    // `element` touched by a new dot of `kind`, placed far away so that only this touch counts.
    engine::Node* TouchWithNew(BaseDotElement* element, DotElementType kind, const std::string& tag) {
        engine::Node* dot = Place(kind, {2.5f, -4.5f});
        element->OnCollisionEnter2D(ContactWith(dot, tag));
        return dot;
    }
    // `element` touched by something that is not a dot (stone, the box's edge).
    static void TouchTag(BaseDotElement* element, const std::string& tag) { element->OnCollisionEnter2D(ContactWith(nullptr, tag)); }

    // Frames of the game loop (physics included) for `seconds` of game time.
    static void Run(float seconds) { PhysicsFrames(static_cast<int>(seconds * 90.0f + 0.5f)); }

    template <class T>
    static T* As(engine::Node* n) {
        return n ? n->GetComponent<T>() : nullptr;
    }
    // Waters a tree up to its last stage.
    void GrowUp(TreeElement* tree) {
        int drops = 0;
        for (int need : tree->waterToGrowup) drops += need;
        for (int i = 0; i < drops; ++i) TouchWithNew(tree, DotElementType::Water, Tags::ElementTag_Water);
    }
    int Count(DotElementType kind) const { return mgr->dictCountElement.at(kind); }
};
