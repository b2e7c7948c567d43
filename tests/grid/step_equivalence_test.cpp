// The game's simulation step against the reference step kept in tests/grid/reference_step: long
// seeded runs of every sample scene and a soak with every element, compared after every step,
// record by record and field by field, with the sprite slots and the colours the texture gets.
// Under the sanitizers the runs are shorter.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "grid/sim/apply_color_job.h"
#include "grid/sim/band_step.h"
#include "grid/sim/element_rules.h"
#include "grid/sim/base_element.h"
#include "grid/sim/grid_cells.h"
#include "grid/sim/sample_scenes.h"
#include "grid/sim/tranformation_tile_job.h"
#include "grid/sim/xorshift.h"
#include "tests/grid/reference_step/tranformation_tile_job.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kStepScale = 10;  // the sanitizer build runs a tenth of the steps
#else
constexpr int kStepScale = 1;
#endif

constexpr int kSlots = TranformationTileJob::kSpriteSlotCount;
constexpr int kPaletteSize = 64;
constexpr int kPalettes = 33;

// What one step reads and writes besides the palettes: the cells and the sprite slots. The game's
// step works on planes: its records are scattered into them before each step and gathered after.
struct StepState {
    std::vector<BaseElement> tiles;
    std::array<bool, kSlots> alive{};
    std::array<int, kSlots> posX{}, posY{};
};

// Every palette field of a step job in declaration order (both jobs declare the same fields).
template <class Job>
auto Palettes(Job& job) {
    return std::array{&job.Color32Air,         &job.Color32Water,     &job.Color32Fire,
                      &job.Color32Vapor,       &job.Color32Diamond,   &job.Color32Wood,
                      &job.Color32Ash,         &job.Color32Brick,     &job.Color32Acid,
                      &job.Color32Sand,        &job.Color32Ice,       &job.Color32Snow,
                      &job.Color32Spark,       &job.Color32Soil,      &job.Color32Grass,
                      &job.Color32Flower,      &job.Color32Lava,      &job.Color32Thunder,
                      &job.Color32Gunpowder,   &job.Color32Petrol,    &job.Color32Methane,
                      &job.Color32FireworkPowder, &job.Color32Firework, &job.Color32Neon,
                      &job.Color32Liana,       &job.Color32NaOH,      &job.Color32Lotus,
                      &job.Color32LotusLeaf,   &job.Color32SproutLotus, &job.Color32Nitrogen,
                      &job.Color32Glass,       &job.Color32MeltingGlass, &job.Color32Flame};
}

