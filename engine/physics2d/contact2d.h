#pragma once
// What a new contact and a query report, and the hooks that receive contacts.

#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <span>
#include <string>

namespace engine {

class Node;
class Collider2D;
class Rigidbody2D;

// One point of a contact, in world units, as seen from the side that receives it.
struct ContactPoint2D {
    glm::vec2 point{0.0f};
    // Unit normal pointing from the other collider towards this side's collider.
    glm::vec2 normal{0.0f};
    // Negative while the shapes overlap.
    float separation = 0;
    Collider2D* collider = nullptr;       // the other side's collider: the one that was touched
    Collider2D* otherCollider = nullptr;  // this side's collider
};

// Given to OnCollisionEnter2D of each side of a new contact; it describes the other side.
struct Collision2D {
    // The other body's node, or the other collider's own node when that collider has no body.
    Node* node = nullptr;
    std::string tag;  // that node's tag when the contact was delivered
    // The other collider's node: a child of `node` when the other body is built of several parts.
    Node* colliderNode = nullptr;
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // this side's collider
    Rigidbody2D* rigidbody = nullptr;       // the other body, or nullptr
    Rigidbody2D* otherRigidbody = nullptr;  // this side's body, or nullptr
    int contactCount = 0;
    std::array<ContactPoint2D, 2> points{};

    std::span<const ContactPoint2D> Contacts() const {
        return {points.data(), static_cast<std::size_t>(contactCount)};
    }
};

// Behaviours that react to contacts derive from this as well as from Behaviour. Both hooks run
// after the physics step in which the contact began (never inside it), first on the behaviours
// of one side, then of the other; see physics2d.h for who receives them and when they are skipped.
class ContactHooks2D {
public:
    virtual ~ContactHooks2D() = default;
    // Two solid colliders began to touch.
    virtual void OnCollisionEnter2D(const Collision2D& collision) { (void)collision; }
    // A sensor and another collider began to overlap; `other` is the other side's collider.
    virtual void OnTriggerEnter2D(Collider2D* other) { (void)other; }
};

// The answer of a ray cast; false when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // the collider's body, or nullptr
    Node* node = nullptr;              // the collider's node
    glm::vec2 point{0.0f};
    glm::vec2 normal{0.0f};
    float distance = 0;  // from the origin, in world units
    float fraction = 0;  // distance over the ray's length

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
