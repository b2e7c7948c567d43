/*
 * Couples a scene node to a Box2D body and keeps their poses in step both ways. Activation creates
 * the body or enables it again, deactivation disables it but keeps it, and detaching destroys it
 * and passes its colliders on. Settings live in the component and are copied to the body whenever
 * one exists, so they can be set at any time; velocities set while out of the simulation wait in
 * the resting fields. The last synced pose tells a node moved by code from one moved by the
 * simulation.
 */
#include "engine/physics2d/rigidbody2d.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics_world2d.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

// False for infinities as well as NaN.
bool Finite(const glm::vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

std::string Where(const Node* node) { return node ? Log::Escape(node->name) : std::string("?"); }

}  // namespace

// OnDetach clears the body, so this destroys it just when no detach came first. The shared pointer
// keeps the simulation alive until then, even if its scene world has gone.
Rigidbody2D::~Rigidbody2D() {
    if (body && world) world->B2().DestroyBody(body);
}

// ---- life

void Rigidbody2D::OnActivate() {
    if (removed) return;
    for (auto& component : node->Components()) {
        auto* other = dynamic_cast<Rigidbody2D*>(component.get());
        // The search ends at this component, so of two bodies on a node the earlier one in the
        // component list wins.
        if (other == this) break;
        if (other && !other->removed) {
            // Colliders belong to the first body of a node; a second would fight it for the node.
            Log::Error("Rigidbody2D on " + Where(node) + ": the node has a body already; this one is left out");
            return;
        }
    }
    if (!world) world = PhysicsWorld2D::Current();
    const bool first = body == nullptr;
    if (first) {
        CreateBody();
    } else {
        // The body still has its pose from before deactivation. It is moved before being enabled,
        // so it enters the world at the new place and not at the old one. A pose that is not
        // finite leaves it where it was.
        glm::vec2 p = NodePosition2D(*node);
        float a = NodeAngle2D(*node);
        if (Finite(p) && std::isfinite(a)) body->SetTransform(ToSim(p), a);
        body->SetEnabled(true);
    }
    // Overwrites whatever velocity the body had when it was disabled. OnDeactivate zeroed the
    // resting values, so they are nonzero here just when code set them since.
    body->SetLinearVelocity(ToSim(restingVelocity));
    body->SetAngularVelocity(restingAngularVelocity);
    body->SetAwake(true);
    // The poses agree now; without this the next sync could take the node for moved by code.
    RememberNodePose();
    world->AddBody(this);
    // Colliders that attached before the body existed get their shapes now.
    for (std::size_t i = 0; i < colliders.size(); ++i)
        if (!colliders[i]->fixture) colliders[i]->CreateFixture(body);
    if (first) {
        // A body added under colliders that stood on their own (or belonged to a body higher up)
        // takes them over.
        for (Collider2D* c : node->GetComponentsInChildren<Collider2D>())
            if (c->slot >= 0 && c->attachedBody != this && c->FindBody() == this) {
                c->DetachFromBody();
                c->AttachToBody();
            }
    }
    // Comes last because the mass is spread over the shapes made or taken over above.
    UpdateMass();
}

void Rigidbody2D::OnDeactivate() {
    if (world) world->RemoveBody(this);
    // A velocity from the earlier life must not return at the next activation, though one set
    // after this point does count.
    restingVelocity = glm::vec2(0.0f);
    restingAngularVelocity = 0;
    if (body) body->SetEnabled(false);
}

void Rigidbody2D::OnDetach() {
    // From here on a second Rigidbody2D on the node no longer finds this one in its way when it
    // activates.
    removed = true;
    if (world) world->RemoveBody(this);
    // The list is moved out first, because attaching the colliders elsewhere below must not
    // disturb the loop over them.
    std::vector<Collider2D*> attached = std::move(colliders);
    colliders.clear();
    for (Collider2D* c : attached) {
        c->fixture = nullptr;  // destroyed with the body
        c->attachedBody = nullptr;
    }
    if (body) {
        world->B2().DestroyBody(body);
        body = nullptr;
    }
    // Colliders still in the world move on to the next body up, or stand on their own.
    for (Collider2D* c : attached)
        if (c->slot >= 0) c->AttachToBody();
}

void Rigidbody2D::CreateBody() {
    b2BodyDef def;
    def.type = ToB2(type);
    glm::vec2 p = NodePosition2D(*node);
    float a = NodeAngle2D(*node);
    if (!Finite(p) || !std::isfinite(a)) {
        Log::Error("Rigidbody2D on " + Where(node) + ": its node's pose is not a number; the body starts at the origin");
        p = glm::vec2(0.0f);
        a = 0;
    }
    // Positions are scaled to simulation metres; angles are the same on both sides.
    def.position = ToSim(p);
    def.angle = a;
    def.enabled = true;
    body = world->B2().CreateBody(&def);
    ApplySettings();
}