// Both steps over their own copy of the same grid, with the same permutation and palettes.
class TwinGrids {
public:
    TwinGrids(int width, int height, std::vector<BaseElement> cells)
        : width_(width), height_(height), shuffle_(MakeSampleShuffle(width * height)) {
        fast_.tiles = cells;
        reference_.tiles = std::move(cells);
        // Entry k of palette p has red k and green p, so a wrong palette or entry shows.
        for (int p = 0; p < kPalettes; ++p)
            for (int k = 0; k < kPaletteSize; ++k)
                colors_[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)] =
                    RGBA32{static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(p), 7, 255};
        Wire(fastJob_, fast_);
        Wire(referenceJob_, reference_);
        pixels_.resize(fast_.tiles.size());
        stepPixels_.resize(fast_.tiles.size());
        fastCells_.Assign(width, height);
        fastJob_.Attach(fastCells_);
        fastJob_.pixelsAfterStep = stepPixels_.data();
    }

    StepState& Fast() { return fast_; }
    // The game's step runs on these threads from now on (nullptr: on the caller alone).
    void UseBands(BandStep* bands) { fastJob_.bands = bands; }
    // Tells the game's step the order's version (it then checks the order once).
    void SetOrderVersion(std::uint64_t version) { fastJob_.shuffleVersion = version; }
    // Writes entry i of the order both steps share (a damaged order).
    void SetOrderEntry(int i, int value) { shuffle_[static_cast<std::size_t>(i)] = value; }
    // Points the game's step at another gravity table.
    void UseNearby(const glm::ivec2* nearby) { fastJob_.nearbyIndexs = nearby; }
    // Points both steps at another gravity table.
    void UseGravity(const glm::ivec2* nearby) {
        fastJob_.nearbyIndexs = nearby;
        referenceJob_.nearbyIndexs = nearby;
    }
    StepState& Reference() { return reference_; }

    // One step of each with the same frame number.
    void Step(int rdNumber) {
        fastJob_.rdNumber = rdNumber;
        referenceJob_.rdNumber = rdNumber;
        fastCells_.SetRecords(fast_.tiles);
        // A colour no cell has: a pixel the step leaves out shows.
        std::fill(stepPixels_.begin(), stepPixels_.end(), kUnwritten);
        fastJob_.Execute();
        if (fastJob_.pixelsWritten) ++pixelSteps_;
        fast_.tiles = fastCells_.Records();
        referenceJob_.Execute();
    }
    // How many steps wrote the pixels themselves (those on the bands).
    int PixelSteps() const { return pixelSteps_; }
    // Whether the game's step is given pixels to write (it is from the start).
    void GivePixels(bool give) { fastJob_.pixelsAfterStep = give ? stepPixels_.data() : nullptr; }

    // Empty when the two grids, their sprite slots and the fast grid's texture colours agree;
    // otherwise the first differences.
    std::string Differences() {
        std::ostringstream out;
        int reported = 0;
        const auto note = [&](int index, const char* field, long long fast, long long reference) {
            if (reported++ < 6)
                out << "cell " << index << " (" << index % width_ << ", " << index / width_ << ") " << field
                    << ": " << fast << " vs reference " << reference << "; ";
        };
        for (std::size_t i = 0; i < fast_.tiles.size(); ++i) {
            const BaseElement& a = fast_.tiles[i];
            const BaseElement& b = reference_.tiles[i];
            const int index = static_cast<int>(i);
#define QUARN_SAME(field) \
    if (a.field != b.field) note(index, #field, static_cast<long long>(a.field), static_cast<long long>(b.field))
            QUARN_SAME(x);
            QUARN_SAME(y);
            QUARN_SAME(elementType);
            QUARN_SAME(substanceState);
            QUARN_SAME(color.r);
            QUARN_SAME(color.g);
            QUARN_SAME(color.b);
            QUARN_SAME(color.a);
            QUARN_SAME(density);
            QUARN_SAME(temperature);
            QUARN_SAME(thermalConductivity);
            QUARN_SAME(rdSeed);
            QUARN_SAME(para0);
            QUARN_SAME(para1);
            QUARN_SAME(para2);
            QUARN_SAME(para3);
            QUARN_SAME(para4);
            QUARN_SAME(para5);
            QUARN_SAME(para6);
            QUARN_SAME(para7);
            QUARN_SAME(para8);
            QUARN_SAME(paraConductivity);
            QUARN_SAME(isCanCorrode);
            QUARN_SAME(isFire);
#undef QUARN_SAME
        }
        for (int s = 0; s < kSlots; ++s) {
            const auto k = static_cast<std::size_t>(s);
            if (fast_.alive[k] != reference_.alive[k] || fast_.posX[k] != reference_.posX[k] ||
                fast_.posY[k] != reference_.posY[k])
                out << "sprite slot " << s << ": alive " << fast_.alive[k] << " at (" << fast_.posX[k] << ", "
                    << fast_.posY[k] << ") vs reference " << reference_.alive[k] << " at (" << reference_.posX[k]
                    << ", " << reference_.posY[k] << "); ";
        }
        // The first pixel of `pixels` that is not the reference cell's colour.
        const auto notePixels = [&](const std::vector<RGBA32>& pixels, const char* which) {
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                const RGBA32 p = pixels[i], c = reference_.tiles[i].color;
                if (p.r != c.r || p.g != c.g || p.b != c.b || p.a != c.a) {
                    out << "pixel " << i << which << " differs from the reference cell's colour; ";
                    return;
                }
            }
        };
        const ApplyColor32TileJob copy{pixels_.data(), fastCells_.Cold(), static_cast<int>(pixels_.size())};
        copy.Execute();
        notePixels(pixels_, "");
        if (fastJob_.pixelsWritten) notePixels(stepPixels_, " the step wrote");
        if (reported > 6) out << "(" << reported << " differences in all)";
        return out.str();
    }

private:
    template <class Job>
    void Wire(Job& job, StepState& state) {
        if constexpr (std::is_same_v<Job, reference_step::TranformationTileJob>) job.arrayTiles = state.tiles.data();
        job.nearbyIndexs = kNearbyIndexsGravityDown.data();
        job.indexAroundTiles = kIndexAroundTiles.data();
        job.width = width_;
        job.height = height_;
        job.indexObjectScreenLayeer = state.alive.data();
        job.posXobjects = state.posX.data();
        job.posYobjects = state.posY.data();
        job.shuffleIndexs = shuffle_.data();
        const auto palettes = Palettes(job);
        for (std::size_t p = 0; p < palettes.size(); ++p) {
            palettes[p]->colors = colors_[p].data();
            palettes[p]->count = kPaletteSize;
        }
    }

    int width_, height_;
    std::vector<int> shuffle_;
    std::array<std::array<RGBA32, kPaletteSize>, kPalettes> colors_{};
    StepState fast_, reference_;
    GridCells fastCells_;
    TranformationTileJob fastJob_;
    reference_step::TranformationTileJob referenceJob_;
    std::vector<RGBA32> pixels_;
    static constexpr RGBA32 kUnwritten{1, 254, 3, 9};
    std::vector<RGBA32> stepPixels_;  // what the step writes itself
    int pixelSteps_ = 0;
};

