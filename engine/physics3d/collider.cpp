/*
 * Keeps a collider's shape in step with its node and presents it to the simulation, either as part
 * of a body or as a collision object of its own. Attaching registers with the world, finds the
 * nearest body, builds the shape in that body's frame and then joins the body or creates the
 * object; detaching undoes this in reverse. SyncFromNode compares the node with the frame recorded
 * at the last build and does the least work that brings them together. A non-negative `slot` marks
 * the collider as registered, and most steps do nothing without it.
 */
#include "engine/physics3d/collider.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cmath>

#include "engine/physics3d/bullet_math.h"
#include "engine/physics3d/physics_world3d.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

std::uint64_t gNextCreationIndex = 0;

// A shape is made again, or moved against its body, only when its frame changed by more than
// the rounding of the node transforms.
constexpr float kFrameTolerance = 1e-4f;
constexpr float kRotationTolerance = 1e-6f;

bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

bool NearRotation(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. The tolerance
    // lets through a turn of about 0.16 degrees.
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) <= kRotationTolerance;
}

}  // namespace

Collider::Collider() : creationIndex(++gNextCreationIndex) {}

Collider::~Collider() { Detach(); }

bool Collider::UsesOwnObject() const { return isTrigger || !attachedBody; }

// An own object counts once it has a broadphase handle. A solid collider on a body counts only
// when the body is in the world and lists it among its parts.
bool Collider::IsInWorld() const {
    if (slot < 0 || !shape) return false;
    if (ownObject) return ownObject->getBroadphaseHandle() != nullptr;
    if (!attachedBody || !attachedBody->inWorld) return false;
    for (const Collider* c : attachedBody->parts)
        if (c == this) return true;
    return false;
}

// ---- life

void Collider::OnActivate() { Attach(); }
void Collider::OnDeactivate() { Detach(); }
void Collider::OnDetach() { Detach(); }

void Collider::OnParentChanged() {
    if (slot < 0 || FindBody() == attachedBody) return;  // a new place alone is taken at the next step
    // The registration with the world stays; only the body changes, and the shape is built again
    // in the new frame.
    DetachFromBody();
    AttachToBody();
}

// Searches this node first and then its ancestors. A body that is not in the world is still
// returned; CreateOwnObject checks for that itself.
Rigidbody* Collider::FindBody() const {
    if (!JoinsBodies()) return nullptr;
    for (const Node* n = node; n; n = n->Parent())
        for (auto& component : n->Components())
            if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && !body->removed) return body;
    return nullptr;
}

void Collider::Attach() {
    if (slot >= 0) return;
    if (!world) world = PhysicsWorld3D::Current();
    // Registration comes first because CreateOwnObject does nothing while slot is negative.
    world->AddCollider(this);
    AttachToBody();
}

void Collider::Detach() {
    if (slot < 0) return;
    DetachFromBody();
    world->RemoveCollider(this);
}

void Collider::AttachToBody() {
    // The body must be known before MakeShape, since ComputeFrames measures against it.
    attachedBody = FindBody();
    MakeShape();
    if (attachedBody)
        attachedBody->AttachCollider(this);
    else
        CreateOwnObject();
}

void Collider::DetachFromBody() {
    if (attachedBody) {
        Rigidbody* body = attachedBody;
        body->DetachCollider(this);
        attachedBody = nullptr;
    }
    DestroyOwnObject();
}

// ---- the shape

void Collider::ComputeFrames(glm::vec3& localPosition, glm::quat& localRotation, glm::vec3& scale) const {
    // The signed scale places the centre while the shape gets absolute values: offset (1, 0, 0) at
    // scale (-2, 1, 1) puts the centre 2 units to the other side, with a shape scale of 2.
    const glm::vec3 signedScale = node->LossyScale();
    scale = glm::abs(signedScale);
    const glm::quat rotation = node->Rotation();
    const glm::vec3 center = node->Position() + rotation * (signedScale * offset);
    if (attachedBody) {
        const Node* bodyNode = attachedBody->node;
        const glm::quat inverse = glm::inverse(bodyNode->Rotation());
        // Only the body's rotation and position are taken out, not its scale, so the result stays
        // in world units. An unrotated body at x 5 with a centre at x 8 gives 3, whatever the
        // body's scale.
        localPosition = inverse * (center - bodyNode->Position());
        localRotation = glm::normalize(inverse * rotation);
    } else {
        localPosition = center;
        localRotation = glm::normalize(rotation);
    }
}

