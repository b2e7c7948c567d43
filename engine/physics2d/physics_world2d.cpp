/*
 * Steps a Box2D world on behalf of the scene and turns its contacts into calls on behaviours.
 * Bodies and colliders register here on activation; a step pulls poses from their nodes, advances
 * Box2D, writes poses back and then hands out the contacts queued meanwhile. Contacts are queued
 * as slot and serial pairs instead of pointers, so a collider that left in between is recognised
 * and skipped. Layer matrix changes take effect on existing contacts at the next sync.
 */
#include "engine/physics2d/physics_world2d.h"

#include <cmath>
#include <utility>

#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/contact2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

constexpr float kDefaultGravityY = -9.81f;

// Weak, so this slot does not keep a simulation alive; the scene world's hook and the components
// do.
std::weak_ptr<PhysicsWorld2D>& CurrentSlot() {
    static std::weak_ptr<PhysicsWorld2D> current;
    return current;
}

// Shared by all simulations and never reset, so a serial does not come back in a later world. The
// first one given out is 1.
std::uint64_t gNextSerial = 0;

bool ValidLayer(int layer) { return layer >= 0 && layer < PhysicsWorld2D::kLayerCount; }

// Gives nullptr for a fixture without user data, which the callbacks check for.
Collider2D* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer); }

}  // namespace

glm::vec2 NodePosition2D(const Node& node) { return glm::vec2(node.Position()); }

// Follows the node's x axis after rotation: a quarter turn about z takes (1, 0, 0) to (0, 1, 0),
// which gives pi/2. The result lies within -pi to pi, so full turns are lost.
float NodeAngle2D(const Node& node) {
    glm::vec3 x = node.Rotation() * glm::vec3(1, 0, 0);
    return std::atan2(x.y, x.x);
}

// Lives in the scene world's list of physics systems: when that world goes, so does the hook,
// and the simulation is orphaned (the components that still hold it keep it alive).
struct PhysicsWorld2D::SystemHook {
    std::shared_ptr<PhysicsWorld2D> world;
    ~SystemHook() { world->orphaned = true; }
};

std::shared_ptr<PhysicsWorld2D> PhysicsWorld2D::Current() {
    auto& slot = CurrentSlot();
    // Components can keep a simulation alive after its scene world has gone, so a successful lock
    // is not enough.
    if (auto current = slot.lock(); current && !current->orphaned) return current;
    std::shared_ptr<PhysicsWorld2D> made(new PhysicsWorld2D());
    slot = made;
    auto hook = std::make_shared<SystemHook>();
    hook->world = made;
    // The lambda shares one hook between its copies. Holding the hook by value would mark the
    // world orphaned as soon as a temporary copy was destroyed.
    World::Get().AddSystem(World::Phase::Physics, [hook] { hook->world->Step(Time::fixedDeltaTime()); });
    return made;
}

PhysicsWorld2D::PhysicsWorld2D() : world(ToSim({0.0f, kDefaultGravityY})), callbacks(*this) {
    world.SetContactListener(&callbacks);
    world.SetContactFilter(&callbacks);
    collisionMasks.fill(0xffffffffu);
}

// The callbacks are declared after the world and so are destroyed before it; the world must not
// keep pointers to them.
PhysicsWorld2D::~PhysicsWorld2D() {
    world.SetContactListener(nullptr);
    world.SetContactFilter(nullptr);
}

// ---- layer matrix

bool PhysicsWorld2D::LayersCollide(int a, int b) const {
    // The range check also keeps the shift below within the 32 bits of a mask.
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (collisionMasks[a] >> b) & 1u;
}

// Writes both halves to keep the matrix symmetric: separating layers 3 and 5 clears bit 5 of mask
// 3 and bit 3 of mask 5. Contacts that already exist are looked at again in the next
// SyncTransforms.
void PhysicsWorld2D::SetLayersCollide(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    if (collide) {
        collisionMasks[a] |= std::uint32_t{1} << b;
        collisionMasks[b] |= std::uint32_t{1} << a;
    } else {
        collisionMasks[a] &= ~(std::uint32_t{1} << b);
        collisionMasks[b] &= ~(std::uint32_t{1} << a);
    }
    refilterAll = true;
}

