#pragma once
// The base of everything placed in the life-box: a pooled object with a sprite, a 2D body, a
// collider, a tag and one behaviour derived from BaseDotElement.
//
//   auto* dot = node->AddComponent<BaseDotElement>();   // on a template
//   dot->elementType = DotElementType::Water;
//   BaseDotElement::SpawnElement(DotElementType::Vapor, at, glm::quat(1, 0, 0, 0), true);
//
// - Activation (every spawn from the pool) subscribes DespawnThis to
//   GameEvents.onDespawnAllElement and adds one to the manager's counter of the kind
//   (CounterOf); deactivation (every despawn) undoes both. Derived hooks call these first.
// - Elements act on each other through contacts (the contact hook compares the other object's
//   tag), probes, and the manager's counters and registries.
// - Each activation is a new life (Life()); timers check that they still run in the life they
//   were started for before they act.

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics2d/contact2d.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "shell/enums.h"

namespace engine {
class Node;
}
class MirelDustMgr;

// What the matter dots ask of a liana when they touch one of its tiles (the liana grows with the
// plants and implements this).
class LianaTileReactions {
public:
    virtual ~LianaTileReactions() = default;
    // The tile, when it bears the tag "wood", starts burning.
    virtual void SetTileFiring(engine::Node* tile) = 0;
    // The tile, when it bears the tag "wood", is poisoned.
    virtual void SetTilePoison(engine::Node* tile) = 0;
};

// What a bomb's blast asks of a tree (the tree implements this): it burns instead of vanishing.
class TreeFiring {
public:
    virtual ~TreeFiring() = default;
    virtual void StartFiring() = 0;
};

class BaseDotElement : public engine::Behaviour, public engine::ContactHooks2D {
public:
    // Set on the template: the kind. All bookkeeping goes by this value, not by the class.
    DotElementType elementType = DotElementType::Water;

    // The contact hook: the matter reactions of water, fire, acid and toxin, by the other's tag.
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnActivate() override;
    void OnDeactivate() override;
    // Returns the element to the pool.
    virtual void DespawnThis();

    // Waits `time` seconds of game time, then returns the element to the pool.
    engine::Routine ieDelayDespawn(float time);
    // Waits `time` seconds of game time, then runs `action` when it is set.
    engine::Routine ieDelayAction(float time, std::function<void()> action);

    // The manager's counter that activations and deactivations of `kind` move, or nullptr for the
    // kinds that are not counted (Fire, Wood, Thunder).
    static int* CounterOf(MirelDustMgr& mgr, DotElementType kind);

    // A new element of `kind` from the pool at `pos` with `rot`; when `parentToManager`, it is
    // then put under the manager's object (its world pose kept). nullptr when the kind has no
    // template or the game has no catalogue.
    static engine::Node* SpawnElement(DotElementType kind, const glm::vec3& pos, const glm::quat& rot,
                                      bool parentToManager);

    // Counts activations: the life this element is in (0 before the first).
    std::uint64_t Life() const { return life; }

protected:
    // The tile of the other body that the contact touched: the collider of its first point.
    static engine::Node* TouchedTile(const engine::Collision2D& collision);
    // The liana reactions of the other object, or nullptr when it has none.
    static LianaTileReactions* LianaOf(const engine::Collision2D& collision);

private:
    void ReactAsWater(const engine::Collision2D& collision);
    void ReactAsAcid(const engine::Collision2D& collision);

    std::uint64_t life = 0;
    bool subscribed = false;
    bool counted = false;
};
