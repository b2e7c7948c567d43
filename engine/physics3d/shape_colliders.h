#pragma once
// The convex collider shapes. Sizes are in the node's local units: the node's scale stretches
// them (a sphere takes the largest of the three scales, a capsule's radius the larger of the two
// across its axis), a negative scale counts as positive.

#include <vector>

#include "engine/physics3d/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    // The whole extent along each local axis (1, 1, 1 unless set).
    glm::vec3 Size() const { return size; }
    void SetSize(const glm::vec3& value);

protected:
    std::string BuildShape(const glm::vec3& scale, std::shared_ptr<btCollisionShape>& out) const override;
    glm::vec3 ClosestPointLocal(const glm::vec3& local) const override;

private:
    glm::vec3 size{1.0f};
};

class SphereCollider : public Collider {
public:
    float Radius() const { return radius; }  // 0.5 unless set
    void SetRadius(float value);

protected:
    std::string BuildShape(const glm::vec3& scale, std::shared_ptr<btCollisionShape>& out) const override;
    glm::vec3 ClosestPointLocal(const glm::vec3& local) const override;

private:
    float radius = 0.5f;
};

enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

// A cylinder with half-sphere ends along one local axis: `height` is the whole length, ends
// included (a capsule no longer than it is wide is a sphere).
class CapsuleCollider : public Collider {
public:
    float Radius() const { return radius; }  // 0.5 unless set
    void SetRadius(float value);
    float Height() const { return height; }  // 2 unless set
    void SetHeight(float value);
    CapsuleAxis Direction() const { return direction; }  // Y unless set
    void SetDirection(CapsuleAxis value);

protected:
    std::string BuildShape(const glm::vec3& scale, std::shared_ptr<btCollisionShape>& out) const override;
    glm::vec3 ClosestPointLocal(const glm::vec3& local) const override;

private:
    float radius = 0.5f;
    float height = 2.0f;
    CapsuleAxis direction = CapsuleAxis::Y;
};

// The convex hull of a set of points (at least 4, not all in one plane). Without points it has
// no shape yet.
class ConvexCollider : public Collider {
public:
    const std::vector<glm::vec3>& Points() const { return points; }
    void SetPoints(std::vector<glm::vec3> value);

protected:
    std::string BuildShape(const glm::vec3& scale, std::shared_ptr<btCollisionShape>& out) const override;

private:
    std::vector<glm::vec3> points;
};

}  // namespace engine