std::uint32_t PhysicsWorld2D::LayerMask(int layer) const { return ValidLayer(layer) ? collisionMasks[layer] : 0; }

void PhysicsWorld2D::SetLayerMask(int layer, std::uint32_t mask) {
    if (!ValidLayer(layer)) return;
    // Goes through SetLayersCollide so the other layers' masks follow. A mask of 5 (binary 101)
    // leaves the layer colliding with layers 0 and 2 and no others.
    for (int other = 0; other < kLayerCount; ++other) SetLayersCollide(layer, other, (mask >> other) & 1u);
}

bool PhysicsWorld2D::Callbacks::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    Collider2D* ca = ColliderOf(a);
    Collider2D* cb = ColliderOf(b);
    if (!ca || !cb) return false;
    return owner.LayersCollide(ca->node->layer, cb->node->layer);
}

// ---- registries

void PhysicsWorld2D::AddBody(Rigidbody2D* body) {
    if (body->bodyIndex >= 0) return;
    body->bodyIndex = static_cast<int>(bodies.size());
    bodies.push_back(body);
}

void PhysicsWorld2D::RemoveBody(Rigidbody2D* body) {
    const int index = body->bodyIndex;
    if (index < 0 || index >= static_cast<int>(bodies.size()) || bodies[index] != body) return;
    // The last body fills the gap, so removal costs the same at any list size but changes the
    // order. The index is reset to -1 last, which also holds when the removed body is itself the
    // last one.
    bodies[index] = bodies.back();
    bodies[index]->bodyIndex = index;
    bodies.pop_back();
    body->bodyIndex = -1;
}

void PhysicsWorld2D::AddCollider(Collider2D* collider) {
    if (collider->slot >= 0) return;
    int slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
        colliderSlots[slot] = collider;
    } else {
        slot = static_cast<int>(colliderSlots.size());
        colliderSlots.push_back(collider);
    }
    collider->slot = slot;
    // A reused slot gets a new serial: if a collider with slot 4 and serial 10 leaves and the next
    // one gets slot 4 and serial 11, a contact recorded for (4, 10) no longer matches.
    collider->serial = ++gNextSerial;
}

void PhysicsWorld2D::RemoveCollider(Collider2D* collider) {
    const int slot = collider->slot;
    if (slot < 0 || slot >= static_cast<int>(colliderSlots.size()) || colliderSlots[slot] != collider) return;
    // Leaves a hole instead of closing the gap, because queued contacts refer to the other
    // colliders by slot.
    colliderSlots[slot] = nullptr;
    freeSlots.push_back(slot);
    collider->slot = -1;
}

bool PhysicsWorld2D::IsLive(int slot, std::uint64_t serial) const {
    if (slot < 0 || slot >= static_cast<int>(colliderSlots.size())) return false;
    const Collider2D* c = colliderSlots[slot];
    // A collider whose body was disabled or deactivated is out of the world too.
    return c && c->serial == serial && c->IsActiveAndEnabled() && c->IsInWorld();
}

// ---- the step

void PhysicsWorld2D::SyncTransforms() {
    for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->SyncFromNode();
    for (std::size_t i = 0; i < colliderSlots.size(); ++i)
        if (Collider2D* c = colliderSlots[i]) c->SyncFromNode();
    if (refilterAll) {
        // One pass covers any number of matrix changes since the last sync. Refilter makes Box2D
        // ask ShouldCollide again for existing contacts.
        refilterAll = false;
        for (Collider2D* c : colliderSlots)
            if (c && c->fixture) c->fixture->Refilter();
    }
}

void PhysicsWorld2D::Step(float dt) {
    // Written this way round so that a NaN is turned away along with zero and negative times.
    if (!(dt > 0)) return;
    SyncTransforms();
    world.SetContinuousPhysics(continuousPhysics && NeedsSweeps());
    world.Step(dt, velocityIterations, positionIterations);
    // Counted before delivery so handlers read the number of the step their contact began in.
    // Poses are written back first too, so handlers find the nodes where the step left them.
    ++stepCount;
    WriteBack();
    DeliverContacts();
}

