#pragma once
// The electric bomb's blast: a sphere of sparks whose radius grows from 0 to `radiusExplosion`
// over `timeExplosion` seconds of game time (easing out-sine), carving a hole of the current
// radius at every step of its growth, then gone.

#include "engine/anim/tween.h"
#include "planet/weapons/base_effect_controller.h"

class ElectricExplosionEffect : public BaseEffectController {
public:
    float radiusExplosion = 0;  // template
    float timeExplosion = 0;    // template
    engine::TweenHandle tweenScaleRadius;

    void OnActivate() override;
    void OnDeactivate() override;

    // The radius reached so far.
    float CurrentRadius() const { return radius; }

private:
    float radius = 0;
};
