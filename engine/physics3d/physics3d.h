#pragma once
// 3D physics: rigid bodies and colliders on nodes, contacts and triggers delivered to behaviours,
// ray, shape-cast and overlap queries, a layer matrix.
//
//   auto* body = rock->AddComponent<Rigidbody>();
//   rock->AddComponent<SphereCollider>()->SetRadius(0.5f);
//   body->SetVelocity(rock->Forward() * speed);
//   class Bullet : public Behaviour, public ContactHooks {
//       void OnTriggerEnter(Collider* other) override { if (other->node->tag == "Shield") ... }
//   };
//   if (RaycastHit hit = Physics::Raycast(from, dir, 150, Physics::kDefaultRaycastLayers)) carve(hit.point - 0.5f * hit.normal);
//   for (Collider* c : Physics::OverlapSphere(p, 2, debrisMask)) ...
//
// How it runs:
// - One simulation per scene world, made on first use. It steps in the world's physics phase:
//   every Time::fixedDeltaTime() of game time (0.02 s unless set), however long the frames are,
//   and not at all at time scale 0. Each step: the physics-step hooks, bodies and colliders
//   whose nodes code moved jump there, the world steps, every awake dynamic body's node takes
//   its pose, then the contacts that began, went on or ended are delivered. Nothing reads the
//   wall clock, so a headless run steps the same way every time.
// - A body is simulated while its node is active in the tree and the Rigidbody enabled.
//   Deactivation takes it out; activation puts it back at the node's pose, at rest unless a
//   velocity was set meanwhile (so a pooled object starts afresh).
// - A collider is part of the nearest Rigidbody on its node or an ancestor; without one it is a
//   still shape of its own. A trigger is an object of its own that follows its body. Adding,
//   removing, enabling, activating or reshaping a collider takes effect at once, so queries see
//   it in the same frame. Scale changes of its node and moves against its body take effect at
//   the next step; so do moves of nodes by code: until then queries see bodies where the last
//   step left them (SyncTransforms moves them now).
// - A body's shape is its one solid collider when that sits on the body's own node at no offset,
//   else a compound of them all. The centre of mass is the body's node; the friction and
//   bounciness are those of its first solid collider.
// - Layers: a collider is on its node's layer. Two colliders touch only when the layer matrix
//   lets their layers collide (all pairs until the game says otherwise); a body of colliders on
//   several layers touches what any of them may. Query masks select layers (bit i is layer i,
//   see Layers::Mask).
// - Who touches whom: two solid colliders only when at least one is on a dynamic body; a trigger
//   and any collider when at least one of them is on a body. A body's colliders never touch each
//   other.
// - Contacts: after each step the pairs that touch are compared with the last step's. Solid pairs
//   that began to touch (overlap, or were pushed apart by the step) get OnCollisionEnter, with
//   the first points and the impulse of that step; they keep touching while Bullet keeps a point
//   for them (up to about 0.02 apart), so a resting body does not enter again and again. Pairs
//   with a trigger get OnTriggerEnter in the step they begin to overlap, OnTriggerStay in every
//   later step they still do, and OnTriggerExit in the first step they do not. The hooks go to
//   the behaviours deriving from ContactHooks on the collider's node and, when different, on its
//   body's node: side A, then side B. Before each call both colliders must still be in the
//   world, active and in the same life (not despawned and spawned again since the step);
//   otherwise the rest of that change is skipped. So when a handler despawns an object, its
//   other contacts of that step do nothing, and a collider that leaves the world gets no exit.
// - Queries see triggers unless told not to (QueryTriggers::Ignore, or SetQueriesHitTriggers).
//   Overlaps are exact (not bounding boxes) and answer in creation order of the colliders. A ray
//   or cast does not report a convex collider it starts inside (a mesh has no inside); a cast
//   with no direction or no length finds nothing.
// - Continuous collision: a dynamic body whose shape is one convex collider is swept when it
//   moves more than its own half size in a step, so a small fast body stops at a wall one cell
//   thin instead of passing it. A trigger on a dynamic body that moves that far is swept too:
//   what it passed on the way counts as overlapped in that step (enter, then exit next step).

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/gfx/ray.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/contact.h"
#include "engine/physics3d/mesh_collider.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/physics3d/shape_colliders.h"

namespace engine {

// Whether a query reports triggers: as SetQueriesHitTriggers says, never, or always.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

class Physics {
public:
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;
    // Every layer but the built-in "Ignore Raycast" (2).
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(std::uint32_t{1} << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // (0, -9.81, 0) unless set.
    static glm::vec3 Gravity();
    static void SetGravity(const glm::vec3& value);
    // Whether queries report triggers when they do not say (true unless set).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    // The layer matrix (symmetric). Layers outside 0..31 are refused with a logged error.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Layer `layer` collides with exactly the layers of `mask` (and they with it).
    static void SetLayerCollisionMask(int layer, std::uint32_t mask);
    static std::uint32_t GetLayerCollisionMask(int layer);

    // The closest collider along the ray within `maxDistance`.
    static RaycastHit Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                              std::uint32_t mask = kDefaultRaycastLayers,
                              QueryTriggers triggers = QueryTriggers::UseGlobal);
    static RaycastHit Raycast(const Ray& ray, float maxDistance = kInfinity, std::uint32_t mask = kDefaultRaycastLayers,
                              QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Every collider along the ray, nearest first (one hit per collider).
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = kInfinity, std::uint32_t mask = kDefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);
    // A sphere (or a capsule between two centres) moved along `direction`: the first collider it
    // meets, where its surface touches it, and how far the shape went.
    static RaycastHit SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                 float maxDistance = kInfinity, std::uint32_t mask = kDefaultRaycastLayers,
                                 QueryTriggers triggers = QueryTriggers::UseGlobal);
    static RaycastHit CapsuleCast(const glm::vec3& point1, const glm::vec3& point2, float radius,
                                  const glm::vec3& direction, float maxDistance = kInfinity,
                                  std::uint32_t mask = kDefaultRaycastLayers,
                                  QueryTriggers triggers = QueryTriggers::UseGlobal);

    // Every collider that the shape touches or contains, in creation order.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, std::uint32_t mask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                             const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                                             std::uint32_t mask = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::vector<Collider*> OverlapCapsule(const glm::vec3& point1, const glm::vec3& point2, float radius,
                                                 std::uint32_t mask = kAllLayers,
                                                 QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Whether any collider touches the shape.
    static bool CheckSphere(const glm::vec3& center, float radius, std::uint32_t mask = kDefaultRaycastLayers,
                            QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool CheckCapsule(const glm::vec3& point1, const glm::vec3& point2, float radius,
                             std::uint32_t mask = kDefaultRaycastLayers,
                             QueryTriggers triggers = QueryTriggers::UseGlobal);

    // Moves every body and collider to where code put its node, now instead of at the next step.
    static void SyncTransforms();
    // One step of `seconds` now, outside the frame loop (tools and benchmarks).
    static void Simulate(float seconds);
};

}  // namespace engine
