#pragma once
// The base of the 2D colliders. A collider is a shape on a node: part of the nearest body on its
// node or above it, or a still shape of its own when there is none. See physics2d.h.

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/component.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld2D;
class Rigidbody2D;

// One convex shape in the frame of the body it belongs to.
struct Shape2D {
    enum class Kind { Circle, Polygon };
    Kind kind = Kind::Circle;
    glm::vec2 center{0.0f};
    float radius = 0;
    std::array<glm::vec2, 8> vertices{};  // convex hull, counter-clockwise
    int count = 0;
};

class Collider2D : public Behaviour {
public:
    Collider2D();
    ~Collider2D() override;

    // Where the shape sits in its node's local frame.
    glm::vec2 Offset() const { return offset; }
    void SetOffset(const glm::vec2& value);
    // A sensor (trigger) reports overlaps and pushes nothing.
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value);
    // 0.4 and 0 unless set.
    float Friction() const { return friction; }
    void SetFriction(float value);
    // 0 unless set; impacts slower than 1 unit a second do not bounce.
    float Bounciness() const { return bounciness; }
    void SetBounciness(float value);

    // The body this collider is part of, or nullptr when it stands on its own.
    Rigidbody2D* AttachedRigidbody() const { return attachedBody; }
    // True while the shape is in the simulation: touched by bodies and found by queries.
    bool IsInWorld() const;
    // Colliders made earlier come first in the answers of the overlap queries.
    std::uint64_t CreationIndex() const { return creationIndex; }

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDetach() override;
    void OnParentChanged() override;

protected:
    // Fills `out` with the shape seen through `toBody` (the collider node's local frame to the
    // body's frame, scale included). Returns an empty text, or why no shape can be made.
    virtual std::string BuildShape(const glm::mat4& toBody, Shape2D& out) const = 0;
    // Builds the shape again after a setter changed it.
    void Rebuild();

private:
    friend class PhysicsWorld2D;
    friend class Rigidbody2D;

    // The nearest body on this node or above, skipping bodies that are being taken off.
    Rigidbody2D* FindBody() const;
    void Attach();
    void Detach();
    void AttachToBody();
    void DetachFromBody();
    // Makes the fixture on `target` (the body's frame read from the body itself).
    void CreateFixture(b2Body* target);
    void DestroyFixture();
    // Before a step: follows its node (layer, scale, place under its body).
    void SyncFromNode();
    glm::mat4 ToBodyFrame(const b2Body* target) const;

    std::shared_ptr<PhysicsWorld2D> world;
    Rigidbody2D* attachedBody = nullptr;
    b2Body* ownBody = nullptr;  // the still body of a collider without a Rigidbody2D
    b2Fixture* fixture = nullptr;
    Shape2D shape;
    glm::mat4 builtToBody{1.0f};
    int builtLayer = 0;
    glm::vec2 ownBodyPosition{0.0f};
    float ownBodyAngle = 0;
    bool reportedBadShape = false;
    // Narrower across than kPassableWidth: a body could cross it in one step (PhysicsWorld2D).
    bool passable = false;

    int slot = -1;
    std::uint64_t serial = 0;
    std::uint64_t creationIndex = 0;

    glm::vec2 offset{0.0f};
    bool isTrigger = false;
    float friction = 0.4f;
    float bounciness = 0;
};

}  // namespace engine
