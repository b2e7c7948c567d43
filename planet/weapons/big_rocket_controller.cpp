/*
 * Launches a rocket along its forward axis and answers its collision with a shield hit or a
 * crater, a blast and a despawn.
 */
#include "planet/weapons/big_rocket_controller.h"

#include "engine/physics3d/physics3d.h"
#include "engine/scene/node.h"
#include "planet/orbisk_mgr.h"
#include "shell/simple_pool.h"

void BigRocketController::OnCreate() { body = node->GetComponent<engine::Rigidbody>(); }

void BigRocketController::OnCollisionEnter(const engine::Collision& collision) {
    if (!IsActiveAndEnabled()) return;
    const glm::vec3 at = node->Position();
    const engine::Node* hit = collision.colliderNode ? collision.colliderNode : collision.node;
    if (!HitShield(hit, kShieldDamage) && OrbiskMgr::instance) OrbiskMgr::instance->DestroyAtPos(at, radiusHole, true);
    if (prefabExplosion) SimplePool::Spawn(prefabExplosion, at, node->Rotation());
    DespawnActor(node);
}

void BigRocketController::StartMove() {
    if (!body) return;
    // A pooled body may still move from its last flight; the spin in particular would stay, since
    // the launch below sets the linear velocity alone.
    body->SetVelocity(glm::vec3(0));
    body->SetAngularVelocity(glm::vec3(0));
    body->SetVelocity(node->Forward() * speed);
}
