#pragma once
// The big rocket: launched along its forward axis (the launcher points it at the hit point),
// it carves a hole of `radiusHole` where it strikes and shows its blast turned as it flew.
//
//   Node* n = SimplePool::Spawn(prefabs->GetPrefab(PrefabName::BigRocket), S, identity);
//   n->LookAt(hit);
//   n->GetComponent<BigRocketController>()->StartMove();

#include "planet/weapons/base_weapon_controller.h"

namespace engine {
class Prefab;
class Rigidbody;
}  // namespace engine

class BigRocketController : public BaseWeaponController {
public:
    static constexpr float kShieldDamage = 95;

    float speed = 0;                                  // template
    float radiusHole = 0;                             // template
    const engine::Prefab* prefabExplosion = nullptr;  // template

    void OnCreate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Stops it (velocity and spin), then velocity = forward axis × speed.
    void StartMove();

private:
    engine::Rigidbody* body = nullptr;
};
