/*
 * Answers the game's ray, cast and overlap queries against the current Bullet world, and passes
 * settings and manual steps on to that world. Each query checks its input, builds a filter from
 * layer mask and trigger choice, and runs a Bullet callback that maps raw hits back to colliders.
 * Casts first run an overlap at the starting pose, so that what the shape already touches can be
 * left out. Bad query input yields an empty answer without a log entry, while bad settings are
 * logged and ignored. Results that tie are ordered by collider creation, which keeps answers
 * independent of Bullet's tree order.
 */
#include "engine/physics3d/physics3d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtx/quaternion.hpp>

#include "engine/physics3d/bullet_math.h"
#include "engine/physics3d/physics_world3d.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

// Directions and lengths not above this are no direction and no length.
constexpr float kTiny = 0.00001f;
// Rays and casts are cut at this length, shapes at this size.
constexpr float kLongest = 1e5f;

// Shared by the whole process rather than kept per world, so it survives a change of world.
bool gQueriesHitTriggers = true;

// Looked up on each call instead of being stored, so calls follow whichever world is current.
PhysicsWorld3D& World3D() { return *PhysicsWorld3D::Current(); }

// The global flag counts for UseGlobal alone; Ignore gives false and Collide gives true whatever
// the flag says.
bool HitsTriggers(QueryTriggers triggers) {
    return triggers == QueryTriggers::UseGlobal ? gQueriesHitTriggers : triggers == QueryTriggers::Collide;
}

bool ValidLayer(int layer, const char* what) {
    if (layer >= 0 && layer < PhysicsWorld3D::kLayerCount) return true;
    Log::Error(std::string(what) + ": layer " + std::to_string(layer) + " does not exist (0 to 31)");
    return false;
}

// The query filter: layers first on the object (a body carries all its colliders' layers), then
// on the collider that was found.
struct QueryFilter {
    std::uint32_t mask;
    bool triggers;
    const std::vector<Collider*>* skip = nullptr;  // sorted

