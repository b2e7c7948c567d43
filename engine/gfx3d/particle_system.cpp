/*
 * Simulates particles on the CPU and draws them as camera-facing quads. Attaching a system lists
 * it in Systems() and links it with a renderer on the same node; StepAll() then runs Simulate() on
 * the active ones after the late update. Simulate() ages and moves the living before it emits, so
 * a new particle first moves in the next step. The system and its renderer point at each other,
 * and whichever detaches first clears both pointers.
 */
#include "engine/gfx3d/particle_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/gfx/camera.h"
#include "engine/gfx/quad_batch.h"
#include "engine/gfx/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "engine/scene/world_system.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;
// A step longer than this many cycles drops the rest of them (a stall must not loop for long).
constexpr int kMaxCyclesPerStep = 64;
constexpr float kMinDuration = 0.01f;

// Quads have a single size, so an uneven scale counts by its largest axis, sign ignored: (1, -3,
// 2) gives 3.
float ScaleOf(const Node* node) {
    if (!node) return 1.0f;
    const glm::vec3 s = glm::abs(node->LossyScale());
    return std::max({s.x, s.y, s.z});
}

// Every system attached; never freed: a world may be torn down after static destructors have run.
std::vector<ParticleSystem*>& Systems() {
    static auto* systems = new std::vector<ParticleSystem*>();
    return *systems;
}

void StepAll() {
    // A system made or removed while stepping waits for the next frame's turn.
    static auto* walk = new std::vector<ParticleSystem*>();  // kept, so a frame allocates nothing once warm
    *walk = Systems();
    const float dt = Time::deltaTime();
    for (ParticleSystem* ps : *walk)
        if (ps->IsActiveAndEnabled() && std::find(Systems().begin(), Systems().end(), ps) != Systems().end())
            ps->Simulate(dt);
}

void EnsureSystem() {
    static WorldSystem& system = *new WorldSystem(World::Phase::AfterLateUpdate, StepAll);
    system.Ensure();
}

void Unregister(ParticleSystem* ps) { std::erase(Systems(), ps); }

}  // namespace

// ---------------------------------------------------------------- the generator

std::uint32_t ParticleSystem::NextRandom() {
    // xorshift32: small, and plenty for where sparks fly.
    std::uint32_t x = randomState;
    // A state of 0 would stay 0 through these shifts, so Play() never seeds with it.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    randomState = x;
    return x;
}

// Dropping 8 bits leaves 24, which a float holds exactly. The largest is 16777215, so both 0 and 1
// can come out.
float ParticleSystem::Random01() { return static_cast<float>(NextRandom() >> 8) / 16777215.0f; }

// A range of one value draws no random number, so it does not advance the sequence.
float ParticleSystem::Between(const FloatRange& range) {
    if (range.min == range.max) return range.min;
    return range.min + (range.max - range.min) * Random01();
}

