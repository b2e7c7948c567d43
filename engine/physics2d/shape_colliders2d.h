#pragma once
// The four collider shapes. Sizes are in the node's local units: the node's scale stretches
// them (a circle takes the larger of |scale x| and |scale y|), a negative scale mirrors them.

#include <vector>

#include "engine/physics2d/collider2d.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    float Radius() const { return radius; }
    void SetRadius(float value);

protected:
    std::string BuildShape(const glm::mat4& toBody, Shape2D& out) const override;

private:
    float radius = 0.5f;
};

class BoxCollider2D : public Collider2D {
public:
    glm::vec2 Size() const { return size; }
    void SetSize(const glm::vec2& value);

protected:
    std::string BuildShape(const glm::mat4& toBody, Shape2D& out) const override;

private:
    glm::vec2 size{1.0f, 1.0f};
};

// A convex polygon of 3 to 8 corners (their hull is taken; order does not matter). Without
// corners it has no shape yet.
class PolygonCollider2D : public Collider2D {
public:
    const std::vector<glm::vec2>& Points() const { return points; }
    void SetPoints(std::vector<glm::vec2> value);

protected:
    std::string BuildShape(const glm::mat4& toBody, Shape2D& out) const override;

private:
    std::vector<glm::vec2> points;
};

enum class CapsuleDirection2D { Vertical, Horizontal };

// A rectangle with round ends: `size` is the whole extent, the ends are half circles across the
// narrower side (a capsule no longer than it is wide is a circle). It is simulated as one convex
// octagon: each round end is three edges whose corners lie on the half circle.
class CapsuleCollider2D : public Collider2D {
public:
    glm::vec2 Size() const { return size; }
    void SetSize(const glm::vec2& value);
    CapsuleDirection2D Direction() const { return direction; }
    void SetDirection(CapsuleDirection2D value);

protected:
    std::string BuildShape(const glm::mat4& toBody, Shape2D& out) const override;

private:
    glm::vec2 size{0.5f, 1.0f};
    CapsuleDirection2D direction = CapsuleDirection2D::Vertical;
};

}  // namespace engine
