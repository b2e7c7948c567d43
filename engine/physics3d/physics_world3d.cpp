#include "engine/physics3d/physics_world3d.h"

#include <algorithm>
#include <utility>

#include "engine/physics3d/bullet_math.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/contact.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

std::weak_ptr<PhysicsWorld3D>& CurrentSlot() {
    static std::weak_ptr<PhysicsWorld3D> current;
    return current;
}

std::uint64_t gNextSerial = 0;

bool ValidLayer(int layer) { return layer >= 0 && layer < PhysicsWorld3D::kLayerCount; }

enum Event { kNone, kCollisionEnter, kTriggerEnter, kTriggerStay, kTriggerExit };

// What an object is to the pair filter.
struct Role {
    const Rigidbody* owner = nullptr;  // the body it belongs to or follows
    bool trigger = false;
    bool dynamic = false;  // on a dynamic body
};

Role RoleOf(const btCollisionObject* object) {
    Role role;
    switch (static_cast<ObjectKind>(object->getUserIndex())) {
        case ObjectKind::Body: {
            const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
            role.owner = body;
            role.dynamic = !body->IsKinematic();
            break;
        }
        case ObjectKind::Collider: {
            const auto* collider = static_cast<const Collider*>(object->getUserPointer());
            role.owner = collider->AttachedRigidbody();
            role.trigger = collider->IsTrigger();
            role.dynamic = role.owner && !role.owner->IsKinematic();
            break;
        }
        default: break;
    }
    return role;
}

// Gathers the bodies whose boxes touch a box.
class BodyBoxQuery : public btBroadphaseAabbCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* body = btRigidBody::upcast(object); body && !body->isStaticOrKinematicObject()) found.push_back(body);
        return true;
    }
    std::vector<btRigidBody*> found;
};

// Who may touch whom, on top of the layer matrix: nothing pairs with its own body, two objects
// without a body never pair, a trigger pairs with anything else, and two solids pair only when
// one of them is dynamic.
bool MayPair(const btCollisionObject* objectA, const btCollisionObject* objectB) {
    const Role a = RoleOf(objectA);
    const Role b = RoleOf(objectB);
    if (a.owner && a.owner == b.owner) return false;
    if (!a.owner && !b.owner) return false;
    if (a.trigger || b.trigger) return true;
    return a.dynamic || b.dynamic;
}

bool GroupsMatch(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    return (a->m_collisionFilterGroup & b->m_collisionFilterMask) && (b->m_collisionFilterGroup & a->m_collisionFilterMask);
}

// Every collider a trigger meets on its way through a step.
class TriggerSweep : public btCollisionWorld::ConvexResultCallback {
public:
    explicit TriggerSweep(const btCollisionObject* trigger) : trigger(trigger) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return GroupsMatch(trigger->getBroadphaseHandle(), proxy) &&
               MayPair(trigger, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (Collider* c = PhysicsWorld3D::ColliderOf(r.m_hitCollisionObject, part)) hits.push_back(c);
        return m_closestHitFraction;  // 1: all of them
    }
    const btCollisionObject* trigger;
    std::vector<Collider*> hits;
};

}  // namespace

// The broadphase's side of the layer matrix (which the group and mask carry) and of MayPair.
class PhysicsWorld3D::PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        return GroupsMatch(proxy0, proxy1) && MayPair(static_cast<const btCollisionObject*>(proxy0->m_clientObject),
                                                      static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    }
};

// Lives in the scene world's list of physics systems: when that world goes, so does the hook,
// and the simulation is orphaned (the components that still hold it keep it alive).
struct PhysicsWorld3D::SystemHook {
    std::shared_ptr<PhysicsWorld3D> world;
    ~SystemHook() { world->orphaned = true; }
};

std::shared_ptr<PhysicsWorld3D> PhysicsWorld3D::Current() {
    auto& slot = CurrentSlot();
    if (auto current = slot.lock(); current && !current->orphaned) return current;
    std::shared_ptr<PhysicsWorld3D> made(new PhysicsWorld3D());
    slot = made;
    auto hook = std::make_shared<SystemHook>();
    hook->world = made;
    World::Get().AddSystem(World::Phase::Physics, [hook] { hook->world->Step(Time::fixedDeltaTime()); });
    return made;
}

