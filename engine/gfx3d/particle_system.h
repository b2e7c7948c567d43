#pragma once
// Particles: camera-facing soft squares with a size, a colour and a life, thrown from a shape
// around their node at a speed, falling with gravity, fading from a start to an end colour.
//
//   auto* sparks = node->AddComponent<ParticleSystem>();     // its renderer comes with it
//   sparks->loop = false;  sparks->duration = 0.5f;
//   sparks->startLifetime = {0.4f, 0.9f};  sparks->startSpeed = {4, 9};  sparks->startSize = 0.3f;
//   sparks->bursts = {{0, 40}};  sparks->gravityModifier = 1;  sparks->blend = BlendMode::Additive;
//   sparks->Play();  /* or: */  sparks->Emit(25);
//
// How it runs:
// - It steps after the late per-frame hooks, by the frame's game time (nothing moves at time scale
//   0), while its node is active and it is enabled, from the frame it is activated in: a blast
//   spawned at a contact shows its first burst in that same frame. Simulate(dt) steps it by hand.
// - A step: every particle ages, dies past its lifetime, then moves (velocity, then gravity); then
//   the cycle's clock advances and emits: `rateOverTime` a second (fractions carry over), and each
//   burst whose time the clock passes. A looping system starts a new cycle after `duration`; one
//   that does not loop stops emitting there and stops playing once its last particle is gone.
// - A new particle starts at age 0 with sizes, lifetimes and speeds drawn in their ranges.
// - With `playOnAwake` it plays each time its node becomes active; deactivation stops and clears it.
// - Draws come from the system's own generator, seeded from the engine's Random at each Play
//   (or from `randomSeed`): the same engine seed gives the same particles, and particles never
//   shift the engine's stream by more than that one draw.
// - Particles live in world space (they stay where they were emitted when the node moves) or in
//   the node's space (they move with it). Sizes and positions follow the node's world scale.

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/draw_context.h"
#include "engine/gfx/renderer.h"
#include "engine/scene/component.h"

namespace engine {

class Texture2D;
class ParticleSystemRenderer;

// A value drawn uniformly between min and max (both included); a single number is both.
struct FloatRange {
    float min = 0, max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float value) : min(value), max(value) {}  // NOLINT: implicit on purpose
    constexpr FloatRange(float low, float high) : min(low), max(high) {}
};

enum class ParticleShape {
    Sphere,  // from a random point in a ball of `shapeRadius`, outward from the centre
    Cone,    // from a random point of a disc of `shapeRadius` facing forward (+z), within `coneAngle` of forward
};

enum class SimulationSpace { World, Local };

struct Particle {
    glm::vec3 position;  // in world space or the node's, by the simulation space
    glm::vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color;  // at birth
};

class ParticleSystem : public Behaviour {
public:
    ~ParticleSystem() override;

    struct Burst {
        float time = 0;  // seconds into the cycle
        int count = 0;
    };

    // ---- the cycle
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    // ---- each new particle
    FloatRange startLifetime = 5;
    FloatRange startSpeed = 5;
    FloatRange startSize = 1;
    Color startColor = Color::White();
    glm::vec3 startVelocity{0.0f};  // added to every new particle's, in the simulation space
    // ---- over each particle's life (multipliers from birth to death)
    Color colorOverLifetimeFrom = Color::White();
    Color colorOverLifetimeTo = Color::White();
    float sizeOverLifetimeFrom = 1;
    float sizeOverLifetimeTo = 1;
    float gravityModifier = 0;  // times 9.81 units/s² down the world's y axis
    // ---- emission
    float rateOverTime = 10;  // particles a second while the cycle runs
    std::vector<Burst> bursts;
    int maxParticles = 1000;
    ParticleShape shape = ParticleShape::Sphere;
    float shapeRadius = 1;
    float coneAngle = 25;  // degrees
    SimulationSpace simulationSpace = SimulationSpace::Local;
    // ---- look
    BlendMode blend = BlendMode::Alpha;  // Opaque counts as Alpha
    std::shared_ptr<Texture2D> texture;  // none: a soft round spot
    std::uint32_t randomSeed = 0;        // 0: a new seed from the engine's Random at each Play

    // Starts a cycle (when not playing already): the clock at 0, bursts armed, existing
    // particles kept.
    void Play();
    // Stops emitting; the particles alive go on to the end of their lives unless `clear`.
    void Stop(bool clear = false);
    // Removes every particle (the cycle goes on).
    void Clear();
    // Emits `count` particles now, playing or not (up to maxParticles).
    void Emit(int count);
    // Steps the system by `seconds` (negative counts as 0).
    void Simulate(float seconds);

    bool IsPlaying() const { return playing; }
    bool IsEmitting() const { return emitting; }
    // Playing or with particles left.
    bool IsAlive() const { return playing || !particles.empty(); }
    int ParticleCount() const { return static_cast<int>(particles.size()); }
    const std::vector<Particle>& Particles() const { return particles; }
    // Seconds into the current cycle.
    float CycleTime() const { return cycleTime; }
    // Colour and size of a particle now, over its life.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    ParticleSystemRenderer* GetRenderer() const { return renderer; }

    void OnAttach() override;
    void OnDetach() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class ParticleSystemRenderer;
    void EmitOne();
    std::uint32_t NextRandom();
    float Random01();
    float Between(const FloatRange& range);
    glm::vec3 InsideUnitBall();

    std::vector<Particle> particles;
    ParticleSystemRenderer* renderer = nullptr;
    bool playing = false;
    bool emitting = false;
    float cycleTime = 0;
    float rateCarry = 0;
    std::uint32_t randomState = 1;
};

// Draws its node's particle system in the camera's transparent queue, as squares turned to the
// camera. Made by the system; the sorting fields and `enabled` are the ones to set.
class ParticleSystemRenderer : public Renderer {
public:
    void Draw(DrawContext& context) override;
    bool InQueue(RenderQueue queue) const override { return queue == RenderQueue::Transparent; }
    void OnDetach() override;

private:
    friend class ParticleSystem;
    ParticleSystem* system = nullptr;
};

// The soft round spot particles draw with when they name no texture: white, alpha falling off
// from the centre. Shared.
std::shared_ptr<Texture2D> SoftSpotTexture();

}  // namespace engine
