#pragma once
// A 3D rigid body on a node. The solid colliders on the node and below it (down to the next
// body) are its shape. See physics3d.h for how bodies, nodes and steps relate.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/component.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace engine {

class Collider;
class PhysicsWorld3D;

enum class ForceMode {
    Force,           // over the next step: mass × acceleration (newtons)
    Acceleration,    // over the next step, whatever the mass
    Impulse,         // at once: mass × velocity change
    VelocityChange,  // at once, whatever the mass
};

// Which motions a body may not make (world axes); combine with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<int>(set) & static_cast<int>(flags)) != 0;
}

class Rigidbody : public Behaviour {
public:
    Rigidbody();
    ~Rigidbody() override;

    // A kinematic body is moved by code alone (through its node): no gravity, forces or
    // contacts move it, and it pushes dynamic bodies out of its way. Switching to kinematic
    // stops the body; switching back lets it fall from rest.
    bool IsKinematic() const { return kinematic; }
    void SetKinematic(bool value);

    // World units per second.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& value);
    // Radians per second about each world axis.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& radiansPerSecond);

    // 1 unless set; must be positive.
    float Mass() const { return mass; }
    void SetMass(float value);
    // The velocity falls by the factor e^(-drag × seconds); 0 and 0.05 unless set.
    float Drag() const { return drag; }
    void SetDrag(float value);
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool value);
    // Frozen motions also lose their part of the present velocity.
    RigidbodyConstraints Constraints() const { return constraints; }
    void SetConstraints(RigidbodyConstraints value);
    // Sweeps the body along its motion when it moves more than its own size in a step, so that
    // it stops at thin walls instead of passing them (on unless set). Needs a body whose shape is
    // one collider on its own node.
    bool Continuous() const { return continuous; }
    void SetContinuous(bool value);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // A push away from `center` of `force` × (1 - d / radius), d the distance from the centre to
    // the nearest point of the body's solid colliders (its centre when it has none): full
    // strength inside or at the surface, nothing at or beyond `radius` (a radius of 0 reaches
    // everywhere at full strength). The push points from `center` moved down by
    // `upwardsModifier` to the body's centre, so a positive modifier lifts what it throws.
    void AddExplosionForce(float force, const glm::vec3& center, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // The body's pose as the simulation holds it (the node's pose while it is not simulated).
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    // A body that has been almost still for 2 s sleeps until something touches or moves it.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    // True while the body takes part in the simulation: its node active and the body enabled.
    bool IsSimulated() const;
    const std::vector<Collider*>& AttachedColliders() const { return colliders; }

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDetach() override;

private:
    friend class Collider;
    friend class PhysicsWorld3D;

    void CreateBody();
    void EnterWorld();
    void LeaveWorld();
    // Builds the body's shape from its solid colliders again and puts it back into the world.
    void RebuildShape();
    void ApplyType();
    void ApplyGravity();
    void ApplySettings();
    void ApplyContinuous();
    void AttachCollider(Collider* collider);
    void DetachCollider(Collider* collider);
    // A solid collider's shape changed, came or went.
    void ShapesChanged();
    // The collider behind child `part` of the shape.
    Collider* ColliderOfPart(int part) const;
    std::uint32_t SolidLayers() const;
    // Before a step: moves the body to its node when code moved the node; rebuilds the shape
    // when a collider changed; places its triggers.
    void SyncFromNode();
    // After a step: the node takes the body's pose.
    void WriteToNode();
    void RememberNodePose();
    void PlaceTriggers();
    // Before a step: where a dynamic body with triggers starts, for their sweep after it.
    void MarkStepStart();
    glm::vec3 Frozen(const glm::vec3& v, bool angular) const;
    void SetMotion(const glm::vec3& value, bool angular);

    std::shared_ptr<PhysicsWorld3D> world;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> emptyShape;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Collider*> colliders;  // solid and trigger
    std::vector<Collider*> parts;      // the collider of each child of `compound`, or the one whose shape is the body's
    int bodyIndex = -1;                // place in the world's list while simulated
    bool inWorld = false;
    bool shapeDirty = true;
    bool removed = false;  // taken off its node: colliders look past it

    bool kinematic = false;
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool continuous = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // Velocities while the body is not simulated; used when it is again. Zeroed on deactivation
    // so that a pooled body starts at rest.
    glm::vec3 restingVelocity{0.0f};
    glm::vec3 restingAngularVelocity{0.0f};

    // The node's pose when it and the body last agreed: a node pose that differs was set by code.
    glm::vec3 syncedPosition{0.0f};
    glm::quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool sweepTriggers = false;
    glm::vec3 stepStartPosition{0.0f};
    glm::quat stepStartRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
