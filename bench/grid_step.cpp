// One simulation step of the falling-sand grid on fixed scenes, at the phone grid size of the
// default window (231 x 428 cells: the play area of a 540 x 1170 window at 50 cells a world
// unit) and at 889 x 428 cells. A scene is one of the sample scenes (grid/sim/sample_scenes.h:
// empty, sand, pool, blocks, mixed, life) settled by 60 steps; every iteration steps the same settled scene (it is
// restored, untimed, before each step).
// The pristine scene is copied back before each step, so the step starts with the grid in cache
// as far as the cache holds it, as in the game where the colour copy has just read every cell.
// Reports ns_per_cell: the time of one step divided by the number of cells, and ns_per_occupied:
// divided by the cells that are not air.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "grid/sim/apply_color_job.h"
#include "grid/sim/base_element.h"
#include "grid/sim/sample_scenes.h"
#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"
#include "grid/sim/tranformation_tile_job.h"
#include "grid/sim/xorshift.h"
#include "grid/sim/band_step.h"
#include "tests/grid/reference_step/tranformation_tile_job.h"

namespace {

constexpr int kWarmUpSteps = 60;

// The cells of a sample scene, its permutation, and the job wired over them as the grid manager
// wires it (the game's step, or the reference step kept with the tests).
template <class Job>
class SceneGridOf {
public:
    SceneGridOf(int width, int height, SampleScene scene)
        : width_(width), height_(height), tiles_(MakeSampleScene(scene, width, height)),
          shuffle_(MakeSampleShuffle(width * height)) {
        if constexpr (kPlanes) {
            cells_.Assign(width, height);
            cells_.SetRecords(tiles_);
            job.Attach(cells_);
        } else {
            job.arrayTiles = tiles_.data();
        }
        job.nearbyIndexs = kNearbyIndexsGravityDown.data();
        job.indexAroundTiles = kIndexAroundTiles.data();
        job.width = width;
        job.height = height;
        job.indexObjectScreenLayeer = flags_.data();
        job.posXobjects = posX_.data();
        job.posYobjects = posY_.data();
        job.shuffleIndexs = shuffle_.data();
        for (auto* p : {&job.Color32Air, &job.Color32Water, &job.Color32Fire, &job.Color32Vapor,
                           &job.Color32Diamond, &job.Color32Wood, &job.Color32Ash, &job.Color32Brick,
                           &job.Color32Acid, &job.Color32Sand, &job.Color32Ice, &job.Color32Snow,
                           &job.Color32Spark, &job.Color32Soil, &job.Color32Grass, &job.Color32Flower,
                           &job.Color32Lava, &job.Color32Thunder, &job.Color32Gunpowder, &job.Color32Petrol,
                           &job.Color32Methane, &job.Color32FireworkPowder, &job.Color32Firework,
                           &job.Color32Neon, &job.Color32Liana, &job.Color32NaOH, &job.Color32Lotus,
                           &job.Color32LotusLeaf, &job.Color32SproutLotus, &job.Color32Nitrogen,
                           &job.Color32Glass, &job.Color32MeltingGlass, &job.Color32Flame}) {
            p->colors = colors_.data();
            p->count = static_cast<int>(colors_.size());
        }

        // Settle the scene for a few steps, so that its counters are spread over their cycles as
        // in a running game rather than all at their starting values.
        for (int frame = 1; frame <= kWarmUpSteps; ++frame) {
            job.rdNumber = frame * 7919 % 99999 + 1;
            job.Execute();
        }
        if constexpr (kPlanes) {
            pristineCells_ = cells_;
            occupied_ = CountOccupied(cells_.Records());
        } else {
            pristine_ = tiles_;
            occupied_ = CountOccupied(tiles_);
        }
    }
    SceneGridOf(const SceneGridOf&) = delete;
    SceneGridOf& operator=(const SceneGridOf&) = delete;

    // Same sizes: the copies reuse the arrays the job points at.
    void Restore() {
        if constexpr (kPlanes)
            cells_ = pristineCells_;
        else
            tiles_ = pristine_;
    }
    int Cells() const { return width_ * height_; }
    // The cells that are not air in the settled scene.
    int Occupied() const { return occupied_; }
    GridCells& Planes() { return cells_; }

