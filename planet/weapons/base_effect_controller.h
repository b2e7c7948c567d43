#pragma once
// The base of the planet mode's effects: they leave when the planet is switched or the mode is
// left. See base_weapon_controller.h.

#include "engine/scene/component.h"
#include "planet/weapons/base_weapon_controller.h"

class BaseEffectController : public engine::Behaviour, public PlanetActorLife {
public:
    void OnActivate() override;
    void OnDeactivate() override;

    // Despawns the effect (the handler of GameEvents.onResetPlanet).
    void OnResetPlanet();
};
