/*
 * Answers point, circle and ray queries against the current physics world and passes global
 * settings on to it. Overlap queries work in two stages: Candidates collects the fixtures whose
 * bounding boxes meet the query's box and whose layer is in the mask, then an exact shape test
 * decides, and the result is sorted oldest collider first. Raycast starts with such a query at its
 * origin and casts through the world only when nothing is found there. Callers use scene units;
 * ToSim and FromSim convert on the way in and out.
 */
#include "engine/physics2d/physics2d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics2d/physics_world2d.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

// Directions and lengths not above this are no direction and no length.
constexpr float kTiny = 0.00001f;
// Rays are cut at this length (an endless ray would have an endless bounding box).
constexpr float kLongestRay = 1e5f;
// Keeps the query box finite when the radius is infinite.
constexpr float kLargestRadius = 1e5f;

b2World& B2() { return PhysicsWorld2D::Current()->B2(); }

// Reads back the pointer that Collider2D::CreateFixture stored in the fixture.
Collider2D* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer); }

// Layer 3 is tested by bit 3, so mask 8 contains it. The range check comes first because shifting
// a 32-bit mask by 32 or more, or by a negative count, is undefined; a collider on such a layer is
// in no mask.
bool InMask(const Collider2D* c, std::uint32_t mask) {
    const int layer = c->node->layer;
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

bool Finite(const glm::vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool ValidLayer(int layer, const char* what) {
    if (layer >= 0 && layer < PhysicsWorld2D::kLayerCount) return true;
    Log::Error(std::string(what) + ": layer " + std::to_string(layer) + " does not exist (0 to 31)");
    return false;
}

// Every collider of the mask whose fixture's bounding box touches `box`.
class BoxQuery : public b2QueryCallback {
public:
    BoxQuery(std::uint32_t mask, std::vector<b2Fixture*>& out) : mask(mask), out(out) {}
    bool ReportFixture(b2Fixture* fixture) override {
        if (const Collider2D* c = ColliderOf(fixture); c && InMask(c, mask)) out.push_back(fixture);
        // True asks Box2D to go on; false would end the query at the first candidate.
        return true;
    }

private:
    std::uint32_t mask;
    std::vector<b2Fixture*>& out;
};

// The returned list is overwritten by the next call, so a caller must finish its loop before it
// starts another query, and queries must stay on one thread.
std::vector<b2Fixture*>& Candidates(const b2AABB& box, std::uint32_t mask) {
    static std::vector<b2Fixture*> candidates;  // queries never call out, so one list serves all
    candidates.clear();
    BoxQuery query(mask, candidates);
    B2().QueryAABB(&query, box);
    return candidates;
}

void SortByCreation(std::vector<Collider2D*>& colliders) {
    std::sort(colliders.begin(), colliders.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->CreationIndex() < b->CreationIndex(); });
}

class ClosestRay : public b2RayCastCallback {
public:
    explicit ClosestRay(std::uint32_t mask) : mask(mask) {}
    // The return value steers Box2D: -1 skips this fixture and leaves the ray as it is, a fraction
    // cuts the ray there. After a hit at 0.5 only hits up to 0.5 are still of interest, so a later
    // one at 0.3 replaces it and the last one kept is the closest.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& p, const b2Vec2& n, float fraction) override {
        Collider2D* c = ColliderOf(fixture);
        if (!c || !InMask(c, mask)) return -1;
        // Of two hits at the same distance the older collider wins, whatever order the tree reports.
        if (hit && fraction == best && c->CreationIndex() > hit->CreationIndex()) return best;
        hit = c;
        point = p;
        normal = n;
        best = fraction;
        return fraction;
    }

    std::uint32_t mask;
    Collider2D* hit = nullptr;
    b2Vec2 point{0, 0}, normal{0, 0};
    float best = 1;
};

}  // namespace

glm::vec2 Physics2D::Gravity() {
    return FromSim(B2().GetGravity());
}

void Physics2D::SetGravity(const glm::vec2& value) {
    if (!Finite(value)) {
        Log::Error("Physics2D: a gravity that is not a number is ignored");
        return;
    }
    B2().SetGravity(ToSim(value));
}

void Physics2D::SetIterations(int velocity, int position) {
    auto world = PhysicsWorld2D::Current();
    // Zero and negative counts are raised to 1, so each solver makes at least one pass.
    world->velocityIterations = std::max(1, velocity);
    world->positionIterations = std::max(1, position);
}

void Physics2D::SetContinuousPhysics(bool on) { PhysicsWorld2D::Current()->continuousPhysics = on; }

std::uint64_t Physics2D::StepCount() { return PhysicsWorld2D::Current()->StepCount(); }

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA, "IgnoreLayerCollision") || !ValidLayer(layerB, "IgnoreLayerCollision")) return;
    // The world stores which layers collide, the opposite of the flag given here.
    PhysicsWorld2D::Current()->SetLayersCollide(layerA, layerB, !ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
    // A layer that does not exist is reported as ignored, in line with the empty mask
    // GetLayerCollisionMask gives for it.
    if (!ValidLayer(layerA, "GetIgnoreLayerCollision") || !ValidLayer(layerB, "GetIgnoreLayerCollision")) return true;
    return !PhysicsWorld2D::Current()->LayersCollide(layerA, layerB);
}