// Mass is not among these, because it depends on the shapes; UpdateMass sets it, and must run
// after this since SetFixedRotation makes Box2D recompute the mass.
void Rigidbody2D::ApplySettings() {
    if (!body) return;
    body->SetGravityScale(gravityScale);
    body->SetLinearDamping(drag);
    body->SetAngularDamping(angularDrag);
    body->SetFixedRotation(freezeRotation);
    body->SetBullet(continuous);
}

// Spreads the given mass over the solid shapes by area. With mass 2 and areas 1 and 3 the density
// is 0.5, so the shapes weigh 0.5 and 1.5. Triggers weigh nothing. Without a solid shape the body
// keeps its mass but gets no inertia, so torques do not turn it.
void Rigidbody2D::UpdateMass() {
    if (!body || type != RigidbodyType2D::Dynamic) return;
    // Box2D takes density; the body's mass is given, so every solid shape gets the same density.
    double area = 0, cx = 0, cy = 0, inertia = 0;
    for (Collider2D* c : colliders) {
        if (!c->fixture || c->isTrigger) continue;
        b2MassData unit;
        // At density 1 the mass equals the area, and the inertia is about the body's origin, not
        // the shape's centre.
        c->fixture->GetShape()->ComputeMass(&unit, 1.0f);
        area += unit.mass;
        cx += static_cast<double>(unit.center.x) * unit.mass;
        cy += static_cast<double>(unit.center.y) * unit.mass;
        inertia += unit.I;
    }
    b2MassData data;
    data.mass = mass;
    data.center.SetZero();
    data.I = 0;
    if (area > 0) {
        const double density = mass / area;
        cx /= area;
        cy /= area;
        data.center.Set(static_cast<float>(cx), static_cast<float>(cy));
        // Box2D moves the inertia to the centre of mass in floats and requires what is left to be
        // positive: keep at least a sliver of it, whatever the rounding.
        const double aboutCenter = std::max(inertia * density - mass * (cx * cx + cy * cy), mass * 1e-9);
        // SetMassData expects the inertia about the origin and subtracts this same term itself, so
        // it is added back here. For mass 1 with its centre 3 away and 10 about the origin, 1 is
        // left about the centre and 9 + 1 is passed. The loop raises the sum until the subtraction
        // in floats stays above zero.
        const float shift = mass * b2Dot(data.center, data.center);
        data.I = shift + static_cast<float>(aboutCenter);
        while (!(data.I - mass * b2Dot(data.center, data.center) > 0.0f)) data.I = data.I * 1.0001f + 1e-9f;
    }
    body->SetMassData(&data);
}

void Rigidbody2D::AttachCollider(Collider2D* collider) {
    colliders.push_back(collider);
    if (!body) return;  // its shape is made when the body is
    // Brings the body to its node first, in case code moved the node since the last step, so the
    // new shape joins a body that is up to date.
    SyncFromNode();
    collider->CreateFixture(body);
    UpdateMass();
}

void Rigidbody2D::DetachCollider(Collider2D* collider) {
    std::erase(colliders, collider);
    collider->DestroyFixture();
    UpdateMass();
}

// ---- following the node

void Rigidbody2D::RememberNodePose() {
    syncedPosition = NodePosition2D(*node);
    syncedAngle = NodeAngle2D(*node);
    if (body) {
        bodyPosition = {body->GetPosition().x, body->GetPosition().y};
        bodyAngle = body->GetAngle();
    }
}

void Rigidbody2D::SyncFromNode() {
    if (!body) return;
    const glm::vec2 p = NodePosition2D(*node);
    const float a = NodeAngle2D(*node);
    // A NaN is unequal to everything, so a broken pose gets past this line and is caught below.
    if (p == syncedPosition && a == syncedAngle) return;
    if (!Finite(p) || !std::isfinite(a)) {
        // The node goes back to its body.
        Log::Error("Rigidbody2D on " + Where(node) + ": its node was moved to a pose that is not a number; it goes back");
        const glm::vec2 bp = FromSim(body->GetPosition());
        node->SetRotation(glm::angleAxis(body->GetAngle(), glm::vec3(0, 0, 1)));
        const float z = node->Position().z;
        node->SetPosition({bp.x, bp.y, std::isfinite(z) ? z : 0.0f});
        RememberNodePose();
        return;
    }
    // A jump, not a motion: nothing between the two places is hit and the velocity stays. Waking
    // the body lets it react to its new surroundings.
    body->SetTransform(ToSim(p), a);
    body->SetAwake(true);
    RememberNodePose();
}

void Rigidbody2D::WriteToNode() {
    if (!body || type == RigidbodyType2D::Static || !body->IsAwake()) return;
    const b2Vec2 p = body->GetPosition();
    const float a = body->GetAngle();
    // Compared with the body's own last pose, not the node's, so rounding in the node does not
    // count as movement.
    const bool moved = p.x != bodyPosition.x || p.y != bodyPosition.y;
    const bool turned = a != bodyAngle;
    if (!moved && !turned) return;
    // This replaces the node's whole rotation, including any tilt about x or y, so it is left
    // alone until the body really turns.
    if (turned) node->SetRotation(glm::angleAxis(a, glm::vec3(0, 0, 1)));
    if (moved) {
        const glm::vec2 at = FromSim(p);
        node->SetPosition({at.x, at.y, node->Position().z});
    }
    RememberNodePose();
}

