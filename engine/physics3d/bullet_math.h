/*
 * Converts vectors, quaternions and poses between glm and Bullet, with the argument type choosing
 * the direction, and tests glm values for NaN and infinity.
 */
#pragma once
// Conversions between the engine's glm values and Bullet's. Internal to engine/physics3d.

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::bullet {

inline btVector3 Vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 Vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Quat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// The glm constructor takes w first, while Bullet's takes it last.
inline glm::quat Quat(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

inline btTransform Pose(const glm::vec3& position, const glm::quat& rotation) {
    // Normalized so that rounding gathered over many quaternion products does not reach the
    // simulation.
    return btTransform(Quat(glm::normalize(rotation)), Vec(position));
}

inline bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace engine::bullet
