#pragma once
// The simulation behind the 3D components: one Bullet world per scene world, stepped in the
// world's physics phase. Internal to engine/physics3d; game code includes physics3d.h.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;

// What a Bullet object stands for, kept in its user index; the user pointer is the component.
enum class ObjectKind : int {
    None = 0,
    Body = 1,      // a Rigidbody's object: its solid colliders are its shape
    Collider = 2,  // a collider's own object: a trigger, or a still shape without a body
};

class PhysicsWorld3D {
public:
    static constexpr int kLayerCount = 32;

    // The world of the current scene world. The first call (after a reset of the scene world)
    // makes one and hooks its step into the scene world's physics phase.
    static std::shared_ptr<PhysicsWorld3D> Current();

    PhysicsWorld3D(const PhysicsWorld3D&) = delete;
    PhysicsWorld3D& operator=(const PhysicsWorld3D&) = delete;
    ~PhysicsWorld3D();

    btDiscreteDynamicsWorld& Bt() { return *world; }

    glm::vec3 Gravity() const { return gravity; }
    void SetGravity(const glm::vec3& value);

    // The layer matrix: symmetric, every pair collides until told otherwise.
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    std::uint32_t LayerMask(int layer) const;
    void SetLayerMask(int layer, std::uint32_t mask);
    // The layers that layers `group` (a set of bits) collide with.
    std::uint32_t MaskOfLayers(std::uint32_t group) const;

    // One physics step: bodies and colliders whose nodes code moved are moved there, the world
    // steps, nodes take their bodies' poses, then the contacts are compared with the last step's
    // and the changes delivered.
    void Step(float dt);
    // Moves bodies and colliders to where code put their nodes.
    void SyncTransforms();
    // Steps made so far.
    std::uint64_t StepCount() const { return stepCount; }

    // ---- for the components
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    // A slot and a serial identify one attachment of a collider (from activation to deactivation).
    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    bool IsLive(int slot, std::uint64_t serial) const;
    // Puts an object into the world (or back, after a change of shape, kind or layers) with the
    // collision group and mask of its layers. An object already in the world is taken out first.
    void Insert(btCollisionObject* object, std::uint32_t layers);
    void Withdraw(btCollisionObject* object);
    // Wakes the sleeping bodies whose boxes touch the box (a support was taken away or moved).
    void WakeBodiesIn(const btVector3& min, const btVector3& max);
    // The collider behind a part of a Bullet object (`part` is a child index of a compound shape).
    static Collider* ColliderOf(const btCollisionObject* object, int part);

private:
    struct SystemHook;
    class PairFilter;
    PhysicsWorld3D();

    // A pair of colliders that touched at the end of a step, keyed by their attachments.
    struct Touch {
        int slotA, slotB;
        std::uint64_t serialA, serialB;
        bool trigger;
        bool pushed;         // the solver pushed them apart, or they overlap
        float minDistance;   // of the points found
        int pointCount;
        std::array<glm::vec3, 4> points;
        std::array<float, 4> separations;
        glm::vec3 normal;    // from B towards A
        glm::vec3 impulse;   // on A
        std::size_t order;   // first manifold that showed the pair
        int event;           // what is delivered for it this step
    };
    static bool KeyLess(const Touch& a, const Touch& b);
    static bool SameKey(const Touch& a, const Touch& b);

    void WriteBack();
    void CollectTouches();
    void SweepFastTriggers();
    // Adds a pair as found in this step (a manifold's points are on `a`'s side).
    void AddTouch(Touch t, Collider* a, Collider* b);
    void DeliverContacts();
    void Deliver(const Touch& touch, bool sideA);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<PairFilter> filter;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliderSlots;  // holes are nullptr
    std::vector<int> freeSlots;
    std::vector<Touch> found;     // this step's, sorted by key while they are compared
    std::vector<Touch> touching;  // the last step's, sorted by key
    std::vector<Touch> events;    // enters and stays in manifold order, then exits
    std::vector<Touch> exits;
    std::vector<Touch> delivering;
    std::array<std::uint32_t, kLayerCount> collisionMasks;
    std::uint64_t stepCount = 0;
    bool refilterAll = false;
    bool stepping = false;
    bool orphaned = false;  // its scene world is gone: the next Current() makes a new world
};

}  // namespace engine
