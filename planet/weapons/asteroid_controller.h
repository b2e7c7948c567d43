#pragma once
// Meteorites: the single meteorite and the shower's small ones. A meteorite flies straight at its
// speed, its "model" child tumbling a degree a frame about some of its axes, and where it strikes
// it shows its blast and the small explosion and carves a hole of `radiusHole`.
//
//   auto* rock = SimplePool::Spawn(prefabs->GetRandomAsteroid(), S + c, identity)->GetComponent<AsteroidController>();
//   rock->SetVelocity(hit);                      // straight at the hit point at `speed`
//   small->SetRandomVelocity(hit + 11.0f * u);   // the shower: speed ± 5

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "planet/weapons/base_weapon_controller.h"

namespace engine {
class Node;
class Prefab;
class Rigidbody;
}  // namespace engine

class AsteroidController : public BaseWeaponController {
public:
    static constexpr float kShieldDamage = 100;
    static constexpr float kSpeedJitter = 5;

    float radiusHole = 0;                             // template
    engine::Node* trModel = nullptr;                  // the direct child "model"
    glm::vec3 deltaRotate{0};                         // degrees a frame about the model's own axes
    engine::Rigidbody* m_rigibody = nullptr;          // its own body
    const engine::Prefab* explosionPrefab = nullptr;  // template
    float speed = 0;                                  // template

    void OnCreate() override;
    void OnActivate() override;
    void OnUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Velocity = direction to targetFly × speed.
    void SetVelocity(glm::vec3 targetFly);
    // Velocity = direction to targetFly × (speed + U(-5, 5)).
    void SetRandomVelocity(glm::vec3 targetFly);
};

// The normalised difference `to` - `from`, or zero when they are not more than 0.00001 apart.
glm::vec3 DirectionTo(glm::vec3 from, glm::vec3 to);

// The rotation that turns local -z to point along the line from the world's origin to `pos`
// (how the small explosion faces away from the planet's centre); identity at the origin.
glm::quat FacingAwayFromOrigin(glm::vec3 pos);

// Spawns PrefabName.BaseEffectExplosion at `at`, facing away from the centre (every meteorite
// strike and the bomb's first contact show it).
void SpawnSmallExplosion(glm::vec3 at);
