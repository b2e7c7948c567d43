/*
 * Activation starts an endless routine that waits, then scatters a batch of prefab copies over a
 * disc; deactivation stops it, so each activation begins with a full wait.
 */
#include "lifebox/spawn_water.h"

#include "engine/data/resources.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"

void SpawnWater::OnActivate() { StartRoutine(ieSpawn()); }

void SpawnWater::OnDeactivate() { StopAllRoutines(); }

engine::Routine SpawnWater::ieSpawn() {
    while (true) {
        co_await engine::WaitSeconds{kInterval};
        // Tested after the wait, so an unset prefab idles instead of spinning.
        if (!waterPrefab) continue;
        for (int i = 0; i < kPerInterval; ++i) {
            const glm::vec2 offset = engine::Random::InsideUnitCircle() * radius;
            const glm::vec3 at = node->Position() + glm::vec3(offset, 0.0f);
            if (engine::Node* copy = engine::Resources::Instantiate(waterPrefab, {at.x, at.y, 0.0f}, glm::quat(1, 0, 0, 0)))
                copy->SetParent(trParent);
        }
    }
}
