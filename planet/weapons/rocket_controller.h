#pragma once
// The small rockets of a volley: each curves through a waypoint off the straight line to its
// target (a Catmull-Rom path at `speed`, facing along it), and when it reaches the target
// without striking anything flies on to 50 units out along its heading and despawns there.
//
//   auto* r = SimplePool::Spawn(prefabs->GetPrefab(PrefabName::SmallRocket), S + 1.2f * c, identity)
//                 ->GetComponent<RocketController>();
//   r->FlyToTarget(hit + 3.0f * u, 1.2f * c);
//
// - The waypoint is P = A + 0.35 (T - A) + normalise(deltaCurve) × |A - T| / k, k = U(8, 11).
// - Positions are in its parent's space; the tweens end when it is despawned.
// - A strike carves `radiusHole` at the first contact point (or hits a "Shield" for 25), shows
//   `explosionPrefab` and despawns.

#include <glm/glm.hpp>

#include "engine/anim/tween.h"
#include "planet/weapons/base_weapon_controller.h"

namespace engine {
class Prefab;
}

class RocketController : public BaseWeaponController {
public:
    static constexpr float kShieldDamage = 25;
    static constexpr float kWaypointShare = 0.35f;
    static constexpr float kCurveDivisorMin = 8, kCurveDivisorMax = 11;
    static constexpr int kPathResolution = 10;
    static constexpr float kFlyOnDistance = 50;

    float speed = 0;                                  // template
    const engine::Prefab* explosionPrefab = nullptr;  // template
    float radiusHole = 0;                             // template

    void OnStart() override {}
    void OnCollisionEnter(const engine::Collision& collision) override;

    void FlyToTarget(glm::vec3 _targetPos, glm::vec3 _deltaCurve);

    // The waypoint of a flight from `from` to `target` with curve `deltaCurve` and divisor `k`.
    static glm::vec3 Waypoint(glm::vec3 from, glm::vec3 target, glm::vec3 deltaCurve, float k);
    // Whether the flight is on its way out (after the path), and its current tween.
    bool IsFlyingOn() const { return flyingOn; }
    engine::TweenHandle CurrentTween() const { return flight; }

private:
    void FlyOn(std::uint64_t startedIn);
    engine::TweenHandle flight;
    bool flyingOn = false;
};
