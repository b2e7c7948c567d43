#pragma once
// The electric bomb: flies at the planet at 35, pulled toward the centre, and on its first
// contact scars the surface (radius 3), stops and sparks; 3 s of game time later its electric
// blast grows there and the radius-9 crater is carved, and the bomb is gone. Later contacts do
// nothing.
//
//   auto* bomb = SimplePool::Spawn(prefabs->GetPrefab(PrefabName::ElectricBomb), S + u, identity)
//                    ->GetComponent<ElectricBomb>();
//   bomb->FlyToTarget(hit);
//
// - The fuse belongs to the life it was lit in: a bomb despawned before it burns down (a planet
//   switch, leaving the mode) never blasts, and a pooled bomb lit again is not set off early.

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "planet/weapons/base_weapon_controller.h"

namespace engine {
class Prefab;
class Rigidbody;
}  // namespace engine

class ElectricBomb : public BaseWeaponController {
public:
    static constexpr float kShieldDamage = 70;
    static constexpr float kFlySpeed = 35;
    static constexpr float kPullForce = 2.5f;
    static constexpr float kScarRadius = 3;
    static constexpr float kBlastRadius = 9;
    static constexpr float kFuseSeconds = 3;

    const engine::Prefab* explosionEffect = nullptr;  // template
    engine::Rigidbody* m_rigibody = nullptr;
    bool isFirstTrigger = true;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Faces the target; velocity = direction to it × 35.
    void FlyToTarget(glm::vec3 targetpos);

    // Whether the fuse is burning, and where the blast will be carved.
    bool IsFuseBurning() const { return fuse != 0; }
    glm::vec3 ContactPoint() const { return contactPoint; }

private:
    void Blast(std::uint64_t litIn);
    engine::RoutineHandle fuse = 0;
    glm::vec3 contactPoint{0};
};