    // Coarse test on the whole Bullet object, before any shape is examined. A body with colliders
    // on layers 0 and 3 has group bits 1 + 8 = 9, so mask 8 lets it pass here, and Accept later
    // drops the collider on layer 0.
    bool Object(const btBroadphaseProxy* proxy) const {
        if (!(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return triggers || object->hasContactResponse();
    }
    // Final test on the single collider. The range check comes before the shift, because shifting
    // a 32-bit mask by a negative amount or by 32 or more is undefined.
    bool Accept(const Collider* c) const {
        if (!c || !c->node) return false;
        const int layer = c->node->layer;
        if (layer < 0 || layer >= 32 || !((mask >> layer) & 1u)) return false;
        if (!triggers && c->IsTrigger()) return false;
        // Binary search by address: the list must be sorted with plain pointer order, not by
        // creation index.
        return !skip || !std::binary_search(skip->begin(), skip->end(), c);
    }
};

int PartOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// A mesh names its triangle in the part; a compound names its child.
int TriangleOf(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
    // The object's user index holds its ObjectKind. For other kinds, or for a shape that is not
    // concave, the number in `info` is no triangle and must not reach the caller.
    if (!info || static_cast<ObjectKind>(object->getUserIndex()) != ObjectKind::Collider) return -1;
    return object->getCollisionShape()->isConcave() ? info->m_triangleIndex : -1;
}

// `c` must not be null. The normal is brought to unit length again, and one too short to have a
// direction becomes zero instead of being divided by almost nothing.
RaycastHit MakeHit(Collider* c, const glm::vec3& point, const glm::vec3& normal, float distance, int triangle) {
    RaycastHit hit;
    hit.collider = c;
    hit.rigidbody = c->AttachedRigidbody();
    hit.node = c->node;
    hit.point = point;
    const float n = glm::length(normal);
    hit.normal = n > kTiny ? normal / n : glm::vec3(0.0f);
    hit.distance = distance;
    hit.triangleIndex = triangle;
    return hit;
}

// Of two hits at the same distance the older collider wins, whatever order the tree reports.
bool Better(float fraction, const Collider* c, float bestFraction, const Collider* best) {
    // Also serves as the sort order in RaycastAll, so it must stay a strict ordering: two equal
    // entries give false both ways. Fractions are compared exactly, without a tolerance.
    if (!best) return true;
    if (fraction != bestFraction) return fraction < bestFraction;
    return c->CreationIndex() < best->CreationIndex();
}

class RayQuery : public btCollisionWorld::RayResultCallback {
public:
    // With `all` false it keeps the best hit and shortens the ray as it goes; with `all` true it
    // collects every accepted hit unsorted. The filter is held by reference and must outlive the
    // query.
    RayQuery(const QueryFilter& filter, bool all) : filter(filter), all(all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = PhysicsWorld3D::ColliderOf(r.m_collisionObject, PartOf(r.m_localShapeInfo));
        // Returning the unchanged fraction means a rejected collider does not shorten the ray, so
        // things behind it can still be found.
        if (!filter.Accept(c)) return m_closestHitFraction;
        // Bullet may give the normal in the object's own axes; the object's rotation then turns it
        // into world space.
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Hit hit{c, r.m_hitFraction, bullet::Vec(normal), TriangleOf(r.m_collisionObject, r.m_localShapeInfo)};
        if (all) {
            hits.push_back(hit);
            return m_closestHitFraction;  // 1: go on through everything
        }
        if (!Better(hit.fraction, c, best.fraction, best.collider)) return m_closestHitFraction;
        best = hit;
        // Bullet's hasHit() reads this pointer, so it is kept in line with `best`.
        m_collisionObject = r.m_collisionObject;
        // Bullet reports only what is nearer than this: keep hits at the same distance coming.
        m_closestHitFraction = std::nextafter(r.m_hitFraction, 2.0f);
        return m_closestHitFraction;
    }

    struct Hit {
        Collider* collider = nullptr;
        float fraction = 1;
        glm::vec3 normal{0.0f};
        int triangle = -1;
    };
    const QueryFilter& filter;
    bool all;
    Hit best;
    std::vector<Hit> hits;
};

class SweepQuery : public btCollisionWorld::ConvexResultCallback {
public:
    // Keeps the best hit of a moving shape, in the same way as the single-hit mode of RayQuery.
    // The filter is held by reference here too.
    explicit SweepQuery(const QueryFilter& filter) : filter(filter) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = PhysicsWorld3D::ColliderOf(r.m_hitCollisionObject, PartOf(r.m_localShapeInfo));
        if (!filter.Accept(c)) return m_closestHitFraction;
        // Compares with the stored `fraction`, not m_closestHitFraction, which lies one float step
        // above it and would hide exact ties.
        if (!Better(r.m_hitFraction, c, fraction, hit)) return m_closestHitFraction;
        hit = c;
        fraction = r.m_hitFraction;
        // Bullet reports only what is nearer than this: keep hits at the same distance coming.
        m_closestHitFraction = std::nextafter(fraction, 2.0f);
        normal = bullet::Vec(normalInWorldSpace ? r.m_hitNormalLocal
                                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        point = bullet::Vec(r.m_hitPointLocal);  // Bullet gives it in world space
        triangle = TriangleOf(r.m_hitCollisionObject, r.m_localShapeInfo);
        return m_closestHitFraction;
    }

    const QueryFilter& filter;
    Collider* hit = nullptr;
    float fraction = 1;
    glm::vec3 normal{0.0f}, point{0.0f};
    int triangle = -1;
};

class OverlapQuery : public btCollisionWorld::ContactResultCallback {
public:
    // Appends to `out` once per touching point, so one collider can appear several times; Overlap
    // removes the repeats. `probe` is used to tell the two sides of a contact apart.
    OverlapQuery(const QueryFilter& filter, const btCollisionObject* probe, std::vector<Collider*>& out)
        : filter(filter), probe(probe), out(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        // Bullet also reports points with a small gap. A distance of exactly 0 still counts as
        // touching.
        if (cp.getDistance() > 0) return 0;  // near, not touching
        // The probe may arrive as either side, and the part index must be taken from the same side
        // as the collider.
        const bool probeIsA = a->getCollisionObject() == probe;
        Collider* c = PhysicsWorld3D::ColliderOf(probeIsA ? b->getCollisionObject() : a->getCollisionObject(),
                                                 probeIsA ? indexB : indexA);
        if (filter.Accept(c)) out.push_back(c);
        return 0;
    }

    const QueryFilter& filter;
    const btCollisionObject* probe;
    std::vector<Collider*>& out;
};

// std::unique removes neighbours only, so sorting has to come first. It relies on different
// colliders having different creation indices; otherwise repeats could stay apart.
void SortByCreation(std::vector<Collider*>& colliders) {
    std::sort(colliders.begin(), colliders.end(),
              [](const Collider* a, const Collider* b) { return a->CreationIndex() < b->CreationIndex(); });
    colliders.erase(std::unique(colliders.begin(), colliders.end()), colliders.end());
}

// The probe is a temporary object that is not added to the world, so nothing needs removing
// afterwards. `shape` is borrowed for the call.
std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter) {
    std::vector<Collider*> found;
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapQuery query(filter, &probe, found);
    World3D().Bt().contactTest(&probe, query);
    SortByCreation(found);
    return found;
}

// A capsule between two centres: its shape along y, and the pose that turns y onto the axis.
struct CapsuleProbe {
    // `shape` points at one of the two members in this same object, so a probe must be used where
    // it was built and not copied.
    btCapsuleShape capsule;
    btSphereShape sphere;
    btConvexShape* shape;
    btTransform pose;

