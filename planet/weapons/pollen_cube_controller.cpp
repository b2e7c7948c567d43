/*
 * A bullet whose first child tumbles at a random rate and whose speed varies from shot to shot.
 */
#include "planet/weapons/pollen_cube_controller.h"

#include "engine/physics3d/physics3d.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"

void PollenCubeController::OnActivate() {
    BaseBullet::OnActivate();
    const float x = static_cast<float>(engine::Random::Range(-5, 5));
    const float y = static_cast<float>(engine::Random::Range(-5, 5));
    const float z = static_cast<float>(engine::Random::Range(-5, 5));
    deltaRotate = {x, y, z};
    const float jitter = engine::Random::Range(-kSpeedJitter, kSpeedJitter);
    // Replaces the velocity the base has just set, so the base call must come first; a speed of 40
    // becomes 28 to 52.
    if (body) body->SetVelocity(node->Forward() * (speed + jitter));
}

void PollenCubeController::OnUpdate() {
    if (engine::Node* cube = node->GetChild(0)) cube->Rotate(deltaRotate, true);
}
