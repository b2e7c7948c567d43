#pragma once
// The animal base of the life-box: a dot element with a lifetime, a poisoned state, eating pet
// food, death by fire, acid or thunder, and drowning. Walkers, flyers and swimmers derive from it.
//
//   class DogLike : public BaseAnimal { ... };   // calls BaseAnimal's hooks first
//   animal->ResetLifetime();                      // a meal: a fresh lifetime unless poisoned
//   animal->SetFacingLeft(velocity.x < 0);        // sprites face left at scale x = 1
//
// - Activation: a new life of lifeTime ± 2 s, not poisoned, the poison effect hidden.
// - Every frame: the drowning probe (0.08 s of life per frame in water, only while the game runs:
//   a paused box drowns nobody), then the frame's game time; at 0 the animal leaves (no ash).
// - Contacts, by the other's tag: "petfood" is eaten (full lifetime); "fire", "acid" and "thunder"
//   leave ash (while the box has room for it) and remove the animal; "toxic" and "virus" are taken
//   in and poison it once (2 to 5 s left).
// - Sprites of animals face left at local scale x = 1; (-1, 1, 1) mirrors them to face right.

#include "engine/physics2d/contact2d.h"
#include "lifebox/base_dot_element.h"

namespace engine {
class Animator;
class Node;
class Rigidbody2D;
}  // namespace engine

class BaseAnimal : public BaseDotElement {
public:
    // The drowning probe: a point 0.4 below the animal, then one 0.3 above it (both point tests:
    // the rays have no direction), against the water layer.
    static constexpr float kProbeBelow = 0.4f;
    static constexpr float kProbeAbove = 0.3f;
    static constexpr float kProbeBelowLength = 0.01f;
    static constexpr float kProbeAboveLength = 0.6f;
    // Life lost per frame in water, on top of the frame's time.
    static constexpr float kDrownPerFrame = 0.08f;
    // The random part of a new life on activation, and of a reset lifetime (a meal, a bite).
    static constexpr float kLifeSpreadActivation = 2.0f;
    static constexpr float kLifeSpreadReset = 1.0f;
    // A poisoned animal has this much life left.
    static constexpr float kToxicLifeMin = 2.0f;
    static constexpr float kToxicLifeMax = 5.0f;

    // ---- template
    float lifeTime = 60.0f;  // nominal lifetime, seconds

    // ---- state
    float cntdown_lifetime = 0;  // seconds left to live
    bool isToxicosis = false;    // poisoned; the lifetime has been cut short
    engine::Node* go_effect_toxicosis = nullptr;  // the descendant "effectToxicosis"

    // The contact hook: eating, burning, dissolving, being struck, being poisoned.
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnActivate() override;
    // Finds the poison effect.
    void OnCreate() override;
    // Drowning and the lifetime.
    void OnUpdate() override;

    // Unless poisoned: a fresh lifetime of lifeTime ± 1 s.
    void ResetLifetime();

    // Whether the drowning probe finds water at the animal now.
    bool IsInWater() const;
    // The same probe around any position (people drown the same way).
    static bool WaterAround(glm::vec2 position);
    // The lifetime's count for one frame: the frame's game time, and the drowning when the game
    // runs. Returns true when the animal's life ran out and it left.
    bool CountDownLifetime();

    // Facing: scale (1, 1, 1) faces left, (-1, 1, 1) faces right.
    void SetFacingLeft(bool left);
    bool FacingLeft() const;

    // The animator of the first child (where the sprite is), or nullptr.
    engine::Animator* FirstChildAnimator() const;

protected:
    // The base reactions. Returns true when the animal left (burnt) so that a derived hook stops.
    bool ReactAsAnimal(const engine::Collision2D& collision);
};
