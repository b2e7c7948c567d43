#pragma once
// The flying and swimming animals of the life-box: birds that hunt ladybirds, ladybirds that
// flutter at random, gold fish that swim, flop on land and seek pet food, and sharks that hunt
// gold fish. They share BaseAnimal (lifetime, eating, burning, poisoning).
//
// - Birds and ladybirds fly in free directions: up to five random directions are tried with a
//   short ray against the solid layer, and the first free one (or the last) is taken.
// - A bird chases a ladybird of the manager's list and eats it on contact; ladybirds are listed
//   for exactly as long as they are active, and never drown.
// - Fish stroke through water (or flop upwards on anything else) and chase their food: pet food
//   for gold fish; a gold fish, or pet food when there is none, for sharks. Out of water a fish
//   lives lifeTimeInLand seconds unless it touches water again; fish do not drown.
// - Gold fish join the manager's list 1.5 s after they are placed (a fish removed before never
//   does); a shark touching its prey plays "Attack" on its animator's layer 1.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "lifebox/animals.h"

namespace engine {
class Animator;
class Rigidbody2D;
}  // namespace engine

// The free-direction draw of birds and ladybirds.
struct FreeDirection {
    static constexpr int kTries = 5;
    static constexpr float kProbe = 0.3f;
    // A random point of the unit disc whose ray of kProbe from `from` meets nothing solid; after
    // kTries blocked draws, the last one.
    static glm::vec2 Draw(glm::vec2 from);
};

class BirdElement : public BaseAnimal {
public:
    engine::Rigidbody2D* m_rigibody = nullptr;

    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;

    // A uniformly drawn ladybird of the manager's list, or nullptr.
    engine::Node* FindTargetBug() const;
    engine::Routine ieMoveRandom();

private:
    void SetVelocity(glm::vec2 velocity);
};

class LadyBugElement : public BaseAnimal {
public:
    engine::Rigidbody2D* m_rigibody = nullptr;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    // The lifetime alone: ladybirds do not drown.
    void OnUpdate() override;

    engine::Routine ieMoveRandom();
};

class FishElement : public BaseAnimal {
public:
    static constexpr float kDelayListed = 1.5f;
    static constexpr float kProbeDown = 0.03f;
    static constexpr int kStrokeFrames = 20;
    static constexpr float kStrokeStart = 0.97f, kStrokeFade = 0.03f;
    static constexpr float kChaseStep = 0.15f;
    static constexpr float kHeightFast = 0.8f;

    // ---- template
    float lifeTimeInLand = 5.0f;  // seconds it survives without touching water
    float scale_speed = 1.0f;     // speed factor of food chasing

    // ---- state
    float cntTimeInLand = 0;  // seconds left out of water
    engine::Rigidbody2D* m_rigibody2d = nullptr;
    engine::Node* trPointRaycast = nullptr;  // child "pointRaycast", under the belly
    glm::vec3 offsetCollider{0.0f};          // its collider's offset, z 0

    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    // Out of water and lifetime: fish do not drown.
    void OnUpdate() override;
    // A uniformly drawn pet food of the manager's list, or nullptr.
    virtual engine::Node* FindTargetFood() const;

    engine::Routine ieSwimming();

    // The chase's speed factor for a target `height` above or below: 1.8 close by, else a
    // uniform value in [1.8, 2.2] times the height plus 0.5.
    static float ChaseFactor(float height);

protected:
    // The base's and the fish's own reactions; true when the fish left.
    bool ReactAsFish(const engine::Collision2D& collision);
    void SetVelocity(glm::vec2 velocity);
    engine::NodeRef trTargetFood;
};

class SharkElement : public FishElement {
public:
    static constexpr int kAttackLayer = 1;

    engine::Animator* m_animator = nullptr;
    std::string Anim_Attack = "Attack";

    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnCreate() override;
    // A uniformly drawn gold fish, or pet food when no gold fish is listed, or nullptr.
    engine::Node* FindTargetFood() const override;
};
