#include "planet/weapons/base_weapon_controller.h"

#include "engine/anim/tween.h"
#include "engine/scene/node.h"
#include "shell/game_config.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/simple_pool.h"

GameEvents* PlanetActorLife::Events() { return GameMgr::instance ? GameMgr::instance->gameEvents.get() : nullptr; }

void DespawnActor(engine::Node* node) {
    if (node) SimplePool::Despawn(node);
}

void KillActorTweens(engine::Node* node) {
    // The tween system would only drop them at its next advance, and by then a pooled actor may
    // be active again: they must not go on into its next life.
    if (node) engine::Tween::KillTarget(node);
}

void BaseWeaponController::OnActivate() { BeginLife(this, &BaseWeaponController::OnSwitchPlanet); }

void BaseWeaponController::OnDeactivate() { EndLife(this, &BaseWeaponController::OnSwitchPlanet, node); }

void BaseWeaponController::TakeDamage(float damage) { (void)damage; }

void BaseWeaponController::OnSwitchPlanet() { DespawnActor(node); }

bool BaseWeaponController::HitShield(const engine::Node* hit, float damage) {
    if (!hit || hit->tag != Tags::Shield) return false;
    if (auto* weapon = hit->GetComponentInParent<BaseWeaponController>()) weapon->TakeDamage(damage);
    return true;
}