    Job job;

private:
    int width_, height_;
    // The game's step works on planes, the reference step on one record array.
    static constexpr bool kPlanes = std::is_same_v<Job, TranformationTileJob>;
    std::vector<BaseElement> tiles_, pristine_;
    GridCells cells_, pristineCells_;
    std::vector<int> shuffle_;
    int occupied_ = 0;
    std::array<bool, TranformationTileJob::kSpriteSlotCount> flags_{};
    std::array<int, TranformationTileJob::kSpriteSlotCount> posX_{}, posY_{};
    std::array<RGBA32, 4> colors_{RGBA32{200, 180, 90, 255}, RGBA32{40, 90, 200, 255}, RGBA32{230, 80, 20, 255},
                                  RGBA32{120, 120, 120, 255}};
};

using SceneGrid = SceneGridOf<TranformationTileJob>;

// Times `body` alone in every iteration (after `prepare`, untimed), as the iteration's time,
// and reports ns_per_cell: the mean time of one run of `body` divided by the number of cells, and
// ns_per_occupied: divided by the cells that are not air (when `occupied` is given).
template <class Prepare, class Body>
void TimeEachIteration(benchmark::State& state, int cells, Prepare&& prepare, Body&& body, int occupied = 0) {
    double totalSeconds = 0.0;
    for (auto _ : state) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        body();
        benchmark::ClobberMemory();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ns_per_cell"] = runs > 0 ? totalSeconds * 1e9 / (runs * cells) : 0.0;
    state.counters["cells"] = cells;
    if (occupied > 0) state.counters["ns_per_occupied"] = runs > 0 ? totalSeconds * 1e9 / (runs * occupied) : 0.0;
}

// The shared movement primitives by state of matter, without the elements' timers.
void MovingRule(Visit& v) {
    switch (v.cell.substanceState) {
        case SubstanceState::Gas:
            if (!v.GasRise(GasRiseTest::IntoAir)) v.Drift();
            return;
        case SubstanceState::Liquid:
            if (v.Fall() || v.DiagonalSlideWithSideStep()) return;
            v.RowScan(RowScanOptions{true, true, nullptr});
            return;
        case SubstanceState::Powder:
            if (!v.Fall()) v.DiagonalSlide();
            return;
        default: return;
    }
}

void EmptyRule(Visit&) {}

// The game's step and the reference step in turn on twin copies of one scene, each iteration
// timing one step of each with the same frame number, so both see the same load of the machine:
// the iteration time is the game's step; reference_ms and speedup (reference / game, medians of
// the iterations) compare them.
void BM_StepVersusReference(benchmark::State& state) {
    const auto scene = static_cast<SampleScene>(state.range(2));
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    SceneGrid game(width, height, scene);
    SceneGridOf<reference_step::TranformationTileJob> reference(width, height, scene);
    std::vector<double> gameMs, referenceMs;
    int rd = 1;
    const auto time = [](auto&& body) {
        const auto start = std::chrono::steady_clock::now();
        body();
        benchmark::ClobberMemory();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        game.Restore();
        reference.Restore();
        game.job.rdNumber = reference.job.rdNumber = rd;
        rd = rd % 99999 + 1;
        const double g = time([&] { game.job.Execute(); });
        const double r = time([&] { reference.job.Execute(); });
        state.SetIterationTime(g / 1000.0);
        gameMs.push_back(g);
        referenceMs.push_back(r);
    }
    const auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double g = median(gameMs), r = median(referenceMs);
    state.counters["game_ms"] = g;
    state.counters["reference_ms"] = r;
    state.counters["speedup"] = g > 0 ? r / g : 0.0;
    state.counters["ns_per_occupied"] = game.Occupied() > 0 ? g * 1e6 / game.Occupied() : 0.0;
    state.SetLabel(SampleSceneName(scene));
}

// The game's table with every rule replaced: the frame alone (order, dispatch, copy, write-back).
ElementRuleTable ReplacedRules(ElementRule replacement) {
    ElementRuleTable table = ElementRules();
    for (ElementRule& rule : table)
        if (rule != nullptr) rule = replacement;
    return table;
}

// One step of the scene named by the arguments (width, height, scene) by `Job` (the game's step
// or the reference step), with the game's rules or with `rules` in their place.
template <class Job = TranformationTileJob>
void TimeStep(benchmark::State& state, const ElementRuleTable* rules) {
    const auto scene = static_cast<SampleScene>(state.range(2));
    SceneGridOf<Job> grid(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), scene);
    int rd = 1;
    TimeEachIteration(
        state, grid.Cells(),
        [&] {
            grid.Restore();
            grid.job.rdNumber = rd;
            rd = rd % 99999 + 1;
        },
        [&] {
            if constexpr (std::is_same_v<Job, TranformationTileJob>) {
                if (rules != nullptr) {
                    grid.job.Execute(*rules);
                    return;
                }
            }
            grid.job.Execute();
        },
        grid.Occupied());
    state.SetLabel(SampleSceneName(scene));
}