bool Collider::MakeShape() {
    // The frame is recorded even if BuildShape then refuses, so SyncFromNode does not try again
    // each step while the node stays as it is.
    ComputeFrames(builtPosition, builtRotation, builtScale);
    builtLayer = node->layer;
    std::shared_ptr<btCollisionShape> made;
    std::string error;
    if (!bullet::Finite(builtPosition) || !bullet::Finite(builtRotation) || !bullet::Finite(builtScale))
        error = "its node's pose is not a number";
    else
        error = BuildShape(builtScale, made);
    if (!error.empty()) {
        if (!reportedBadShape) Log::Error("Collider on " + Log::Escape(node->name) + " has no shape: " + error);
        reportedBadShape = true;
        shape.reset();
        return false;
    }
    // A success arms the log again, so a later failure is reported anew.
    reportedBadShape = false;
    shape = std::move(made);
    return shape != nullptr;
}

void Collider::Rebuild() {
    if (slot < 0) return;
    // Whoever uses the old shape lets go of it before it is freed.
    std::shared_ptr<btCollisionShape> old = shape;
    // A solid part of a body has no object here; the body is told that its parts changed.
    if (attachedBody && !isTrigger) {
        MakeShape();
        attachedBody->ShapesChanged();
        return;
    }
    // Goes before MakeShape because it measures the old shape's box to wake what rested there.
    DestroyOwnObject();
    MakeShape();
    CreateOwnObject();
}

btTransform Collider::WorldPose() const {
    const btTransform local = bullet::Pose(builtPosition, builtRotation);
    // While the body exists its simulated transform is used, so the result follows the simulation
    // and not the node.
    if (attachedBody && attachedBody->body) return attachedBody->body->getWorldTransform() * local;
    return local;
}

// ---- an object of its own

