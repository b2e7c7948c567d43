#pragma once
// The base of the bullets that planet weapons fire: flies along its forward axis at `speed` from
// its activation, and on the first thing entering its trigger carves a hole of `radiusHole` (or
// hits a "Shield" for 20), shows `explosionEffect` and despawns. See base_weapon_controller.h.

#include "engine/physics3d/contact.h"
#include "engine/scene/component.h"
#include "planet/weapons/base_weapon_controller.h"

namespace engine {
class Prefab;
class Rigidbody;
}  // namespace engine

class BaseBullet : public engine::Behaviour, public engine::ContactHooks, public PlanetActorLife {
public:
    static constexpr float kShieldDamage = 20;

    float speed = 0;                                  // template
    const engine::Prefab* explosionEffect = nullptr;  // template
    float radiusHole = 0;                             // template

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    // Velocity of its own body = forward axis × speed, then the subscription.
    void OnActivate() override;
    void OnDeactivate() override;

    // Despawns the bullet (the handler of GameEvents.onResetPlanet).
    void OnSwitchPlanet();

protected:
    // The subscription alone, for bullets whose activation sets no velocity (BulletUxie).
    void Subscribe();
    void Unsubscribe();
    engine::Rigidbody* body = nullptr;
};
