/*
 * Keeps one Box2D fixture in step with a collider's node, either on the nearest body at or above
 * it or on a static body made just for this collider. Activation registers with the world and then
 * picks the body; deactivation, detaching and destruction take the same steps back in reverse. A
 * negative slot means the collider is not registered, and most entry points return early on it.
 * SyncFromNode compares the node with the pose, layer and frame remembered from the last build and
 * replaces the fixture only when the shape differs, because a new fixture loses its contacts.
 */
#include "engine/physics2d/collider2d.h"

#include <algorithm>
#include <cmath>

#include "engine/physics2d/physics_world2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

// Incremented before use, so the first collider gets 1 and no index is given twice. It is a plain
// integer, so colliders must be constructed on one thread.
std::uint64_t gNextCreationIndex = 0;

// A shape is made again only when its frame moved by more than rounding.
constexpr float kFrameTolerance = 1e-4f;
constexpr float kShapeTolerance = 1e-5f;

// Compares x and y of the two plane axes and the translation (column 3); depth plays no part in a
// 2D shape. The negated test makes a NaN count as moved.
bool NearlyEqualFrame(const glm::mat4& a, const glm::mat4& b) {
    const int cols[] = {0, 1, 3};
    for (int c : cols)
        for (int r = 0; r < 2; ++r)
            if (!(std::abs(a[c][r] - b[c][r]) <= kFrameTolerance)) return false;
    return true;
}

bool Near(const glm::vec2& a, const glm::vec2& b) {
    return std::abs(a.x - b.x) <= kShapeTolerance && std::abs(a.y - b.y) <= kShapeTolerance;
}

// The narrowest the shape is across, skin included (scene units).
float Width(const Shape2D& s) {
    if (s.kind == Shape2D::Kind::Circle) return 2.0f * s.radius;
    // A convex polygon is narrowest across one of its edges, so it is enough to measure along each
    // edge's normal: a 2 by 0.5 box gives 2 and 0.5, and 0.5 wins. Without a usable edge the width
    // stays infinite, which never counts as passable.
    float narrowest = INFINITY;
    for (int i = 0; i < s.count; ++i) {
        const glm::vec2 edge = s.vertices[(i + 1) % s.count] - s.vertices[i];
        const float length = glm::length(edge);
        // Two equal corners have no direction and would divide by zero below.
        if (!(length > 0)) continue;
        const glm::vec2 normal(edge.y / length, -edge.x / length);
        float lo = INFINITY, hi = -INFINITY;
        for (int j = 0; j < s.count; ++j) {
            const float d = glm::dot(normal, s.vertices[j]);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        narrowest = std::min(narrowest, hi - lo);
    }
    // The skin lies on both sides. It is unscaled here because the corners are in scene units,
    // while CreateFixture scales it for the simulation.
    return narrowest + 2.0f * b2_polygonRadius;
}

// The same shape, whichever corner its hull starts at.
bool SameShape(const Shape2D& a, const Shape2D& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == Shape2D::Kind::Circle) return Near(a.center, b.center) && std::abs(a.radius - b.radius) <= kShapeTolerance;
    if (a.count != b.count || a.count == 0) return false;
    // Tries each corner of b as the partner of a's first corner, then walks both hulls in step.
    // For a = P,Q,R,S and b = R,S,P,Q the match is found at start 2.
    for (int start = 0; start < b.count; ++start) {
        if (!Near(a.vertices[0], b.vertices[start])) continue;
        bool all = true;
        for (int i = 1; i < a.count && all; ++i) all = Near(a.vertices[i], b.vertices[(start + i) % b.count]);
        if (all) return true;
    }
    return false;
}

}  // namespace

Collider2D::Collider2D() : creationIndex(++gNextCreationIndex) {}

Collider2D::~Collider2D() { Detach(); }

// A disabled body keeps its fixtures but takes no part in the simulation, so having a fixture is
// not enough.
bool Collider2D::IsInWorld() const { return fixture && fixture->GetBody()->IsEnabled(); }

// ---- life

void Collider2D::OnActivate() { Attach(); }
void Collider2D::OnDeactivate() { Detach(); }
void Collider2D::OnDetach() { Detach(); }

