// The voxel terrain of a planet: 96 cells a side (-48 to 47), a ball of radius 35 at the centre.
// - BM_VoxelBallFromScratch: fill the ball and mesh every chunk (the first refresh of a planet).
// - BM_VoxelCarve/<radius>/<threads>: a crater of that radius carved at the surface (a sphere of
//   empty cells) and the refresh that remeshes the chunks it changed. The planet is restored,
//   untimed, before each carve. threads 1 is one worker; 0 is every core.
// - BM_VoxelSceneCarve/<radius>/<threads>: the same crater on the terrain in a scene, whose
//   refresh also gives the rebuilt chunks their render meshes and collision trees (as a weapon's
//   crater costs in the game).
// Counters: the ball's triangles; chunks rebuilt by a timed refresh (on average over the carves).

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include "engine/jobs/jobs.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/voxel/scene/voxel_terrain_component.h"
#include "engine/voxel/voxel_terrain.h"

namespace {

using engine::VoxelTerrain;

constexpr int kPlanetRadius = 35;

void Configure(VoxelTerrain& t) {
    t.SetBlockKinds({{engine::Color::FromRgb(0xd8492b), 0},
                     {engine::Color::FromRgb(0x8a5a3c), 0},
                     {engine::Color::FromRgb(0x2f6fd6), 0}});
}

// Layers as a planet has them: a core, a mantle and a crust.
void FillPlanet(VoxelTerrain& t) {
    t.FillSphere({0, 0, 0}, kPlanetRadius, 2);
    t.FillSphere({0, 0, 0}, 30, 1);
    t.FillSphere({0, 0, 0}, 15, 0);
}

class Workers {
public:
    explicit Workers(int n) { engine::Jobs::SetWorkerCount(n); }
    ~Workers() { engine::Jobs::SetWorkerCount(0); }
};

void BM_VoxelBallFromScratch(benchmark::State& state) {
    Workers workers(static_cast<int>(state.range(0)));
    std::int64_t triangles = 0;
    int rebuilt = 0;
    for (auto _ : state) {
        VoxelTerrain t({-48, -48, -48}, {47, 47, 47});
        Configure(t);
        FillPlanet(t);
        rebuilt = static_cast<int>(t.Refresh().size());
        triangles = t.TriangleCount();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["chunks"] = rebuilt;
}
BENCHMARK(BM_VoxelBallFromScratch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Craters on the top and on a diagonal of the surface, taken in turn.
const glm::ivec3 kSites[2] = {{0, kPlanetRadius, 0}, glm::ivec3(glm::vec3(kPlanetRadius) / 1.7320508f)};

// Carves a crater into `t` for each iteration, restoring the ball untimed before it;
// `refresh` remeshes and returns how many chunks it rebuilt.
template <class Refresh>
void Carve(benchmark::State& state, VoxelTerrain& t, Refresh refresh) {
    const int radius = static_cast<int>(state.range(0));
    int site = 0;
    double rebuilt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillPlanet(t);
        refresh();
        state.ResumeTiming();
        t.FillSphere(kSites[site], radius, VoxelTerrain::kEmpty);
        rebuilt += refresh();
        site = 1 - site;
    }
    state.counters["chunks"] = benchmark::Counter(rebuilt, benchmark::Counter::kAvgIterations);
}

void BM_VoxelCarve(benchmark::State& state) {
    Workers workers(static_cast<int>(state.range(1)));
    VoxelTerrain t({-48, -48, -48}, {47, 47, 47});
    Configure(t);
    Carve(state, t, [&] { return static_cast<double>(t.Refresh().size()); });
}
BENCHMARK(BM_VoxelCarve)
    ->ArgNames({"radius", "threads"})
    ->ArgsProduct({{3, 6, 10}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_VoxelSceneCarve(benchmark::State& state) {
    Workers workers(static_cast<int>(state.range(1)));
    auto* planet = engine::Node::Create("Planet")->AddComponent<engine::VoxelTerrainComponent>();
    planet->terrain.Setup({-48, -48, -48}, {47, 47, 47});
    Configure(planet->terrain);
    planet->SetColliderLayer(6);
    Carve(state, planet->terrain, [&] {
        const int before = planet->terrain.ChangedChunkCount();
        planet->Refresh();
        return static_cast<double>(before);
    });
    engine::World::Reset();
}
BENCHMARK(BM_VoxelSceneCarve)
    ->ArgNames({"radius", "threads"})
    ->ArgsProduct({{3, 6, 10}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