// Draws points in the cube around the ball until one lies inside. About 52% do (pi / 6), so
// running out of attempts and returning the centre is next to impossible.
glm::vec3 ParticleSystem::InsideUnitBall() {
    for (int attempt = 0; attempt < 64; ++attempt) {
        const glm::vec3 p{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
    return glm::vec3(0.0f);
}

// ---------------------------------------------------------------- life of the system

ParticleSystem::~ParticleSystem() { Unregister(this); }

void ParticleSystem::OnAttach() {
    // Removing first keeps the system from being listed, and so stepped, twice.
    Unregister(this);
    Systems().push_back(this);
    EnsureSystem();
    renderer = node->GetComponent<ParticleSystemRenderer>();
    if (renderer && renderer->system) renderer = nullptr;  // another system's
    if (!renderer) renderer = node->AddComponent<ParticleSystemRenderer>();
    renderer->system = this;
}

void ParticleSystem::OnDetach() {
    Unregister(this);
    // The renderer component stays on the node; with its system null, a later OnAttach() can take
    // it up again.
    if (renderer) renderer->system = nullptr;
    renderer = nullptr;
}

void ParticleSystemRenderer::OnDetach() {
    if (system) system->renderer = nullptr;
    system = nullptr;
}

void ParticleSystem::OnActivate() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDeactivate() { Stop(true); }

void ParticleSystem::Play() {
    // Only a running emission is left alone. A system that has stopped emitting but still has
    // living particles starts a new cycle and keeps them.
    if (emitting) return;
    playing = emitting = true;
    cycleTime = 0;
    rateCarry = 0;
    // A seed other than 0 gives the same random sequence at each start.
    randomState = randomSeed ? randomSeed
                             : static_cast<std::uint32_t>(Random::Range(1, std::numeric_limits<int>::max()));
    if (randomState == 0) randomState = 1;
}

void ParticleSystem::Stop(bool clear) {
    playing = emitting = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // A full system drops the newcomer; older particles are not replaced.
    if (static_cast<int>(particles.size()) >= maxParticles) return;
    glm::vec3 position(0.0f);
    glm::vec3 direction(0, 0, 1);
    constexpr float kPi = std::numbers::pi_v<float>;
    if (shape == ParticleShape::Cone) {
        const float around = 2 * kPi * Random01();
        // The square root spreads points evenly over the disc, where a plain random number would
        // crowd the centre: 0.25 gives half the radius, which encloses a quarter of the area.
        const float across = shapeRadius * std::sqrt(Random01());
        position = {across * std::cos(around), across * std::sin(around), 0};
        const float cosLimit = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
        // An even draw of the cosine spreads directions evenly over the cap around +z. coneAngle
        // is measured from that axis: 60 gives cosines from 0.5 to 1, and 0 sends everything
        // straight along z.
        const float cosTheta = 1 - Random01() * (1 - cosLimit);
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        const float phi = 2 * kPi * Random01();
        direction = {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
    } else {
        const glm::vec3 p = InsideUnitBall();
        position = p * shapeRadius;
        const float length = glm::length(p);
        if (length > 1e-4f) {
            direction = p / length;
        } else {
            // The very centre has no outward: any way out will do.
            const glm::vec3 q = InsideUnitBall();
            direction = glm::length(q) > 1e-4f ? glm::normalize(q) : glm::vec3(0, 1, 0);
        }
    }
    Particle p;
    p.lifetime = Between(startLifetime);
    const float speed = Between(startSpeed);
    p.size = Between(startSize);
    p.color = startColor;
    // World particles are placed once, at birth, and do not follow the node afterwards.
    // startVelocity is added untransformed, so it is along world axes here and along the node's
    // axes below.
    if (simulationSpace == SimulationSpace::World && node) {
        p.position = node->TransformPoint(position);
        p.velocity = node->TransformDirection(direction) * speed + startVelocity;
    } else {
        p.position = position;
        p.velocity = direction * speed + startVelocity;
    }
    // Written as a negation so that NaN is caught too.
    if (!(p.lifetime > 0)) return;  // born dead (a zero or broken lifetime)
    particles.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
    // A step that is NaN, infinite or negative counts as 0 and changes nothing.
    const float dt = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    if (dt <= 0) return;

    // Age, drop the dead, move the rest.
    glm::vec3 gravity{0, -kGravity * gravityModifier, 0};
    // Local particles move in the node's axes, so gravity is turned into them to keep pulling down
    // in the world.
    if (simulationSpace == SimulationSpace::Local && node) gravity = node->InverseTransformDirection(gravity);
    std::erase_if(particles, [dt](Particle& p) {
        p.age += dt;
        return p.age >= p.lifetime;
    });
    for (Particle& p : particles) {
        // Velocity first, then position with the new velocity: from rest, with gravityModifier 1
        // and a step of 0.1, it becomes -0.981 and the particle drops 0.0981.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }

    // The cycle's clock: rate and bursts over the part of the step inside a running cycle.
    float remaining = dt;
    const float cycle = std::isfinite(duration) ? std::max(duration, kMinDuration) : kMinDuration;
    const auto endOfCycle = [&] {
        if (cycleTime < cycle) return;
        if (loop) {
            cycleTime = 0;
        } else {
            emitting = false;
            cycleTime = cycle;
        }
    };
    endOfCycle();  // the duration may have been shortened under the clock
    for (int cycles = 0; emitting && remaining > 0 && cycles < kMaxCyclesPerStep; ++cycles) {
        // The step is cut at the end of the cycle: with a cycle of 1, the clock at 0.9 and a step
        // of 0.3, a looping system runs a span of 0.1 and then one of 0.2 from 0.
        const float span = std::min(remaining, cycle - cycleTime);
        const float from = cycleTime, to = cycleTime + span;
        // The window includes its start and not its end, so a burst on the border of two steps
        // fires once. A burst timed at or past the cycle's length does not fire.
        for (const Burst& burst : bursts)
            if (burst.time >= from && burst.time < to) Emit(burst.count);
        const float rate = std::isfinite(rateOverTime) ? std::max(rateOverTime, 0.0f) : 0.0f;
        // The fraction is carried over so that low rates still emit: rate 10 and span 0.25 make
        // 2.5, which emits 2 and keeps 0.5; the next such span makes 3.
        rateCarry += rate * span;
        const float whole = std::floor(rateCarry);
        rateCarry -= whole;
        // Capped while still a float, since converting one too large for int is undefined; more
        // than maxParticles could not fit anyway.
        Emit(static_cast<int>(std::min(whole, static_cast<float>(std::max(maxParticles, 0)))));
        cycleTime = to;
        remaining -= span;
        endOfCycle();
    }
    // playing outlasts emitting until the last particle has died.
    if (!emitting && particles.empty()) playing = false;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    const float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
    return p.color * Color::Lerp(colorOverLifetimeFrom, colorOverLifetimeTo, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    // Clamped so that size stays between its two ends: size 2 going from 1 to 0 is 1.5 at a
    // quarter of the lifetime.
    const float t = std::clamp(p.lifetime > 0 ? p.age / p.lifetime : 1.0f, 0.0f, 1.0f);
    return p.size * (sizeOverLifetimeFrom + (sizeOverLifetimeTo - sizeOverLifetimeFrom) * t);
}

// ---------------------------------------------------------------- drawing

void ParticleSystemRenderer::Draw(DrawContext& context) {
    if (!system || !node || system->particles.empty()) return;
    // Without a camera the quads lie in the world's xy plane.
    glm::vec3 right(1, 0, 0), up(0, 1, 0);
    if (const Camera* camera = context.CurrentCamera(); camera && camera->node) {
        right = camera->node->Right();
        up = camera->node->Up();
    }
    Texture2D* texture = system->texture ? system->texture.get() : SoftSpotTexture().get();
    const unsigned textureId = texture->GlId();
    if (!textureId) return;
    context.SetBlend(system->blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Alpha);
    const bool local = system->simulationSpace == SimulationSpace::Local;
    const glm::mat4& toWorld = node->LocalToWorld();
    const float scale = ScaleOf(node);
    static constexpr glm::vec2 kUvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    QuadBatch& batch = context.Batch();
    for (const Particle& p : system->particles) {
        // World particles already hold world positions; carrying them through the matrix would
        // apply the node's pose twice.
        const glm::vec3 centre = local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
        const float half = system->SizeOf(p) * scale * 0.5f;
        // Skips sizes that are zero, negative or NaN.
        if (!(half > 0)) continue;
        const glm::vec3 r = right * half, u = up * half;
        const glm::vec3 corners[4] = {centre - r - u, centre + r - u, centre + r + u, centre - r + u};
        batch.AddCorners(corners, kUvs, textureId, system->ColorOf(p).ToColor32());
    }
}

std::shared_ptr<Texture2D> SoftSpotTexture() {
    // Made on the first call and shared by later ones.
    static const std::shared_ptr<Texture2D> spot = [] {
        constexpr int kSize = 32;
        auto t = std::make_shared<Texture2D>(kSize, kSize);
        t->name = "SoftSpot";
        t->smooth = true;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Maps pixel centres to -1..1: x = 0 gives -0.96875 and x = 16 gives 0.03125, so
                // the spot is symmetric about the middle.
                const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
                const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
                // The corners lie further out than 1; the cap makes them fully transparent.
                const float d = std::min(std::sqrt(dx * dx + dy * dy), 1.0f);
                // Full in the middle, easing out to nothing at the rim.
                const float a = d < 0.35f ? 1.0f : 1.0f - glm::smoothstep(0.35f, 1.0f, d);
                t->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255))});
            }
        return t;
    }();
    return spot;
}

}  // namespace engine