void Collider::CreateOwnObject() {
    // A solid part of a body gets no object, as the body already carries its shape.
    if (!shape || !UsesOwnObject() || slot < 0) return;
    // A trigger follows its body, so it waits until that body is in the world.
    if (attachedBody && !attachedBody->inWorld) return;
    if (ownObject && ownObject->getBroadphaseHandle()) return;
    if (!ownObject) ownObject = std::make_unique<btCollisionObject>();
    ownObject->setCollisionShape(shape.get());
    ownObject->setUserPointer(this);
    ownObject->setUserIndex(static_cast<int>(ObjectKind::Collider));
    // Under a body the object is moved along with it, which makes it kinematic; alone it is
    // static.
    int flags = attachedBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    ownObject->setCollisionFlags(flags);
    // A trigger on a body always looks for overlaps; still objects wait for bodies to come.
    ownObject->forceActivationState(attachedBody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    ownObject->setFriction(friction);
    ownObject->setRestitution(bounciness);
    ownObject->setWorldTransform(WorldPose());
    // The layer becomes one bit: layer 3 gives 8. A layer outside 0 to 31 gives no bit, since
    // shifting by such an amount is undefined.
    world->Insert(ownObject.get(), builtLayer >= 0 && builtLayer < 32 ? std::uint32_t{1} << builtLayer : 0u);
    if (!attachedBody && !isTrigger) {
        // A sleeping body would not notice a new solid obstacle, so those in its box are woken.
        btVector3 min, max;
        ownObject->getCollisionShape()->getAabb(ownObject->getWorldTransform(), min, max);
        world->WakeBodiesIn(min, max);
    }
}

void Collider::DestroyOwnObject() {
    if (!ownObject) return;
    // The box is read while the object still has its shape and place. An object that was never
    // inserted is just freed.
    if (ownObject->getBroadphaseHandle()) {
        btVector3 min, max;
        ownObject->getCollisionShape()->getAabb(ownObject->getWorldTransform(), min, max);
        world->Withdraw(ownObject.get());
        if (!isTrigger) world->WakeBodiesIn(min, max);  // what rested on it falls
    }
    ownObject.reset();
}

void Collider::PlaceOwnObject() {
    if (!ownObject || !ownObject->getBroadphaseHandle()) return;
    ownObject->setWorldTransform(WorldPose());
    // Refreshes the broadphase box at once, so the object is not looked up at its old place.
    world->Bt().updateSingleAabb(ownObject.get());
}

void Collider::SyncFromNode() {
    if (slot < 0) return;
    glm::vec3 position, scale;
    glm::quat rotation;
    ComputeFrames(position, rotation, scale);
    // A broken node pose is ignored and the last good one stays.
    if (!bullet::Finite(position) || !bullet::Finite(rotation) || !bullet::Finite(scale)) return;
    const bool layerChanged = node->layer != builtLayer;
    const bool scaleChanged = !Near(scale, builtScale, kFrameTolerance);
    // Against a body the frame carries rounding; a shape of its own follows exactly.
    const bool moved = attachedBody ? !Near(position, builtPosition, kFrameTolerance) || !NearRotation(rotation, builtRotation)
                                    : position != builtPosition || rotation != builtRotation;
    // Drift within the tolerance is not stored, so it adds up against the built pose: moves of
    // 0.00005 against a body are taken by the third.
    if (!layerChanged && !scaleChanged && !moved) return;
    // Scale is baked into the shape, and an own object's layer bit is given when it is inserted,
    // so both need a rebuild. A mere move does not.
    if (scaleChanged || (layerChanged && UsesOwnObject())) {
        Rebuild();
        return;
    }
    builtPosition = position;
    builtRotation = rotation;
    builtLayer = node->layer;
    if (!UsesOwnObject()) {
        // The body holds this shape at the old frame, so it is only marked here.
        attachedBody->shapeDirty = true;
        return;
    }
    if (!ownObject || !ownObject->getBroadphaseHandle()) return;
    btVector3 oldMin, oldMax;
    ownObject->getCollisionShape()->getAabb(ownObject->getWorldTransform(), oldMin, oldMax);
    PlaceOwnObject();
    if (!attachedBody && !isTrigger) {
        btVector3 min, max;
        ownObject->getCollisionShape()->getAabb(ownObject->getWorldTransform(), min, max);
        // The box grows to cover the old and the new place: bodies that lost their support and
        // bodies now touched both wake.
        min.setMin(oldMin);
        max.setMax(oldMax);
        world->WakeBodiesIn(min, max);
    }
}

// ---- queries

Collider::Bounds Collider::WorldBounds() const {
    Bounds b;
    // With no node either, the empty box sits at the origin.
    if (!IsInWorld()) {
        b.min = b.max = node ? node->Position() : glm::vec3(0.0f);
        return b;
    }
    btVector3 min, max;
    shape->getAabb(WorldPose(), min, max);
    b.min = bullet::Vec(min);
    b.max = bullet::Vec(max);
    return b;
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const {
    if (!shape || !bullet::Finite(point)) return point;
    const btTransform pose = WorldPose();
    // The pose has no scale, as that is already in the shape, so distances in the shape's frame
    // equal those in the world.
    const glm::vec3 local = bullet::Vec(pose.invXform(bullet::Vec(point)));
    return bullet::Vec(pose * bullet::Vec(ClosestPointLocal(local)));
}

glm::vec3 Collider::ClosestPointLocal(const glm::vec3& local) const {
    const auto* convex = dynamic_cast<const btConvexShape*>(shape.get());
    // A shape that is not convex gives the point back unchanged.
    if (!convex) return local;
    // A sphere of radius 0 stands for the point, so Bullet's distance between two convex shapes
    // becomes the distance from point to shape.
    btSphereShape dot(0);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btGjkPairDetector gjk(&dot, convex, &simplex, &penetration);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA.setIdentity();
    input.m_transformA.setOrigin(bullet::Vec(local));
    // The shape sits at identity, so the point found on it is already in the shape's frame.
    input.m_transformB.setIdentity();
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    if (!result.m_hasResult || result.m_distance <= 0) return local;  // inside
    return bullet::Vec(result.m_pointInWorld);
}

// ---- settings

void Collider::SetOffset(const glm::vec3& value) {
    if (!bullet::Finite(value)) return;
    offset = value;
    Rebuild();
}

void Collider::SetTrigger(bool value) {
    if (isTrigger == value) return;
    // While not registered only the flag matters; the next Attach builds from it.
    if (slot < 0) {
        isTrigger = value;
        return;
    }
    // Detaching runs under the old value because DestroyOwnObject reads isTrigger: a solid
    // collider turning into a trigger must still wake what rested on it.
    DetachFromBody();
    isTrigger = value;
    AttachToBody();
}

void Collider::SetFriction(float value) { SetSurface(friction, value, &btCollisionObject::setFriction); }

void Collider::SetBounciness(float value) { SetSurface(bounciness, value, &btCollisionObject::setRestitution); }

void Collider::SetSurface(float& field, float value, void (btCollisionObject::*apply)(btScalar)) {
    // A negative or non-finite value is dropped and the earlier one stays.
    if (!std::isfinite(value) || value < 0) return;
    field = value;
    // `apply` is the Bullet setter that matches `field`. Live objects take the value directly,
    // with no rebuild.
    if (ownObject) (ownObject.get()->*apply)(value);
    // A body takes its first solid collider's.
    if (attachedBody && !isTrigger && attachedBody->body && !attachedBody->parts.empty() &&
        attachedBody->parts[0] == this)
        (attachedBody->body.get()->*apply)(value);
}

}  // namespace engine
