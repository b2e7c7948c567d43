/*
 * Ties a scene node to a Bullet rigid body whose shape is put together from the solid colliders
 * attached to it. Activation creates the body on first use, copies the node's pose into it and
 * enters the world; deactivation takes it out but keeps the body for next time. Around a step,
 * SyncFromNode carries poses set by code from node to body, and WriteToNode carries simulated
 * poses back. Changes to solid colliders end in RebuildShape, which also reapplies type, gravity
 * and sweeping. Setters store their value first and touch Bullet only once a body exists, so they
 * also work before activation.
 */
#include "engine/physics3d/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics3d/bullet_math.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics_world3d.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

// Below these speeds (units and radians per second) for 2 s a body falls asleep.
constexpr float kSleepLinearSpeed = 0.1f;
constexpr float kSleepAngularSpeed = 0.1f;
// The inertia of a body without solid colliders: that of a ball of this radius.
constexpr float kBareBodyRadius = 0.5f;
// A vector not longer than this has no direction.
constexpr float kNoDirection = 0.00001f;

std::string Where(const Node* node) { return node ? Log::Escape(node->name) : std::string("?"); }

// Bullet's damping d keeps (1 - d)^t of the velocity after t seconds; ours keeps e^(-drag t).
float Damping(float drag) { return 1.0f - std::exp(-drag); }

// Tests for the identity pose. The quaternions q and -q are the same rotation, so w may be near 1
// or near -1.
bool SamePose(const btTransform& t) {
    return t.getOrigin().fuzzyZero() && std::abs(std::abs(t.getRotation().getW()) - 1.0f) <= 1e-6f;
}

}  // namespace

// Constructor and destructor are defined here because the header only declares the Bullet classes
// that its unique_ptr members must be able to delete.
Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // The world was given a plain pointer to the body, so the body has to leave it before it is
    // freed.
    if (body && world) world->Withdraw(body.get());
}

// ---- life

void Rigidbody::OnActivate() {
    if (removed) return;
    // The world is picked once and kept, so a body that is switched off and on returns to the same
    // one.
    if (!world) world = PhysicsWorld3D::Current();
    const bool first = body == nullptr;
    if (first) CreateBody();
    glm::vec3 p = node->Position();
    glm::quat q = node->Rotation();
    if (!bullet::Finite(p) || !bullet::Finite(q)) {
        Log::Error("Rigidbody on " + Where(node) + ": its node's pose is not a number; the body starts at the origin");
        p = glm::vec3(0.0f);
        q = glm::quat(1, 0, 0, 0);
    }
    const btTransform pose = bullet::Pose(p, q);
    body->setWorldTransform(pose);
    // Bullet works out a kinematic body's velocity from the difference between this pose and the
    // world transform; both must start equal or the body would seem to have shot here from
    // elsewhere.
    body->setInterpolationWorldTransform(pose);
    body->setLinearVelocity(bullet::Vec(Frozen(restingVelocity, false)));
    body->setAngularVelocity(bullet::Vec(Frozen(restingAngularVelocity, true)));
    body->setInterpolationLinearVelocity(body->getLinearVelocity());
    body->setInterpolationAngularVelocity(body->getAngularVelocity());
    // From here on SyncFromNode sees no move. A NaN pose is the exception: it never equals itself,
    // so the next sync puts the node back at its body.
    RememberNodePose();
    world->AddBody(this);
    if (first) {
        // A body added under colliders that stood on their own (or belonged to a body higher up)
        // takes them over.
        for (Collider* c : node->GetComponentsInChildren<Collider>())
            if (c->slot >= 0 && c->attachedBody != this && c->JoinsBodies() && c->FindBody() == this) {
                c->DetachFromBody();
                c->AttachToBody();
            }
    }
    // Entering comes last so that the shape is built once with the colliders taken over above:
    // outside the world, AttachCollider only marks the shape dirty.
    EnterWorld();
}

void Rigidbody::OnDeactivate() {
    if (world) world->RemoveBody(this);
    restingVelocity = glm::vec3(0.0f);
    restingAngularVelocity = glm::vec3(0.0f);
    LeaveWorld();
    if (!body) return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    // Forces gathered for a step that did not come must not act after the next activation.
    body->clearForces();
}

