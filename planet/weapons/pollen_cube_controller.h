#pragma once
// The butterfly's pollen: a tumbling cube sent along its forward axis at speed ± 12; strikes as
// every bullet does (base_bullet.h).

#include <glm/glm.hpp>

#include "planet/weapons/base_bullet.h"

class PollenCubeController : public BaseBullet {
public:
    static constexpr float kSpeedJitter = 12;

    glm::vec3 deltaRotate{0};  // degrees a frame about the world axes, for the first child

    void OnActivate() override;
    void OnUpdate() override;
};
