/*
 * Flies a rocket by tweens on its node, not by a body's velocity, in two legs. FlyToTarget builds
 * a curved path through one waypoint; its completion calls FlyOn, whose straight leg ends in a
 * despawn. A collision kills the current tween and ends the flight on either leg. The completion
 * callbacks carry the life they were started in, so a reused rocket ignores old ones.
 */
#include "planet/weapons/rocket_controller.h"

#include "engine/physics3d/physics3d.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "planet/orbisk_mgr.h"
#include "shell/simple_pool.h"

using engine::Tween;

glm::vec3 RocketController::Waypoint(glm::vec3 from, glm::vec3 target, glm::vec3 deltaCurve, float k) {
    const float length = glm::length(deltaCurve);
    const glm::vec3 c = length > 0.00001f ? deltaCurve / length : glm::vec3(0);
    // From the origin to (0, 0, 100) with deltaCurve (2, 0, 0) and k = 10 the waypoint is (10, 0,
    // 35): the curve gives only the side to bend to, and the distance sets how far.
    return from + kWaypointShare * (target - from) + c * (glm::length(from - target) / k);
}

void RocketController::FlyToTarget(glm::vec3 _targetPos, glm::vec3 _deltaCurve) {
    Tween::KillTarget(node);
    flyingOn = false;
    // The path runs in the parent's space: the target is a world point.
    engine::Node* parent = node->Parent();
    const glm::vec3 a = node->LocalPosition();
    const glm::vec3 t = parent ? parent->InverseTransformPoint(_targetPos) : _targetPos;
    const float k = engine::Random::Range(kCurveDivisorMin, kCurveDivisorMax);
    const glm::vec3 p = Waypoint(a, t, _deltaCurve, k);
    const std::uint64_t startedIn = Life();
    flight = Tween::Path(node, {p, t}, speed, engine::PathSpace::Local, kPathResolution, engine::PathType::CatmullRom)
                 .SetSpeedBased()
                 .SetEase(engine::Ease::Linear)
                 .SetOrientToPath()
                 .OnComplete([this, startedIn] { FlyOn(startedIn); });
}

void RocketController::FlyOn(std::uint64_t startedIn) {
    if (Life() != startedIn || !IsActiveAndEnabled()) return;
    Tween::KillTarget(node);
    flyingOn = true;
    // A position in the parent's space, 50 units from its origin, and not an offset from where the
    // rocket is now.
    const glm::vec3 to = kFlyOnDistance * glm::normalize(node->Forward());
    flight = Tween::LocalMove(node, to, speed)
                 .SetSpeedBased()
                 .SetEase(engine::Ease::Linear)
                 .OnComplete([this, startedIn] {
                     if (Life() == startedIn && IsActiveAndEnabled()) DespawnActor(node);
                 });
}

void RocketController::OnCollisionEnter(const engine::Collision& collision) {
    if (!IsActiveAndEnabled()) return;
    Tween::KillTarget(node);
    const glm::vec3 contact = collision.contactCount > 0 ? collision.points[0].point : node->Position();
    const engine::Node* hit = collision.colliderNode ? collision.colliderNode : collision.node;
    if (!HitShield(hit, kShieldDamage) && OrbiskMgr::instance)
        OrbiskMgr::instance->DestroyAtPos(contact, radiusHole, true);
    if (explosionPrefab) SimplePool::Spawn(explosionPrefab, node->Position(), glm::quat(1, 0, 0, 0));
    DespawnActor(node);
}