void Rigidbody::OnDetach() {
    // Set before the colliders look for a new body below, so that they do not find this one again.
    removed = true;
    if (world) world->RemoveBody(this);
    LeaveWorld();
    // The list is moved aside because the links are cut in two passes: each collider first loses
    // its tie to this body, and only then does one of them look for another.
    std::vector<Collider*> attached = std::move(colliders);
    colliders.clear();
    parts.clear();
    for (Collider* c : attached) {
        c->DestroyOwnObject();
        c->attachedBody = nullptr;
    }
    // The body outlives its colliders' shapes here, so it must stop pointing at them and at the
    // compound before either goes.
    if (body) body->setCollisionShape(emptyShape.get());
    compound.reset();
    // Colliders still in the world move on to the next body up, or stand on their own.
    for (Collider* c : attached)
        if (c->slot >= 0) c->AttachToBody();
}

void Rigidbody::CreateBody() {
    emptyShape = std::make_unique<btEmptyShape>();
    // There is no motion state (nullptr): poses are copied by hand in SyncFromNode and
    // WriteToNode. The inertia stays zero until ApplyType sets it.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, emptyShape.get());
    body = std::make_unique<btRigidBody>(info);
    // These two lead from a Bullet object, as found in a contact or a query, back to its kind and
    // its Rigidbody.
    body->setUserPointer(this);
    body->setUserIndex(static_cast<int>(ObjectKind::Body));
    body->setSleepingThresholds(kSleepLinearSpeed, kSleepAngularSpeed);
    shapeDirty = true;
    ApplySettings();
}

void Rigidbody::EnterWorld() {
    if (inWorld || !body || !world) return;
    RebuildShape();  // not in the world yet: builds the shape only
    // SolidLayers reads the parts that RebuildShape has just gathered, so the shape has to come
    // first.
    world->Insert(body.get(), SolidLayers());
    inWorld = true;
    // Bullet may hand a body the world's gravity as it is added, so the body's own setting is
    // applied after Insert.
    ApplyGravity();
    if (!kinematic) body->activate(true);
    for (Collider* c : colliders)
        if (c->isTrigger) c->CreateOwnObject();
}

void Rigidbody::LeaveWorld() {
    if (!inWorld) return;
    inWorld = false;
    for (Collider* c : colliders)
        if (c->isTrigger) c->DestroyOwnObject();
    btVector3 min, max;
    body->getAabb(min, max);
    world->Withdraw(body.get());
    // What rested on it falls.
    world->WakeBodiesIn(min, max);
}

// ---- the shape

std::uint32_t Rigidbody::SolidLayers() const {
    // One bit for each layer in use: parts on layers 0 and 3 give 1 | 8 = 9. Layers outside 0 to
    // 31 have no bit and are skipped, since such a shift would be undefined.
    std::uint32_t layers = 0;
    for (const Collider* c : parts)
        if (c->builtLayer >= 0 && c->builtLayer < 32) layers |= std::uint32_t{1} << c->builtLayer;
    return layers;
}

Collider* Rigidbody::ColliderOfPart(int part) const {
    // Without a compound the body uses one collider's shape directly and the index means nothing,
    // so it is ignored. With one, parts has the order in which RebuildShape added the children, so
    // the child index fits.
    if (!compound) return parts.size() == 1 ? parts[0] : nullptr;
    if (part < 0 || part >= static_cast<int>(parts.size())) return nullptr;
    return parts[part];
}

void Rigidbody::RebuildShape() {
    if (!body) return;
    // Bullet keeps pairs and contacts for a body in the world, and these belong to the old shape;
    // the body is therefore taken out for the change and put back at the end.
    const bool wasIn = inWorld && body->getBroadphaseHandle();
    if (wasIn) world->Withdraw(body.get());

    // Triggers have objects of their own, and a collider may have no shape yet, such as a convex
    // one without points; neither becomes a part.
    parts.clear();
    for (Collider* c : colliders)
        if (!c->isTrigger && c->shape) parts.push_back(c);
    std::unique_ptr<btCompoundShape> made;
    if (parts.empty()) {
        body->setCollisionShape(emptyShape.get());
    } else if (parts.size() == 1 && SamePose(bullet::Pose(parts[0]->builtPosition, parts[0]->builtRotation))) {
        // A lone collider at the body's own pose lends its shape as it is, which is also what
        // ApplyContinuous needs. With an offset or a turn even a single one needs the compound to
        // hold its pose.
        body->setCollisionShape(parts[0]->shape.get());
    } else {
        // The compound only refers to its children; the colliders go on owning the shapes, so a
        // shape may not be replaced while it is still a child here.
        made = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (Collider* c : parts) made->addChildShape(bullet::Pose(c->builtPosition, c->builtRotation), c->shape.get());
        body->setCollisionShape(made.get());
    }
    compound = std::move(made);  // the old compound goes now that nothing points at it
    shapeDirty = false;
    // Bullet has one friction and one bounciness per body, so the first solid collider decides for
    // the whole shape.
    const Collider* first = parts.empty() ? nullptr : parts[0];
    body->setFriction(first ? first->friction : 0.6f);
    body->setRestitution(first ? first->bounciness : 0.0f);
    // Both calls read parts and compound, so they must come after these are final.
    ApplyType();
    ApplyContinuous();

    if (wasIn) {
        world->Insert(body.get(), SolidLayers());
        ApplyGravity();
        if (!kinematic) body->activate(true);
    }
}

