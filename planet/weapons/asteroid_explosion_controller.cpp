/*
 * Gives each blast a timed life: activation starts a routine that returns it to the pool, and
 * deactivation stops that routine.
 */
#include "planet/weapons/asteroid_explosion_controller.h"

#include "engine/scene/routine.h"

void AsteroidExplosionController::OnActivate() {
    BaseEffectController::OnActivate();
    StartRoutine(ieDespawnLater(Life()));
}

void AsteroidExplosionController::OnDeactivate() {
    BaseEffectController::OnDeactivate();
    StopAllRoutines();
}

engine::Routine AsteroidExplosionController::ieDespawnLater(std::uint64_t startedIn) {
    co_await engine::WaitSeconds{kLifetime};
    // The life number tells this showing from a later one of the same pooled object.
    if (Life() == startedIn && IsActiveAndEnabled()) DespawnActor(node);
}
