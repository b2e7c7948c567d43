// One life-box frame with the box full: 750 matter dots (water, gunpowder, acid, toxin and a
// stone shelf) and 100 sparks in the phone-sized box of the default 540 x 1170 window, as the
// frame loop runs it: the physics steps the frame owes (50 Hz), the per-frame hooks and routines,
// and the drawing of the whole scene (offscreen, finished with glFinish). The dots are dropped in
// rows and left to settle for a while, untimed, then one second of frames is timed; sparks live
// under a second, so the ones that burnt out are put back, untimed, before each frame.
//
// Software GL (llvmpipe) shares the machine's cores: drawMs swings with the load.
//
// A frame must stay within 11.1 ms for 90 frames a second.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/data/resources.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/window.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "lifebox/dot_templates.h"
#include "lifebox/lifebox_scene.h"
#include "lifebox/mirel_dust_mgr.h"
#include "shell/prefabs_mgr.h"
#include "shell/simple_pool.h"

using engine::Node;
using K = DotElementType;

namespace {

constexpr int kMatterDots = 750;
constexpr int kSparks = 100;

bool OpenGl() {
    static const bool open = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::WindowOptions options;
        options.headless = true;  // 540 x 1170
        return engine::Window::Open(options) && engine::RenderSystem::Init();
    }();
    return open;
}

const engine::Prefab* TemplateOf(K kind) {
    static const PrefabsMgr catalogue(nullptr);
    return engine::Resources::Load(catalogue.dictElementPrefab.at(kind).resoucePath);
}

double physicsSeconds = 0, drawSeconds = 0;

void Frame(bool draw) {
    using Clock = std::chrono::steady_clock;
    engine::Time::Advance(1.0f / 90.0f);
    auto& w = engine::World::Get();
    w.RunStarts();
    const auto t0 = Clock::now();
    const int steps = w.PhysicsStepsFor(engine::Time::deltaTime());
    for (int i = 0; i < steps; ++i) w.RunPhysicsStep();
    const auto t1 = Clock::now();
    w.RunUpdate();
    w.RunLateUpdate();
    const auto t2 = Clock::now();
    if (draw) {
        engine::RenderSystem::Render();
        glFinish();
    }
    const auto t3 = Clock::now();
    physicsSeconds += std::chrono::duration<double>(t1 - t0).count();
    drawSeconds += std::chrono::duration<double>(t3 - t2).count();
    w.RunEndOfFrame();
}

class FullBox {
public:
    explicit FullBox(bool shelf) {
        engine::World::Reset();
        engine::Time::Reset();
        SimplePool::Reset();
        engine::Random::InitState(20240611u);
        RegisterMatterDotTemplates();
        Node* cam = Node::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->SetPosition({0, 0, -10});
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = LifeBoxLayout::kCameraHalfHeight;
        camera->backgroundColor = engine::Color::FromHex("#14161c");
        const float widthWorld = 2.0f * LifeBoxLayout::kCameraHalfHeight * engine::Screen::width() / engine::Screen::height();
        mgr = BuildLifeboxScene(widthWorld);
        mgr->EnterGamelay();

        const glm::vec2 lo = mgr->minBoundGrid, hi = mgr->maxBoundGrid;
        // A stone shelf across the left half, a third of the way up.
        int placed = 0;
        const float shelfY = lo.y + (hi.y - lo.y) / 3;
        for (float x = lo.x + 0.05f; shelf && x < 0.0f && placed < 40; x += 0.1f, ++placed) Put(K::Stone, {x, shelfY});
        // The rest in rows from the top: water, gunpowder, acid and toxin in bands.
        const int perRow = static_cast<int>((hi.x - lo.x - 0.1f) / 0.11f);
        for (int i = 0; placed < kMatterDots; ++i, ++placed) {
            const int row = i / perRow, column = i % perRow;
            const K kind = placed < 440 ? K::Water : placed < 600 ? K::GunPowder : placed < 690 ? K::Acid : K::Toxic;
            Put(kind, {lo.x + 0.08f + column * 0.11f + (row % 2) * 0.03f, hi.y - 0.1f - row * 0.11f});
        }
        TopUpSparks();
    }
    ~FullBox() {
        engine::World::Reset();
        SimplePool::Reset();
    }

    Node* Put(K kind, glm::vec2 at) {
        Node* n = SimplePool::Spawn(TemplateOf(kind), {at, 0.0f}, glm::quat(1, 0, 0, 0));
        if (n) n->SetParent(mgr->node);
        return n;
    }
    // Sparks fly from bursts in the upper middle of the box, in every direction.
    void TopUpSparks() {
        const glm::vec2 centre = (mgr->minBoundGrid + mgr->maxBoundGrid) * 0.5f + glm::vec2(0.0f, 1.5f);
        for (int k = mgr->cnt_spark_element; k < kSparks; ++k) {
            const float degrees = 360.0f * static_cast<float>(k % 20) / 20.0f;
            SimplePool::Spawn(TemplateOf(K::Spark), {centre + engine::Random::InsideUnitCircle() * 0.5f, 0.0f},
                              glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
        }
    }

    MirelDustMgr* mgr = nullptr;
};

constexpr int kTimedFrames = 90;  // one second of play

void BM_LifeBoxFrame(benchmark::State& state) {
    const bool gl = OpenGl() && state.range(1) != 0;
    double physics = 0, draw = 0;
    int drawCalls = 0, dots = 0, sparks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FullBox box(state.range(3) != 0);
        engine::Physics2D::SetContinuousPhysics(state.range(2) != 0);
        for (int i = 0; i < state.range(0) * 90; ++i) {
            box.TopUpSparks();
            Frame(false);
        }
        physicsSeconds = drawSeconds = 0;
        state.ResumeTiming();
        for (int i = 0; i < kTimedFrames; ++i) {
            state.PauseTiming();
            box.TopUpSparks();
            state.ResumeTiming();
            Frame(gl);
        }
        state.PauseTiming();
        physics += physicsSeconds;
        draw += drawSeconds;
        drawCalls = engine::RenderSystem::LastFrame().drawCalls;
        dots = box.mgr->cnt_dot_element;
        sparks = box.mgr->cnt_spark_element;
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations()) * kTimedFrames;
    state.counters["secondsPerFrame"] =
        benchmark::Counter(kTimedFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["physicsMs"] = 1000.0 * physics / frames;
    state.counters["drawMs"] = 1000.0 * draw / frames;
    state.counters["drawCalls"] = drawCalls;
    state.counters["matterDots"] = dots;
    state.counters["sparks"] = sparks;
    state.SetLabel(gl ? "physics and drawing" : "no GL: physics alone");
}
// Arguments: seconds of settling before one timed second (1: still piling up; 10: settled);
// drawing (1) or physics and hooks alone (0); continuous physics on (1, the game's) or off (0);
// the stone shelf (1) or none (0: without a still shape thin enough to be crossed in a step,
// the world does not sweep).
// secondsPerFrame is the figure; physicsMs (the physics steps) and drawMs (the drawing) are its parts.
BENCHMARK(BM_LifeBoxFrame)
    ->Args({1, 1, 1, 1})
    ->Args({10, 1, 1, 1})
    ->Args({1, 0, 1, 1})
    ->Args({10, 0, 1, 1})
    ->Args({1, 0, 0, 1})
    ->Args({10, 0, 0, 1})
    ->Args({1, 1, 1, 0})
    ->Args({1, 0, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