    // Bullet's capsule height is the distance between the centres, without the caps. For (0,0,0)
    // to (4,0,0) with radius 0.5 the height is 4, the pose sits at (2,0,0) with y turned onto x,
    // and the whole shape is 5 long.
    CapsuleProbe(const glm::vec3& p1, const glm::vec3& p2, float radius)
        : capsule(radius, std::max(glm::length(p2 - p1), kTiny)), sphere(radius) {
        const glm::vec3 axis = p2 - p1;
        const float length = glm::length(axis);
        glm::quat turn(1, 0, 0, 0);
        // glm::rotation expects unit vectors, hence the division and the length test before it.
        if (length > kTiny) turn = glm::rotation(glm::vec3(0, 1, 0), axis / length);
        // Centres that coincide give no axis, so the sphere stands in with the identity rotation.
        shape = length > kTiny ? static_cast<btConvexShape*>(&capsule) : static_cast<btConvexShape*>(&sphere);
        pose = bullet::Pose((p1 + p2) * 0.5f, turn);
    }
};

// A query's path: its unit direction and its length, or false when it has neither.
struct Path {
    glm::vec3 dir{0.0f};
    float length = 0;
};

// Makes a direction of any length usable and caps the distance: (0,0,2) with an infinite distance
// becomes direction (0,0,1) and length 1e5. Zero or negative distances fail. `path` may be partly
// written on failure, so use it only after true.
bool MakePath(const glm::vec3& direction, float maxDistance, Path& path) {
    if (!bullet::Finite(direction) || std::isnan(maxDistance)) return false;
    const float dirLength = glm::length(direction);
    path.length = std::min(maxDistance, kLongest);
    if (!(dirLength > kTiny) || !(path.length > kTiny)) return false;
    path.dir = direction / dirLength;
    return true;
}

// Zero is allowed; NaN, infinity and negative values are not.
bool ValidRadius(float radius) { return std::isfinite(radius) && radius >= 0 && radius <= kLongest; }

// A convex shape moved from `pose` along `direction` for `maxDistance`; colliders it touches
// where it starts are not reported.
RaycastHit Sweep(btConvexShape& shape, const btTransform& pose, const glm::vec3& direction, float maxDistance,
                 const QueryFilter& base) {
    Path path;
    if (!MakePath(direction, maxDistance, path)) return {};
    // Uses the same filter as the sweep, so exactly those colliders that could have been reported
    // are gathered. They are left out along the entire path, not just at the start.
    const std::vector<Collider*> atStart = Overlap(shape, pose, base);
    std::vector<Collider*> skip = atStart;
    // Overlap returns creation order, while QueryFilter searches by address, so the copy must be
    // sorted again. The filter stores a pointer to `skip`, which therefore has to live until the
    // sweep is done.
    std::sort(skip.begin(), skip.end());
    QueryFilter filter = base;
    filter.skip = &skip;
    // Only the origin changes, so the shape slides without turning.
    btTransform to = pose;
    to.setOrigin(pose.getOrigin() + bullet::Vec(path.dir * path.length));
    SweepQuery query(filter);
    World3D().Bt().convexSweepTest(&shape, pose, to, query);
    if (!query.hit) return {};
    // The fraction covers the shape's travel: 0.25 of a path 10 long gives distance 2.5. The point
    // comes from Bullet and lies on the touched surface, not at the shape's centre.
    return MakeHit(query.hit, query.point, query.normal, query.fraction * path.length, query.triangle);
}

}  // namespace

