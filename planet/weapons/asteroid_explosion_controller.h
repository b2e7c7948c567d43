#pragma once
// A meteorite's blast: shows for 1 s of game time, then despawns itself.

#include "engine/scene/routine.h"
#include "planet/weapons/base_effect_controller.h"

class AsteroidExplosionController : public BaseEffectController {
public:
    static constexpr float kLifetime = 1;

    void OnActivate() override;
    void OnDeactivate() override;

private:
    engine::Routine ieDespawnLater(std::uint64_t startedIn);
};