void Physics2D::SetLayerCollisionMask(int layer, std::uint32_t mask) {
    if (!ValidLayer(layer, "SetLayerCollisionMask")) return;
    PhysicsWorld2D::Current()->SetLayerMask(layer, mask);
}

std::uint32_t Physics2D::GetLayerCollisionMask(int layer) {
    if (!ValidLayer(layer, "GetLayerCollisionMask")) return 0;
    return PhysicsWorld2D::Current()->LayerMask(layer);
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(const glm::vec2& point, std::uint32_t mask) {
    std::vector<Collider2D*> found;
    if (!Finite(point)) return found;
    b2AABB box;
    box.lowerBound = ToSim(point);
    // A box of no size is enough to gather the candidates; TestPoint then checks the real shape. A
    // collider has at most one fixture, so none is listed twice.
    box.upperBound = box.lowerBound;
    for (b2Fixture* f : Candidates(box, mask))
        if (f->TestPoint(box.lowerBound)) found.push_back(ColliderOf(f));
    SortByCreation(found);
    return found;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(const glm::vec2& center, float radius, std::uint32_t mask) {
    // Written so that a NaN radius also ends up here, along with zero, tiny and negative ones.
    if (!(radius > kTiny)) return OverlapPointAll(center, mask);
    std::vector<Collider2D*> found;
    if (!Finite(center)) return found;
    radius = std::min(radius, kLargestRadius);
    b2CircleShape circle;
    circle.m_p = ToSim(center);
    circle.m_radius = radius * kMetersPerUnit;
    // The circle's center is already in world coordinates, so its own transform must add nothing.
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    box.lowerBound = ToSim(center - glm::vec2(radius));
    box.upperBound = ToSim(center + glm::vec2(radius));
    // The box reaches further than the circle: with radius 1, a small shape at (0.9, 0.9) is
    // inside the box but about 1.27 from the center, and is dropped here.
    for (b2Fixture* f : Candidates(box, mask))
        if (b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform()))
            found.push_back(ColliderOf(f));
    SortByCreation(found);
    return found;
}

Collider2D* Physics2D::OverlapPoint(const glm::vec2& point, std::uint32_t mask) {
    auto found = OverlapPointAll(point, mask);
    // The front is the oldest collider found, not the nearest.
    return found.empty() ? nullptr : found.front();
}

Collider2D* Physics2D::OverlapCircle(const glm::vec2& center, float radius, std::uint32_t mask) {
    auto found = OverlapCircleAll(center, radius, mask);
    return found.empty() ? nullptr : found.front();
}

RaycastHit2D Physics2D::Raycast(const glm::vec2& origin, const glm::vec2& direction, float distance, std::uint32_t mask) {
    RaycastHit2D hit;
    // An infinite distance is allowed and is cut to kLongestRay further down; only NaN is refused.
    if (!Finite(origin) || !Finite(direction) || std::isnan(distance)) return hit;
    const float dirLength = glm::length(direction);
    const bool pointOnly = !(dirLength > kTiny) || !(distance > kTiny);
    const glm::vec2 dir = pointOnly ? glm::vec2(0.0f) : direction / dirLength;

    // A ray that starts inside a collider hits it where it starts; with no direction or no
    // length that is all a ray can find.
    if (Collider2D* inside = OverlapPoint(origin, mask)) {
        // Distance and fraction keep their 0. The normal faces back along the ray, and is zero
        // when there was no direction or length.
        hit.collider = inside;
        hit.rigidbody = inside->AttachedRigidbody();
        hit.node = inside->node;
        hit.point = origin;
        hit.normal = -dir;
        return hit;
    }
    if (pointOnly) return hit;

    const float length = std::min(distance, kLongestRay);
    ClosestRay ray(mask);
    const b2Vec2 from = ToSim(origin);
    const b2Vec2 to = ToSim(origin + dir * length);
    // Near a coordinate of 1000000 floats are 0.0625 apart, so a ray of 0.01 ends where it began.
    // Box2D needs a ray with a direction and asserts on one without.
    if ((to - from).LengthSquared() <= 0) return hit;  // too short to leave its origin in floats
    B2().RayCast(&ray, from, to);
    if (!ray.hit) return hit;
    hit.collider = ray.hit;
    hit.rigidbody = ray.hit->AttachedRigidbody();
    hit.node = ray.hit->node;
    hit.point = FromSim(ray.point);
    // The normal is a unit direction, so it is copied without the unit conversion, which would
    // change its length.
    hit.normal = {ray.normal.x, ray.normal.y};
    hit.fraction = ray.best;
    // A hit at 0.25 of a ray of 10 gives 2.5. For a ray that was cut, both values refer to the cut
    // length.
    hit.distance = ray.best * length;
    return hit;
}

// The queries above do not call this themselves, so code that moves nodes and wants the new places
// in its answers must call it first.
void Physics2D::SyncTransforms() { PhysicsWorld2D::Current()->SyncTransforms(); }

}  // namespace engine
