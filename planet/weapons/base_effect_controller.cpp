/*
 * Ties an effect's active time to the planet reset event, whose handler despawns it.
 */
#include "planet/weapons/base_effect_controller.h"

void BaseEffectController::OnActivate() { BeginLife(this, &BaseEffectController::OnResetPlanet); }

void BaseEffectController::OnDeactivate() { EndLife(this, &BaseEffectController::OnResetPlanet, node); }

void BaseEffectController::OnResetPlanet() { DespawnActor(node); }
