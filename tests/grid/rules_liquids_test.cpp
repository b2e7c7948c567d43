#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "tests/grid/test_grid.h"

namespace {

using ET = ElementType;

// Palette numbers as the fixture colours them (green channel).
constexpr std::uint8_t kAirPalette = 0;
constexpr std::uint8_t kWaterPalette = 1;
constexpr std::uint8_t kFirePalette = 2;
constexpr std::uint8_t kVaporPalette = 3;
constexpr std::uint8_t kAcidPalette = 8;
constexpr std::uint8_t kSparkPalette = 12;

constexpr int kSeeds = 400;  // sources tried where a rule rolls a chance

std::string Name(ET type) { return std::string(EnumName(type)); }

// Visit sources spread over the whole seed range: xorshift of a small seed has a small first
// draw, which would make every chance test come out the same way.
XorShift32 Source(int seed) { return XorShift32::FromSeed(static_cast<std::uint32_t>(seed) * 2654435761u); }

// How many of `draws` fall below `limit`.
int Below(const std::vector<int>& draws, int limit) {
    return static_cast<int>(std::count_if(draws.begin(), draws.end(), [=](int d) { return d < limit; }));
}

void RunRule(TestGrid& g, int x, int y, XorShift32 R) {
    Visit v = g.VisitAt(x, y, R);
    ElementRules()[static_cast<int>(g.At(x, y).elementType)](v);
}

// The game's rules for the four liquids only: fire, wood, glass and the rest stay as placed, so a
// test sees the liquids act on them and nothing else.
ElementRuleTable LiquidsOnly() {
    ElementRuleTable table{};
    for (ET type : {ET::water, ET::acid, ET::petrol, ET::NaOH})
        table[static_cast<int>(type)] = ElementRules()[static_cast<int>(type)];
    return table;
}

// `frames` whole steps with a fixed sequence of frame numbers.
void RunFrames(TestGrid& g, int frames, const ElementRuleTable& rules = ElementRules()) {
    for (int f = 0; f < frames; ++f) {
        g.job.rdNumber = 1 + (f * 7919) % 99999;
        g.Execute(rules);
    }
}

// A fixed permutation of all cells that is not the row order.
void StrideShuffle(TestGrid& g, int stride) {
    const int n = g.Width() * g.Height();
    for (int i = 0; i < n; ++i) g.Shuffle()[i] = (i * stride) % n;
}

// Surrounds (x, y) with `type` on all eight sides (the grid is 3 x 3 around it).
void FillAround(TestGrid& g, int x, int y, ET type) {
    for (const glm::ivec2 d : kIndexAroundTiles) g.Put(x + d.x, y + d.y, type);
}

// ---- flowing

struct LayerCase {
    std::string name;
    int stride;  // visit-order permutation; 1 is the row order
};
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class LiquidsLayers : public ::testing::TestWithParam<LayerCase> {};

TEST_P(LiquidsLayers, PetrolPouredUnderWaterEndsAboveIt) {
    TestGrid g(4, 6);
    StrideShuffle(g, GetParam().stride);
    g.Fill(0, 0, 3, 1, ET::petrol);
    g.Fill(0, 2, 3, 3, ET::water);
    RunFrames(g, 300);
    for (int x = 0; x < 4; ++x) {
        for (int y : {0, 1}) EXPECT_EQ(g.At(x, y).elementType, ET::water) << x << "," << y;
        for (int y : {2, 3}) EXPECT_EQ(g.At(x, y).elementType, ET::petrol) << x << "," << y;
        for (int y : {4, 5}) EXPECT_EQ(g.At(x, y).elementType, ET::air) << x << "," << y;
    }
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(g.At(x, y).x + g.At(x, y).y * 4, g.Index(x, y));
}

INSTANTIATE_TEST_SUITE_P(Orders, LiquidsLayers,
                         ::testing::Values(LayerCase{"rowOrder", 1}, LayerCase{"stride7", 7}),
                         [](const auto& info) { return info.param.name; });

// A basin 6 cells wide with a column of 12 water cells against its left wall levels out into two
// full rows.
TEST(LiquidsFlow, WaterColumnLevelsOutInABasin) {
    TestGrid g(8, 8);
    StrideShuffle(g, 5);
    g.Fill(0, 0, 7, 0, ET::diamond);
    g.Fill(0, 1, 0, 7, ET::diamond);
    g.Fill(7, 1, 7, 7, ET::diamond);
    g.Fill(1, 1, 2, 6, ET::water);
    RunFrames(g, 400);
    for (int x = 1; x <= 6; ++x) {
        EXPECT_EQ(g.At(x, 1).elementType, ET::water) << x;
        EXPECT_EQ(g.At(x, 2).elementType, ET::water) << x;
        for (int y = 3; y < 8; ++y) EXPECT_EQ(g.At(x, y).elementType, ET::air) << x << "," << y;
    }
    EXPECT_EQ(g.Count(ET::water), 12);
}

// A surface drop at the left wall whose only openings are above it: with water of its own
// density below, it finds the gap at the far end of the row below on the look-up chance (30 %);
// one cell deep on a floor it has nothing of its own density below and never scans. Fall and
// diagonal timers are held, so the visit's draws are the row-scan reload, then the look-up chance.
struct GapCase {
    std::string name;
    bool twoDeep;
};
void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class LiquidsRowScan : public ::testing::TestWithParam<GapCase> {};

TEST_P(LiquidsRowScan, SurfaceDropJumpsIntoTheGapOfTheRowBelowOnlyOverItsOwnKind) {
    const GapCase& c = GetParam();
    int jumps = 0;
    std::vector<int> draws;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        TestGrid g(5, 3);
        g.Fill(0, 0, 3, 0, c.twoDeep ? ET::water : ET::diamond);
        if (!c.twoDeep) g.Put(4, 0, ET::diamond);
        g.Fill(0, 1, 3, 1, ET::water);
        BaseElement& drop = g.At(0, 1);
        drop.para6 = 77;  // marks the visited drop
        drop.para0 = drop.para2 = 1000;
        drop.para1 = 1;
        RunRule(g, 0, 1, Source(seed));
        XorShift32 source = Source(seed);
        source.NextUInt();
        draws.push_back(source.NextInt(0, 100));
        const bool expected = c.twoDeep && draws.back() < 30;
        const int gapX = 4, gapY = c.twoDeep ? 0 : 1;
        ASSERT_EQ(g.At(gapX, gapY).elementType == ET::water, expected) << "seed " << seed;
        if (expected) {
            ++jumps;
            EXPECT_EQ(g.At(gapX, gapY).para6, 77) << "seed " << seed;
            EXPECT_EQ(g.At(0, 1).elementType, ET::air) << "seed " << seed;
        } else {
            EXPECT_EQ(g.At(0, 1).para6, 77) << "seed " << seed;
        }
        EXPECT_EQ(g.Count(ET::water), c.twoDeep ? 8 : 4);
    }
    if (!c.twoDeep) {
        EXPECT_EQ(jumps, 0);
        return;
    }
    // These seeds tell 30 % from 29 % and 31 %.
    EXPECT_EQ(jumps, Below(draws, 30));
    EXPECT_NE(Below(draws, 29), jumps);
    EXPECT_NE(Below(draws, 31), jumps);
}