// The frame numbers of a run, as the grid manager draws them (1 .. 99999).
class FrameNumbers {
public:
    explicit FrameNumbers(std::uint32_t seed) : r_(XorShift32::FromSeed(seed)) {}
    int Next() { return r_.NextInt(1, 100000); }

private:
    XorShift32 r_;
};

// Steps both grids `steps` times with the run's frame numbers: empty when they agree after every
// step, else the first step's differences.
std::string FirstDifference(TwinGrids& grids, FrameNumbers& frames, int steps) {
    for (int step = 1; step <= steps; ++step) {
        grids.Step(frames.Next());
        const std::string diff = grids.Differences();
        if (!diff.empty()) return "after step " + std::to_string(step) + ": " + diff;
    }
    return "";
}

// Cells that differ in element from `before`: a run that changed nothing would prove nothing.
int ChangedCells(const std::vector<BaseElement>& before, const std::vector<BaseElement>& after) {
    int n = 0;
    for (std::size_t i = 0; i < before.size(); ++i) n += before[i].elementType != after[i].elementType;
    return n;
}

struct SceneRun {
    const char* name;
    SampleScene scene;
    int width, height, steps;
};

void PrintTo(const SceneRun& run, std::ostream* out) { *out << run.name; }

class StepEquivalence : public ::testing::TestWithParam<SceneRun> {};

TEST_P(StepEquivalence, EveryStepMatchesTheReference) {
    const SceneRun& run = GetParam();
    const std::vector<BaseElement> start = MakeSampleScene(run.scene, run.width, run.height);
    TwinGrids grids(run.width, run.height, start);
    FrameNumbers frames(static_cast<std::uint32_t>(run.width * 31 + run.height));
    const int steps = run.steps / kStepScale > 0 ? run.steps / kStepScale : 1;
    ASSERT_EQ(FirstDifference(grids, frames, steps), "");
    if (run.scene != SampleScene::Empty) {
        EXPECT_GT(ChangedCells(start, grids.Fast().tiles), 0);
    }
}

const SceneRun kSceneRuns[] = {
    {"PhoneEmpty", SampleScene::Empty, 231, 428, 50},    {"PhoneSand", SampleScene::Sand, 231, 428, 400},
    {"PhonePool", SampleScene::Pool, 231, 428, 400},     {"PhoneBlocks", SampleScene::Blocks, 231, 428, 400},
    {"PhoneMixed", SampleScene::Mixed, 231, 428, 400},   {"PhoneLife", SampleScene::Life, 231, 428, 400},
    {"WideBlocks", SampleScene::Blocks, 889, 428, 60},   {"WideMixed", SampleScene::Mixed, 889, 428, 60},
    {"WideLife", SampleScene::Life, 889, 428, 60},       {"SmallMixed", SampleScene::Mixed, 61, 37, 3000},
    {"SmallLife", SampleScene::Life, 37, 61, 3000},      {"OneColumnPool", SampleScene::Pool, 1, 97, 500},
    {"OneRowMixed", SampleScene::Mixed, 113, 1, 500},
};

INSTANTIATE_TEST_SUITE_P(Scenes, StepEquivalence, ::testing::ValuesIn(kSceneRuns),
                         [](const ::testing::TestParamInfo<SceneRun>& info) { return std::string(info.param.name); });

// Paints `count` random cells with the elements in turn from `first` on, as brushes would: the
// element change of the catalogue, and a free sprite slot (or -1) for bombs, meteors and nuclear
// bombs.
void Sprinkle(StepState& state, int width, int count, int first, XorShift32 r) {
    const int cells = static_cast<int>(state.tiles.size());
    for (int k = 0; k < count; ++k) {
        const int index = r.NextInt(0, cells);
        const auto type = static_cast<ElementType>(1 + (first + k) % (EnumCount<ElementType> - 1));
        BaseElement& c = state.tiles[static_cast<std::size_t>(index)];
        if ((c.elementType == ElementType::bomb || c.elementType == ElementType::meteor ||
             c.elementType == ElementType::nuclearBomb) &&
            c.para1 >= 0 && c.para1 < kSlots)
            state.alive[static_cast<std::size_t>(c.para1)] = false;
        c.SetBaseInfo(type, RGBA32{static_cast<std::uint8_t>(r.NextInt(0, 256)), 9, 9, 255});
        if (type == ElementType::bomb || type == ElementType::meteor || type == ElementType::nuclearBomb) {
            c.para1 = -1;
            for (int s = 0; s < kSlots; ++s) {
                const auto slot = static_cast<std::size_t>(s);
                if (state.alive[slot]) continue;
                state.alive[slot] = true;
                state.posX[slot] = index % width;
                state.posY[slot] = index / width;
                c.para1 = s;
                break;
            }
        }
    }
}

