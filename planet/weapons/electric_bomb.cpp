/*
 * Runs a bomb in two stages: a first contact that scars the surface and lights a fuse, and a
 * delayed blast. isFirstTrigger lets one contact through in each life. GameMgr runs the fuse, not
 * the bomb, so deactivation has to stop it, and Blast also compares the life it was lit in with
 * the current one.
 */
#include "planet/weapons/electric_bomb.h"

#include "engine/physics3d/physics3d.h"
#include "engine/scene/node.h"
#include "planet/orbisk_mgr.h"
#include "planet/weapons/asteroid_controller.h"
#include "shell/game_mgr.h"
#include "shell/simple_pool.h"

void ElectricBomb::OnCreate() { m_rigibody = node->GetComponent<engine::Rigidbody>(); }

void ElectricBomb::OnActivate() {
    BaseWeaponController::OnActivate();
    isFirstTrigger = true;
}

void ElectricBomb::OnDeactivate() {
    BaseWeaponController::OnDeactivate();
    // The fuse is the root's delayed action: it would outlive this life, so it goes with it.
    if (fuse != 0 && GameMgr::instance) GameMgr::instance->StopRoutine(fuse);
    fuse = 0;
}

void ElectricBomb::OnUpdate() {
    if (!m_rigibody) return;
    // DirectionTo from the origin points outward, so the minus sign pulls inward; at the origin
    // itself the force is zero.
    m_rigibody->AddForce(-kPullForce * DirectionTo(glm::vec3(0), node->Position()));
}

void ElectricBomb::FlyToTarget(glm::vec3 targetpos) {
    node->LookAt(targetpos);
    if (m_rigibody) m_rigibody->SetVelocity(DirectionTo(node->Position(), targetpos) * kFlySpeed);
}

void ElectricBomb::OnCollisionEnter(const engine::Collision& collision) {
    if (!isFirstTrigger || !IsActiveAndEnabled()) return;
    isFirstTrigger = false;
    // Kept for Blast, which carves the large crater here even if the bomb has moved since.
    contactPoint = collision.contactCount > 0 ? collision.points[0].point : node->Position();
    const engine::Node* hit = collision.colliderNode ? collision.colliderNode : collision.node;
    if (!HitShield(hit, kShieldDamage) && OrbiskMgr::instance)
        OrbiskMgr::instance->DestroyAtPos(contactPoint, kScarRadius, true);
    if (m_rigibody) m_rigibody->SetVelocity(glm::vec3(0));
    SpawnSmallExplosion(node->Position());
    if (!GameMgr::instance) return;
    const std::uint64_t litIn = Life();
    fuse = GameMgr::instance->DelayActionUseCoroutine(kFuseSeconds, [this, litIn] { Blast(litIn); });
}

void ElectricBomb::Blast(std::uint64_t litIn) {
    // Cleared first, so that the despawn below does not make OnDeactivate stop the routine that is
    // running this call.
    fuse = 0;
    if (Life() != litIn || !IsActiveAndEnabled()) return;
    if (explosionEffect) SimplePool::Spawn(explosionEffect, node->Position(), glm::quat(1, 0, 0, 0));
    if (OrbiskMgr::instance) OrbiskMgr::instance->DestroyAtPos(contactPoint, kBlastRadius, true);
    DespawnActor(node);
}
