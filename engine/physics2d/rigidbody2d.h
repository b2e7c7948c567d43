#pragma once
// A 2D rigid body on a node. The colliders on the node and below it (down to the next body)
// are its shape. See physics2d.h for how bodies, nodes and steps relate.

#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "engine/scene/component.h"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld2D;

enum class RigidbodyType2D {
    Dynamic,    // moved by gravity, forces and contacts
    Kinematic,  // moved by its velocity alone; pushes dynamic bodies, ignores gravity
    Static,     // never moves by itself
};

enum class ForceMode2D {
    Force,    // applied over the next step (mass × acceleration)
    Impulse,  // changes the velocity at once (mass × velocity change)
};

// One per node: a second Rigidbody2D on a node is logged and takes no part.
class Rigidbody2D : public Behaviour {
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return type; }
    void SetBodyType(RigidbodyType2D value);

    // World units per second.
    glm::vec2 Velocity() const;
    void SetVelocity(const glm::vec2& value);
    // Degrees per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    float GravityScale() const { return gravityScale; }
    void SetGravityScale(float value);
    // The whole body's mass (1 unless set), spread over its solid colliders by area.
    float Mass() const { return mass; }
    void SetMass(float value);
    // Linear and angular damping (0 and 0.05 unless set).
    float Drag() const { return drag; }
    void SetDrag(float value);
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);
    bool FreezeRotation() const { return freezeRotation; }
    void SetFreezeRotation(bool value);
    // Continuous collision against other moving bodies too, not only against still ones.
    bool Continuous() const { return continuous; }
    void SetContinuous(bool value);

    void AddForce(const glm::vec2& force, ForceMode2D mode = ForceMode2D::Force);

    // The body's pose as the simulation holds it (the node's pose while it is not simulated).
    glm::vec2 Position() const;
    float Rotation() const;  // degrees
    bool IsAwake() const;
    void WakeUp();
    // True while the body takes part in the simulation: its node active and the body enabled.
    bool IsSimulated() const;
    const std::vector<Collider2D*>& AttachedColliders() const { return colliders; }

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDetach() override;

private:
    friend class Collider2D;
    friend class PhysicsWorld2D;

    void CreateBody();
    void ApplySettings();
    void UpdateMass();
    void AttachCollider(Collider2D* collider);
    void DetachCollider(Collider2D* collider);
    // Moves the body to its node when code moved the node since the last step.
    void SyncFromNode();
    // After a step: the node takes the body's pose.
    void WriteToNode();
    void RememberNodePose();

    std::shared_ptr<PhysicsWorld2D> world;
    b2Body* body = nullptr;
    std::vector<Collider2D*> colliders;
    int bodyIndex = -1;   // place in the world's list while simulated
    bool removed = false;  // taken off its node: colliders look past it

    RigidbodyType2D type = RigidbodyType2D::Dynamic;
    float gravityScale = 1;
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    bool continuous = false;
    // Velocities while the body is not simulated; used when it is again. Zeroed on deactivation
    // so that a pooled body starts at rest.
    glm::vec2 restingVelocity{0.0f};
    float restingAngularVelocity = 0;  // radians per second

    // The node's pose and the body's when they were last made to agree: a node pose that differs
    // was set by code (the body follows it), a body pose that differs was stepped (the node follows).
    glm::vec2 syncedPosition{0.0f};
    float syncedAngle = 0;  // radians
    glm::vec2 bodyPosition{0.0f};
    float bodyAngle = 0;
};

}  // namespace engine
