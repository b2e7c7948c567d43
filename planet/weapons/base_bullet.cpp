/*
 * Flies a pooled bullet from its activation to its first trigger contact, which hits a shield or
 * carves the planet, shows the effect and despawns the bullet.
 */
#include "planet/weapons/base_bullet.h"

#include "engine/physics3d/physics3d.h"
#include "engine/scene/node.h"
#include "planet/orbisk_mgr.h"
#include "shell/simple_pool.h"

void BaseBullet::OnCreate() { body = node->GetComponent<engine::Rigidbody>(); }

void BaseBullet::OnTriggerEnter(engine::Collider* other) {
    if (!other || !IsActiveAndEnabled()) return;
    const glm::vec3 at = node->Position();
    if (!BaseWeaponController::HitShield(other->node, kShieldDamage) && OrbiskMgr::instance)
        OrbiskMgr::instance->DestroyAtPos(at, radiusHole, true);
    if (explosionEffect) SimplePool::Spawn(explosionEffect, at, glm::quat(1, 0, 0, 0));
    DespawnActor(node);
}

void BaseBullet::OnActivate() {
    // The course is read from the forward axis once, here, so the node's rotation must be set
    // before activation.
    if (body) body->SetVelocity(node->Forward() * speed);
    Subscribe();
}

void BaseBullet::OnDeactivate() { Unsubscribe(); }

void BaseBullet::OnSwitchPlanet() { DespawnActor(node); }

void BaseBullet::Subscribe() { BeginLife(this, &BaseBullet::OnSwitchPlanet); }

void BaseBullet::Unsubscribe() { EndLife(this, &BaseBullet::OnSwitchPlanet, node); }