// Every element, sprinkled again and again over a grid that burns, floods, grows and explodes.
TEST(StepEquivalenceSoak, EveryElementForThousandsOfSteps) {
    constexpr int kWidth = 128, kHeight = 96;
    constexpr int kEvery = 25, kPerSprinkle = 60;
    TwinGrids grids(kWidth, kHeight, MakeSampleScene(SampleScene::Mixed, kWidth, kHeight, 77u));
    XorShift32 seeds = XorShift32::FromSeed(4242u);
    FrameNumbers frames(99u);
    const int steps = 6000 / kStepScale;
    std::array<int, EnumCount<ElementType>> seen{};
    for (int step = 0; step < steps; ++step) {
        if (step % kEvery == 0) {
            const XorShift32 r = XorShift32::FromSeed(seeds.NextUInt());
            Sprinkle(grids.Fast(), kWidth, kPerSprinkle, step / kEvery * 7, r);
            Sprinkle(grids.Reference(), kWidth, kPerSprinkle, step / kEvery * 7, r);
            for (const BaseElement& c : grids.Fast().tiles) ++seen[static_cast<std::size_t>(c.elementType)];
        }
        grids.Step(frames.Next());
        const std::string diff = grids.Differences();
        ASSERT_TRUE(diff.empty()) << "after step " << step + 1 << ": " << diff;
    }
    for (int t = 1; t < EnumCount<ElementType>; ++t) {
        EXPECT_GT(seen[static_cast<std::size_t>(t)], 0) << "element " << t;
    }
}

// Meteors, bombs, grenades and nuclear bombs falling onto soil, sand, water and stone under
// burning wood and gunpowder: craters, blasts and flashes, every far-reaching rule of the grid.
TEST(StepEquivalenceBlasts, CratersBlastsAndFlashesMatchTheReference) {
    constexpr int kWidth = 90, kHeight = 70;
    std::vector<BaseElement> cells = MakeSampleScene(SampleScene::Blocks, kWidth, kHeight, 5u);
    TwinGrids grids(kWidth, kHeight, std::move(cells));
    FrameNumbers frames(1234u);
    XorShift32 seeds = XorShift32::FromSeed(777u);
    const ElementType falling[] = {ElementType::meteor, ElementType::bomb, ElementType::grenade,
                                   ElementType::meteor, ElementType::tnt,  ElementType::nuclearBomb};
    const int steps = 1500 / kStepScale;
    int flashes = 0;
    for (int step = 0; step < steps; ++step) {
        if (step % 50 == 0) {
            // Drops one of each into the air above the blocks, at seeded columns.
            for (StepState* state : {&grids.Fast(), &grids.Reference()}) {
                XorShift32 r = XorShift32::FromSeed(seeds.Peek());
                for (const ElementType type : falling) {
                    const int x = r.NextInt(2, kWidth - 2), y = r.NextInt(kHeight * 7 / 10, kHeight - 1);
                    const int index = x + y * kWidth;
                    Sprinkle(*state, kWidth, 0, 0, r);  // keeps both generators in step
                    BaseElement& c = state->tiles[static_cast<std::size_t>(index)];
                    if (c.elementType != ElementType::air) continue;
                    c.SetBaseInfo(type, RGBA32{250, 10, 10, 255});
                    if (type == ElementType::bomb || type == ElementType::meteor || type == ElementType::nuclearBomb) {
                        c.para1 = -1;
                        for (int s = 0; s < kSlots; ++s) {
                            const auto slot = static_cast<std::size_t>(s);
                            if (state->alive[slot]) continue;
                            state->alive[slot] = true;
                            state->posX[slot] = x;
                            state->posY[slot] = y;
                            c.para1 = s;
                            break;
                        }
                    }
                }
            }
            seeds.NextUInt();
        }
        grids.Step(frames.Next());
        const std::string diff = grids.Differences();
        ASSERT_TRUE(diff.empty()) << "after step " << step + 1 << ": " << diff;
        for (const BaseElement& c : grids.Fast().tiles) {
            if (c.elementType == ElementType::simpleColor) {
                ++flashes;
                break;
            }
        }
    }
    EXPECT_GT(flashes, 0) << "no nuclear flash in the run";
}