PhysicsWorld3D::PhysicsWorld3D()
    : configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(configuration.get())),
      broadphase(std::make_unique<btDbvtBroadphase>()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter(std::make_unique<PairFilter>()) {
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    world->setGravity(bullet::Vec(gravity));
    // Boxes of still objects are updated when they move, not every step.
    world->setForceUpdateAllAabbs(false);
    collisionMasks.fill(0xffffffffu);
}

PhysicsWorld3D::~PhysicsWorld3D() = default;

void PhysicsWorld3D::SetGravity(const glm::vec3& value) {
    gravity = value;
    world->setGravity(bullet::Vec(value));
    // Bullet sets it on awake bodies only.
    for (Rigidbody* body : bodies) body->ApplyGravity();
}

// ---- layer matrix

bool PhysicsWorld3D::LayersCollide(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (collisionMasks[a] >> b) & 1u;
}

void PhysicsWorld3D::SetLayersCollide(int a, int b, bool collide) {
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

std::uint32_t PhysicsWorld3D::LayerMask(int layer) const { return ValidLayer(layer) ? collisionMasks[layer] : 0; }

void PhysicsWorld3D::SetLayerMask(int layer, std::uint32_t mask) {
    if (!ValidLayer(layer)) return;
    for (int other = 0; other < kLayerCount; ++other) SetLayersCollide(layer, other, (mask >> other) & 1u);
}

std::uint32_t PhysicsWorld3D::MaskOfLayers(std::uint32_t group) const {
    std::uint32_t mask = 0;
    for (int layer = 0; layer < kLayerCount; ++layer)
        if ((group >> layer) & 1u) mask |= collisionMasks[layer];
    return mask;
}

// ---- registries and objects

void PhysicsWorld3D::AddBody(Rigidbody* body) {
    if (body->bodyIndex >= 0) return;
    body->bodyIndex = static_cast<int>(bodies.size());
    bodies.push_back(body);
}

void PhysicsWorld3D::RemoveBody(Rigidbody* body) {
    const int index = body->bodyIndex;
    if (index < 0 || index >= static_cast<int>(bodies.size()) || bodies[index] != body) return;
    // Keeps the order of the others: they are synced and written back in the order they came.
    bodies.erase(bodies.begin() + index);
    for (std::size_t i = index; i < bodies.size(); ++i) bodies[i]->bodyIndex = static_cast<int>(i);
    body->bodyIndex = -1;
}

void PhysicsWorld3D::AddCollider(Collider* collider) {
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
    collider->serial = ++gNextSerial;
}

void PhysicsWorld3D::RemoveCollider(Collider* collider) {
    const int slot = collider->slot;
    if (slot < 0 || slot >= static_cast<int>(colliderSlots.size()) || colliderSlots[slot] != collider) return;
    colliderSlots[slot] = nullptr;
    freeSlots.push_back(slot);
    collider->slot = -1;
}

bool PhysicsWorld3D::IsLive(int slot, std::uint64_t serial) const {
    if (slot < 0 || slot >= static_cast<int>(colliderSlots.size())) return false;
    const Collider* c = colliderSlots[slot];
    return c && c->serial == serial && c->IsActiveAndEnabled() && c->IsInWorld();
}

void PhysicsWorld3D::Insert(btCollisionObject* object, std::uint32_t layers) {
    Withdraw(object);
    const int group = static_cast<int>(layers);
    const int mask = static_cast<int>(MaskOfLayers(layers));
    if (auto* body = btRigidBody::upcast(object))
        world->addRigidBody(body, group, mask);
    else
        world->addCollisionObject(object, group, mask);
}

void PhysicsWorld3D::Withdraw(btCollisionObject* object) {
    if (object->getBroadphaseHandle()) world->removeCollisionObject(object);
}

void PhysicsWorld3D::WakeBodiesIn(const btVector3& min, const btVector3& max) {
    BodyBoxQuery query;
    broadphase->aabbTest(min, max, query);
    for (btRigidBody* body : query.found) body->activate(true);
}

Collider* PhysicsWorld3D::ColliderOf(const btCollisionObject* object, int part) {
    if (!object) return nullptr;
    switch (static_cast<ObjectKind>(object->getUserIndex())) {
        case ObjectKind::Body: return static_cast<const Rigidbody*>(object->getUserPointer())->ColliderOfPart(part);
        case ObjectKind::Collider: return static_cast<Collider*>(object->getUserPointer());
        default: return nullptr;
    }
}

// ---- the step

void PhysicsWorld3D::SyncTransforms() {
    if (refilterAll) {
        refilterAll = false;
        for (Rigidbody* body : bodies)
            if (body->inWorld) body->RebuildShape();
        for (Collider* c : colliderSlots)
            if (c && c->ownObject && c->ownObject->getBroadphaseHandle())
                Insert(c->ownObject.get(), std::uint32_t{1} << c->builtLayer);
    }
    for (std::size_t i = 0; i < colliderSlots.size(); ++i)
        if (Collider* c = colliderSlots[i]) c->SyncFromNode();
    for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->SyncFromNode();
}

void PhysicsWorld3D::Step(float dt) {
    if (!(dt > 0)) return;
    if (stepping) {
        Log::Error("Physics: a step asked for from inside a step (a contact hook) is refused");
        return;
    }
    stepping = true;
    SyncTransforms();
    for (Rigidbody* body : bodies) body->MarkStepStart();
    // No sub-steps: one step of exactly dt.
    world->stepSimulation(dt, 0, dt);
    ++stepCount;
    WriteBack();
    CollectTouches();
    DeliverContacts();
    stepping = false;
}

void PhysicsWorld3D::WriteBack() {
    for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->WriteToNode();
}

bool PhysicsWorld3D::KeyLess(const Touch& a, const Touch& b) {
    if (a.serialA != b.serialA) return a.serialA < b.serialA;
    return a.serialB < b.serialB;
}

bool PhysicsWorld3D::SameKey(const Touch& a, const Touch& b) { return a.serialA == b.serialA && a.serialB == b.serialB; }

void PhysicsWorld3D::AddTouch(Touch t, Collider* a, Collider* b) {
    // A is the older attachment, so that a pair has one key whichever way Bullet holds it.
    if (a->serial > b->serial) {
        std::swap(a, b);
        t.normal = -t.normal;
        t.impulse = -t.impulse;
    }
    t.slotA = a->slot;
    t.slotB = b->slot;
    t.serialA = a->serial;
    t.serialB = b->serial;
    t.order = found.size();
    found.push_back(t);
}

void PhysicsWorld3D::CollectTouches() {
    found.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count <= 0) continue;
        // Nothing pushes a trigger pair apart, so Bullet keeps the points where they went in, ever
        // deeper as they move on: such a pair starts each step afresh. A pair whose two sides
        // sleep is not looked at again and keeps what it had.
        struct Forget {
            btPersistentManifold* m;
            ~Forget() {
                const btCollisionObject* a = m->getBody0();
                const btCollisionObject* b = m->getBody1();
                if ((!a->hasContactResponse() || !b->hasContactResponse()) && (a->isActive() || b->isActive()))
                    m->clearManifold();
            }
        } forget{m};
        // The points of one manifold belong to one pair of parts.
        const btManifoldPoint& first = m->getContactPoint(0);
        Collider* ca = ColliderOf(m->getBody0(), first.m_index0);
        Collider* cb = ColliderOf(m->getBody1(), first.m_index1);
        if (!ca || !cb || ca == cb || ca->slot < 0 || cb->slot < 0) continue;
        Touch t{};
        t.trigger = ca->IsTrigger() || cb->IsTrigger();
        t.minDistance = first.getDistance();
        glm::vec3 impulse(0.0f);
        float pushed = 0;
        t.pointCount = std::min(count, 4);
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            t.minDistance = std::min(t.minDistance, p.getDistance());
            pushed += p.getAppliedImpulse();
            impulse += bullet::Vec(p.m_normalWorldOnB) * p.getAppliedImpulse();
            if (j < 4) {
                t.points[j] = bullet::Vec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
                t.separations[j] = p.getDistance();
            }
        }
        t.pushed = t.minDistance <= 0 || pushed > 0;
        t.normal = bullet::Vec(first.m_normalWorldOnB);
        t.impulse = impulse;
        AddTouch(t, ca, cb);
    }

    SweepFastTriggers();

    // One entry per pair: a pair seen in several manifolds adds their impulses.
    std::sort(found.begin(), found.end(), [](const Touch& a, const Touch& b) {
        return KeyLess(a, b) || (SameKey(a, b) && a.order < b.order);
    });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (kept > 0 && SameKey(found[kept - 1], found[i])) {
            Touch& into = found[kept - 1];
            into.impulse += found[i].impulse;
            into.minDistance = std::min(into.minDistance, found[i].minDistance);
            into.pushed = into.pushed || found[i].pushed;
            continue;
        }
        found[kept++] = found[i];
    }
    found.resize(kept);

    // Compare with the last step. Solid pairs begin when they overlap or were pushed apart and
    // go on while a point is kept; trigger pairs touch while they overlap.
    events.clear();
    exits.clear();
    std::size_t before = 0;
    kept = 0;
    auto exitEarlier = [&](const Touch& t) {
        while (before < touching.size() && KeyLess(touching[before], t)) {
            if (touching[before].trigger) exits.push_back(touching[before]);
            ++before;
        }
    };
    for (std::size_t i = 0; i < found.size(); ++i) {
        Touch& t = found[i];
        exitEarlier(t);
        const bool was = before < touching.size() && SameKey(touching[before], t);
        if (was) ++before;
        const bool now = t.trigger ? t.minDistance <= 0 : (was || t.pushed);
        if (!now) {
            if (was && t.trigger) exits.push_back(t);
            continue;
        }
        t.event = was ? (t.trigger ? kTriggerStay : kNone) : (t.trigger ? kTriggerEnter : kCollisionEnter);
        if (t.event != kNone) events.push_back(t);
        found[kept++] = t;
    }
    for (; before < touching.size(); ++before)
        if (touching[before].trigger) exits.push_back(touching[before]);
    found.resize(kept);
    std::swap(touching, found);

    // Enters and stays in the order Bullet found them, then the exits (by attachment).
    std::stable_sort(events.begin(), events.end(), [](const Touch& a, const Touch& b) { return a.order < b.order; });
    for (Touch& t : exits) {
        t.event = kTriggerExit;
        events.push_back(t);
    }
}

