#include "planet/weapons/base_weapon_controller.h"

#include "engine/scene/node.h"
#include "shell/game_config.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/simple_pool.h"

namespace {

GameEvents* Events() { return GameMgr::instance ? GameMgr::instance->gameEvents.get() : nullptr; }

}  // namespace

void DespawnActor(engine::Node* node) {
    if (node) SimplePool::Despawn(node);
}

void BaseWeaponController::OnActivate() {
    ++life;
    if (GameEvents* events = Events(); events && !subscribed) {
        events->onResetPlanet.Add(this, &BaseWeaponController::OnSwitchPlanet);
        subscribed = true;
    }
}

void BaseWeaponController::OnDeactivate() {
    if (GameEvents* events = Events(); events && subscribed)
        events->onResetPlanet.Remove(this, &BaseWeaponController::OnSwitchPlanet);
    subscribed = false;
}

void BaseWeaponController::TakeDamage(float damage) { (void)damage; }

void BaseWeaponController::OnSwitchPlanet() { DespawnActor(node); }

bool BaseWeaponController::HitShield(const engine::Node* hit, float damage) {
    if (!hit || hit->tag != Tags::Shield) return false;
    if (auto* weapon = hit->GetComponentInParent<BaseWeaponController>()) weapon->TakeDamage(damage);
    return true;
}
