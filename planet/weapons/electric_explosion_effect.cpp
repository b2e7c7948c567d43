/*
 * Plays the sparks and grows a radius by tween, carving the planet at each step and despawning the
 * effect when the tween completes. Both spark systems get the tween's duration as their lifetime
 * and its final radius as their size.
 */
#include "planet/weapons/electric_explosion_effect.h"

#include "engine/gfx3d/particle_system.h"
#include "engine/scene/node.h"
#include "planet/orbisk_mgr.h"

namespace {

void StartSparks(engine::ParticleSystem* sparks, float lifetime, float size) {
    if (!sparks) return;
    sparks->startLifetime = lifetime;
    sparks->startSize = size;
    sparks->Play();
}

}  // namespace

void ElectricExplosionEffect::OnActivate() {
    BaseEffectController::OnActivate();
    StartSparks(node->GetComponent<engine::ParticleSystem>(), timeExplosion, radiusExplosion);
    if (engine::Node* first = node->GetChild(0))
        StartSparks(first->GetComponent<engine::ParticleSystem>(), timeExplosion, radiusExplosion);
    // A reused effect still holds the radius its last life ended with.
    radius = 0;
    tweenScaleRadius = engine::Tween::Float(0, radiusExplosion, timeExplosion, [this](float r) { radius = r; })
                           .SetEase(engine::Ease::OutSine)
                           .SetLink(node)
                           .OnUpdate([this] {
                               if (OrbiskMgr::instance) OrbiskMgr::instance->DestroyAtPos(node->Position(), radius, true);
                           })
                           .OnComplete([this] { DespawnActor(node); });
}

void ElectricExplosionEffect::OnDeactivate() {
    BaseEffectController::OnDeactivate();
    // This tween drives a plain float and is only linked to the node, so the base's kill by target
    // is not relied on to end it.
    tweenScaleRadius.Kill();
    tweenScaleRadius = {};
}
