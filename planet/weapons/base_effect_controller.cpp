#include "planet/weapons/base_effect_controller.h"

#include "shell/game_events.h"
#include "shell/game_mgr.h"

void BaseEffectController::OnActivate() {
    ++life;
    if (GameMgr::instance && GameMgr::instance->gameEvents && !subscribed) {
        GameMgr::instance->gameEvents->onResetPlanet.Add(this, &BaseEffectController::OnResetPlanet);
        subscribed = true;
    }
}

void BaseEffectController::OnDeactivate() {
    if (subscribed && GameMgr::instance && GameMgr::instance->gameEvents)
        GameMgr::instance->gameEvents->onResetPlanet.Remove(this, &BaseEffectController::OnResetPlanet);
    subscribed = false;
    KillActorTweens(node);
}

void BaseEffectController::OnResetPlanet() { DespawnActor(node); }