// ---- settings

glm::vec3 Physics::Gravity() { return World3D().Gravity(); }

void Physics::SetGravity(const glm::vec3& value) {
    if (!bullet::Finite(value)) {
        Log::Error("Physics: a gravity that is not a number is ignored");
        return;
    }
    World3D().SetGravity(value);
}

bool Physics::QueriesHitTriggers() { return gQueriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { gQueriesHitTriggers = value; }

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA, "IgnoreLayerCollision") || !ValidLayer(layerB, "IgnoreLayerCollision")) return;
    // The world stores which layers do collide, the opposite of `ignore`, hence the negation here
    // and in the getter.
    World3D().SetLayersCollide(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    // A layer that does not exist reads as ignored, which agrees with the empty mask from
    // GetLayerCollisionMask.
    if (!ValidLayer(layerA, "GetIgnoreLayerCollision") || !ValidLayer(layerB, "GetIgnoreLayerCollision")) return true;
    return !World3D().LayersCollide(layerA, layerB);
}

void Physics::SetLayerCollisionMask(int layer, std::uint32_t mask) {
    if (!ValidLayer(layer, "SetLayerCollisionMask")) return;
    World3D().SetLayerMask(layer, mask);
}

std::uint32_t Physics::GetLayerCollisionMask(int layer) {
    if (!ValidLayer(layer, "GetLayerCollisionMask")) return 0;
    return World3D().LayerMask(layer);
}

// Call this after moving nodes by code when a query in the same frame must see the new places.
void Physics::SyncTransforms() { World3D().SyncTransforms(); }

void Physics::Simulate(float seconds) {
    // The upper bound is inclusive: 1 is accepted, while 0, negative and non-finite values are
    // refused and nothing moves.
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > 1) {
        Log::Error("Physics: a step of " + std::to_string(seconds) + " s is refused (it must lie in (0, 1] s)");
        return;
    }
    World3D().Step(seconds);
}

// ---- rays

RaycastHit Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t mask,
                            QueryTriggers triggers) {
    // The hit point is computed from the distance along the ray. From (0,10,0) along (0,-3,0) with
    // distance 20, the ray ends at (0,-10,0); a floor at y=0 gives fraction 0.5, distance 10 and
    // point (0,0,0).
    Path path;
    if (!bullet::Finite(origin) || !MakePath(direction, maxDistance, path)) return {};
    const QueryFilter filter{mask, HitsTriggers(triggers)};
    RayQuery query(filter, false);
    World3D().Bt().rayTest(bullet::Vec(origin), bullet::Vec(origin + path.dir * path.length), query);
    if (!query.best.collider) return {};
    const float distance = query.best.fraction * path.length;
    return MakeHit(query.best.collider, origin + path.dir * distance, query.best.normal, distance, query.best.triangle);
}

RaycastHit Physics::Raycast(const Ray& ray, float maxDistance, std::uint32_t mask, QueryTriggers triggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            std::uint32_t mask, QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    Path path;
    if (!bullet::Finite(origin) || !MakePath(direction, maxDistance, path)) return out;
    const QueryFilter filter{mask, HitsTriggers(triggers)};
    RayQuery query(filter, true);
    World3D().Bt().rayTest(bullet::Vec(origin), bullet::Vec(origin + path.dir * path.length), query);
    auto& hits = query.hits;
    // Sorting has to come before the loop below, which keeps the first hit it sees of each
    // collider. A mesh crossed at distances 3 and 7 is thus reported once, at 3.
    std::sort(hits.begin(), hits.end(), [](const RayQuery::Hit& a, const RayQuery::Hit& b) {
        return Better(a.fraction, a.collider, b.fraction, b.collider);
    });
    std::vector<const Collider*> seen;
    // `seen` is searched linearly, so the work grows with hits times distinct colliders.
    for (const auto& h : hits) {
        if (std::find(seen.begin(), seen.end(), h.collider) != seen.end()) continue;  // its nearest hit only
        seen.push_back(h.collider);
        const float distance = h.fraction * path.length;
        out.push_back(MakeHit(h.collider, origin + path.dir * distance, h.normal, distance, h.triangle));
    }
    return out;
}

