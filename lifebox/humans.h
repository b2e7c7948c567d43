#pragma once
// The people of the life-box: men and women (BaseHuman, elementType Male or Female), children
// (ChildrenElement) and old people (OldHumanElement). Dot elements with a jittering stick body,
// a lifetime, ageing, a poisoned state, hops off water, stone and the box's edges, and mating.
//
//   human->SetToxicosis();          // poisoned once: a short life left, no more ageing or growing
//   human->RunAnim();               // every limb target wanders round its rest point again
//
// - Activation: a new life of lifeTime + [0, 3] s and youngtime of youth, not poisoned, not
//   mated; the limbs start wandering. A child starts growing up, an old person starts dying.
// - Every frame: a young man or woman who is not poisoned ages (at 0 an old person takes their
//   place); the lifetime runs down by the frame's time and, while the game runs, by 0.08 more
//   per frame in water (a paused box drowns nobody); at 0 the person leaves (no ash).
// - Contacts, by the other's tag: "water" below the waist: a small hop (30 %); "fire", "acid",
//   "thunder": ash (while the box has room) and the person leaves; "stone", "boundary" below the
//   waist: a hop (50 %); "toxic", "virus": taken in, poisoned. A hop is drawn once for each
//   thing touched in a physics step, however many of the person's colliders touched it (both
//   feet rest on one spot, so a landing reaches a stone with two feet at once). Then a man who
//   has not mated and is not poisoned, touching a woman, leaves with her; two old people and a
//   child take their place (one family per couple: a woman already gone when a second man's
//   contact is delivered is not touched again).
// - Every timer of a person (the limb tweens, growing up, dying) acts only in the life it was
//   started for: a pooled person spawned again is never reached by its predecessor's timers.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics2d/contact2d.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "lifebox/base_dot_element.h"

namespace engine {
class Collider2D;
class Node;
class Rigidbody2D;
}  // namespace engine

class BaseHuman : public BaseDotElement {
public:
    // The limb targets wander within this radius of their rest point, at this speed.
    static constexpr float kChainRadius = 0.05f;
    static constexpr float kChainSpeed = 0.1f;
    // The drowning probe: a point 0.4 below the person, then one 0.3 above (both point tests: the
    // rays have no direction), against the water layer.
    static constexpr float kProbeBelow = 0.4f;
    static constexpr float kProbeBelowLength = 0.01f;
    static constexpr float kProbeAbove = 0.3f;
    static constexpr float kProbeAboveLength = 0.6f;
    // Life lost per frame in water, on top of the frame's time.
    static constexpr float kDrownPerFrame = 0.08f;
    // The random part of a new life.
    static constexpr float kLifeSpread = 3.0f;
    // Poison shortens only a life longer than this, to [1, 2] s.
    static constexpr float kToxicShortensAbove = 3.0f;
    static constexpr float kToxicLifeMin = 1.0f;
    static constexpr float kToxicLifeMax = 2.0f;
    // The hops: off water (a small one) and off stone or the box's edges.
    struct Hop {
        int chanceBelow;  // a random integer in [0, 99] below this hops
        float up;         // the direction is the unit vector of (x, up), x uniform in [-2, 2]
        float minSpeed, maxSpeed;
    };
    static constexpr Hop kWaterHop{30, 1.0f, 1.0f, 3.0f};
    static constexpr Hop kGroundHop{50, 3.0f, 1.8f, 3.0f};
    static constexpr float kHopSideways = 2.0f;

    // ---- template
    float youngtime = 45.0f;  // seconds a man or woman stays young
    float lifeTime = 90.0f;   // nominal lifetime, seconds

    // ---- found on creation
    // The limb targets: the descendant "chainIK" of the children "Leg1", "Leg2", "Hand1", "Hand2".
    engine::Node* trChainLeg1 = nullptr;
    engine::Node* trChainLeg2 = nullptr;
    engine::Node* trChainHand1 = nullptr;
    engine::Node* trChainHand2 = nullptr;
    glm::vec3 defChainPos{0.0f, -0.08f, 0.0f};  // rest position of a limb target, local
    engine::Rigidbody2D* m_rigibody = nullptr;
    engine::Node* trPointCenter = nullptr;       // contacts below it are under the feet
    engine::Node* go_effect_toxicosis = nullptr;  // the descendant "effectToxicosis"

    // ---- state
    bool isCollisionFemale = false;  // this man has mated
    bool isToxicosis = false;
    float cntYoungTime = 0;      // seconds of youth left
    float cntdown_lifetime = 0;  // seconds of life left

    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnUpdate() override;
    virtual void SetToxicosis();

    // Stops the limb targets' tweens and starts ChainRandom on each.
    void RunAnim();
    // Moves the target to a random point within kChainRadius of defChainPos at kChainSpeed,
    // then again, for as long as this life lasts.
    void ChainRandom(engine::Node* target);

    // The four limb targets in the order Leg1, Leg2, Hand1, Hand2 (null where missing).
    std::array<engine::Node*, 4> ChainTargets() const { return {trChainLeg1, trChainLeg2, trChainHand1, trChainHand2}; }
    // Whether the drowning probe finds water at the person now.
    bool IsInWater() const;
    // Whether the contact's first point lies below trPointCenter.
    bool IsUnderFeet(const engine::Collision2D& collision) const;

protected:
    // Leaves for good, with ash while the box has room for it.
    void Burn();
    // Draws the hop for a contact under the feet, unless this step already drew one for the
    // same collider through another of the person's colliders.
    void TryHop(const Hop& hop, const engine::Collision2D& collision);
    void Mate(engine::Node* woman);

private:
    // The physics step of the last hop draw and the colliders drawn for in it.
    std::uint64_t hopStep = 0;
    std::vector<const engine::Collider2D*> hopDrawnFor;
};

class ChildrenElement : public BaseHuman {
public:
    // ---- template
    float timeGrowUp = 20.0f;
    float deltaTimeGrowup = 3.0f;

    engine::RoutineHandle corouGrowup = 0;

    void OnActivate() override;
    void OnDeactivate() override;
    void SetToxicosis() override;

    // Waits timeGrowUp ± deltaTimeGrowup, then a man or a woman (even odds) takes its place.
    engine::Routine ieGrowUp();
};

class OldHumanElement : public BaseHuman {
public:
    // ---- template
    float timeDied = 25.0f;
    float deltaTimeDied = 5.0f;

    engine::RoutineHandle corouDied = 0;

    void OnActivate() override;
    void OnDeactivate() override;
    void SetToxicosis() override;

    // Waits timeDied ± deltaTimeDied, then leaves.
    engine::Routine ieDelayDied();
};
