/*
 * Flies meteorites and resolves their impact, and holds the direction and small-explosion helpers
 * that the electric bomb uses too. A spawn activates the meteorite, which picks its tumble and
 * clears its spin; the caller then sets a velocity and physics carries it to a collision. The
 * collision asks HitShield first and carves the planet only if no shield was struck, then shows
 * the blasts and hands the actor back to the pool.
 */
#include "planet/weapons/asteroid_controller.h"

#include <cmath>

#include "engine/physics3d/physics3d.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "planet/orbisk_mgr.h"
#include "shell/game_mgr.h"
#include "shell/prefabs_mgr.h"
#include "shell/simple_pool.h"

glm::vec3 DirectionTo(glm::vec3 from, glm::vec3 to) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    // Zero in place of a division by almost nothing: callers multiply the result by a speed, so a
    // target at the actor's own position leaves it standing still.
    return length > 0.00001f ? d / length : glm::vec3(0);
}

glm::quat FacingAwayFromOrigin(glm::vec3 pos) {
    const glm::vec3 out = DirectionTo(glm::vec3(0), pos);
    if (out == glm::vec3(0)) return glm::quat(1, 0, 0, 0);
    // Local -z along `out`: the forward axis points at the centre.
    const glm::vec3 forward = -out;
    glm::vec3 up(0, 1, 0);
    // For a position on the y axis, such as (0, 5, 0), forward is (0, -1, 0) and the cross product
    // with up would be zero, which cannot be normalised; z takes over as the helper axis.
    if (std::abs(glm::dot(up, forward)) > 0.9999f) up = glm::vec3(0, 0, 1);
    const glm::vec3 right = glm::normalize(glm::cross(up, forward));
    up = glm::cross(forward, right);
    return glm::quat_cast(glm::mat3(right, up, forward));
}

// Spawns the small explosion every impact shows where it struck, facing away from the centre.
void SpawnSmallExplosion(glm::vec3 at) {
    if (!GameMgr::instance || !GameMgr::instance->prefabMgr) return;
    if (engine::Prefab* prefab = GameMgr::instance->prefabMgr->GetPrefab(PrefabName::BaseEffectExplosion))
        SimplePool::Spawn(prefab, at, FacingAwayFromOrigin(at));
}

void AsteroidController::OnCreate() {
    trModel = node->FindChild("model");
    m_rigibody = node->GetComponent<engine::Rigidbody>();
}

void AsteroidController::OnActivate() {
    BaseWeaponController::OnActivate();
    const float x = static_cast<float>(engine::Random::Range(-1, 1));
    const float y = static_cast<float>(engine::Random::Range(-1, 1));
    const float z = static_cast<float>(engine::Random::Range(-1, 1));
    deltaRotate = {x, y, z};
    if (m_rigibody) m_rigibody->SetAngularVelocity(glm::vec3(0));
}

void AsteroidController::OnUpdate() {
    if (trModel) trModel->Rotate(deltaRotate);
}

void AsteroidController::OnCollisionEnter(const engine::Collision& collision) {
    // One strike can report several contacts; the despawn below makes the later ones stop here, so
    // one hole is carved.
    if (!IsActiveAndEnabled()) return;
    const glm::vec3 at = node->Position();
    if (explosionPrefab) SimplePool::Spawn(explosionPrefab, at, glm::quat(1, 0, 0, 0));
    const engine::Node* hit = collision.colliderNode ? collision.colliderNode : collision.node;
    if (!HitShield(hit, kShieldDamage) && OrbiskMgr::instance) OrbiskMgr::instance->DestroyAtPos(at, radiusHole, true);
    SpawnSmallExplosion(at);
    DespawnActor(node);
}

void AsteroidController::SetVelocity(glm::vec3 targetFly) {
    if (m_rigibody) m_rigibody->SetVelocity(DirectionTo(node->Position(), targetFly) * speed);
}

void AsteroidController::SetRandomVelocity(glm::vec3 targetFly) {
    // A speed of 20 gives 15 to 25.
    const float jitter = engine::Random::Range(-kSpeedJitter, kSpeedJitter);
    if (m_rigibody) m_rigibody->SetVelocity(DirectionTo(node->Position(), targetFly) * (speed + jitter));
}
