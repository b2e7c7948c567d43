// The planet mode's generation and carving, on the game's own planet manager and scene part
// (96 cells a side, meshes and collision trees built on the jobs as in the game).
// - BM_GeneratePlanet/<index>: SwitchPlanet (clear, spheres, refresh; the ringed planet's rings)
//   and then its detail step at once (shapes by rays, bands, scatter, refresh). Counter: the
//   planet's triangles after the detail step.
// - BM_DestroyAtSurface/<radius>/<threads>: DestroyAtPos with refresh at Earth's surface; the
//   cells are put back, untimed, after each crater. threads 1 is one worker; 0 is every core.
// - BM_FullRefresh/<threads>: every chunk of the 96^3 terrain changed (Earth's spheres filled
//   again after a clear) and refreshed.

#include <benchmark/benchmark.h>

#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx/camera.h"
#include "engine/jobs/jobs.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/scene/world.h"
#include "engine/voxel/scene/voxel_terrain_component.h"
#include "planet/orbisk_mgr.h"
#include "planet/planet_scene.h"
#include "shell/game_config.h"

namespace {

class Workers {
public:
    explicit Workers(int n) { engine::Jobs::SetWorkerCount(n); }
    ~Workers() { engine::Jobs::SetWorkerCount(0); }
};

// The mode's scene part in a fresh world, around a camera of its own.
OrbiskMgr* MakePlanetScene() {
    engine::World::Reset();
    LayermaskMgr::DefineGameLayers();
    engine::Random::InitState(1234);
    engine::Node* cameraNode = engine::Node::Create("Main Camera");
    return BuildPlanetScene(cameraNode->AddComponent<engine::Camera>());
}

void BM_GeneratePlanet(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    OrbiskMgr* mgr = MakePlanetScene();
    for (auto _ : state) {
        mgr->SwitchPlanet(index);
        mgr->RunDetailStep(index);
    }
    state.counters["triangles"] = static_cast<double>(mgr->voxelPlanet->terrain.TriangleCount());
    engine::World::Reset();
}
BENCHMARK(BM_GeneratePlanet)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DestroyAtSurface(benchmark::State& state) {
    const auto radius = static_cast<float>(state.range(0));
    Workers workers(static_cast<int>(state.range(1)));
    OrbiskMgr* mgr = MakePlanetScene();
    mgr->SwitchPlanet(0);
    mgr->RunDetailStep(0);
    engine::VoxelTerrain& terrain = mgr->voxelPlanet->terrain;
    // A point just inside the ocean at the pole that faces the camera at entry.
    const glm::vec3 at{0.5f, 0.5f, -34.5f};
    const int reach = static_cast<int>(radius) + 2;
    const glm::ivec3 from = glm::ivec3(0, 0, -35) - reach, to = glm::ivec3(0, 0, -35) + reach;
    std::vector<int> saved;
    for (int z = from.z; z <= to.z; ++z)
        for (int y = from.y; y <= to.y; ++y)
            for (int x = from.x; x <= to.x; ++x) saved.push_back(terrain.GetCell(x, y, z));
    for (auto _ : state) {
        mgr->DestroyAtPos(at, radius, true);
        state.PauseTiming();
        std::size_t i = 0;
        for (int z = from.z; z <= to.z; ++z)
            for (int y = from.y; y <= to.y; ++y)
                for (int x = from.x; x <= to.x; ++x) terrain.SetCell(x, y, z, saved[i++]);
        mgr->voxelPlanet->Refresh();
        state.ResumeTiming();
    }
    engine::World::Reset();
}
BENCHMARK(BM_DestroyAtSurface)
    ->ArgsProduct({{3, 6, 10}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FullRefresh(benchmark::State& state) {
    Workers workers(static_cast<int>(state.range(0)));
    OrbiskMgr* mgr = MakePlanetScene();
    mgr->SwitchPlanet(0);
    mgr->RunDetailStep(0);
    engine::VoxelTerrain& terrain = mgr->voxelPlanet->terrain;
    int rebuilt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        terrain.Clear();
        for (glm::ivec2 layer : {glm::ivec2{35, 5}, {34, 4}, {31, 3}, {25, 2}, {19, 1}, {10, 0}})
            terrain.FillSphere({0, 0, 0}, layer.x, layer.y);
        // Every chunk of the box, not only the planet's, is taken through the refresh.
        for (int c = 0; c < terrain.ChunkCount(); ++c) {
            const engine::VoxelBox cells = terrain.ChunkCells(c);
            const int id = terrain.GetCell(cells.min);
            terrain.SetCell(cells.min, id == -1 ? 16 : -1);
            terrain.SetCell(cells.min, id);
        }
        rebuilt = terrain.ChangedChunkCount();
        state.ResumeTiming();
        mgr->voxelPlanet->Refresh();
    }
    state.counters["chunks"] = rebuilt;
    state.counters["triangles"] = static_cast<double>(terrain.TriangleCount());
    engine::World::Reset();
}
BENCHMARK(BM_FullRefresh)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