INSTANTIATE_TEST_SUITE_P(Pools, LiquidsRowScan,
                         ::testing::Values(GapCase{"twoDeep", true}, GapCase{"oneDeepOnAFloor", false}),
                         [](const auto& info) { return info.param.name; });

// ---- heat and boiling

struct HeatCase {
    ET liquid;
    std::int32_t startTemperature;
};
void PrintTo(const HeatCase& c, std::ostream* os) { *os << Name(c.liquid) + std::to_string(c.startTemperature); }

class LiquidsHeat : public ::testing::TestWithParam<HeatCase> {};

// Sealed in diamond with fire above it: the first exchange sets 1450 whatever the liquid's own
// temperature, and the same visit's cooling takes 25 off.
TEST_P(LiquidsHeat, FireNeighbourSetsTheTemperatureTo1450) {
    const HeatCase& c = GetParam();
    TestGrid g(3, 3);
    FillAround(g, 1, 1, ET::diamond);
    g.Put(1, 2, ET::fire);
    g.Put(1, 1, c.liquid).temperature = c.startTemperature;
    RunRule(g, 1, 1, Source(1));
    EXPECT_EQ(g.At(1, 1).elementType, c.liquid);
    EXPECT_EQ(g.At(1, 1).temperature, 1450 - 25);
    EXPECT_EQ(g.At(1, 1).paraConductivity, g.At(1, 1).thermalConductivity);
}