// A grid where nothing has a rule is left as it is without a visit; one grain anywhere, also in
// the last few cells of the array, is still found and falls.
TEST(StepEquivalenceSparse, LoneGrainsAndRulelessGridsMatchTheReference) {
    constexpr int kWidth = 61, kHeight = 37;  // 2257 cells: the last one lies past a block of eight
    constexpr int kCells = kWidth * kHeight;
    struct Case {
        const char* name;
        ElementType fill;  // every other cell
        int grain;         // the cell that holds sand (-1: none)
        bool changes;
    };
    const Case cases[] = {
        {"all air", ElementType::air, -1, false},
        {"bricks and air", ElementType::brick, -1, false},
        {"a grain in the first cell's row", ElementType::air, 5 + kWidth, true},
        {"a grain in the eighth cell", ElementType::air, kWidth + 7, true},
        {"a grain in the last cell", ElementType::air, kCells - 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BaseElement> cells(static_cast<std::size_t>(kCells));
        for (int i = 0; i < kCells; ++i) {
            BaseElement& e = cells[static_cast<std::size_t>(i)];
            e.SetBaseInfo(i % 2 == 0 ? c.fill : ElementType::air, RGBA32{4, 4, 4, 255});
            e.x = i % kWidth;
            e.y = i / kWidth;
        }
        if (c.grain >= 0) cells[static_cast<std::size_t>(c.grain)].SetBaseInfo(ElementType::sand, RGBA32{5, 5, 5, 255});
        TwinGrids grids(kWidth, kHeight, cells);
        grids.Step(12345);
        EXPECT_EQ(grids.Differences(), "");
        EXPECT_EQ(ChangedCells(cells, grids.Fast().tiles) > 0, c.changes);
    }
}

// ---------------------------------------------------------------- the step on several threads

struct BandRun {
    const char* name;
    SampleScene scene;
    int width, height, steps, threads;
    bool scheduled;  // one thread, the bands in an order the waits allow (ScheduleForTests)
    int reach;       // the reach the scene's last step ran with (0: either, the run's length decides)
    int readsBack;   // a band reads its visits back as it runs: 1 at some step, 0 never, -1 either (the run's length decides)
};

void PrintTo(const BandRun& run, std::ostream* out) { *out << run.name; }

class StepOnBands : public ::testing::TestWithParam<BandRun> {};

TEST_P(StepOnBands, EveryStepMatchesTheReference) {
    const BandRun& run = GetParam();
    BandStep bands(run.threads);
    bands.KeepToBandsForTests();
    if (run.scheduled) bands.ScheduleForTests(static_cast<std::uint32_t>(run.width + run.threads));
    const std::vector<BaseElement> start = MakeSampleScene(run.scene, run.width, run.height);
    TwinGrids grids(run.width, run.height, start);
    // Half the runs name the order's version, as the grid manager does; some have no pixels to write.
    if (run.threads % 2 == 0) grids.SetOrderVersion(7);
    const bool pixels = run.threads != 15;
    grids.GivePixels(pixels);
    grids.UseBands(&bands);
    FrameNumbers frames(static_cast<std::uint32_t>(run.width * 17 + run.threads));
    const int steps = run.steps / kStepScale > 0 ? run.steps / kStepScale : 1;
    ASSERT_EQ(FirstDifference(grids, frames, steps), "");
    EXPECT_EQ(bands.StepsOnBands(), steps);
    EXPECT_EQ(grids.PixelSteps(), pixels ? steps : 0);
    EXPECT_FALSE(bands.FarReachSeen());
    EXPECT_FALSE(bands.ScheduleStuck());
    // A band far above its share of the cells (one of mostly air) reads back as it runs.
    if (run.readsBack >= 0) {
        EXPECT_EQ(bands.ReadBacksAsRun() > 0, run.readsBack == 1);
    }
    if (run.reach != 0) {
        EXPECT_EQ(bands.LastReach(), run.reach);
    }
    EXPECT_GT(ChangedCells(start, grids.Fast().tiles), 0);
    // Every band is at least as tall as the rules reach on both sides together.
    const std::vector<int>& rows = bands.LastBandRows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.front(), 0);
    EXPECT_EQ(rows.back(), run.height);
    for (std::size_t b = 1; b < rows.size(); ++b) EXPECT_GE(rows[b] - rows[b - 1], BandStep::kMinBandRows);
}