// A trigger on a body that moved more than its own half size in the step could have passed by a
// thin collider between two looks: whatever its shape met on the way counts as overlapped in
// this step.
void PhysicsWorld3D::SweepFastTriggers() {
    for (Rigidbody* body : bodies) {
        if (!body->sweepTriggers) continue;
        body->sweepTriggers = false;
        const btTransform from = bullet::Pose(body->stepStartPosition, body->stepStartRotation);
        const btTransform& to = body->body->getWorldTransform();
        const float moved = (to.getOrigin() - from.getOrigin()).length();
        for (Collider* trigger : body->colliders) {
            if (!trigger->isTrigger || !trigger->ownObject || !trigger->ownObject->getBroadphaseHandle()) continue;
            const auto* shape = dynamic_cast<const btConvexShape*>(trigger->shape.get());
            if (!shape) continue;
            btTransform identity;
            identity.setIdentity();
            btVector3 min, max;
            shape->getAabb(identity, min, max);
            const btVector3 half = (max - min) * 0.5f;
            if (moved <= std::min({half.x(), half.y(), half.z()})) continue;  // the look after the step sees it
            const btTransform local = bullet::Pose(trigger->builtPosition, trigger->builtRotation);
            TriggerSweep sweep(trigger->ownObject.get());
            world->convexSweepTest(shape, from * local, to * local, sweep);
            for (Collider* other : sweep.hits) {
                if (other == trigger || other->slot < 0) continue;
                Touch t{};
                t.trigger = true;
                t.minDistance = -1;
                AddTouch(t, trigger, other);
            }
        }
    }
}