bool PhysicsWorld2D::NeedsSweeps() const {
    // Kinematic bodies count as still here, since the test is for anything not dynamic.
    for (const Collider2D* c : colliderSlots)
        if (c && c->passable && c->fixture && c->fixture->GetBody()->GetType() != b2_dynamicBody) return true;
    for (const Rigidbody2D* b : bodies)
        if (b->body && b->body->IsBullet()) return true;
    return false;
}

void PhysicsWorld2D::WriteBack() {
    for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->WriteToNode();
}

// Box2D calls this in the middle of its step, when bodies and fixtures must not be changed, so it
// just copies what delivery needs. Sensor contacts have no manifold points and keep the zeros of
// the empty record.
void PhysicsWorld2D::Callbacks::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (!ca || !cb) return;
    ContactRecord record{};
    record.slotA = ca->slot;
    record.slotB = cb->slot;
    record.serialA = ca->serial;
    record.serialB = cb->serial;
    record.sensor = fa->IsSensor() || fb->IsSensor();
    if (!record.sensor) {
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        record.pointCount = contact->GetManifold()->pointCount;
        record.normal = manifold.normal;
        for (int i = 0; i < record.pointCount && i < 2; ++i) {
            record.points[i] = manifold.points[i];
            record.separations[i] = manifold.separations[i];
        }
    }
    owner.pending.push_back(record);
}

void PhysicsWorld2D::DeliverContacts() {
    // Handlers cannot step the world, so nothing is added while these are delivered.
    std::swap(pending, delivering);
    for (std::size_t i = 0; i < delivering.size(); ++i) {
        const ContactRecord record = delivering[i];
        DeliverSide(record, true);
        DeliverSide(record, false);
    }
    // Clearing keeps the capacity, so the two swapped buffers are reused from step to step.
    delivering.clear();
}

void PhysicsWorld2D::DeliverSide(const ContactRecord& record, bool sideA) {
    // Evaluated afresh before each call, because the handler just run may have despawned either
    // side.
    auto live = [&] { return IsLive(record.slotA, record.serialA) && IsLive(record.slotB, record.serialB); };
    if (!live()) return;
    Collider2D* self = colliderSlots[sideA ? record.slotA : record.slotB];
    Collider2D* other = colliderSlots[sideA ? record.slotB : record.slotA];

    Collision2D collision;
    if (!record.sensor) {
        collision.collider = other;
        collision.otherCollider = self;
        collision.rigidbody = other->attachedBody;
        collision.otherRigidbody = self->attachedBody;
        // The tag comes from the body's node when there is one: hitting a child collider reports
        // the tag of the body's node, while colliderNode names the child.
        collision.node = other->attachedBody ? other->attachedBody->node : other->node;
        collision.tag = collision.node->tag;
        collision.colliderNode = other->node;
        collision.contactCount = record.pointCount;
        // The manifold's normal points from A to B; each side sees it pointing at itself.
        const b2Vec2 n = sideA ? -record.normal : record.normal;
        // Points and separations go back to scene units, so a separation of -0.02 becomes -0.005;
        // the normal has unit length and is not scaled.
        for (int i = 0; i < record.pointCount; ++i)
            collision.points[i] = {FromSim(record.points[i]), {n.x, n.y}, record.separations[i] / kMetersPerUnit, other, self};
    }

    auto deliverTo = [&](Node* target) {
        // Indexes and rereads the size on each pass, since a handler may add or remove components.
        for (std::size_t k = 0; k < target->Components().size(); ++k) {
            if (!live()) return;
            Component* component = target->Components()[k].get();
            if (!component || !component->IsBehaviour() || !static_cast<Behaviour*>(component)->IsActiveAndEnabled())
                continue;
            // ContactHooks2D is a separate base beside Component, so reaching it takes a
            // dynamic_cast.
            auto* hooks = dynamic_cast<ContactHooks2D*>(component);
            if (!hooks) continue;
            if (record.sensor)
                hooks->OnTriggerEnter2D(other);
            else
                hooks->OnCollisionEnter2D(collision);
        }
    };
    // Both nodes are picked before any handler runs, so a handler that re-parents the collider
    // does not change who is told.
    Node* colliderNode = self->node;
    Node* bodyNode = self->attachedBody ? self->attachedBody->node : colliderNode;
    deliverTo(colliderNode);
    if (bodyNode != colliderNode) deliverTo(bodyNode);
}

}  // namespace engine