void Collider2D::OnParentChanged() {
    if (slot < 0) return;
    // A collider that still has no body above it keeps its own static body; SyncFromNode moves
    // that to the new pose.
    if (FindBody() == attachedBody && (attachedBody || ownBody)) return;
    DetachFromBody();
    AttachToBody();
}

Rigidbody2D* Collider2D::FindBody() const {
    for (const Node* n = node; n; n = n->Parent())
        for (auto& component : n->Components())
            if (auto* body = dynamic_cast<Rigidbody2D*>(component.get()); body && !body->removed) return body;
    return nullptr;
}

void Collider2D::Attach() {
    if (slot >= 0) return;
    // The shared pointer keeps the world alive for as long as this collider may hold a body or
    // fixture in it.
    if (!world) world = PhysicsWorld2D::Current();
    world->AddCollider(this);
    AttachToBody();
}

void Collider2D::Detach() {
    if (slot < 0) return;
    DetachFromBody();
    world->RemoveCollider(this);
}

void Collider2D::AttachToBody() {
    if (Rigidbody2D* body = FindBody()) {
        attachedBody = body;
        body->AttachCollider(this);
        return;
    }
    b2BodyDef def;
    def.type = b2_staticBody;
    // Remembered even when not finite: such a value differs from every finite pose, so
    // SyncFromNode places the body once the node has a usable one.
    ownBodyPosition = NodePosition2D(*node);
    ownBodyAngle = NodeAngle2D(*node);
    if (std::isfinite(ownBodyPosition.x) && std::isfinite(ownBodyPosition.y) && std::isfinite(ownBodyAngle)) {
        def.position = ToSim(ownBodyPosition);
        def.angle = ownBodyAngle;
    } else {
        Log::Error("Collider on " + Log::Escape(node->name) + ": its node's pose is not a number; it stands at the origin");
    }
    ownBody = world->B2().CreateBody(&def);
    CreateFixture(ownBody);
}

void Collider2D::DetachFromBody() {
    if (attachedBody) {
        Rigidbody2D* body = attachedBody;
        attachedBody = nullptr;
        body->DetachCollider(this);
    } else if (ownBody) {
        DestroyFixture();
        world->B2().DestroyBody(ownBody);
        ownBody = nullptr;
    }
    // Covers the branch of the attached body too, so no pointer to a removed fixture is left
    // behind.
    fixture = nullptr;
}

glm::mat4 Collider2D::ToBodyFrame(const b2Body* target) const {
    const b2Transform& xf = target->GetTransform();
    const glm::vec2 p = FromSim(xf.p);
    // The inverse of the body's rotation and translation, then the node's frame (scene units).
    glm::mat4 inverse(1.0f);
    // A rotation's inverse is its transpose, and the translation is turned by it and negated. For
    // a body at (3, 0) turned by 90 degrees (c = 0, s = 1), the world point (3, 2) becomes (2, 0).
    // The body has no scale, so the node's scale stays in the result.
    inverse[0][0] = xf.q.c;
    inverse[0][1] = -xf.q.s;
    inverse[1][0] = xf.q.s;
    inverse[1][1] = xf.q.c;
    inverse[3][0] = -(xf.q.c * p.x + xf.q.s * p.y);
    inverse[3][1] = -(-xf.q.s * p.x + xf.q.c * p.y);
    return inverse * node->LocalToWorld();
}