void PhysicsWorld3D::DeliverContacts() {
    // Handlers cannot step the world, so nothing is added while these are delivered.
    std::swap(events, delivering);
    for (std::size_t i = 0; i < delivering.size(); ++i) {
        Deliver(delivering[i], true);
        Deliver(delivering[i], false);
    }
    delivering.clear();
}

void PhysicsWorld3D::Deliver(const Touch& touch, bool sideA) {
    const int event = touch.event;
    auto live = [&] { return IsLive(touch.slotA, touch.serialA) && IsLive(touch.slotB, touch.serialB); };
    if (!live()) return;
    Collider* self = colliderSlots[sideA ? touch.slotA : touch.slotB];
    Collider* other = colliderSlots[sideA ? touch.slotB : touch.slotA];

    Collision collision;
    if (event == kCollisionEnter) {
        collision.collider = other;
        collision.otherCollider = self;
        collision.rigidbody = other->attachedBody;
        collision.otherRigidbody = self->attachedBody;
        collision.node = other->attachedBody ? other->attachedBody->node : other->node;
        collision.tag = collision.node->tag;
        collision.colliderNode = other->node;
        // The normal points from B to A; each side sees it pointing at itself.
        const glm::vec3 n = sideA ? touch.normal : -touch.normal;
        collision.impulse = sideA ? touch.impulse : -touch.impulse;
        collision.contactCount = touch.pointCount;
        for (int i = 0; i < touch.pointCount; ++i)
            collision.points[i] = {touch.points[i], n, touch.separations[i], other, self};
    }

    auto deliverTo = [&](Node* target) {
        for (std::size_t k = 0; k < target->Components().size(); ++k) {
            if (!live()) return;
            Component* component = target->Components()[k].get();
            if (!component || !component->IsBehaviour() || !static_cast<Behaviour*>(component)->IsActiveAndEnabled())
                continue;
            auto* hooks = dynamic_cast<ContactHooks*>(component);
            if (!hooks) continue;
            switch (event) {
                case kCollisionEnter: hooks->OnCollisionEnter(collision); break;
                case kTriggerEnter: hooks->OnTriggerEnter(other); break;
                case kTriggerStay: hooks->OnTriggerStay(other); break;
                case kTriggerExit: hooks->OnTriggerExit(other); break;
                default: break;
            }
        }
    };
    Node* colliderNode = self->node;
    Node* bodyNode = self->attachedBody ? self->attachedBody->node : colliderNode;
    deliverTo(colliderNode);
    if (bodyNode != colliderNode) deliverTo(bodyNode);
}

}  // namespace engine