INSTANTIATE_TEST_SUITE_P(Liquids, LiquidsHeat,
                         ::testing::Values(HeatCase{ET::water, 15}, HeatCase{ET::water, 900},
                                           HeatCase{ET::water, 3000}, HeatCase{ET::acid, 10},
                                           HeatCase{ET::acid, 3000}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

struct BoilCase {
    ET liquid;
    ET gas;
    std::uint8_t palette;
    bool randomEntry;  // else entry 0
    int minDelay, maxDelay;
};
void PrintTo(const BoilCase& c, std::ostream* os) { *os << Name(c.liquid); }

class LiquidsBoil : public ::testing::TestWithParam<BoilCase> {};

TEST_P(LiquidsBoil, NextToFireTheLiquidBoilsAway) {
    const BoilCase& c = GetParam();
    TestGrid g(3, 3);
    FillAround(g, 1, 1, ET::diamond);
    g.Put(1, 2, ET::fire);
    g.Put(1, 1, c.liquid);
    int frames = 0;
    while (g.At(1, 1).elementType == c.liquid && frames < 2000) {
        RunFrames(g, 1, LiquidsOnly());
        ++frames;
        EXPECT_LE(g.At(1, 1).temperature, 1450);
    }
    ASSERT_EQ(g.At(1, 1).elementType, c.gas) << "after " << frames << " frames";
    EXPECT_EQ(g.At(1, 1).color.g, c.palette);
    if (!c.randomEntry) {
        EXPECT_EQ(g.At(1, 1).color.r, 0);
    }
}

// Hot enough to boil, with the boil timer about to fire: the firing's first draw is the chance,
// below 30 the liquid turns into its gas (water's vapour then takes the next draw's colour), and
// otherwise the next draw reloads the timer from the liquid's own range.
TEST_P(LiquidsBoil, ThirtyPercentOfTheBoilTimerFiringsTurnIntoGas) {
    const BoilCase& c = GetParam();
    int boiled = 0;
    std::vector<int> draws;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        TestGrid g(1, 1);
        BaseElement& liquid = g.Put(0, 0, c.liquid);
        liquid.temperature = 2000;
        liquid.para7 = 1;
        RunRule(g, 0, 0, Source(seed));
        XorShift32 source = Source(seed);
        draws.push_back(source.NextInt(0, 100));
        const BaseElement& after = g.At(0, 0);
        if (draws.back() < 30) {
            ++boiled;
            ASSERT_EQ(after.elementType, c.gas) << "seed " << seed;
            EXPECT_EQ(after.color.g, c.palette);
            EXPECT_EQ(after.color.r, c.randomEntry ? source.NextInt(0, TestGrid::kPaletteSize) : 0) << "seed " << seed;
        } else {
            ASSERT_EQ(after.elementType, c.liquid) << "seed " << seed;
            EXPECT_EQ(after.para7, source.NextInt(c.minDelay, c.maxDelay)) << "seed " << seed;
        }
    }
    // These seeds tell 30 % from 29 % and 31 %.
    EXPECT_NE(Below(draws, 29), boiled);
    EXPECT_NE(Below(draws, 31), boiled);
}

INSTANTIATE_TEST_SUITE_P(
    Liquids, LiquidsBoil,
    ::testing::Values(BoilCase{ET::water, ET::vapor, kVaporPalette, true, WaterConfig::MinDelayVaporize,
                               WaterConfig::MaxDelayVaporize},
                      BoilCase{ET::acid, ET::acidGas, kAcidPalette, false, AcidConfig::MinDelayVaporize,
                               AcidConfig::MaxDelayVaporize}),
    [](const auto& info) { return ::testing::PrintToString(info.param); });

// Boiling looks at the temperature after the visit's cooling: 1026 cools to 1001 and the boil
// timer ticks; 1025 cools to 1000 and it does not.
TEST(LiquidsBoilThreshold, BoilTimerTicksOnlyAbove1000AfterCooling) {
    for (ET liquid : {ET::water, ET::acid}) {
        for (auto [start, ticks] : {std::pair{1026, true}, std::pair{1025, false}}) {
            TestGrid g(1, 1);
            BaseElement& c = g.Put(0, 0, liquid);
            c.temperature = start;
            c.para7 = 50;
            RunRule(g, 0, 0, Source(3));
            EXPECT_EQ(g.At(0, 0).temperature, start - 25) << Name(liquid);
            EXPECT_EQ(g.At(0, 0).para7, ticks ? 49 : 50) << Name(liquid) << " " << start;
        }
    }
}

// ---- acid

struct FloorCase {
    ET floor;
    bool eaten;
};
void PrintTo(const FloorCase& c, std::ostream* os) { *os << Name(c.floor); }

class LiquidsAcidFloor : public ::testing::TestWithParam<FloorCase> {};

// A one-column grid: acid with four charges on a column of eight floor cells. Corrodible floor is
// eaten from the top down, one cell per charge, and the spent acid disappears; glass and diamond
// are never touched and the acid keeps its charges.
TEST_P(LiquidsAcidFloor, EatsCorrodibleCellsDownwardsUntilSpent) {
    const FloorCase& c = GetParam();
    TestGrid g(1, 10);
    g.Fill(0, 0, 0, 7, c.floor);
    g.Put(0, 8, ET::acid).para4 = 4;
    RunFrames(g, 1500, LiquidsOnly());
    if (c.eaten) {
        for (int y = 0; y < 4; ++y) EXPECT_EQ(g.At(0, y).elementType, c.floor) << y;
        for (int y = 4; y < 10; ++y) EXPECT_EQ(g.At(0, y).elementType, ET::air) << y;
        EXPECT_EQ(g.Count(ET::acid), 0);
    } else {
        EXPECT_EQ(g.Count(c.floor), 8);
        EXPECT_EQ(g.At(0, 8).elementType, ET::acid);
        EXPECT_EQ(g.At(0, 8).para4, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Floors, LiquidsAcidFloor,
                         ::testing::Values(FloorCase{ET::wood, true}, FloorCase{ET::metal, true},
                                           FloorCase{ET::glass, false}, FloorCase{ET::diamond, false}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// Acid in a pocket of wood with glass below eats nothing: it only ever tries the cells below it.
TEST(LiquidsAcid, NeverEatsSidewaysOrUpwards) {
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 0, ET::glass);
    g.Fill(0, 1, 2, 2, ET::wood);
    g.Put(1, 1, ET::acid);
    RunFrames(g, 1000, LiquidsOnly());
    EXPECT_EQ(g.Count(ET::wood), 5);
    EXPECT_EQ(g.At(1, 1).elementType, ET::acid);
}

// All three cells below are wood and the flow timers are held, so the visit draws the corrosion
// reload and then the roll: below 60 the acid eats straight down, below 80 down to the left,
// else down to the right; each bite uses one charge and the acid sinks into the hole, leaving air.
TEST(LiquidsAcid, CorrosionPrefersStraightDown) {
    int down = 0, downLeft = 0, downRight = 0;
    std::vector<int> rolls;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        TestGrid g(3, 2);
        g.Fill(0, 0, 2, 0, ET::wood);
        g.Put(0, 1, ET::diamond);
        g.Put(2, 1, ET::diamond);
        BaseElement& acid = g.Put(1, 1, ET::acid);
        acid.para0 = acid.para1 = acid.para2 = 1000;  // no flow on this visit
        acid.para3 = 100;                             // no mixing
        acid.para4 = 5;
        acid.para5 = 1;  // corrosion timer fires
        RunRule(g, 1, 1, Source(seed));
        XorShift32 source = Source(seed);
        const std::int32_t reload = source.NextInt(AcidConfig::MinDelayCorrode, AcidConfig::MaxDelayCorrode);
        rolls.push_back(source.NextInt(0, 100));
        const int expectedX = rolls.back() < 60 ? 1 : rolls.back() < 80 ? 0 : 2;
        ASSERT_EQ(g.Count(ET::wood), 2) << "seed " << seed;
        EXPECT_EQ(g.At(1, 1).elementType, ET::air);
        EXPECT_EQ(g.At(1, 1).color.g, kAirPalette);
        ASSERT_EQ(g.At(expectedX, 0).elementType, ET::acid) << "seed " << seed;
        EXPECT_EQ(g.At(expectedX, 0).para4, 4);
        EXPECT_EQ(g.At(expectedX, 0).para5, reload);
        (expectedX == 1 ? down : expectedX == 0 ? downLeft : downRight)++;
    }
    // These seeds tell the 60 / 80 splits from one a point lower or higher.
    EXPECT_EQ(down, Below(rolls, 60));
    EXPECT_EQ(downRight, kSeeds - Below(rolls, 80));
    for (const int limit : {59, 61}) EXPECT_NE(Below(rolls, limit), down) << limit;
    for (const int limit : {79, 81}) EXPECT_NE(kSeeds - Below(rolls, limit), downRight) << limit;
}

TEST(LiquidsAcid, WithoutChargesItTurnsIntoAir) {
    TestGrid g(1, 2);
    g.Put(0, 0, ET::wood);
    BaseElement& acid = g.Put(0, 1, ET::acid);
    acid.para4 = 0;
    acid.para5 = 1;
    RunRule(g, 0, 1, Source(1));
    EXPECT_EQ(g.At(0, 1).elementType, ET::air);
    EXPECT_EQ(g.At(0, 1).color.g, kAirPalette);
    EXPECT_EQ(g.At(0, 0).elementType, ET::wood);
}

// Acid surrounded by water trades places with a random neighbour when its mixing timer fires;
// nothing reacts, and the water now in the visited slot does not corrode.
TEST(LiquidsAcid, MixesWithWaterWithoutReacting) {
    for (int seed = 1; seed <= 50; ++seed) {
        TestGrid g(3, 3);
        FillAround(g, 1, 1, ET::water);
        BaseElement& acid = g.Put(1, 1, ET::acid);
        acid.para3 = 1;
        acid.para5 = 1;
        acid.para6 = 77;
        RunRule(g, 1, 1, Source(seed));
        EXPECT_EQ(g.Count(ET::acid), 1);
        EXPECT_EQ(g.Count(ET::water), 8);
        EXPECT_EQ(g.At(1, 1).elementType, ET::water) << "seed " << seed;
        for (const glm::ivec2 d : kIndexAroundTiles) {
            const BaseElement& c = g.At(1 + d.x, 1 + d.y);
            if (c.elementType != ET::acid) continue;
            EXPECT_EQ(c.para6, 77);
            EXPECT_EQ(c.para5, 0) << "the moved acid's corrosion waits";
            EXPECT_GE(c.para3, AcidConfig::MinDelayDiffuse);
        }
    }
}

// When acid trades places with acid, the corrosion that follows belongs to the acid now in the
// visited slot: its own fired timer makes it eat below; the acid that moved away eats nothing.
TEST(LiquidsAcid, AfterMixingWithAcidTheCellNowInTheSlotCorrodes) {
    int swaps = 0;
    for (int seed = 1; seed <= 100; ++seed) {
        TestGrid g(3, 3);
        g.Fill(0, 0, 2, 0, ET::wood);
        g.Fill(0, 1, 2, 2, ET::acid);
        for (BaseElement& c : g.Tiles())
            if (c.elementType == ET::acid) c.para5 = 0, c.para4 = 5, c.para3 = 100;
        BaseElement& visited = g.At(1, 1);
        visited.para3 = 1;
        visited.para5 = 100;
        visited.para6 = 77;
        RunRule(g, 1, 1, Source(seed));
        if (g.At(1, 1).para6 == 77) {  // picked a wood cell: no swap, and its own timer has not fired
            EXPECT_EQ(g.Count(ET::wood), 3) << "seed " << seed;
            continue;
        }
        ++swaps;
        EXPECT_EQ(g.Count(ET::wood), 2) << "seed " << seed;
        EXPECT_EQ(g.At(1, 1).elementType, ET::air) << "seed " << seed;
        for (const BaseElement& c : g.Tiles()) {
            if (c.elementType != ET::acid) continue;
            EXPECT_EQ(c.para4, c.para6 == 77 ? 5 : (c.y == 0 ? 4 : 5)) << "seed " << seed;
        }
    }
    EXPECT_GT(swaps, 0);
}

// ---- lye

struct LyeCase {
    ET neighbour;
    ET centreAfter;
    int lyeAfter, waterAfter;
};
void PrintTo(const LyeCase& c, std::ostream* os) { *os << Name(c.neighbour); }

class LiquidsLye : public ::testing::TestWithParam<LyeCase> {};

// Lye in the middle of eight cells of one kind, its diffusion timer firing: it trades places with
// water or lye, neutralises acid (both become water) and leaves anything else alone.
TEST_P(LiquidsLye, DiffusionMixesWithWaterAndNeutralisesAcid) {
    const LyeCase& c = GetParam();
    for (int seed = 1; seed <= 50; ++seed) {
        TestGrid g(3, 3);
        FillAround(g, 1, 1, c.neighbour);
        BaseElement& lye = g.Put(1, 1, ET::NaOH);
        lye.para3 = 1;
        lye.para6 = 77;
        RunRule(g, 1, 1, Source(seed));
        EXPECT_EQ(g.At(1, 1).elementType, c.centreAfter) << "seed " << seed;
        EXPECT_EQ(g.Count(ET::NaOH), c.lyeAfter) << "seed " << seed;
        EXPECT_EQ(g.Count(ET::water), c.waterAfter) << "seed " << seed;
        if (c.neighbour == ET::acid) {
            for (const BaseElement& w : g.Tiles())
                if (w.elementType == ET::water) {
                    EXPECT_EQ(w.color.g, kWaterPalette);
                }
        } else if (c.centreAfter != ET::NaOH || c.neighbour == ET::NaOH) {
            EXPECT_NE(g.At(1, 1).para6, 77) << "the lye moved away, seed " << seed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Neighbours, LiquidsLye,
                         ::testing::Values(LyeCase{ET::water, ET::water, 1, 8}, LyeCase{ET::NaOH, ET::NaOH, 9, 0},
                                           LyeCase{ET::acid, ET::water, 0, 2}, LyeCase{ET::diamond, ET::NaOH, 1, 0}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// Two cells of acid and two of lye in a row: mixing brings them together until all is water.
TEST(LiquidsLyeAndAcid, NeutraliseIntoWater) {
    TestGrid g(4, 1);
    g.Put(0, 0, ET::acid);
    g.Put(1, 0, ET::acid);
    g.Put(2, 0, ET::NaOH);
    g.Put(3, 0, ET::NaOH);
    RunFrames(g, 3000);
    EXPECT_EQ(g.Count(ET::water), 4);
}

// ---- petrol

// A fire cell up-left of a petrol cell that throws no spark: the petrol starts burning, lights
// every air cell around it as fire with fly-up timer 1, and does not move on that visit even
// though the cell below it is now lighter. On its next visit it burns on and flows down.
TEST(LiquidsPetrol, CatchesFireLightsTheAirAroundAndFlowsOn) {
    TestGrid g(3, 4);
    g.Put(0, 2, ET::fire);
    BaseElement& petrol = g.Put(1, 1, ET::petrol);
    petrol.para4 = 99;
    const int burnTime = petrol.para3;
    RunRule(g, 1, 1, Source(1));
    ASSERT_EQ(g.At(1, 1).elementType, ET::petrol);
    EXPECT_EQ(g.At(1, 1).para5, 1);
    EXPECT_EQ(g.At(1, 1).para3, burnTime - 1);
    EXPECT_EQ(g.Count(ET::fire), 8);
    for (const glm::ivec2 d : kIndexAroundTiles) {
        const BaseElement& f = g.At(1 + d.x, 1 + d.y);
        if (d == glm::ivec2{-1, 1}) continue;  // the fire that lit it
        EXPECT_EQ(f.elementType, ET::fire);
        EXPECT_EQ(f.para1, 1);
        EXPECT_EQ(f.color.g, kFirePalette);
    }
    EXPECT_EQ(g.At(1, 3).elementType, ET::air);  // not a neighbour

    RunRule(g, 1, 1, Source(2));
    EXPECT_EQ(g.At(1, 0).elementType, ET::petrol);
    EXPECT_EQ(g.At(1, 0).para3, burnTime - 2);
}

TEST(LiquidsPetrol, BurntOutPetrolTurnsIntoAir) {
    TestGrid g(1, 1);
    BaseElement& petrol = g.Put(0, 0, ET::petrol);
    petrol.para5 = 1;
    petrol.para3 = 0;
    RunRule(g, 0, 0, Source(1));
    EXPECT_EQ(g.At(0, 0).elementType, ET::air);
    EXPECT_EQ(g.At(0, 0).color, (RGBA32{0, kAirPalette, 0, 255}));
}

// Petrol at (1, 1) next to fire, by its spark roll and what lies three cells up.
struct SparkCase {
    std::string name;
    int sparkRoll;
    int height;  // 4: the cell three up is outside
    ET above;
    bool throwsSpark;
};
void PrintTo(const SparkCase& c, std::ostream* os) { *os << c.name; }

class LiquidsPetrolSpark : public ::testing::TestWithParam<SparkCase> {};

TEST_P(LiquidsPetrolSpark, LowRollVanishesAndThrowsASparkThreeCellsUp) {
    const SparkCase& c = GetParam();
    TestGrid g(3, c.height);
    g.Put(0, 1, ET::fire);
    if (c.height > 4) g.Put(1, 4, c.above);
    g.Put(1, 1, ET::petrol).para4 = c.sparkRoll;
    RunRule(g, 1, 1, Source(5));
    if (c.sparkRoll >= PetrolConfig::ProbabilitySpawnSpark) {
        EXPECT_EQ(g.At(1, 1).elementType, ET::petrol);
        EXPECT_EQ(g.At(1, 1).para5, 1);
        EXPECT_EQ(g.Count(ET::spark), 0);
        return;
    }
    EXPECT_EQ(g.At(1, 1).elementType, ET::air);
    EXPECT_EQ(g.At(1, 1).color, (RGBA32{0, kAirPalette, 0, 255}));
    EXPECT_EQ(g.Count(ET::fire), 1);  // it vanished before burning
    if (c.height <= 4) return;
    if (c.throwsSpark) {
        const BaseElement& s = g.At(1, 4);
        EXPECT_EQ(s.elementType, ET::spark);
        EXPECT_EQ(s.color, (RGBA32{0, kSparkPalette, 0, 255}));
        EXPECT_GE(s.para4, 1);
        EXPECT_LE(s.para4, 4);
    } else {
        EXPECT_EQ(g.At(1, 4).elementType, c.above);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rolls, LiquidsPetrolSpark,
    ::testing::Values(SparkCase{"rollAtTheProbabilityBurns", PetrolConfig::ProbabilitySpawnSpark, 6, ET::air, false},
                      SparkCase{"sparkIntoAir", PetrolConfig::ProbabilitySpawnSpark - 1, 6, ET::air, true},
                      SparkCase{"sparkIntoWater", 0, 6, ET::water, true},
                      SparkCase{"diamondAboveStays", 0, 6, ET::diamond, false},
                      SparkCase{"aboveIsOutside", 0, 4, ET::air, false}),
    [](const auto& info) { return info.param.name; });

// Every thrown spark's para4 is 1 + the top two bits of the spark draw: all of 1..4 occur.
TEST(LiquidsPetrolSpark, ThrownSparksCarryOneToFour) {
    bool seen[5] = {};
    for (int seed = 1; seed <= 100; ++seed) {
        TestGrid g(3, 6);
        g.Put(0, 1, ET::fire);
        g.Put(1, 1, ET::petrol).para4 = 0;
        RunRule(g, 1, 1, Source(seed));
        const int p = g.At(1, 4).para4;
        ASSERT_GE(p, 1);
        ASSERT_LE(p, 4);
        seen[p] = true;
    }
    EXPECT_TRUE(seen[1] && seen[2] && seen[3] && seen[4]);
}

}  // namespace
