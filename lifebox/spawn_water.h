#pragma once
// A fountain that can be placed in a scene (nothing in the game places one): while its object is
// active it makes 30 new copies of `waterPrefab` every 0.02 s of game time around its position,
// within `radius`, under `trParent`. Plain copies, not pooled and not capped.

#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace engine {
class Node;
class Prefab;
}  // namespace engine

class SpawnWater : public engine::Behaviour {
public:
    static constexpr float kInterval = 0.02f;
    static constexpr int kPerInterval = 30;

    float radius = 0.0f;
    const engine::Prefab* waterPrefab = nullptr;
    engine::Node* trParent = nullptr;

    void OnActivate() override;
    void OnDeactivate() override;

private:
    engine::Routine ieSpawn();
};
