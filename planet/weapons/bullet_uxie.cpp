/*
 * A bullet that skips the base's launch on activation and moves only once it is given a direction.
 */
#include "planet/weapons/bullet_uxie.h"

#include "engine/physics3d/physics3d.h"
#include "planet/weapons/asteroid_controller.h"

void BulletUxie::OnActivate() { Subscribe(); }

void BulletUxie::OnDeactivate() { Unsubscribe(); }

void BulletUxie::StartMoveToDirection(glm::vec3 _direction) {
    if (body) body->SetVelocity(DirectionTo(glm::vec3(0), _direction) * speed);
}
