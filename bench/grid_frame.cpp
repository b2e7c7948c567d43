// A whole grid frame as the grid manager runs it after all per-frame hooks: the simulation step,
// the sprite upkeep, the colour copy into the texture's memory and the texture upload, on fixed
// scenes at the phone grid size of the default 540 x 1170 window (231 x 428 cells: the play area
// is the screen above a bottom margin of 364 of 2520 canvas units) and at 889 x 428 cells (the
// same play area in a 16:9 landscape window). A scene is a grid filled by a seeded generator;
// before every timed frame it is restored and one frame runs untimed, so the threads' caches hold
// what a running game's would. "paused" frames time the copy and the upload alone.
//
// The upload needs a GL context: the benchmark opens a small headless window (SDL's offscreen
// driver). When that fails the frames are timed without the upload and labelled so.
// Reports time_per_cell: the time of one frame divided by the number of cells.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gfx/camera.h"
#include "engine/gfx/quad_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/window.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "grid/grid_mgr.h"
#include "grid/grid_scene.h"
#include "grid/sim/xorshift.h"

using engine::Node;

namespace {

using ET = ElementType;

enum class Scene { Empty, Mixed, Pool };

const char* SceneName(Scene s) {
    switch (s) {
        case Scene::Empty: return "empty";
        case Scene::Mixed: return "mixed";
        case Scene::Pool: return "pool";
    }
    return "?";
}

struct Weighted {
    ET type;
    int weight;
};
const Weighted kMixture[] = {
    {ET::air, 40},  {ET::sand, 14},    {ET::water, 14}, {ET::wood, 6},      {ET::fire, 4},
    {ET::brick, 3}, {ET::diamond, 2},  {ET::lava, 3},   {ET::vapor, 3},     {ET::gunpowder, 2},
    {ET::acid, 2},  {ET::methane, 2},  {ET::soil, 3},   {ET::snow, 2},
};

ET Pick(Scene scene, int x, int y, int height, XorShift32& r) {
    switch (scene) {
        case Scene::Empty: return ET::air;
        case Scene::Mixed: {
            int total = 0;
            for (const auto& w : kMixture) total += w.weight;
            int k = r.NextInt(0, total);
            for (const auto& w : kMixture) {
                if (k < w.weight) return w.type;
                k -= w.weight;
            }
            return ET::air;
        }
        case Scene::Pool: {
            // A brick floor, sand on the bottom of a water pool, falling sand and vapour above.
            if (y < 4) return ET::brick;
            if (y < height / 8) return ET::sand;
            if (y < height / 3) return ET::water;
            if (y > height * 2 / 3 && r.NextInt(0, 100) < 12) return ET::sand;
            if (y > height / 3 && r.NextInt(0, 100) < 3) return ET::vapor;
            (void)x;
            return ET::air;
        }
    }
    return ET::air;
}

bool OpenGl() {
    static const bool open = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::WindowOptions options;
        options.width = 64;
        options.height = 64;
        options.headless = true;
        return engine::Window::Open(options);
    }();
    return open;
}

// A grid manager on a boundary of exactly `width` x `height` cells, filled with the scene.
class FrameGrid {
public:
    FrameGrid(int width, int height, Scene scene) {
        engine::World::Reset();
        engine::Time::Reset();
        engine::Random::InitState(20240611u);
        RegisterGridContent();  // the sprite templates the manager loads
        // One screen pixel is one world unit, so the boundary is placed in world units directly.
        const float sw = static_cast<float>(engine::Screen::width());
        const float sh = static_cast<float>(engine::Screen::height());
        Node* cam = Node::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->SetPosition({0, 0, -10});
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = sh / 2;
        const float w = width / 50.0f, h = height / 50.0f, cx = sw / 2, cy = sh / 2;
        Node* boundary = Node::Create("Boundary");
        const glm::vec3 at[5] = {{cx, cy, 0}, {cx - w / 2, cy, 0}, {cx + w / 2, cy, 0}, {cx, cy + h / 2, 0}, {cx, cy - h / 2, 0}};
        for (const glm::vec3& p : at) Node::Create("edge", boundary)->SetPosition(p);
        Node* quad = Node::Create("GridQuad");
        auto* renderer = quad->AddComponent<engine::QuadRenderer>();
        Node::Create("Cell00", quad);
        Node* root = Node::Create("GridMgr");
        root->SetActive(false);
        grid = root->AddComponent<GridMgr>();
        grid->targetRender = renderer;
        grid->trContainBonndary = boundary;
        root->SetActive(true);
        grid->OnStart();  // InitMatrix, as before the first frame
        XorShift32 r = XorShift32::FromSeed(7u);
        for (int y = 0; y < grid->grid_height; ++y)
            for (int x = 0; x < grid->grid_width; ++x) grid->ChangeTileElement(x, y, Pick(scene, x, y, height, r));
        pristine = grid->cells;
    }
    ~FrameGrid() { engine::World::Reset(); }

    GridMgr* grid = nullptr;
    GridCells pristine;
};

void BM_GridFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const Scene scene = static_cast<Scene>(state.range(2));
    const bool paused = state.range(3) != 0;
    const bool gl = OpenGl();
    FrameGrid frame(width, height, scene);
    GridMgr& grid = *frame.grid;
    if (grid.grid_width != width || grid.grid_height != height) {
        state.SkipWithError("the grid did not take the benchmark's size");
        return;
    }
    grid._isPause = paused;
    const auto runFrame = [&] {
        grid.OnLateUpdate();
        if (gl) {
            grid.mainTexture2D->GlId();  // the upload
            glFinish();
        }
    };
    for (auto _ : state) {
        state.PauseTiming();
        grid.cells = frame.pristine;  // same size: copies in place, no allocation
        runFrame();                   // the frame before, as in a running game
        state.ResumeTiming();
        runFrame();
    }
    const double cells = static_cast<double>(width) * height;
    state.counters["time_per_cell"] =
        benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(std::string(SceneName(scene)) + (paused ? " paused" : "") + (gl ? "" : " (no GL: without the upload)"));
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (auto [w, h] : {std::pair{231, 428}, {889, 428}}) {
        for (int scene : {0, 1, 2}) b->Args({w, h, scene, 0});
        b->Args({w, h, 1, 1});
    }
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_GridFrame)->Apply(Sizes);

}  // namespace