const BandRun kBandRuns[] = {
    {"PhoneSand2", SampleScene::Sand, 231, 428, 200, 2, false, 1, -1},
    {"PhonePool4", SampleScene::Pool, 231, 428, 200, 4, false, 1, 1},
    {"PhoneBlocks8", SampleScene::Blocks, 231, 428, 200, 8, false, 3, 1},
    {"PhoneBlocks15", SampleScene::Blocks, 231, 428, 200, 15, false, 3, 1},
    {"PhoneLife3", SampleScene::Life, 231, 428, 200, 3, false, 1, 0},
    {"PhoneLife15", SampleScene::Life, 231, 428, 200, 15, false, 1, -1},
    {"WideBlocks8", SampleScene::Blocks, 889, 428, 40, 8, false, 3, 1},
    // Gunpowder burning into sparks, no petrol: 2 rows.
    {"PhoneMixed8", SampleScene::Mixed, 231, 428, 200, 8, false, 2, 0},
    {"WideLife15", SampleScene::Life, 889, 428, 40, 15, false, 1, 0},
    // Bands of the lowest height: every visit waits on both sides.
    {"ThinBands", SampleScene::Blocks, 47, 24, 1500, 4, false, 0, 0},
    // The orders the threads might take at worst, on one thread.
    {"PhoneSandScheduled", SampleScene::Sand, 231, 428, 150, 8, true, 1, 1},
    {"PhonePoolScheduled", SampleScene::Pool, 231, 428, 150, 15, true, 1, 1},
    {"PhoneBlocksScheduled", SampleScene::Blocks, 231, 428, 150, 8, true, 3, 1},
    {"PhoneMixedScheduled", SampleScene::Mixed, 231, 428, 150, 6, true, 2, 0},
    {"PhoneLifeScheduled", SampleScene::Life, 231, 428, 150, 15, true, 1, -1},
    {"ThinBandsScheduled", SampleScene::Blocks, 47, 24, 1500, 4, true, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Scenes, StepOnBands, ::testing::ValuesIn(kBandRuns),
                         [](const ::testing::TestParamInfo<BandRun>& info) { return std::string(info.param.name); });

// Every element that stays within the bands' reach, sprinkled again and again, on 5 threads;
// now and then a bolt, a blast or a crater, during which the step runs in order.
class StepOnBandsSoak : public ::testing::TestWithParam<bool> {};

TEST_P(StepOnBandsSoak, EveryElementMatchesTheReference) {
    constexpr int kWidth = 128, kHeight = 96;
    constexpr int kEvery = 25, kPerSprinkle = 60;
    BandStep bands(5);
    bands.KeepToBandsForTests();
    if (GetParam()) bands.ScheduleForTests(12345u);
    TwinGrids grids(kWidth, kHeight, MakeSampleScene(SampleScene::Mixed, kWidth, kHeight, 78u));
    grids.UseBands(&bands);
    XorShift32 seeds = XorShift32::FromSeed(4343u);
    FrameNumbers frames(98u);
    const int steps = 4000 / kStepScale;
    int inOrder = 0;
    for (int step = 0; step < steps; ++step) {
        if (step % kEvery == 0) {
            const XorShift32 r = XorShift32::FromSeed(seeds.NextUInt());
            for (StepState* state : {&grids.Fast(), &grids.Reference()}) {
                Sprinkle(*state, kWidth, kPerSprinkle, step / kEvery * 7, r);
                // Only every eighth sprinkle leaves its far-reaching elements on the grid.
                if (step / kEvery % 8 != 0)
                    for (BaseElement& c : state->tiles)
                        if (BandStep::ReachesFar(static_cast<std::uint8_t>(c.elementType))) {
                            if (c.para1 >= 0 && c.para1 < kSlots &&
                                (c.elementType == ElementType::bomb || c.elementType == ElementType::meteor ||
                                 c.elementType == ElementType::nuclearBomb))
                                state->alive[static_cast<std::size_t>(c.para1)] = false;
                            c.SetBaseInfo(ElementType::sand, RGBA32{1, 2, 3, 255});
                        }
            }
        }
        const int before = bands.StepsOnBands();
        grids.Step(frames.Next());
        inOrder += bands.StepsOnBands() == before ? 1 : 0;
        const std::string diff = grids.Differences();
        ASSERT_TRUE(diff.empty()) << "after step " << step + 1 << ": " << diff;
    }
    EXPECT_FALSE(bands.FarReachSeen());
    EXPECT_FALSE(bands.ScheduleStuck());
    EXPECT_GT(bands.StepsOnBands(), steps / 2);
    EXPECT_GT(inOrder, 0);
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndScheduled, StepOnBandsSoak, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Scheduled" : "Threads");
                         });

