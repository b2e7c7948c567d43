#pragma once
// The simulation behind the 2D components: one Box2D world per scene world, stepped in the
// world's physics phase. Internal to engine/physics2d; game code includes physics2d.h.

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Collider2D;
class Node;
class Rigidbody2D;

// Box2D is tuned for bodies of 0.1 to 10 of its metres, and some of its lengths are fixed: every
// shape's bounding box is fattened by 0.1, contacts may sink 0.005 into each other. The scene's
// dots are under 0.1 units across, so the simulation runs kMetersPerUnit times larger than the
// scene: a dot then pairs only with the shapes close around it, not with twenty (fewer contacts
// to keep, collide and sweep each step). Every length, position, velocity, force and impulse is
// scaled here on its way in and out; masses, angles and times are not. Box2D caps a body's travel
// at 2 of its metres a step: 0.5 units here, 25 units a second at 50 Hz, above anything the game
// throws (long falls reach about 13).
inline constexpr float kMetersPerUnit = 4.0f;
// Box2D's sweeps (continuous collision) keep fast bodies from passing through still shapes, and
// cost much while many bodies move. A body travels at most b2_maxTranslation a step; a still shape
// at least twice that wide cannot be crossed: a body stopped inside it is still nearer the side
// it came in by, and is pushed back out there. So the world sweeps only while a narrower still
// shape (or a bullet) is in it.
inline constexpr float kPassableWidth = 2.0f * b2_maxTranslation / kMetersPerUnit;
inline b2Vec2 ToSim(const glm::vec2& v) { return {v.x * kMetersPerUnit, v.y * kMetersPerUnit}; }
inline glm::vec2 FromSim(const b2Vec2& v) { return {v.x / kMetersPerUnit, v.y / kMetersPerUnit}; }

// A node's pose as the 2D simulation sees it: x and y of its world position, and the angle of
// its world rotation about z in radians.
glm::vec2 NodePosition2D(const Node& node);
float NodeAngle2D(const Node& node);

class PhysicsWorld2D {
public:
    static constexpr int kLayerCount = 32;

    // The world of the current scene world. The first call (after a reset of the scene world)
    // makes one and hooks its step into the scene world's physics phase.
    static std::shared_ptr<PhysicsWorld2D> Current();

    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;
    ~PhysicsWorld2D();

    b2World& B2() { return world; }

    int velocityIterations = 8;
    int positionIterations = 3;
    // Sweeps wanted by the game (Physics2D::SetContinuousPhysics); run while anything needs them.
    bool continuousPhysics = true;
    // Whether the last step swept.
    bool Swept() const { return world.GetContinuousPhysics(); }

    // The layer matrix: symmetric, every pair collides until told otherwise.
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    std::uint32_t LayerMask(int layer) const;
    void SetLayerMask(int layer, std::uint32_t mask);

    // One physics step: bodies whose nodes were moved by code are moved there, the world steps,
    // nodes take their bodies' poses, then the contacts that began are delivered.
    void Step(float dt);
    // Steps taken since this world was made; contacts delivered after a step see its number.
    std::uint64_t StepCount() const { return stepCount; }
    // Moves bodies and colliders to where code put their nodes.
    void SyncTransforms();

    // ---- for the components
    void AddBody(Rigidbody2D* body);
    void RemoveBody(Rigidbody2D* body);
    // A slot and a serial identify one attachment of a collider (from activation to deactivation).
    void AddCollider(Collider2D* collider);
    void RemoveCollider(Collider2D* collider);
    bool IsLive(int slot, std::uint64_t serial) const;

private:
    struct SystemHook;
    PhysicsWorld2D();

    struct ContactRecord {
        int slotA, slotB;
        std::uint64_t serialA, serialB;
        bool sensor;
        int pointCount;
        b2Vec2 normal;  // from A to B
        std::array<b2Vec2, 2> points;
        std::array<float, 2> separations;
    };

    class Callbacks : public b2ContactListener, public b2ContactFilter {
    public:
        explicit Callbacks(PhysicsWorld2D& owner) : owner(owner) {}
        void BeginContact(b2Contact* contact) override;
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    private:
        PhysicsWorld2D& owner;
    };

    // Whether a still solid shape narrower than kPassableWidth, or a bullet, is in the world.
    bool NeedsSweeps() const;
    void WriteBack();
    void DeliverContacts();
    void DeliverSide(const ContactRecord& record, bool sideA);

    b2World world;
    Callbacks callbacks;
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliderSlots;  // holes are nullptr
    std::vector<int> freeSlots;
    std::vector<ContactRecord> pending, delivering;
    std::array<std::uint32_t, kLayerCount> collisionMasks;
    bool refilterAll = false;
    std::uint64_t stepCount = 0;
    bool orphaned = false;  // its scene world is gone: the next Current() makes a new world
};

}  // namespace engine
