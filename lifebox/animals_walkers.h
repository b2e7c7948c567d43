#pragma once
// The walking animals of the life-box: dogs and cats (Base4legAnimal), chickens, dinosaurs and
// tigers. Each drives its 2D body by timed routines that set its velocity; gravity does the rest.
//
// - A walk decides its way with two rays of length 1 to the right and the left against the solid
//   layer (stones and the box's walls): both blocked, the animal stands and looks again every
//   second; one blocked, it goes the other way; neither, either way at even odds. Then it hops a
//   few steps that way and rests.
// - Dogs, cats and chickens also look for pet food all the time: while a food they can reach is
//   chosen (nothing solid between, not more than 1 above them) they chase it and the walk is
//   stopped; otherwise they wander.
// - Dinosaurs roar or bite and tigers bite after their walks; the bite lands at the attack point
//   when the attack animation reaches its bite frame (AnimEventDinosaur, AnimEventTiger) and
//   removes the first animal or person there, and each further one with a 10 % chance; dinosaurs
//   spare dinosaurs, tigers spare dinosaurs and tigers.
// - Every activation starts the animation state machine on "Idle" and the routines afresh; a
//   deactivation stops them, so nothing of an earlier life acts on a reused animal.

#include <optional>
#include <string>

#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "lifebox/animals.h"

namespace engine {
class Animator;
class Rigidbody2D;
}  // namespace engine

// What the walkers share: the animator of the first child, the body, the way-deciding rays.
class WalkingAnimal : public BaseAnimal {
public:
    static constexpr float kBlockedRecheck = 1.0f;  // both ways blocked: look again after this

    engine::Animator* m_animator = nullptr;
    engine::Rigidbody2D* m_rigibody2d = nullptr;
    std::string Anim_Idle = "Idle";

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

    // Plays a state of the animator from its start (nothing when there is none).
    void PlayAnim(const std::string& state, int layer = 0);
    // Sets the body's velocity.
    void SetVelocity(glm::vec2 velocity);

    // The two rays of a decision: which sides have something solid within `distance`.
    struct Sides {
        bool right = false, left = false;
    };
    Sides ProbeSides(float distance) const;
    // The decision: true to go left, false to go right, nothing when both sides are blocked
    // (then it plays "Idle"; the routine looks again after kBlockedRecheck).
    std::optional<bool> ChooseWay(float distance);

    // A hop's velocity: the unit vector of (sign * across, up) times `speed`.
    static glm::vec2 Hop(float sign, float across, float up, float speed);
};

// Dogs and cats.
class Base4legAnimal : public WalkingAnimal {
public:
    // The walk.
    static constexpr float kDistanceRaycast = 1.0f;
    static constexpr float kMinV = 1.0f, kMaxV = 1.5f;
    static constexpr float kDelaySetVelocity = 0.35f;
    // The food chase.
    static constexpr float kFoodReachAbove = 1.0f;
    static constexpr float kChaseSpeedMin = 1.2f, kChaseSpeedMax = 1.6f;
    static constexpr float kChaseStep = 0.35f;
    static constexpr float kRestartWalkDelay = 0.1f;

    std::string Anim_Run = "Run";
    engine::RoutineHandle corouMove = 0;  // the running walk, or 0 while chasing food

    void OnActivate() override;
    void OnDeactivate() override;

    // A uniformly drawn pet food of the manager's list, or nullptr.
    engine::Node* FindTargetFood() const;
    // Whether the walk routine runs now.
    bool IsWalking() const;

    engine::Routine ieMove(float startDelay);
    engine::Routine ieFindFood();

protected:
    // The chase's numbers: chickens go slower and look more often.
    float chaseSpeedMin = kChaseSpeedMin, chaseSpeedMax = kChaseSpeedMax, chaseStep = kChaseStep;
    // Starts the walk with `startDelay` (the chicken's own walk for chickens).
    virtual engine::Routine Walk(float startDelay) { return ieMove(startDelay); }
    // The walk's start delay on activation.
    virtual float FirstWalkDelay() const;
    engine::NodeRef trTargetFood;
};

class ChickenElement : public Base4legAnimal {
public:
    static constexpr float kFirstWalkDelay = 3.0f;
    static constexpr float kDelaySetVeclocityFly = 0.08f;
    static constexpr float kDelaySetVeclocityRun = 0.3f;
    static constexpr int kFlyChancePercent = 30;

    std::string Anim_Fly = "Fly";

    ChickenElement();

    engine::Routine ieMoveChicken(float startDelay);

protected:
    engine::Routine Walk(float startDelay) override { return ieMoveChicken(startDelay); }
    float FirstWalkDelay() const override { return kFirstWalkDelay; }
};

// Dinosaurs and tigers: they walk, pause, and now and then roar or bite.
class BitingAnimal : public WalkingAnimal {
public:
    static constexpr float kBiteRadius = 0.15f;
    static constexpr int kFurtherBiteChance = 9;  // a random integer in [0, 99] at most this: 10 %
    static constexpr float kDistanceRaycast = 1.0f;
    static constexpr float kDelaySetVeclocity = 0.3f;

    std::string Anim_Attack = "Attack";
    engine::Node* trPointAttack = nullptr;  // where the bite lands (child "pointAttack")

    void OnCreate() override;
    void OnActivate() override;

    // The bite, called at the bite frame of the attack animation.
    void CheckAttack();
    // Whether a bitten object bearing `tag` is spared.
    virtual bool IsSpared(const std::string& tag) const = 0;

    engine::Routine ieMove();

protected:
    // The table of the two walks.
    struct WalkTable {
        float firstWaitMin, firstWaitMax;
        float minV, maxV;
        const std::string* moving;
        float pauseMin, pauseMax;
    };
    virtual WalkTable Table() const = 0;
    // After the pause: maybe the roar or the bite; the seconds to wait then (0: none).
    virtual float AfterPause() = 0;
};

class DinosaurElement : public BitingAnimal {
public:
    static constexpr int kShowChance = 64;  // a random integer in [0, 99] at most this
    static constexpr int kRoarChance = 30;  // then below this: roar, else bite

    std::string Anim_Walk = "Walk";
    std::string Anim_Roar = "Roar";

    bool IsSpared(const std::string& tag) const override;

protected:
    WalkTable Table() const override;
    float AfterPause() override;
};

class TigerElement : public BitingAnimal {
public:
    static constexpr int kAttackChance = 74;  // a random integer in [0, 99] at most this

    std::string Anim_Run = "Run";

    bool IsSpared(const std::string& tag) const override;

protected:
    WalkTable Table() const override;
    float AfterPause() override;
};

// The relays that the attack animations' bite event reaches (they sit beside the animator, on
// the animal's first child): "AttackEvent" calls the animal's CheckAttack.
class AnimEventDinosaur : public engine::Behaviour {
public:
    static constexpr const char* kAttackEvent = "AttackEvent";
    DinosaurElement* dinosaurScript = nullptr;
    void AttackEvent();
    void OnMessage(std::string_view operation) override;
};

class AnimEventTiger : public engine::Behaviour {
public:
    static constexpr const char* kAttackEvent = "AttackEvent";
    TigerElement* tigerScript = nullptr;
    void AttackEvent();
    void OnMessage(std::string_view operation) override;
};