// Two bands of twelve rows, sparks thrown three rows up across the edge into the sand at the
// band above's foot; the bands run one visit at a time, as far ahead of each other as the waits
// allow. Petrol: burning petrol four rows below the edge. A pump: it makes petrol beside fire
// three rows below the edge, which can throw its spark in the step it was made (so the step
// begins without petrol but must count with its reach).
TEST(StepOnBandsEdges, SparksThrownAcrossAnEdgeMatchTheReference) {
    constexpr int kWidth = 40, kHeight = 24, kBandRows = 12;
    struct Case {
        const char* name;
        std::array<ElementType, kBandRows> rows;  // from the band's foot up
        bool gravityUp;  // gravity towards the first row: the layout upside down
        int cut;         // the row where the second band begins (the rows' weights decide)
    };
    constexpr ElementType S = ElementType::sand, B = ElementType::brick, F = ElementType::fire,
                          P = ElementType::petrol, U = ElementType::pumpPetrol, A = ElementType::air;
    // Petrol throws its spark 3 rows up (towards the first row when gravity is up) and reaches 1
    // row down; sparks fly 2 rows either way.
    constexpr std::array<glm::ivec2, 8> kGravityUp = {
        glm::ivec2{-1, 0}, glm::ivec2{1, 0},  glm::ivec2{0, -1}, glm::ivec2{0, 1},
        glm::ivec2{-1, -1}, glm::ivec2{1, -1}, glm::ivec2{-1, 1}, glm::ivec2{1, 1},
    };
    const Case cases[] = {
        {"petrol", {S, B, B, B, B, B, B, F, P, A, A, A}, false, kBandRows},
        {"a petrol pump", {S, B, B, B, B, B, B, A, U, A, F, A}, false, kBandRows},
        {"petrol, gravity up", {S, B, B, B, B, B, B, F, P, A, A, A}, true, kBandRows + 1},
        {"a petrol pump, gravity up", {S, B, B, B, B, B, B, A, U, A, F, A}, true, kBandRows + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lay = [&](std::vector<BaseElement>& tiles) {
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const int fromFoot = c.gravityUp ? kHeight - 1 - y : y;
                    const ElementType type = c.rows[static_cast<std::size_t>(fromFoot % kBandRows)];
                    BaseElement& cell = tiles[static_cast<std::size_t>(x + y * kWidth)];
                    cell = BaseElement{};
                    cell.SetBaseInfo(type, RGBA32{3, 3, 3, 255});
                    if (type == P) cell.para4 = 0;  // every cell that catches fire throws a spark
                    if (type == U) cell.para0 = 1;  // makes petrol at its first visit
                    cell.x = x;
                    cell.y = y;
                }
        };
        std::vector<BaseElement> start(static_cast<std::size_t>(kWidth * kHeight));
        lay(start);
        // A wait across the edge left out shows only in some orders of the bands' turns (when the
        // band across has put the thrower aside and gone on past it): several schedules.
        for (std::uint32_t schedule = 20; schedule < 36; ++schedule) {
            SCOPED_TRACE(schedule);
            BandStep bands(2);
            bands.ScheduleForTests(schedule);
            TwinGrids grids(kWidth, kHeight, start);
            grids.UseBands(&bands);
            if (c.gravityUp) grids.UseGravity(kGravityUp.data());
            FrameNumbers frames(31u);
            const int steps = 600 / kStepScale;
            for (int step = 0; step < steps; ++step) {
                if (step % 3 == 0) {
                    lay(grids.Fast().tiles);
                    lay(grids.Reference().tiles);
                }
                grids.Step(frames.Next());
                const std::string diff = grids.Differences();
                ASSERT_TRUE(diff.empty()) << "after step " << step + 1 << ": " << diff;
                // With petrol or its pump on the grid the visits reach 3 rows; once it has all
                // burnt, the sparks 2.
                if (step % 3 == 0) {
                    ASSERT_EQ(bands.LastReach(), BandStep::kMaxReach) << "step " << step + 1;
                }
            }
            EXPECT_EQ(bands.StepsOnBands(), steps);
            EXPECT_EQ(bands.LastBandRows(), (std::vector<int>{0, c.cut, kHeight}));
            EXPECT_FALSE(bands.FarReachSeen());
            EXPECT_FALSE(bands.ScheduleStuck());
        }
    }
}

// The phone's six blocks stepped `steps` times with `bands` against the reference: the first
// difference, or nothing.
std::string PhoneBlocksOnBands(BandStep& bands, std::uint32_t frameSeed, int steps) {
    TwinGrids grids(231, 428, MakeSampleScene(SampleScene::Blocks, 231, 428));
    grids.UseBands(&bands);
    FrameNumbers frames(frameSeed);
    return FirstDifference(grids, frames, steps);
}

// As the grid manager runs it: the bands or the step in order, whichever was the faster lately.
TEST(StepOnBandsAdaptive, EveryStepMatchesTheReference) {
    BandStep bands(4);
    ASSERT_EQ(PhoneBlocksOnBands(bands, 2024u, 300 / kStepScale), "");
    EXPECT_FALSE(bands.FarReachSeen());
}

// Past the deadline the threads stop where they are and the caller finishes every band: here
// every step, from the first moment the caller would wait.
TEST(StepOnBandsCollapse, StepsFinishedOnTheCallerMatchTheReference) {
    BandStep bands(8);
    bands.CollapseForTests();
    const int steps = 150 / kStepScale;
    ASSERT_EQ(PhoneBlocksOnBands(bands, 77u, steps), "");
    EXPECT_EQ(bands.StepsOnBands(), steps);
    EXPECT_GT(bands.Collapses(), steps / 2);
    EXPECT_FALSE(bands.ScheduleStuck());
}

