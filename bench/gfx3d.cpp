// The cost of a 3D frame drawn offscreen: a lit mesh of about 100,000 triangles and 2,000
// particles, with the frame read back so the time covers the drawing itself.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/data/image.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/window.h"
#include "engine/gfx3d/gfx3d.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

bool OpenWindow() {
    // Set before the window opens, since SDL picks its video driver when its video part starts.
    // The last argument replaces any value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions options;
    options.headless = true;  // 540 x 1170, the headless default
    return Window::Open(options) && RenderSystem::Init();
}

void CloseWindow() {
    // Tears down in the reverse order of setup: the scene's components go while the renderer still
    // exists, and the renderer goes before its window.
    World::Reset();
    RenderSystem::Shutdown();
    Window::Close();
}

void BuildScene(int sphereSegments, int particles) {
    World::Reset();
    Time::Reset();
    // A fixed seed gives each run the same random sequence.
    Random::InitState(1);
    Node* cameraNode = Node::Create("Main Camera");
    cameraNode->SetLocalPosition({0, -10, -150});
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->orthographic = false;
    Node::Create("Sun")->AddComponent<DirectionalLight>()->node->SetLocalEulerAngles({40, -30, 0});
    // A count of 0 leaves that part out. With both at 0 only the camera and light remain, which
    // gives the base cost of a frame and its readback.
    if (sphereSegments > 0) {
        auto* look = Node::Create("Planet")->AddComponent<MeshRenderer>();
        look->mesh = MakeSphereMesh(35, sphereSegments, sphereSegments / 2);
        look->SetMaterial(Material::Lit(Color::FromRgb(0x3d86f0)));
    }
    if (particles > 0) {
        auto* ps = Node::Create("Sparks")->AddComponent<ParticleSystem>();
        ps->randomSeed = 3;
        ps->maxParticles = particles;
        // A very long lifetime, no speed and no steady rate keep the particle count fixed once the
        // single Emit below has run. The limit is set before that call so that it leaves room for
        // all of them.
        ps->startLifetime = 1000;
        ps->startSpeed = 0;
        ps->shapeRadius = 40;
        ps->rateOverTime = 0;
        ps->blend = BlendMode::Additive;
        ps->Emit(particles);
    }
}

void DrawFrames(benchmark::State& state) {
    Image image;
    for (auto _ : state) {
        RenderSystem::Render();
        RenderSystem::ReadPixels(image);  // waits for the drawing to finish
        Window::Swap();
    }
    state.counters["triangles"] = RenderSystem::LastFrame().triangles3D;
}

// Args: segments around the sphere (0: no sphere), particles.
void BM_MeshAndParticles(benchmark::State& state) {
    if (!OpenWindow()) {
        state.SkipWithError("no offscreen OpenGL");
        return;
    }
    BuildScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    DrawFrames(state);
    CloseWindow();
}
// 318 segments x 159 rings: 2 x 318 x 159 - 2 x 318 = 100,488 triangles.
BENCHMARK(BM_MeshAndParticles)->Args({318, 2000})->Args({318, 0})->Args({0, 2000})->Args({0, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// Stepping 2,000 particles (no drawing).
void BM_ParticleStep(benchmark::State& state) {
    World::Reset();
    Random::InitState(1);
    auto* ps = Node::Create("Sparks")->AddComponent<ParticleSystem>();
    ps->maxParticles = 2000;
    ps->startLifetime = {0.5f, 1.5f};
    ps->rateOverTime = 2000;
    ps->gravityModifier = 1;
    // One second of untimed steps. Lifetimes start at 0.5 seconds, so by the time the timing
    // begins particles are already dying and being replaced. At 2,000 a second and a mean life of
    // one second, the count tends towards the limit of 2,000.
    for (int i = 0; i < 90; ++i) ps->Simulate(1.0f / 90.0f);
    for (auto _ : state) ps->Simulate(1.0f / 90.0f);
    state.counters["particles"] = ps->ParticleCount();
    World::Reset();
}
BENCHMARK(BM_ParticleStep)->Unit(benchmark::kMicrosecond);

}  // namespace