// The step with the game's rules.
void BM_Step(benchmark::State& state) { TimeStep(state, nullptr); }

// The game's step on bands of rows over `threads` threads (the caller counted; 1: in order).
// Each timed step follows an untimed one from the restored scene, so every band's cells are in
// its thread's cache as in a running game.
void BM_StepBands(benchmark::State& state) {
    BandStep bands(static_cast<int>(state.range(3)));
    bands.KeepToBandsForTests();
    const auto scene = static_cast<SampleScene>(state.range(2));
    SceneGrid grid(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), scene);
    grid.job.bands = &bands;
    grid.job.shuffleVersion = 1;  // the scene's order never changes
    int rd = 1;
    const auto nextFrame = [&] {
        grid.job.rdNumber = rd;
        rd = rd % 99999 + 1;
    };
    TimeEachIteration(
        state, grid.Cells(),
        [&] {
            grid.Restore();
            nextFrame();
            grid.job.Execute();
            nextFrame();
        },
        [&] { grid.job.Execute(); }, grid.Occupied());
    state.SetLabel(SampleSceneName(scene));
}

// The reference step (the step as first written) on the same scenes, for comparison.
void BM_ReferenceStep(benchmark::State& state) { TimeStep<reference_step::TranformationTileJob>(state, nullptr); }

// The frame alone: every rule an empty visit.
void BM_StepFrameOnly(benchmark::State& state) {
    const ElementRuleTable rules = ReplacedRules(EmptyRule);
    TimeStep(state, &rules);
}

// Every element moving by the shared primitives alone (fall, slides, row scan, gas rise, drift).
void BM_StepMovingPrimitives(benchmark::State& state) {
    const ElementRuleTable rules = ReplacedRules(MovingRule);
    TimeStep(state, &rules);
}

// The colour copy over the whole grid, in one pass on one thread as the grid manager runs it.
void BM_ColorCopy(benchmark::State& state) {
    SceneGrid grid(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), SampleScene::Mixed);
    std::vector<RGBA32> pixels(static_cast<std::size_t>(grid.Cells()));
    const ApplyColor32TileJob copy{pixels.data(), grid.Planes().Cold(), grid.Cells()};
    TimeEachIteration(
        state, grid.Cells(), [] {},
        [&] {
            copy.Execute();
            benchmark::DoNotOptimize(pixels.data());
        });
}

void SceneArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "scene"});
    for (auto [w, h] : {std::pair{231, 428}, std::pair{889, 428}})
        for (SampleScene s : kSampleScenes) b->Args({w, h, static_cast<int>(s)});
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}

void BandArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "scene", "threads"});
    for (auto [w, h] : {std::pair{231, 428}, std::pair{889, 428}})
        for (SampleScene s : kSampleScenes)
            for (int threads : {1, 2, 4, 8, 15}) b->Args({w, h, static_cast<int>(s), threads});
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}

}  // namespace

BENCHMARK(BM_Step)->Apply(SceneArgs);
BENCHMARK(BM_StepBands)->Apply(BandArgs);
BENCHMARK(BM_ReferenceStep)->Apply(SceneArgs);
BENCHMARK(BM_StepVersusReference)->Apply(SceneArgs);
BENCHMARK(BM_StepFrameOnly)->Apply(SceneArgs);
BENCHMARK(BM_StepMovingPrimitives)->Apply(SceneArgs);
BENCHMARK(BM_ColorCopy)
    ->ArgNames({"w", "h"})
    ->Args({231, 428})
    ->Args({889, 428})
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
