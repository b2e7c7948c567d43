#pragma once
// What a new contact and a query report, and the hooks that receive contacts (3D).

#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <span>
#include <string>

namespace engine {

class Node;
class Collider;
class Rigidbody;

// One point of a contact, in world units, as seen from the side that receives it.
struct ContactPoint {
    glm::vec3 point{0.0f};  // half way between the two surfaces
    // Unit normal pointing from the other collider towards this side's collider.
    glm::vec3 normal{0.0f};
    // Negative while the shapes overlap.
    float separation = 0;
    Collider* collider = nullptr;       // the other side's collider: the one that was touched
    Collider* otherCollider = nullptr;  // this side's collider
};

// Given to OnCollisionEnter of each side of a new contact; it describes the other side.
struct Collision {
    // The other body's node, or the other collider's own node when that collider has no body.
    Node* node = nullptr;
    std::string tag;  // that node's tag when the contact was delivered
    // The other collider's node: a child of `node` when the other body is built of several parts.
    Node* colliderNode = nullptr;
    Collider* collider = nullptr;       // the other collider
    Collider* otherCollider = nullptr;  // this side's collider
    Rigidbody* rigidbody = nullptr;       // the other body, or nullptr
    Rigidbody* otherRigidbody = nullptr;  // this side's body, or nullptr
    // What the step that began the contact did to this side to keep the two apart (mass ×
    // velocity change, along the normals): zero when they only touched.
    glm::vec3 impulse{0.0f};
    int contactCount = 0;
    std::array<ContactPoint, 4> points{};

    std::span<const ContactPoint> Contacts() const {
        return {points.data(), static_cast<std::size_t>(contactCount)};
    }
};

// Behaviours that react to contacts derive from this as well as from Behaviour. Every hook runs
// after the physics step that found the change (never inside it), first on the behaviours of one
// side, then of the other; see physics3d.h for who receives them and when they are skipped.
class ContactHooks {
public:
    virtual ~ContactHooks() = default;
    // Two solid colliders began to touch.
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    // A trigger and another collider began to overlap, go on overlapping (each later step), or
    // stopped; `other` is the other side's collider.
    virtual void OnTriggerEnter(Collider* other) { (void)other; }
    virtual void OnTriggerStay(Collider* other) { (void)other; }
    virtual void OnTriggerExit(Collider* other) { (void)other; }
};

// The answer of a ray or shape cast; false when nothing was hit.
struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, or nullptr
    Node* node = nullptr;            // the collider's node
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // the surface's, facing the cast
    float distance = 0;      // how far the ray (or the cast shape's centre) went
    int triangleIndex = -1;  // the triangle hit on a mesh collider, else -1

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