// ---- casts

RaycastHit Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                               std::uint32_t mask, QueryTriggers triggers) {
    // Direction and distance are checked later, by MakePath inside Sweep.
    if (!bullet::Finite(origin) || !ValidRadius(radius)) return {};
    btSphereShape sphere(radius);
    return Sweep(sphere, bullet::Pose(origin, glm::quat(1, 0, 0, 0)), direction, maxDistance,
                 QueryFilter{mask, HitsTriggers(triggers)});
}

RaycastHit Physics::CapsuleCast(const glm::vec3& point1, const glm::vec3& point2, float radius,
                                const glm::vec3& direction, float maxDistance, std::uint32_t mask,
                                QueryTriggers triggers) {
    // The centres may lie at most kLongest apart, so the capsule's length is bounded like its
    // radius. Both centres may be the same point; CapsuleProbe then casts a sphere.
    if (!bullet::Finite(point1) || !bullet::Finite(point2) || !ValidRadius(radius) ||
        glm::length(point2 - point1) > kLongest)
        return {};
    CapsuleProbe probe(point1, point2, radius);
    return Sweep(*probe.shape, probe.pose, direction, maxDistance, QueryFilter{mask, HitsTriggers(triggers)});
}

// ---- overlaps

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, std::uint32_t mask,
                                              QueryTriggers triggers) {
    // A bad centre or radius gives an empty list, which a caller can't tell from finding nothing.
    if (!bullet::Finite(center) || !ValidRadius(radius)) return {};
    btSphereShape sphere(radius);
    return Overlap(sphere, bullet::Pose(center, glm::quat(1, 0, 0, 0)), QueryFilter{mask, HitsTriggers(triggers)});
}

std::vector<Collider*> Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& rotation, std::uint32_t mask, QueryTriggers triggers) {
    if (!bullet::Finite(center) || !bullet::Finite(halfExtents) || !bullet::Finite(rotation)) return {};
    // The sign of a half extent is dropped, so (-1,2,3) gives the same box as (1,2,3). A
    // quaternion of almost no length is refused because it describes no rotation.
    const glm::vec3 half = glm::abs(halfExtents);
    if (std::max({half.x, half.y, half.z}) > kLongest || !(glm::length(rotation) > kTiny)) return {};
    btBoxShape box(bullet::Vec(half));
    box.setMargin(0);  // exact corners: the probe is never simulated
    return Overlap(box, bullet::Pose(center, rotation), QueryFilter{mask, HitsTriggers(triggers)});
}

std::vector<Collider*> Physics::OverlapCapsule(const glm::vec3& point1, const glm::vec3& point2, float radius,
                                               std::uint32_t mask, QueryTriggers triggers) {
    if (!bullet::Finite(point1) || !bullet::Finite(point2) || !ValidRadius(radius) ||
        glm::length(point2 - point1) > kLongest)
        return {};
    // Shares its probe and its input limits with CapsuleCast, so both accept the same capsules.
    CapsuleProbe probe(point1, point2, radius);
    return Overlap(*probe.shape, probe.pose, QueryFilter{mask, HitsTriggers(triggers)});
}

bool Physics::CheckSphere(const glm::vec3& center, float radius, std::uint32_t mask, QueryTriggers triggers) {
    // Gathers and sorts the full list before testing it, so it costs as much as OverlapSphere. The
    // default masks differ: left to defaults, this one skips layer 2 while OverlapSphere includes
    // it, and the two can then disagree.
    return !OverlapSphere(center, radius, mask, triggers).empty();
}

bool Physics::CheckCapsule(const glm::vec3& point1, const glm::vec3& point2, float radius, std::uint32_t mask,
                           QueryTriggers triggers) {
    // Input that OverlapCapsule refuses reads as false here, the same as free space.
    return !OverlapCapsule(point1, point2, radius, mask, triggers).empty();
}

}  // namespace engine
