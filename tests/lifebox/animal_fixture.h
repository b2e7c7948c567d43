#pragma once
// The dots' fixture with the animals' templates too: a started game, a manager over the box from
// (-3, -5) to (3, 5) without walls, no gravity unless a test sets it, a fixed seed.

#include <string>

#include "dot_fixture.h"
#include "engine/anim/animator.h"
#include "engine/scene/time.h"
#include "lifebox/animal_templates.h"
#include "lifebox/animals.h"
#include "lifebox/animals_flyers.h"
#include "lifebox/animals_walkers.h"
#include "shell/game_mgr.h"
#include "shell/prefabs_mgr.h"
#include "shell/simple_pool.h"

class AnimalTest : public DotTest {
protected:
    using Kind = DotElementType;
    using Node = engine::Node;

    void RegisterMoreContent() override {
        RegisterMatterDotTemplates();
        RegisterAnimalTemplates();
    }
    void SetUp() override {
        DotTest::SetUp();
        engine::Random::InitState(4242);
    }

    template <class T = BaseAnimal>
    static T* Animal(Node* n) {
        return n ? n->GetComponent<T>() : nullptr;
    }
    template <class T = BaseAnimal>
    static T* PlaceAnimal(Kind kind, glm::vec2 at) {
        return Animal<T>(Place(kind, at));
    }
    // A still stone cell centred at `at`.
    static Node* Stone(glm::vec2 at) {
        Node* s = Place(Kind::Stone, at);
        engine::Physics2D::SyncTransforms();
        return s;
    }
    // Frames of the game with physics until `seconds` of game time have passed.
    static void RunFor(float seconds) { PhysicsFrames(static_cast<int>(seconds * 90.0f + 0.5f)); }
    static std::string StateOf(BaseAnimal* animal, int layer = 0) {
        engine::Animator* animator = animal->FirstChildAnimator();
        return animator ? animator->CurrentState(layer) : std::string("<none>");
    }
};