void Rigidbody::ApplyType() {
    if (!body) return;
    int flags = body->getCollisionFlags();
    if (kinematic) {
        // Bullet marks a body of zero mass as static. The flags read above are therefore written
        // back afterwards, without the static bit and with the kinematic one.
        body->setMassProps(0, btVector3(0, 0, 0));
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        // A kinematic body has to stay awake, as Bullet works out the velocity of its moves only
        // while it is not sleeping.
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body->setCollisionFlags(flags & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        btVector3 inertia(0, 0, 0);
        if (parts.empty()) {
            // Solid ball, 2/5 m r²: a mass of 5 gives 0.4 * 5 * 0.25 = 0.5. Zero would not do,
            // because Bullet takes zero inertia to mean that the body cannot turn.
            const float i = 0.4f * mass * kBareBodyRadius * kBareBodyRadius;
            inertia.setValue(i, i, i);
        } else {
            body->getCollisionShape()->calculateLocalInertia(mass, inertia);
        }
        body->setMassProps(mass, inertia);
        // Bullet's plain setActivationState does not leave DISABLE_DEACTIVATION, so a body that
        // was kinematic needs the forced call before it can sleep again.
        if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    }
    const RigidbodyConstraints c = constraints;
    // A factor of 0 drops the part of forces and impulses along that axis. It does not remove
    // velocity the body already has; SetConstraints does that.
    body->setLinearFactor(btVector3(HasAny(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                    HasAny(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                    HasAny(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    body->setAngularFactor(btVector3(HasAny(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                     HasAny(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                     HasAny(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    // The inertia in world axes is derived from the mass properties and the rotation, so it is
    // refreshed once both are set.
    body->updateInertiaTensor();
    ApplyGravity();  // Bullet keeps gravity as a force: the mass changed it
}

void Rigidbody::ApplyGravity() {
    if (!body || !world) return;
    int flags = body->getFlags();
    if (useGravity && !kinematic) {
        // The flag decides whether Bullet's world may overwrite this body's gravity with its own,
        // so it has to change together with the value.
        body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(bullet::Vec(world->Gravity()));
    } else {
        body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
}

void Rigidbody::ApplySettings() {
    if (!body) return;
    // A drag of 0.05 becomes a damping of about 0.0488. After 2 s Bullet keeps 0.9512² = 0.905 of
    // the velocity, which is e^(-0.1).
    body->setDamping(Damping(drag), Damping(angularDrag));
}

void Rigidbody::ApplyContinuous() {
    if (!body) return;
    const btCollisionShape* s = body->getCollisionShape();
    if (!continuous || kinematic || parts.size() != 1 || compound || !s || !s->isConvex()) {
        // A threshold of 0 turns Bullet's sweep off. This also undoes an earlier setting when a
        // second collider arrives or the body turns kinematic.
        body->setCcdMotionThreshold(0);
        body->setCcdSweptSphereRadius(0);
        return;
    }
    btTransform identity;
    identity.setIdentity();
    btVector3 min, max;
    s->getAabb(identity, min, max);
    const btVector3 half = (max - min) * 0.5f;
    // The thinnest side counts: half sizes 0.5, 0.1 and 2 give 0.1, so a move of 0.2 in one step
    // is swept. The lower bound keeps the threshold from reaching 0, which would mean no sweep.
    const float size = std::max(1e-4f, std::min({half.x(), half.y(), half.z()}));
    // Moving more than its half size in a step, it is swept with the ball inside it.
    body->setCcdMotionThreshold(size);
    body->setCcdSweptSphereRadius(size);
}

void Rigidbody::AttachCollider(Collider* collider) {
    colliders.push_back(collider);
    // A trigger never enters the body's shape. Outside the world nothing is made for it yet;
    // EnterWorld creates its object.
    if (collider->isTrigger) {
        if (inWorld) collider->CreateOwnObject();
        return;
    }
    shapeDirty = true;
    if (inWorld) RebuildShape();
}

void Rigidbody::DetachCollider(Collider* collider) {
    std::erase(colliders, collider);
    // The flag picks the branch, so it must still be what it was when the collider was attached: a
    // solid one turned trigger beforehand would stay in parts.
    if (collider->isTrigger) {
        collider->DestroyOwnObject();
        return;
    }
    ShapesChanged();
}

void Rigidbody::ShapesChanged() {
    shapeDirty = true;
    if (!body) return;
    if (inWorld) {
        btVector3 min, max;
        // The bounds are taken before the rebuild, so they cover the old shape and reach the
        // bodies that were leaning on it even if the new one is smaller.
        body->getAabb(min, max);
        RebuildShape();
        world->WakeBodiesIn(min, max);
        return;
    }
    // Out of the world the shape is built on return; until then nothing may point at shapes
    // that may go.
    body->setCollisionShape(emptyShape.get());
    compound.reset();
    parts.clear();
}

// ---- following the node

void Rigidbody::RememberNodePose() {
    // Read back from the node instead of copied from the body: the node may return slightly
    // different numbers, and SyncFromNode compares exactly.
    syncedPosition = node->Position();
    syncedRotation = node->Rotation();
}

void Rigidbody::SyncFromNode() {
    if (!inWorld) return;
    if (shapeDirty) RebuildShape();
    const glm::vec3 p = node->Position();
    const glm::quat q = node->Rotation();
    // An equal pose means that no code moved the node since the last agreement. Going on
    // regardless would wake a sleeping dynamic body at each sync.
    if (p == syncedPosition && q == syncedRotation) return;
    if (!bullet::Finite(p) || !bullet::Finite(q)) {
        // The node goes back to its body.
        Log::Error("Rigidbody on " + Where(node) + ": its node was moved to a pose that is not a number; it goes back");
        const btTransform& t = body->getWorldTransform();
        node->SetPositionAndRotation(bullet::Vec(t.getOrigin()), bullet::Quat(t.getRotation()));
        RememberNodePose();
        return;
    }
    const btTransform pose = bullet::Pose(p, q);
    // Only the pose changes; a dynamic body keeps its velocity through the jump.
    body->setWorldTransform(pose);
    // A kinematic body keeps its last pose here, so that the step gives it the velocity of the
    // move and it pushes what is in its way; a dynamic body jumps.
    if (!kinematic) {
        body->setInterpolationWorldTransform(pose);
        body->activate(true);
    }
    // Brings Bullet's broadphase box to the new place at once, so that the body is not looked for
    // at the old one.
    world->Bt().updateSingleAabb(body.get());
    RememberNodePose();
    PlaceTriggers();
}

void Rigidbody::WriteToNode() {
    // The node leads a kinematic body, and a sleeping body has not moved, so neither writes
    // anything.
    if (!inWorld || kinematic || !body->isActive()) return;
    const btTransform& t = body->getWorldTransform();
    const glm::vec3 p = bullet::Vec(t.getOrigin());
    const glm::quat q = bullet::Quat(t.getRotation());
    node->SetPositionAndRotation(p, q);
    // Without this the next SyncFromNode would take the pose just written for a move made by code.
    RememberNodePose();
    PlaceTriggers();
}

void Rigidbody::MarkStepStart() {
    // Cleared first, so that a body which is asleep, kinematic or out of the world in this step is
    // not swept from the start of an earlier one.
    sweepTriggers = false;
    if (!inWorld || kinematic || !body->isActive()) return;
    for (const Collider* c : colliders)
        if (c->isTrigger) sweepTriggers = true;
    if (!sweepTriggers) return;
    const btTransform& t = body->getWorldTransform();
    stepStartPosition = bullet::Vec(t.getOrigin());
    stepStartRotation = bullet::Quat(t.getRotation());
}

void Rigidbody::PlaceTriggers() {
    for (Collider* c : colliders)
        if (c->isTrigger) c->PlaceOwnObject();
}

glm::vec3 Rigidbody::Frozen(const glm::vec3& v, bool angular) const {
    // Relies on the X, Y and Z flags being neighbouring bits. FreezePositionY is 4 = 2 << 1, so
    // with it (3, -2, 1) becomes (3, 0, 1); the rotation flags run 16, 32, 64 in the same way.
    const int first = angular ? static_cast<int>(RigidbodyConstraints::FreezeRotationX)
                              : static_cast<int>(RigidbodyConstraints::FreezePositionX);
    glm::vec3 out = v;
    for (int axis = 0; axis < 3; ++axis)
        if (static_cast<int>(constraints) & (first << axis)) out[axis] = 0;
    return out;
}

// ---- settings

void Rigidbody::SetKinematic(bool value) {
    if (kinematic == value) return;
    kinematic = value;
    restingVelocity = glm::vec3(0.0f);
    restingAngularVelocity = glm::vec3(0.0f);
    if (!body) return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->clearForces();
    // Whom it may touch changed: the body and its triggers go back into the world afresh.
    if (inWorld) {
        // Also applies the new type, since RebuildShape calls ApplyType while the body is out of
        // the world.
        RebuildShape();
        for (Collider* c : colliders)
            if (c->isTrigger) {
                c->DestroyOwnObject();
                c->CreateOwnObject();
            }
        // Kinematic bodies keep the pose they have: no velocity from where they were before.
        body->setInterpolationWorldTransform(body->getWorldTransform());
    } else {
        // EnterWorld rebuilds the shape and applies the type with it, so the change can wait until
        // then.
        shapeDirty = true;
    }
}

glm::vec3 Rigidbody::Velocity() const {
    // Outside the simulation the stored value answers, so a velocity set before activation can be
    // read back.
    if (!IsSimulated()) return restingVelocity;
    return bullet::Vec(body->getLinearVelocity());
}

void Rigidbody::SetVelocity(const glm::vec3& value) { SetMotion(value, false); }

glm::vec3 Rigidbody::AngularVelocity() const {
    if (!IsSimulated()) return restingAngularVelocity;
    return bullet::Vec(body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const glm::vec3& radiansPerSecond) { SetMotion(radiansPerSecond, true); }

void Rigidbody::SetMotion(const glm::vec3& value, bool angular) {
    if (!bullet::Finite(value)) {
        Log::Error("Rigidbody on " + Where(node) + (angular ? ": an angular velocity" : ": a velocity") +
                   " that is not a number is ignored");
        return;
    }
    if (kinematic) return;
    glm::vec3& resting = angular ? restingAngularVelocity : restingVelocity;
    // Stored even while simulated. That value does not come back later, because OnDeactivate
    // zeroes it.
    resting = Frozen(value, angular);
    if (!IsSimulated()) return;
    if (angular)
        body->setAngularVelocity(bullet::Vec(resting));
    else
        body->setLinearVelocity(bullet::Vec(resting));
    // Setting zero does not wake a sleeping body, so code may repeat it each frame at no cost to
    // its sleep.
    if (resting != glm::vec3(0.0f)) body->activate(true);
}

void Rigidbody::SetMass(float value) {
    // Zero would make the body static in Bullet, and AddForce divides by the mass.
    if (!std::isfinite(value) || value <= 0) {
        Log::Error("Rigidbody on " + Where(node) + ": a mass must be positive; it stays " + std::to_string(mass));
        return;
    }
    mass = value;
    ApplyType();
}

void Rigidbody::SetDrag(float value) {
    // Refused without a log, unlike a mass. From 0 up, Damping stays within the 0 to 1 that Bullet
    // accepts.
    if (!std::isfinite(value) || value < 0) return;
    drag = value;
    ApplySettings();
}

void Rigidbody::SetAngularDrag(float value) {
    if (!std::isfinite(value) || value < 0) return;
    angularDrag = value;
    ApplySettings();
}

void Rigidbody::SetUseGravity(bool value) {
    useGravity = value;
    ApplyGravity();
    // A body asleep in mid-air would hang there when gravity comes on; turning gravity off sets
    // nothing in motion, so it wakes nobody.
    if (IsSimulated() && value) body->activate(true);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    constraints = value;
    restingVelocity = Frozen(restingVelocity, false);
    restingAngularVelocity = Frozen(restingAngularVelocity, true);
    if (!body) return;
    // The factors set by ApplyType hold back only new pushes, so motion along a newly frozen axis
    // has to be removed by hand.
    body->setLinearVelocity(bullet::Vec(Frozen(bullet::Vec(body->getLinearVelocity()), false)));
    body->setAngularVelocity(bullet::Vec(Frozen(bullet::Vec(body->getAngularVelocity()), true)));
    ApplyType();
    // An axis that is free again may let a sleeping body fall.
    if (IsSimulated() && !kinematic) body->activate(true);
}

void Rigidbody::SetContinuous(bool value) {
    continuous = value;
    ApplyContinuous();
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!bullet::Finite(force) || kinematic) return;
    if (!IsSimulated()) {
        // Changes that act at once are kept for activation: an impulse of 10 on a mass of 2 adds
        // 5. Force and Acceleration act over a step, and none is running, so they are dropped.
        if (mode == ForceMode::Impulse) restingVelocity += Frozen(force / mass, false);
        if (mode == ForceMode::VelocityChange) restingVelocity += Frozen(force, false);
        return;
    }
    switch (mode) {
        case ForceMode::Force: body->applyCentralForce(bullet::Vec(force)); break;
        // Multiplied by the mass that Bullet will divide by: an acceleration of 3 on a mass of 2
        // is a force of 6.
        case ForceMode::Acceleration: body->applyCentralForce(bullet::Vec(force * mass)); break;
        case ForceMode::Impulse: body->applyCentralImpulse(bullet::Vec(force)); break;
        case ForceMode::VelocityChange:
            // Setting the velocity directly bypasses the linear factor that Bullet applies to
            // forces and impulses, so the frozen axes are cleared here.
            body->setLinearVelocity(body->getLinearVelocity() + bullet::Vec(Frozen(force, false)));
            break;
    }
    if (force != glm::vec3(0.0f)) body->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!std::isfinite(force) || !bullet::Finite(center) || !std::isfinite(radius) || !std::isfinite(upwardsModifier))
        return;
    if (kinematic || !node) return;
    const glm::vec3 centreOfBody = Position();
    float distance = glm::length(centreOfBody - center);
    bool anySolid = false;
    for (const Collider* c : colliders) {
        if (c->isTrigger || !c->shape) continue;
        const float d = glm::length(c->ClosestPoint(center) - center);
        // The first solid collider replaces the distance to the centre even if it is farther;
        // later ones can only lower it.
        distance = anySolid ? std::min(distance, d) : d;
        anySolid = true;
    }
    float falloff = 1;
    if (radius > 0) {
        if (distance >= radius) return;
        // With the nearest surface 2 away and a radius of 8 this is 0.75, so a force of 100 pushes
        // with 75.
        falloff = 1 - distance / radius;
    }
    // Lowering the start changes the direction alone, as the distance was measured from the true
    // centre. With the centre at the origin, a body at (3, 0, 0) and a modifier of 4, away is (3,
    // 4, 0) and the push goes along (0.6, 0.8, 0).
    const glm::vec3 from = center - glm::vec3(0, upwardsModifier, 0);
    const glm::vec3 away = centreOfBody - from;
    const float length = glm::length(away);
    // At the very centre there is no direction to push in. Written this way round, the test also
    // turns away a NaN length.
    if (!(length > kNoDirection)) return;
    AddForce(away / length * (force * falloff), mode);
}

// While simulated, a node just moved by code does not show here until SyncFromNode has run.
glm::vec3 Rigidbody::Position() const {
    if (!IsSimulated()) return node ? node->Position() : glm::vec3(0.0f);
    return bullet::Vec(body->getWorldTransform().getOrigin());
}

glm::quat Rigidbody::Rotation() const {
    if (!IsSimulated()) return node ? node->Rotation() : glm::quat(1, 0, 0, 0);
    return bullet::Quat(body->getWorldTransform().getRotation());
}

bool Rigidbody::IsSleeping() const { return IsSimulated() && body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::Sleep() {
    // Kinematic bodies are kept awake by ApplyType, so they are left alone.
    if (!IsSimulated() || kinematic) return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (IsSimulated()) body->activate(true);
}

// A true result implies that body is set, which is why callers use it without a further check.
bool Rigidbody::IsSimulated() const { return body && inWorld && IsActiveAndEnabled(); }

}  // namespace engine