void Collider2D::CreateFixture(b2Body* target) {
    if (fixture || !target) return;
    // Stored before the shape is tried, so after a failure SyncFromNode does not try again until
    // the frame moves.
    builtToBody = ToBodyFrame(target);
    builtLayer = node->layer;
    Shape2D made;
    const std::string error = BuildShape(builtToBody, made);
    if (!error.empty()) {
        // Logged once per run of failures; a shape that succeeds arms the message again.
        if (!reportedBadShape)
            Log::Error("Collider on " + Log::Escape(node->name) + " has no shape: " + error);
        reportedBadShape = true;
        return;
    }
    reportedBadShape = false;
    shape = made;
    // An empty polygon without an error text is accepted quietly and leaves the collider without a
    // fixture.
    if (shape.kind == Shape2D::Kind::Polygon && shape.count == 0) return;

    b2CircleShape circle;
    b2PolygonShape polygon;
    b2FixtureDef def;
    if (shape.kind == Shape2D::Kind::Circle) {
        circle.m_p = ToSim(shape.center);
        circle.m_radius = shape.radius * kMetersPerUnit;
        def.shape = &circle;
    } else {
        b2Vec2 corners[b2_maxPolygonVertices];
        for (int i = 0; i < shape.count; ++i) corners[i] = ToSim(shape.vertices[i]);
        polygon.Set(corners, shape.count);
        // Box2D rounds every polygon by a fixed skin; scaled with the scene, so that shapes touch
        // at the same gaps as they would unscaled (feet at a seam between two stones touch both).
        polygon.m_radius = b2_polygonRadius * kMetersPerUnit;
        def.shape = &polygon;
    }
    def.density = 0;  // the body spreads its own mass (Rigidbody2D::UpdateMass)
    def.friction = friction;
    def.restitution = bounciness;
    // Slower impacts than this do not bounce: a speed, so scaled like the shapes.
    def.restitutionThreshold = b2FixtureDef().restitutionThreshold * kMetersPerUnit;
    def.isSensor = isTrigger;
    // The queries and the world find the collider through this raw pointer, so the fixture must be
    // gone before the collider is.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixture = target->CreateFixture(&def);
    passable = !isTrigger && Width(shape) < kPassableWidth;
}

void Collider2D::DestroyFixture() {
    passable = false;
    if (!fixture) return;
    fixture->GetBody()->DestroyFixture(fixture);
    fixture = nullptr;
}

void Collider2D::Rebuild() {
    // Before attaching, a setter only stores its value; CreateFixture reads it later.
    if (slot < 0) return;
    b2Body* target = attachedBody ? attachedBody->body : ownBody;
    if (!target) return;
    DestroyFixture();
    CreateFixture(target);
    if (attachedBody) attachedBody->UpdateMass();
}

void Collider2D::SyncFromNode() {
    b2Body* target = attachedBody ? attachedBody->body : ownBody;
    if (!target) return;
    if (ownBody) {
        const glm::vec2 p = NodePosition2D(*node);
        const float a = NodeAngle2D(*node);
        // The exact comparison leaves a resting body untouched, and a pose that is not finite
        // leaves it where it last stood.
        if ((p != ownBodyPosition || a != ownBodyAngle) && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(a)) {
            ownBody->SetTransform(ToSim(p), a);
            ownBodyPosition = p;
            ownBodyAngle = a;
        }
    }
    if (fixture && node->layer != builtLayer) {
        builtLayer = node->layer;
        fixture->Refilter();
    }
    // Taken after the own body has moved, so plain movement cancels out: node and body both go 5
    // to the right and the frame stays the same.
    const glm::mat4 frame = ToBodyFrame(target);
    // builtToBody is not updated here, so slow drift adds up against the last build until it
    // passes the tolerance.
    if (NearlyEqualFrame(frame, builtToBody)) return;
    // Scaled, mirrored or moved against its body: a shape that came out the same is kept (so a
    // round collider turning to face the other way keeps its contacts).
    Shape2D made;
    if (fixture && BuildShape(frame, made).empty() && SameShape(made, shape)) {
        builtToBody = frame;
        return;
    }
    DestroyFixture();
    CreateFixture(target);
    builtToBody = frame;
    if (attachedBody) attachedBody->UpdateMass();
}

// ---- settings

void Collider2D::SetOffset(const glm::vec2& value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) return;
    offset = value;
    Rebuild();
}

void Collider2D::SetTrigger(bool value) {
    if (isTrigger == value) return;
    isTrigger = value;
    // The rebuild also works out passable again, which depends on isTrigger.
    Rebuild();
}

void Collider2D::SetFriction(float value) {
    if (!std::isfinite(value) || value < 0) return;
    friction = value;
    // Changed in place, which keeps the contacts; those already touching keep the friction they
    // were mixed with when they began.
    if (fixture) fixture->SetFriction(value);
}

void Collider2D::SetBounciness(float value) {
    if (!std::isfinite(value) || value < 0) return;
    bounciness = value;
    if (fixture) fixture->SetRestitution(value);
}

}  // namespace engine
