#pragma once
// The base of the 3D colliders. A collider is a shape on a node: part of the nearest body on its
// node or above it, or a still shape of its own when there is none. A trigger is always an
// object of its own (following its body when it has one). See physics3d.h.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/component.h"

class btCollisionObject;
class btCollisionShape;
class btTransform;

namespace engine {

class PhysicsWorld3D;
class Rigidbody;

class Collider : public Behaviour {
public:
    // An axis-aligned box in world units.
    struct Bounds {
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
        glm::vec3 Center() const { return (min + max) * 0.5f; }
        glm::vec3 Size() const { return max - min; }
    };

    Collider();
    ~Collider() override;

    // Where the shape's centre sits in its node's local frame (scaled with the node).
    glm::vec3 Offset() const { return offset; }
    void SetOffset(const glm::vec3& value);
    // A trigger reports overlaps and pushes nothing.
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value);
    // 0.6 and 0 unless set. A body built of several colliders takes its first solid collider's.
    float Friction() const { return friction; }
    void SetFriction(float value);
    float Bounciness() const { return bounciness; }
    void SetBounciness(float value);

    // The body this collider is part of (or follows, as a trigger), or nullptr when it stands on
    // its own.
    Rigidbody* AttachedRigidbody() const { return attachedBody; }
    // True while the shape is in the simulation: touched by bodies and found by queries.
    bool IsInWorld() const;
    // Colliders made earlier come first in the answers of the overlap queries.
    std::uint64_t CreationIndex() const { return creationIndex; }
    // The world box around the shape where the simulation holds it; an empty box at the node
    // while it is not in the world.
    Bounds WorldBounds() const;
    // The point of the shape nearest to `point`: `point` itself when it lies inside (a mesh has
    // no inside: the nearest point of its triangles).
    glm::vec3 ClosestPoint(const glm::vec3& point) const;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDetach() override;
    void OnParentChanged() override;

protected:
    // Makes the shape for a node of scale `scale` (absolute values), centred on the shape's own
    // centre. Returns an empty text, or why no shape can be made (nothing made then).
    virtual std::string BuildShape(const glm::vec3& scale, std::shared_ptr<btCollisionShape>& out) const = 0;
    // Mesh colliders stand on their own even under a body.
    virtual bool JoinsBodies() const { return true; }
    // The nearest point of the built shape to `local`, both in the shape's frame.
    virtual glm::vec3 ClosestPointLocal(const glm::vec3& local) const;
    // Builds the shape again after a setter changed it.
    void Rebuild();
    const btCollisionShape* Shape() const { return shape.get(); }

private:
    friend class PhysicsWorld3D;
    friend class Rigidbody;

    // The nearest body on this node or above, skipping bodies that are being taken off.
    Rigidbody* FindBody() const;
    void Attach();
    void Detach();
    void AttachToBody();
    void DetachFromBody();
    // Makes `shape` for the node's present scale; false (and logged once) when it cannot.
    bool MakeShape();
    // The shape's pose in the body's frame (or in the world for a collider of its own).
    void ComputeFrames(glm::vec3& localPosition, glm::quat& localRotation, glm::vec3& scale) const;
    // The shape's pose in the world, from the simulation (or from the node when not in it).
    btTransform WorldPose() const;
    // A collider of its own (trigger or still shape): makes and inserts its object.
    void CreateOwnObject();
    void DestroyOwnObject();
    void PlaceOwnObject();
    // Before a step: follows its node (layer, scale, place).
    void SyncFromNode();
    bool UsesOwnObject() const;
    void SetSurface(float& field, float value, void (btCollisionObject::*apply)(float));

    std::shared_ptr<PhysicsWorld3D> world;
    Rigidbody* attachedBody = nullptr;
    std::unique_ptr<btCollisionObject> ownObject;
    std::shared_ptr<btCollisionShape> shape;
    // As built: the node's scale, the shape's pose against its body (or the world), the layer.
    glm::vec3 builtScale{1.0f};
    glm::vec3 builtPosition{0.0f};
    glm::quat builtRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int builtLayer = 0;
    bool reportedBadShape = false;

    int slot = -1;
    std::uint64_t serial = 0;
    std::uint64_t creationIndex = 0;

    glm::vec3 offset{0.0f};
    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0;
};

}  // namespace engine
