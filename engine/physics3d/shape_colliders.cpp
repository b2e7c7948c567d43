/*
 * Builds Bullet shapes for box, sphere, capsule and convex hull colliders from their dimensions
 * and a scale, and finds the point of such a shape nearest to a given one. Setters store the new
 * value as it is and call Rebuild; judging it is left to BuildShape, which returns the reason for
 * a refusal, or an empty string with the shape in out. ClosestPointLocal reads the built shape and
 * not the fields, so it needs a shape to exist and works in lengths that are already scaled.
 */
#include "engine/physics3d/shape_colliders.h"

#include <algorithm>
#include <cmath>

#include "engine/physics3d/bullet_math.h"

namespace engine {

namespace {

// Bullet keeps a skin of this width inside boxes (corners are rounded by it) and around hulls.
constexpr float kBoxMargin = 0.01f;
constexpr float kHullMargin = 0.01f;
// Shapes smaller than this are refused: the simulation cannot hold them.
constexpr float kSmallest = 1e-4f;
constexpr float kLargest = 1e6f;

// NaN fails both comparisons, so it is refused along with what is too small or too large.
bool Sensible(float v) { return v >= kSmallest && v <= kLargest; }

float Largest(const glm::vec3& v) { return std::max({v.x, v.y, v.z}); }

}  // namespace

// ---- box

void BoxCollider::SetSize(const glm::vec3& value) {
    size = value;
    Rebuild();
}

std::string BoxCollider::BuildShape(const glm::vec3& scale, std::shared_ptr<btCollisionShape>& out) const {
    // Bullet wants half sizes: a size of 2 at scale 3 gives 3. A negative size counts as its
    // positive twin, while a negative scale ends in a refusal.
    const glm::vec3 half = glm::abs(size) * scale * 0.5f;
    if (!bullet::Finite(size) || !Sensible(half.x) || !Sensible(half.y) || !Sensible(half.z))
        return "its size is not positive";
    // The margin follows the thinnest half: 0.02 gives 0.004, and from 0.05 up it stays at 0.01.
    // Bullet keeps the outer size when the margin changes.
    auto box = std::make_shared<btBoxShape>(bullet::Vec(half));
    // A small box keeps most of its volume outside the rounded skin.
    box->setMargin(std::min(kBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
    out = std::move(box);
    return {};
}

glm::vec3 BoxCollider::ClosestPointLocal(const glm::vec3& local) const {
    const auto* box = static_cast<const btBoxShape*>(Shape());
    // The half sizes without margin would be too small by the skin. A point inside comes back
    // unchanged.
    const glm::vec3 half = bullet::Vec(box->getHalfExtentsWithMargin());
    return glm::clamp(local, -half, half);
}

// ---- sphere

void SphereCollider::SetRadius(float value) {
    radius = value;
    Rebuild();
}

std::string SphereCollider::BuildShape(const glm::vec3& scale, std::shared_ptr<btCollisionShape>& out) const {
    // A ball cannot be stretched, so the largest scale wins: radius 0.5 at scale (1, 3, 2) gives
    // 1.5.
    const float r = radius * Largest(scale);
    if (!std::isfinite(r) || !Sensible(r)) return "its radius is not positive";
    out = std::make_shared<btSphereShape>(r);
    return {};
}

glm::vec3 SphereCollider::ClosestPointLocal(const glm::vec3& local) const {
    const float r = static_cast<const btSphereShape*>(Shape())->getRadius();
    const float d = glm::length(local);
    // The centre itself has d = 0 and takes the first branch, so there is no division by zero.
    return d <= r ? local : local * (r / d);
}

// ---- capsule

void CapsuleCollider::SetRadius(float value) {
    radius = value;
    Rebuild();
}

void CapsuleCollider::SetHeight(float value) {
    height = value;
    Rebuild();
}

void CapsuleCollider::SetDirection(CapsuleAxis value) {
    direction = value;
    Rebuild();
}

std::string CapsuleCollider::BuildShape(const glm::vec3& scale, std::shared_ptr<btCollisionShape>& out) const {
    const int axis = static_cast<int>(direction);
    // The two axes across the capsule: for axis 1 these are 2 and 0. The larger scale counts, as
    // the section has to stay round.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float r = radius * across;
    const float length = height * scale[axis];
    if (!std::isfinite(r) || !Sensible(r)) return "its radius is not positive";
    if (!std::isfinite(length) || length > kLargest) return "its height is not a number";
    // The height includes both round ends, but Bullet wants only the straight part: height 2 with
    // radius 0.5 leaves 1. Height 0.8 would leave -0.2, so it becomes a ball of the same radius.
    const float core = length - 2 * r;
    if (core <= kSmallest) {
        out = std::make_shared<btSphereShape>(r);
        return {};
    }
    switch (direction) {
        case CapsuleAxis::X: out = std::make_shared<btCapsuleShapeX>(r, core); break;
        case CapsuleAxis::Z: out = std::make_shared<btCapsuleShapeZ>(r, core); break;
        default: out = std::make_shared<btCapsuleShape>(r, core); break;
    }
    return {};
}

glm::vec3 CapsuleCollider::ClosestPointLocal(const glm::vec3& local) const {
    const btCollisionShape* s = Shape();
    // BuildShape makes a ball of a capsule that is too short, so the type must be checked before
    // the cast below.
    if (s->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const float r = static_cast<const btSphereShape*>(s)->getRadius();
        const float d = glm::length(local);
        return d <= r ? local : local * (r / d);
    }
    const auto* capsule = static_cast<const btCapsuleShape*>(s);
    const int axis = capsule->getUpAxis();
    const float r = capsule->getRadius();
    const float halfCore = capsule->getHalfHeight();
    glm::vec3 onAxis(0.0f);
    // Finds the nearest point of the core line, then goes out by the radius. With axis 1, half
    // core 1 and radius 0.5, (3, 5, 0) gives (0, 1, 0) on the line, away is (3, 4, 0), and the
    // result is (0.3, 1.4, 0).
    onAxis[axis] = std::clamp(local[axis], -halfCore, halfCore);
    const glm::vec3 away = local - onAxis;
    const float d = glm::length(away);
    return d <= r ? local : onAxis + away * (r / d);
}

// ---- convex hull

void ConvexCollider::SetPoints(std::vector<glm::vec3> value) {
    points = std::move(value);
    Rebuild();
}

std::string ConvexCollider::BuildShape(const glm::vec3& scale, std::shared_ptr<btCollisionShape>& out) const {
    if (points.empty()) return {};  // not given yet: no shape, and nothing to report
    if (points.size() < 4) return "it has fewer than 4 points";
    std::vector<glm::vec3> scaled;
    scaled.reserve(points.size());
    for (const glm::vec3& p : points) {
        if (!bullet::Finite(p) || Largest(glm::abs(p)) > kLargest) return "a point is not a number";
        scaled.push_back(p * scale);
    }
    // It must enclose some volume: find a far point, one far from that line, one far from that plane.
    const glm::vec3 a = scaled[0];
    glm::vec3 b = a;
    for (const glm::vec3& p : scaled)
        if (glm::length(p - a) > glm::length(b - a)) b = p;
    const float span = glm::length(b - a);
    if (span < kSmallest) return "its points lie in one place";
    const glm::vec3 line = (b - a) / span;
    glm::vec3 c = a;
    float farFromLine = 0;
    for (const glm::vec3& p : scaled) {
        // The line has length 1, so the length of the cross product is the distance from it.
        const float d = glm::length(glm::cross(p - a, line));
        if (d > farFromLine) farFromLine = d, c = p;
    }
    if (farFromLine < kSmallest) return "its points lie on a line";
    // The checks above ensure that a, b and c span a triangle, so the normal has a length to
    // divide by.
    const glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    float farFromPlane = 0;
    for (const glm::vec3& p : scaled) farFromPlane = std::max(farFromPlane, std::abs(glm::dot(p - a, normal)));
    if (farFromPlane < kSmallest) return "its points lie in a plane";

    auto hull = std::make_shared<btConvexHullShape>();
    // Passing false puts off the bounds, which are then worked out once for the whole set.
    for (const glm::vec3& p : scaled) hull->addPoint(bullet::Vec(p), false);
    hull->recalcLocalAabb();
    // Drops points that are not corners of the hull, so contact tests have fewer to go through.
    hull->optimizeConvexHull();
    hull->setMargin(kHullMargin);
    out = std::move(hull);
    return {};
}

}  // namespace engine
