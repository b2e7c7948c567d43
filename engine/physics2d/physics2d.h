#pragma once
// 2D physics: rigid bodies and colliders on nodes, contacts delivered to behaviours, overlap and
// ray queries, a layer matrix.
//
//   auto* body = dot->AddComponent<Rigidbody2D>();
//   dot->AddComponent<CircleCollider2D>()->SetRadius(0.05f);
//   body->SetVelocity({0, 3});
//   class Drop : public Behaviour, public ContactHooks2D {
//       void OnCollisionEnter2D(const Collision2D& c) override { if (c.tag == "fire") ... }
//   };
//   for (Collider2D* c : Physics2D::OverlapCircleAll(pos, 0.2f, mask)) ...
//   if (!Physics2D::Raycast(p, {1, 0}, 0.0001f, mask)) ...   // nothing at or right of p
//
// How it runs:
// - One simulation per scene world, made on first use. It steps in the world's physics phase:
//   every Time::fixedDeltaTime() of game time (0.02 s unless set), however long the frames are,
//   and not at all at time scale 0. Each step: the physics-step hooks, bodies whose nodes code
//   moved jump there, the world steps, every moving body's node takes its pose (x, y and the
//   angle about z; z stays), then the new contacts are delivered. Nothing reads the wall clock.
// - A body is simulated while its node is active in the tree and the Rigidbody2D enabled.
//   Deactivation takes it out and stops it; activation puts it back at the node's pose, at rest
//   unless a velocity was set meanwhile (so a pooled object starts afresh).
// - A collider is part of the nearest Rigidbody2D on its node or an ancestor; without one it is
//   a still shape of its own. Adding, removing, enabling, activating or re-parenting a collider
//   takes effect at once, so queries see it in the same frame. Scale changes of its node and
//   moves relative to its body take effect at the next step; so do moves of nodes by code,
//   until then queries see bodies where the last step left them (SyncTransforms moves them now).
// - Layers: a collider is on its node's layer. Two colliders touch only when the layer matrix
//   lets their layers collide (all pairs until the game says otherwise). Query masks select
//   layers (bit i is layer i, see Layers::Mask).
// - Contacts: a contact that began during a step is delivered after it, never inside the
//   simulation, to the behaviours deriving from ContactHooks2D on the collider's node and, when
//   different, on its body's node: first side A, then side B. Solid pairs get
//   OnCollisionEnter2D, pairs with a sensor OnTriggerEnter2D. Before each call both colliders
//   must still be in the world, active and in the same life (not despawned and spawned again
//   since the step); otherwise the rest of that contact is skipped. So when a handler despawns
//   an object, its other contacts of that step do nothing.
// - Queries count sensors too. Overlaps answer in creation order of the colliders. A ray that
//   starts inside a collider hits it at distance 0; a ray with no direction (length at most
//   0.00001) or no length is a point overlap at its origin.

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/contact2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/physics2d/shape_colliders2d.h"

namespace engine {

class Physics2D {
public:
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;
    // Every layer but the built-in "Ignore Raycast" (2).
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(std::uint32_t{1} << 2);

    // (0, -9.81) unless set.
    static glm::vec2 Gravity();
    static void SetGravity(const glm::vec2& value);
    // Solver passes per step: 8 for velocities, 3 for positions unless set (each at least 1).
    static void SetIterations(int velocity, int position);
    // Sweeps fast bodies against still ones so they do not pass through (on unless set). The
    // sweeps run only in steps while a still shape under 1 unit across (or a Continuous body) is
    // in the world: nothing can cross a wider one in a step.
    static void SetContinuousPhysics(bool on);

    // The layer matrix (symmetric). Layers outside 0..31 are refused with a logged error.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Layer `layer` collides with exactly the layers of `mask` (and they with it).
    static void SetLayerCollisionMask(int layer, std::uint32_t mask);
    static std::uint32_t GetLayerCollisionMask(int layer);

    // Every collider that contains the point / overlaps the circle, in creation order.
    static std::vector<Collider2D*> OverlapPointAll(const glm::vec2& point, std::uint32_t mask = kDefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapCircleAll(const glm::vec2& center, float radius,
                                                     std::uint32_t mask = kDefaultRaycastLayers);
    // The first of those, or nullptr.
    static Collider2D* OverlapPoint(const glm::vec2& point, std::uint32_t mask = kDefaultRaycastLayers);
    static Collider2D* OverlapCircle(const glm::vec2& center, float radius, std::uint32_t mask = kDefaultRaycastLayers);
    // The closest collider along the ray within `distance`.
    static RaycastHit2D Raycast(const glm::vec2& origin, const glm::vec2& direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                std::uint32_t mask = kDefaultRaycastLayers);

    // Moves every body and collider to where code put its node, now instead of at the next step.
    static void SyncTransforms();
    // Steps the current world has taken; during the contacts of a step, that step's number (two
    // contacts delivered with the same number began in the same step).
    static std::uint64_t StepCount();
};

}  // namespace engine