// An order that is not a permutation (entries outside the grid, one position twice): the
// bands list their visits by a scan of the whole order, with the reference's result.
TEST(StepOnBandsDamagedOrder, MatchesTheReference) {
    constexpr int kWidth = 61, kHeight = 48;
    const std::vector<BaseElement> start = MakeSampleScene(SampleScene::Blocks, kWidth, kHeight, 9u);
    struct Case {
        const char* name;
        int index, value;  // entry `index` becomes `value`, `value` < 0 copies the next entry
    };
    const Case cases[] = {
        {"beyond the grid", 100, kWidth * kHeight + 17},
        {"below zero", 2000, -5},
        {"a position twice", 1234, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BandStep bands(4);
        bands.KeepToBandsForTests();
        TwinGrids grids(kWidth, kHeight, start);
        const std::vector<int> order = MakeSampleShuffle(kWidth * kHeight);
        grids.SetOrderEntry(c.index, c.value == -1 ? order[static_cast<std::size_t>(c.index) + 1] : c.value);
        grids.SetOrderVersion(3);  // known, yet damaged: checked when first seen
        grids.UseBands(&bands);
        FrameNumbers frames(5u);
        ASSERT_EQ(FirstDifference(grids, frames, 200 / kStepScale), "");
        EXPECT_EQ(bands.StepsOnBands(), 200 / kStepScale);
    }
}

// The step declines, changing nothing, where the bands cannot hold the rules: a far-reaching
// element on the grid, a gravity whose sides do not lie along the rows, a grid too low for two bands.
TEST(StepOnBandsDeclines, LeavesTheStepToTheCaller) {
    const auto sandGrid = [](int width, int height) {
        GridCells cells(width, height);
        BaseElement sand{};
        sand.SetBaseInfo(ElementType::sand, RGBA32{1, 1, 1, 255});
        for (int i = 0; i < width * height; i += 3) cells.Set(i, sand);
        return cells;
    };
    std::vector<int> shuffle = MakeSampleShuffle(40 * 30);
    std::array<bool, kSlots> alive{};
    std::array<int, kSlots> posX{}, posY{};
    const auto wire = [&](TranformationTileJob& job, GridCells& cells, const glm::ivec2* nearby) {
        job.Attach(cells);
        job.nearbyIndexs = nearby;
        job.indexAroundTiles = kIndexAroundTiles.data();
        job.shuffleIndexs = shuffle.data();
        job.indexObjectScreenLayeer = alive.data();
        job.posXobjects = posX.data();
        job.posYobjects = posY.data();
        job.rdNumber = 5;
    };
    // Gravity towards the left: the sides are Up and Down.
    const std::array<glm::ivec2, 8> sideways = {glm::ivec2{0, -1}, glm::ivec2{0, 1},  glm::ivec2{1, 0},
                                                glm::ivec2{-1, 0}, glm::ivec2{1, -1}, glm::ivec2{1, 1},
                                                glm::ivec2{-1, -1}, glm::ivec2{-1, 1}};
    struct Case {
        const char* name;
        int height;
        const glm::ivec2* nearby;
        ElementType extra;  // placed in one cell (air: none)
        bool runs;
    };
    const Case cases[] = {
        {"plain grid", 30, kNearbyIndexsGravityDown.data(), ElementType::air, true},
        {"a bolt origin", 30, kNearbyIndexsGravityDown.data(), ElementType::thunderPoint, false},
        {"a thunder pump", 30, kNearbyIndexsGravityDown.data(), ElementType::pumpThunder, false},
        {"a grenade", 30, kNearbyIndexsGravityDown.data(), ElementType::grenade, false},
        {"gravity to the left", 30, sideways.data(), ElementType::air, false},
        {"too low", 2 * BandStep::kMinBandRows - 1, kNearbyIndexsGravityDown.data(), ElementType::air, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridCells cells = sandGrid(40, c.height);
        if (c.extra != ElementType::air) {
            BaseElement e{};
            e.SetBaseInfo(c.extra, RGBA32{2, 2, 2, 255});
            e.para1 = -1;
            cells.Set(40 * 10 + 7, e);
        }
        const std::vector<BaseElement> before = cells.Records();
        BandStep bands(3);
        bands.KeepToBandsForTests();
        TranformationTileJob job;
        wire(job, cells, c.nearby);
        EXPECT_EQ(bands.Run(job, ElementRules()), c.runs);
        if (!c.runs) {
            const std::vector<BaseElement> after = cells.Records();
            EXPECT_EQ(ChangedCells(before, after), 0);
        }
        EXPECT_EQ(bands.StepsOnBands(), c.runs ? 1 : 0);
    }
    // One thread never runs bands.
    GridCells cells = sandGrid(40, 30);
    BandStep single(1);
    TranformationTileJob job;
    wire(job, cells, kNearbyIndexsGravityDown.data());
    EXPECT_FALSE(single.Run(job, ElementRules()));
}

}  // namespace
