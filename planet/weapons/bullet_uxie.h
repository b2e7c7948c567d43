#pragma once
// The pixie's bullet: still until its weapon sends it (StartMoveToDirection); strikes as every
// bullet does (base_bullet.h).

#include <glm/glm.hpp>

#include "planet/weapons/base_bullet.h"

class BulletUxie : public BaseBullet {
public:
    // Only the subscription: no velocity from its forward axis.
    void OnActivate() override;
    void OnDeactivate() override;

    // Velocity = normalised direction × speed.
    void StartMoveToDirection(glm::vec3 _direction);
};
