#pragma once
// The three bases of every actor of the planet mode: weapons (BaseWeaponController), the bullets
// some weapons fire (BaseBullet) and the effects of blasts (BaseEffectController). Each is a
// pooled object; its behaviour derives from one of them.
//
//   class Meteor : public BaseWeaponController {
//       void OnActivate() override { BaseWeaponController::OnActivate(); ... }   // base first
//       void OnDeactivate() override { BaseWeaponController::OnDeactivate(); ... }
//   };
//   if (!BaseWeaponController::HitShield(collision.colliderNode, 100)) OrbiskMgr::instance->DestroyAtPos(p, r, true);
//
// When things happen:
// - Activation (every spawn from the pool) subscribes the despawn handler (OnSwitchPlanet,
//   OnResetPlanet for effects) to GameEvents.onResetPlanet, once; deactivation removes it. So a
//   planet switch or leaving the mode despawns every actor, and an inactive one hears nothing.
// - Each activation is a new life (Life()). Timers and delayed actions started for one life check
//   it before they act, so a pooled actor reused later is never touched by its predecessor's.
// - Deactivation kills the tweens of the actor's node at once, so none goes on into a later life;
//   tweens of plain values are linked to the actor's node and killed by their owner.
// - Main thread only: contact hooks run after the physics step, the rest in per-frame hooks,
//   routines and tweens.

#include <cstdint>

#include "engine/physics3d/contact.h"
#include "engine/scene/component.h"
#include "shell/game_events.h"

namespace engine {
class Node;
}

// Despawns `node` through the pool unless it is already inactive (the pool's own rule).
void DespawnActor(engine::Node* node);
// Ends the tweens of `node` now (every base does this on deactivation).
void KillActorTweens(engine::Node* node);

// The life count and the one subscription to GameEvents.onResetPlanet that the three bases share.
class PlanetActorLife {
public:
    // Activations so far: the life the actor is in (0 before the first).
    std::uint64_t Life() const { return life; }
    // Whether the despawn handler is on GameEvents.onResetPlanet now.
    bool IsSubscribedToReset() const { return subscribed; }

protected:
    // A new life, and `handler` of `self` on GameEvents.onResetPlanet (once).
    template <class T>
    void BeginLife(T* self, void (T::*handler)()) {
        ++life;
        if (GameEvents* events = Events(); events && !subscribed) {
            events->onResetPlanet.Add(self, handler);
            subscribed = true;
        }
    }
    // `handler` off the event again, and the tweens of the actor's `node` ended.
    template <class T>
    void EndLife(T* self, void (T::*handler)(), engine::Node* node) {
        if (GameEvents* events = Events(); events && subscribed) events->onResetPlanet.Remove(self, handler);
        subscribed = false;
        KillActorTweens(node);
    }

    std::uint64_t life = 0;
    bool subscribed = false;

private:
    static GameEvents* Events();
};

class BaseWeaponController : public engine::Behaviour, public engine::ContactHooks, public PlanetActorLife {
public:
    void OnActivate() override;
    void OnDeactivate() override;
    // A hit on this weapon's "Shield". No planet weapon takes damage: empty.
    virtual void TakeDamage(float damage);

    // Despawns the weapon (the handler of GameEvents.onResetPlanet).
    void OnSwitchPlanet();

    // The "Shield" rule of every impact: when `hit` bears the tag "Shield", TakeDamage(damage) on
    // the BaseWeaponController found on it or its parents, and true (no crater then).
    static bool HitShield(const engine::Node* hit, float damage);
};