// ---- settings

void Rigidbody2D::SetBodyType(RigidbodyType2D value) {
    if (type == value) return;
    type = value;
    if (type == RigidbodyType2D::Static) {
        restingVelocity = glm::vec2(0.0f);
        restingAngularVelocity = 0;
    }
    if (!body) return;
    body->SetType(ToB2(type));
    // Box2D recomputes the mass from the fixtures when the type changes, so the given mass has to
    // be put back.
    UpdateMass();
}

glm::vec2 Rigidbody2D::Velocity() const {
    if (!IsSimulated()) return restingVelocity;
    return FromSim(body->GetLinearVelocity());
}

void Rigidbody2D::SetVelocity(const glm::vec2& value) {
    if (!Finite(value)) {
        Log::Error("Rigidbody2D on " + Where(node) + ": a velocity that is not a number is ignored");
        return;
    }
    if (type == RigidbodyType2D::Static) return;
    // Kept even while simulated; outside the simulation it is what Velocity returns and what
    // OnActivate applies.
    restingVelocity = value;
    if (IsSimulated()) body->SetLinearVelocity(ToSim(value));
}

float Rigidbody2D::AngularVelocity() const {
    const float radians = IsSimulated() ? body->GetAngularVelocity() : restingAngularVelocity;
    return glm::degrees(radians);
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) {
        Log::Error("Rigidbody2D on " + Where(node) + ": an angular velocity that is not a number is ignored");
        return;
    }
    if (type == RigidbodyType2D::Static || freezeRotation) return;
    // Stored in radians although callers use degrees: 180 becomes about 3.14.
    restingAngularVelocity = glm::radians(degreesPerSecond);
    if (IsSimulated()) body->SetAngularVelocity(restingAngularVelocity);
}

void Rigidbody2D::SetGravityScale(float value) {
    if (!std::isfinite(value)) return;
    gravityScale = value;
    if (body) body->SetGravityScale(value);
}

void Rigidbody2D::SetMass(float value) {
    // Staying above zero matters because AddForce divides by the mass.
    if (!std::isfinite(value) || value <= 0) {
        Log::Error("Rigidbody2D on " + Where(node) + ": a mass must be positive; it stays " + std::to_string(mass));
        return;
    }
    mass = value;
    UpdateMass();
}

void Rigidbody2D::SetDrag(float value) {
    if (!std::isfinite(value) || value < 0) return;
    drag = value;
    if (body) body->SetLinearDamping(value);
}

void Rigidbody2D::SetAngularDrag(float value) {
    if (!std::isfinite(value) || value < 0) return;
    angularDrag = value;
    if (body) body->SetAngularDamping(value);
}

void Rigidbody2D::SetFreezeRotation(bool value) {
    freezeRotation = value;
    if (value) restingAngularVelocity = 0;
    if (!body) return;
    body->SetFixedRotation(value);
    // Changing the fixed rotation makes Box2D recompute the mass from the fixtures, so the given
    // one is set again.
    UpdateMass();
}

void Rigidbody2D::SetContinuous(bool value) {
    continuous = value;
    // A bullet among the active bodies is enough for the world to run its sweeps.
    if (body) body->SetBullet(value);
}

void Rigidbody2D::AddForce(const glm::vec2& force, ForceMode2D mode) {
    if (!Finite(force) || type != RigidbodyType2D::Dynamic) return;
    if (IsSimulated()) {
        if (mode == ForceMode2D::Impulse)
            body->ApplyLinearImpulseToCenter(ToSim(force), true);
        else
            body->ApplyForceToCenter(ToSim(force), true);
    } else if (mode == ForceMode2D::Impulse) {
        // An impulse outside the simulation becomes velocity at once: 6 on a mass of 2 adds 3
        // units a second, in scene units and so without ToSim. A plain force acts over a step, and
        // with no step to act in it is dropped.
        restingVelocity += force / mass;
    }
}

glm::vec2 Rigidbody2D::Position() const {
    // Before the component has a node this answers the origin. While simulated the answer is the
    // body's pose, which lags behind a node moved by code until the next sync.
    if (!IsSimulated()) return node ? NodePosition2D(*node) : glm::vec2(0.0f);
    return FromSim(body->GetPosition());
}

float Rigidbody2D::Rotation() const {
    if (!IsSimulated()) return node ? glm::degrees(NodeAngle2D(*node)) : 0.0f;
    // The body's angle keeps counting past full turns, whereas the angle read from the node stays
    // within -180 to 180.
    return glm::degrees(body->GetAngle());
}

bool Rigidbody2D::IsAwake() const { return IsSimulated() && body->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (IsSimulated()) body->SetAwake(true);
}

// The body is tested first, since it is null until the first activation and after a detach.
bool Rigidbody2D::IsSimulated() const { return body && body->IsEnabled() && IsActiveAndEnabled(); }

}  // namespace engine
