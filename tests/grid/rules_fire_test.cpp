#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "grid/sim/base_element.h"
#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"
#include "grid/sim/xorshift.h"
#include "tests/grid/test_grid.h"

namespace {

using ET = ElementType;
using SS = SubstanceState;

// The visit source numbered k. Seeds are spread over the 32 bits: the first draws of small
// neighbouring seeds are all small, which would make every chance succeed.
XorShift32 SourceFor(std::uint32_t k) { return XorShift32::FromSeed(k * 2654435761u); }

// Runs the rule of the cell at (x, y) once, with the visit source numbered `seed`; returns where
// the cell is afterwards.
int RunRule(TestGrid& g, int x, int y, std::uint32_t seed) {
    Visit visit = g.VisitAt(x, y, SourceFor(seed));
    ElementRules()[static_cast<int>(visit.cell.elementType)](visit);
    return visit.index;
}
int RunRuleAt(TestGrid& g, int index, std::uint32_t seed) {
    return RunRule(g, index % g.Width(), index / g.Width(), seed);
}

bool FromPalette(const Palette& palette, RGBA32 c) {
    for (int i = 0; i < palette.count; ++i)
        if (palette.colors[i] == c) return true;
    return false;
}

std::string Name(ET type) { return std::string(EnumName(type)); }

// How many of `draws` (each a NextInt(0, 100)) pass a chance of `percent`.
int Passing(const std::vector<int>& draws, int percent) {
    return static_cast<int>(std::count_if(draws.begin(), draws.end(), [=](int d) { return d < percent; }));
}

// ---------------------------------------------------------------------------------------------
// Fire and flame

// A case that is one element, printed by its name.
struct Element {
    ET type;
};
void PrintTo(const Element& e, std::ostream* os) { *os << Name(e.type); }

class FireRising : public ::testing::TestWithParam<Element> {};

// The rise delay is reloaded first, then one draw of 100 picks Up (below 80), UpLeft (below 90)
// or UpRight; the fire moves only into air.
TEST_P(FireRising, RisesIntoTheDrawnAirCellEightyTenTen) {
    const ET type = GetParam().type;
    const bool flame = type == ET::flame;
    const int minDelay = flame ? FlameConfig::MinDelayFlyUp : FireConfig::MinDelayFlyUp;
    const int maxDelay = flame ? FlameConfig::MaxDelayFlyUp : FireConfig::MaxDelayFlyUp;
    std::vector<int> rolls;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        TestGrid g(5, 5);
        BaseElement& f = g.Put(2, 2, type);
        f.para0 = 50;
        f.para1 = 1;
        XorShift32 draws = SourceFor(seed);
        const int delay = draws.NextInt(minDelay, maxDelay);
        const int r = draws.NextInt(0, 100);
        const int dir = r < 80 ? 0 : r < 90 ? 1 : 2;
        const int dx[3] = {0, -1, 1};
        rolls.push_back(r);

        const int at = RunRule(g, 2, 2, seed);
        ASSERT_EQ(at, g.Index(2 + dx[dir], 3)) << "seed " << seed;
        const BaseElement& moved = g.At(2 + dx[dir], 3);
        EXPECT_EQ(moved.elementType, type);
        EXPECT_EQ(moved.para0, 49);
        EXPECT_EQ(moved.para1, delay);
        EXPECT_EQ(g.At(2, 2).elementType, ET::air);
    }
    // These seeds tell the 80 / 90 splits from one a point lower or higher.
    for (const int split : {80, 90})
        for (const int other : {split - 1, split + 1}) EXPECT_NE(Passing(rolls, other), Passing(rolls, split)) << other;
}

TEST_P(FireRising, VanishesWhenItsTargetLeavesTheGrid) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        TestGrid g(3, 3);
        BaseElement& f = g.Put(1, 2, GetParam().type);  // top row: all three targets are outside
        f.para0 = 50;
        f.para1 = 1;
        RunRule(g, 1, 2, seed);
        EXPECT_EQ(g.At(1, 2).elementType, ET::air) << "seed " << seed;
        EXPECT_TRUE(FromPalette(g.job.Color32Air, g.At(1, 2).color));
        EXPECT_EQ(g.Count(GetParam().type), 0);
    }
}

// Under a ceiling it stays where it is until its life runs out, one visit per step.
TEST_P(FireRising, UnderACeilingWaitsAndDiesWhenItsLifeIsOver) {
    TestGrid g(3, 2);
    g.Fill(0, 1, 2, 1, ET::brick);
    const int life = g.Put(1, 0, GetParam().type).para0;
    ASSERT_GT(life, 1);
    for (int step = 1; step < life; ++step) {
        g.Step(step);
        ASSERT_EQ(g.At(1, 0).elementType, GetParam().type) << "step " << step;
        EXPECT_EQ(g.At(1, 0).para0, life - step);
    }
    g.Step(life);
    EXPECT_EQ(g.At(1, 0).elementType, ET::air);
    EXPECT_EQ(g.Count(ET::brick), 3);
}

TEST_P(FireRising, ACellOfFireRisesThroughOpenAirAndIsGoneWithinItsLongestLife) {
    TestGrid g(7, 40);
    g.Put(3, 0, GetParam().type);
    int highest = 0;
    for (int step = 1; step <= std::max(FireConfig::MaxLifeTime, FlameConfig::MaxLifeTime); ++step) {
        g.Step(step * 37);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 7; ++x)
                if (g.At(x, y).elementType == GetParam().type) highest = std::max(highest, y);
    }
    EXPECT_GE(highest, 5);
    EXPECT_EQ(g.Count(GetParam().type), 0);
}

INSTANTIATE_TEST_SUITE_P(FireAndFlame, FireRising, ::testing::Values(Element{ET::fire}, Element{ET::flame}),
                         [](const auto& info) { return Name(info.param.type); });

// ---------------------------------------------------------------------------------------------
// Burning solids: ignition

struct IgnitionCase {
    ET solid;
    std::int32_t fireHeat;  // temperature of the burning neighbours
    int contacts;           // visits until the solid burns
};
void PrintTo(const IgnitionCase& c, std::ostream* os) { *os << Name(c.solid) + "_heat" + std::to_string(c.fireHeat); }

class FireIgnition : public ::testing::TestWithParam<IgnitionCase> {};

// Every contact adds the first burning neighbour's heat to the solid's own (base 10) until the
// sum reaches the element's threshold: lukewarm emitted fire (30) takes 33 contacts for wood
// (threshold 1000), 30 for coal (900) and 3 for a candle wick (100); fresh fire (1000) one.
TEST_P(FireIgnition, HeatOfTheFirstBurningNeighbourAddsUpToTheThreshold) {
    const IgnitionCase& c = GetParam();
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 2, ET::brick);
    g.Put(1, 1, c.solid);
    g.Put(1, 0, ET::fire).temperature = c.fireHeat;  // first in scan order
    g.Put(2, 1, ET::fire).temperature = c.fireHeat;  // a second one, never counted
    for (int visit = 1; visit <= c.contacts; ++visit) {
        ASSERT_EQ(g.At(1, 1).para2, 0) << "burning before visit " << visit;
        RunRule(g, 1, 1, 100 + visit);
        EXPECT_EQ(g.At(1, 1).temperature, 10 + visit * c.fireHeat);
    }
    EXPECT_EQ(g.At(1, 1).para2, 1);
    EXPECT_EQ(g.At(1, 1).elementType, c.solid);
}

TEST_P(FireIgnition, NoBurningNeighbourNoHeat) {
    const IgnitionCase& c = GetParam();
    TestGrid g(3, 3);
    g.Put(1, 1, c.solid);
    g.Put(1, 0, ET::wood).para2 = 1;  // burning wood carries no fire flag of its own
    g.Put(0, 1, ET::water).temperature = 5000;
    for (int visit = 1; visit <= 50; ++visit) RunRule(g, 1, 1, visit);
    EXPECT_EQ(g.At(1, 1).para2, 0);
    EXPECT_EQ(g.At(1, 1).temperature, 10);
    EXPECT_EQ(g.Count(ET::fire), 0);
}

INSTANTIATE_TEST_SUITE_P(Solids, FireIgnition,
                         ::testing::Values(IgnitionCase{ET::wood, 30, 33}, IgnitionCase{ET::treeWood, 30, 33},
                                           IgnitionCase{ET::coal, 30, 30}, IgnitionCase{ET::candleWick, 30, 3},
                                           IgnitionCase{ET::wood, 1000, 1}, IgnitionCase{ET::coal, 1000, 1},
                                           IgnitionCase{ET::candleWick, 1000, 1}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// ---------------------------------------------------------------------------------------------
// Burning solids: spread, emission, burn-out

struct SpreadCase {
    ET burner;
    ET neighbour;
    bool spreads;
};
void PrintTo(const SpreadCase& c, std::ostream* os) { *os << Name(c.burner) + "_to_" + Name(c.neighbour); }

class FireSpread : public ::testing::TestWithParam<SpreadCase> {};

// All eight neighbours are of one kind and no air is around, so the visit's only draws are the
// spread chances, one per neighbour of a spreading kind in scan order: neighbour k is set alight
// exactly when the k-th draw is below 80.
TEST_P(FireSpread, ABurningSolidSetsItsOwnKindsAlightEightyPercentOnceItsDelayIsOut) {
    const SpreadCase& c = GetParam();
    int lit = 0;
    std::vector<int> draws;
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        TestGrid g(3, 3);
        g.Fill(0, 0, 2, 2, c.neighbour);
        BaseElement& b = g.Put(1, 1, c.burner);
        b.para0 = 100;
        b.para1 = 1;
        b.para2 = 1;
        RunRule(g, 1, 1, seed);
        XorShift32 source = SourceFor(seed);
        for (int k = 0; k < 8; ++k) {
            const BaseElement& n = g.At(1 + kIndexAroundTiles[k].x, 1 + kIndexAroundTiles[k].y);
            ASSERT_EQ(n.elementType, c.neighbour);
            bool expectLit = false;
            if (c.spreads) {
                draws.push_back(source.NextInt(0, 100));
                expectLit = draws.back() < 80;
            }
            ASSERT_EQ(n.para2 == 1, expectLit) << "seed " << seed << " neighbour " << k;
            if (!expectLit) continue;
            ++lit;
            EXPECT_EQ(n.color == g.job.Color32Lava.At(1), c.burner == ET::coal);
        }
    }
    if (c.spreads) {
        EXPECT_EQ(lit, Passing(draws, 80));
        // These seeds tell 80 % from 79 % and 81 %.
        EXPECT_NE(Passing(draws, 79), lit);
        EXPECT_NE(Passing(draws, 81), lit);
    } else {
        EXPECT_EQ(lit, 0);
    }
}

TEST_P(FireSpread, NothingSpreadsBeforeTheDelayRunsOut) {
    const SpreadCase& c = GetParam();
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 2, c.neighbour);
    BaseElement& b = g.Put(1, 1, c.burner);
    b.para0 = 100;
    b.para1 = 5;
    b.para2 = 1;
    for (std::uint32_t seed = 1; seed <= 4; ++seed) RunRule(g, 1, 1, seed);
    for (int k = 0; k < 8; ++k)
        EXPECT_NE(g.At(1 + kIndexAroundTiles[k].x, 1 + kIndexAroundTiles[k].y).para2, 1);
    EXPECT_EQ(g.At(1, 1).para1, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FireSpread,
    ::testing::Values(SpreadCase{ET::wood, ET::wood, true}, SpreadCase{ET::wood, ET::treeWood, true},
                      SpreadCase{ET::wood, ET::coal, false}, SpreadCase{ET::wood, ET::candleWick, false},
                      SpreadCase{ET::treeWood, ET::wood, true}, SpreadCase{ET::treeWood, ET::tnt, false},
                      SpreadCase{ET::coal, ET::coal, true}, SpreadCase{ET::coal, ET::wood, true},
                      SpreadCase{ET::coal, ET::treeWood, false}, SpreadCase{ET::candleWick, ET::wood, true},
                      SpreadCase{ET::candleWick, ET::treeWood, true}, SpreadCase{ET::candleWick, ET::candleWick, true},
                      SpreadCase{ET::candleWick, ET::coal, false}),
    [](const auto& info) { return ::testing::PrintToString(info.param); });

// The fire a burning wood cell gives off on one visit with the source numbered `seed`, for an
// emission chance of `percent`: the fire colour entry for each of the eight surrounding cells in
// scan order, or -1. A cell that burns out first draws its ash chance and its own new colour; then
// each air neighbour takes one chance draw and, when it catches, one colour draw.
std::array<int, 8> EmittedFire(std::uint32_t seed, bool burnsOut, const std::array<bool, 8>& air, int percent) {
    XorShift32 draws = SourceFor(seed);
    if (burnsOut) {
        draws.NextUInt();
        draws.NextUInt();
    }
    std::array<int, 8> entries;
    entries.fill(-1);
    for (int k = 0; k < 8; ++k)
        if (air[k] && draws.NextInt(0, 100) < percent) entries[k] = draws.NextInt(0, TestGrid::kPaletteSize);
    return entries;
}

int FireCount(const std::array<int, 8>& entries) {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](int e) { return e >= 0; }));
}

// Fire given off by a burning solid is only 30 degrees warm; it comes on every visit (70 % per
// air neighbour), including the visit on which the solid burns out, and never into other cells.
TEST(FireEmission, BurningSolidsFillSeventyPercentOfTheAirAroundWithWarmFire) {
    for (const bool burnsOut : {false, true}) {
        int fires = 0, fires69 = 0, fires71 = 0;
        for (std::uint32_t seed = 1; seed <= 100; ++seed) {
            TestGrid g(3, 4);
            g.Fill(0, 0, 2, 0, ET::brick);
            BaseElement& w = g.Put(1, 2, ET::wood);
            w.para0 = burnsOut ? 1 : 100;
            w.para1 = 100;
            w.para2 = 1;
            g.Put(2, 1, ET::water);
            std::array<bool, 8> air{};
            for (int k = 0; k < 8; ++k)
                air[k] = g.At(1 + kIndexAroundTiles[k].x, 2 + kIndexAroundTiles[k].y).elementType == ET::air;
            RunRule(g, 1, 2, seed);
            const ET left = g.At(1, 2).elementType;
            EXPECT_TRUE(burnsOut ? left == ET::air || left == ET::ash : left == ET::wood);
            EXPECT_EQ(g.At(2, 1).elementType, ET::water);
            EXPECT_EQ(g.Count(ET::brick), 3);

            const std::array<int, 8> expected = EmittedFire(seed, burnsOut, air, 70);
            for (int k = 0; k < 8; ++k) {
                const BaseElement& c = g.At(1 + kIndexAroundTiles[k].x, 2 + kIndexAroundTiles[k].y);
                ASSERT_EQ(c.elementType == ET::fire, expected[k] >= 0) << "seed " << seed << " neighbour " << k;
                if (expected[k] < 0) continue;
                EXPECT_EQ(c.temperature, 30);
                EXPECT_TRUE(c.isFire);
                EXPECT_EQ(c.color, g.job.Color32Fire.At(expected[k]));
            }
            EXPECT_EQ(g.Count(ET::fire), FireCount(expected));
            fires += FireCount(expected);
            fires69 += FireCount(EmittedFire(seed, burnsOut, air, 69));
            fires71 += FireCount(EmittedFire(seed, burnsOut, air, 71));
        }
        // These seeds tell 70 % from 69 % and 71 %.
        EXPECT_NE(fires69, fires) << "burns out " << burnsOut;
        EXPECT_NE(fires71, fires) << "burns out " << burnsOut;
    }
}

TEST(FireEmission, UnlitSolidsGiveOffNothing) {
    TestGrid g(3, 3);
    g.Put(1, 1, ET::wood);
    for (std::uint32_t seed = 1; seed <= 20; ++seed) RunRule(g, 1, 1, seed);
    EXPECT_EQ(g.Count(ET::fire), 0);
    EXPECT_EQ(g.Count(ET::wood), 1);
}

struct BurnOutCase {
    std::string name;
    ET solid;
    ET below;         // the cell under the burning one; air for none when `onBottomRow`
    bool onBottomRow;
    bool mayLeaveAsh;
};
void PrintTo(const BurnOutCase& c, std::ostream* os) { *os << c.name; }

class FireBurnOut : public ::testing::TestWithParam<BurnOutCase> {};

// The first draw of a burn-out visit (no spread yet) is the ash chance: 15 % over a gas.
TEST_P(FireBurnOut, LeavesAshOverAGasOnFifteenPercentAndAirOtherwise) {
    const BurnOutCase& c = GetParam();
    int ash = 0;
    std::vector<int> rolls;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        TestGrid g(3, 3);
        const int y = c.onBottomRow ? 0 : 1;
        if (!c.onBottomRow) g.Put(1, 0, c.below);
        BaseElement& b = g.Put(1, y, c.solid);
        b.para0 = 1;
        b.para1 = 100;
        b.para2 = 1;
        XorShift32 draws = SourceFor(seed);
        const bool expectAsh = c.mayLeaveAsh && draws.NextInt(0, 100) < 15;

        RunRule(g, 1, y, seed);
        const BaseElement& left = g.At(1, y);
        ASSERT_EQ(left.elementType, expectAsh ? ET::ash : ET::air) << "seed " << seed;
        EXPECT_TRUE(FromPalette(expectAsh ? g.job.Color32Ash : g.job.Color32Air, left.color));
        if (!c.onBottomRow && c.below != ET::air) {
            EXPECT_EQ(g.At(1, 0).elementType, c.below);
        }
        ash += expectAsh;
        if (c.mayLeaveAsh) rolls.push_back(SourceFor(seed).NextInt(0, 100));
    }
    if (c.mayLeaveAsh) {
        // These seeds tell 15 % from 14 % and 16 %.
        EXPECT_EQ(ash, Passing(rolls, 15));
        EXPECT_NE(Passing(rolls, 14), ash);
        EXPECT_NE(Passing(rolls, 16), ash);
    } else {
        EXPECT_EQ(ash, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Solids, FireBurnOut,
    ::testing::Values(BurnOutCase{"WoodOverAir", ET::wood, ET::air, false, true},
                      BurnOutCase{"WoodOverVapor", ET::wood, ET::vapor, false, true},
                      BurnOutCase{"WoodOverSand", ET::wood, ET::sand, false, false},
                      BurnOutCase{"WoodOverWater", ET::wood, ET::water, false, false},
                      BurnOutCase{"WoodOverBrick", ET::wood, ET::brick, false, false},
                      BurnOutCase{"WoodOnTheBottomRow", ET::wood, ET::air, true, false},
                      BurnOutCase{"TreeWoodOverAir", ET::treeWood, ET::air, false, true},
                      BurnOutCase{"CoalOverAir", ET::coal, ET::air, false, true},
                      BurnOutCase{"CoalOverMethane", ET::coal, ET::methane, false, true},
                      BurnOutCase{"CandleWickOverAir", ET::candleWick, ET::air, false, false}),
    [](const auto& info) { return info.param.name; });

// A lit plank on a brick floor burns away cell by cell and leaves no ash.
TEST(FireBurning, ALitPlankOnBrickBurnsAwayCompletely) {
    TestGrid g(7, 6);
    g.Fill(0, 0, 6, 0, ET::brick);
    g.Fill(1, 1, 5, 1, ET::wood);
    g.At(1, 1).para2 = 1;
    int mostFire = 0;
    for (int step = 1; step <= 5 * WoodConfig::MaxTimeInject + WoodConfig::MaxLifeTimeFire; ++step) {
        g.Step(step * 7919 % 99999 + 1);
        mostFire = std::max(mostFire, g.Count(ET::fire));
    }
    EXPECT_EQ(g.Count(ET::wood), 0);
    EXPECT_EQ(g.Count(ET::ash), 0);
    EXPECT_EQ(g.Count(ET::brick), 7);
    EXPECT_GT(mostFire, 0);
}

// ---------------------------------------------------------------------------------------------
// Sparks

// A spark at `at` flying with senses h (para3) and v (para4) and `breaks` bore-throughs left.
BaseElement& PutSpark(TestGrid& g, int x, int y, ET type, int h, int v, int breaks = 3) {
    BaseElement& s = g.Put(x, y, type);
    s.para0 = 0;
    s.para1 = 200;
    s.para2 = breaks;
    s.para3 = h;
    s.para4 = v;
    s.para5 = h < 0 ? -h : h;
    s.para6 = v < 0 ? -v : v;
    s.para7 = 0;
    return s;
}

struct StaircaseCase {
    std::string name;
    int h, v;
    int startX, startY;
    std::vector<std::pair<int, int>> path;  // the spark's cell after each visit
};
void PrintTo(const StaircaseCase& c, std::ostream* os) { *os << c.name; }

class FireSparkStaircase : public ::testing::TestWithParam<StaircaseCase> {};

// Runs of |h| horizontal double steps alternate with runs of |v| vertical double steps; the visit
// that ends a vertical run only turns back to the horizontal. Every move leaves fire (rise delay
// 7) in the cell the spark left and nothing in the cell it jumped over.
TEST_P(FireSparkStaircase, FliesInDoubleStepsAndLeavesADottedTrailOfFire) {
    const StaircaseCase& c = GetParam();
    TestGrid g(24, 24);
    PutSpark(g, c.startX, c.startY, ET::spark, c.h, c.v);
    int index = g.Index(c.startX, c.startY);
    std::vector<int> trail;
    for (std::size_t i = 0; i < c.path.size(); ++i) {
        const int before = index;
        index = RunRuleAt(g, index, 7 + static_cast<std::uint32_t>(i));
        ASSERT_EQ(index, g.Index(c.path[i].first, c.path[i].second)) << "visit " << i + 1;
        ASSERT_EQ(g.Tiles()[index].elementType, ET::spark);
        if (index != before) {
            trail.push_back(before);
            const int midX = (before % 24 + index % 24) / 2, midY = (before / 24 + index / 24) / 2;
            EXPECT_EQ(g.At(midX, midY).elementType, ET::air) << "visit " << i + 1;
        }
    }
    EXPECT_EQ(g.Count(ET::fire), static_cast<int>(trail.size()));
    for (int t : trail) {
        const BaseElement& f = g.Tiles()[t];
        ASSERT_EQ(f.elementType, ET::fire);
        EXPECT_EQ(f.para1, 7);
        EXPECT_EQ(f.temperature, 1000);
        EXPECT_EQ(f.x, t % 24);
        EXPECT_EQ(f.y, t / 24);
        EXPECT_TRUE(FromPalette(g.job.Color32Fire, f.color));
    }
    EXPECT_EQ(g.Count(ET::spark), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Senses, FireSparkStaircase,
    ::testing::Values(
        StaircaseCase{"RightUp", 2, 1, 4, 4, {{6, 4}, {8, 4}, {8, 6}, {8, 6}, {10, 6}, {12, 6}, {12, 8}, {12, 8}, {14, 8}}},
        StaircaseCase{"LeftDown", -1, -2, 15, 15, {{13, 15}, {13, 13}, {13, 11}, {13, 11}, {11, 11}, {11, 9}, {11, 7}}},
        StaircaseCase{"RightDown", 3, -1, 2, 20, {{4, 20}, {6, 20}, {8, 20}, {8, 18}, {8, 18}, {10, 18}}},
        StaircaseCase{"ZeroSensesNeverMove", 0, 0, 10, 10, {{10, 10}, {10, 10}, {10, 10}}}),
    [](const auto& info) { return info.param.name; });

TEST(FireSpark, AFireworkColoursItsTrailByItsPaletteOffsetAndTheTopBitOfR) {
    for (const std::int32_t offset : {0, 3, 63, -1, INT_MAX, INT_MIN}) {
        for (std::uint32_t seed = 1; seed <= 8; ++seed) {
            TestGrid g(8, 3);
            PutSpark(g, 2, 1, ET::fireWork, 2, 1).para8 = offset;
            RunRule(g, 2, 1, seed);
            const BaseElement& f = g.At(2, 1);
            ASSERT_EQ(f.elementType, ET::fire);
            EXPECT_EQ(f.para1, 7);
            const std::int64_t sum = static_cast<std::int64_t>(offset) + (SourceFor(seed).Peek() >> 31);
            const int entry = static_cast<int>(((sum % 64) + 64) % 64);
            EXPECT_EQ(f.color, g.job.Color32Firework.At(entry)) << "offset " << offset << " seed " << seed;
            EXPECT_EQ(g.At(4, 1).elementType, ET::fireWork);
        }
    }
}

TEST(FireSpark, DiesWhenItsLifeIsOverOrItsStepLeavesTheGrid) {
    {
        TestGrid g(8, 3);
        PutSpark(g, 3, 1, ET::spark, 2, 1).para1 = 1;
        RunRule(g, 3, 1, 1);
        EXPECT_EQ(g.At(3, 1).elementType, ET::air);
        EXPECT_EQ(g.Count(ET::fire), 0);
    }
    {
        TestGrid g(8, 3);
        PutSpark(g, 6, 1, ET::spark, 2, 1);  // two to the right is outside
        RunRule(g, 6, 1, 1);
        EXPECT_EQ(g.At(6, 1).elementType, ET::air);
        EXPECT_TRUE(FromPalette(g.job.Color32Air, g.At(6, 1).color));
        EXPECT_EQ(g.Count(ET::fire), 0);
    }
}

class FireSparkBore : public ::testing::TestWithParam<Element> {};

// With two breaks left a spark bores through two cells of a wall (each becomes fire and takes the
// spark's old cell) and dies at the third; the cells it jumps over stay.
TEST_P(FireSparkBore, BoresThroughAsManyWallCellsAsItHasBreaksAndDiesAtTheNext) {
    const ET wall = GetParam().type;
    TestGrid g(16, 3);
    g.Fill(3, 1, 15, 1, wall);
    PutSpark(g, 1, 1, ET::spark, 7, 1, 2);
    int index = g.Index(1, 1);
    index = RunRuleAt(g, index, 1);
    EXPECT_EQ(index, g.Index(3, 1));
    EXPECT_EQ(g.At(3, 1).para2, 1);
    index = RunRuleAt(g, index, 2);
    EXPECT_EQ(index, g.Index(5, 1));
    EXPECT_EQ(g.At(5, 1).para2, 0);
    RunRuleAt(g, index, 3);

    EXPECT_EQ(g.Count(ET::spark), 0);
    EXPECT_EQ(g.At(1, 1).elementType, ET::fire);
    EXPECT_EQ(g.At(3, 1).elementType, ET::fire);
    EXPECT_EQ(g.At(5, 1).elementType, ET::air);
    EXPECT_EQ(g.At(4, 1).elementType, wall);
    for (int x = 6; x <= 15; ++x) EXPECT_EQ(g.At(x, 1).elementType, wall) << x;
    EXPECT_EQ(g.At(1, 1).x, 1);
    EXPECT_EQ(g.At(3, 1).x, 3);
}

INSTANTIATE_TEST_SUITE_P(Walls, FireSparkBore,
                         ::testing::Values(Element{ET::wood}, Element{ET::brick}, Element{ET::treeWood}),
                         [](const auto& info) { return Name(info.param.type); });

enum class SparkMeets { Dies, Waits, Swaps, LeavesFire };

struct SparkTargetCase {
    ET target;
    SparkMeets outcome;
};
void PrintTo(const SparkTargetCase& c, std::ostream* os) { *os << Name(c.target); }

class FireSparkTarget : public ::testing::TestWithParam<SparkTargetCase> {};

TEST_P(FireSparkTarget, WhatTheLandingCellHoldsDecides) {
    const SparkTargetCase& c = GetParam();
    TestGrid g(8, 3);
    PutSpark(g, 2, 1, ET::spark, 2, 1);
    BaseElement& t = g.Put(4, 1, c.target);
    t.para0 = 77;
    const BaseElement before = t;
    const int at = RunRule(g, 2, 1, 5);
    const BaseElement& left = g.At(2, 1);
    const BaseElement& landing = g.At(4, 1);
    switch (c.outcome) {
        case SparkMeets::Dies:
            EXPECT_EQ(at, g.Index(2, 1));
            EXPECT_EQ(left.elementType, ET::air);
            EXPECT_EQ(landing.elementType, c.target);
            EXPECT_EQ(landing.para0, 77);
            break;
        case SparkMeets::Waits:
            EXPECT_EQ(at, g.Index(2, 1));
            EXPECT_EQ(left.elementType, ET::spark);
            EXPECT_EQ(landing.elementType, c.target);
            EXPECT_EQ(landing.para0, 77);
            break;
        case SparkMeets::Swaps:
            EXPECT_EQ(at, g.Index(4, 1));
            EXPECT_EQ(landing.elementType, ET::spark);
            EXPECT_EQ(left.elementType, c.target);
            EXPECT_EQ(left.para0, before.para0);
            EXPECT_EQ(left.x, 2);
            break;
        case SparkMeets::LeavesFire:
            EXPECT_EQ(at, g.Index(4, 1));
            EXPECT_EQ(landing.elementType, ET::spark);
            EXPECT_EQ(left.elementType, ET::fire);
            EXPECT_EQ(left.para1, 7);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FireSparkTarget,
    ::testing::Values(SparkTargetCase{ET::glass, SparkMeets::Dies}, SparkTargetCase{ET::metal, SparkMeets::Dies},
                      SparkTargetCase{ET::diamond, SparkMeets::Dies}, SparkTargetCase{ET::water, SparkMeets::Dies},
                      SparkTargetCase{ET::lava, SparkMeets::Dies}, SparkTargetCase{ET::sand, SparkMeets::Waits},
                      SparkTargetCase{ET::gunpowder, SparkMeets::Waits},
                      SparkTargetCase{ET::blackHole, SparkMeets::Waits},
                      SparkTargetCase{ET::spark, SparkMeets::Swaps}, SparkTargetCase{ET::fireWork, SparkMeets::Swaps},
                      SparkTargetCase{ET::vapor, SparkMeets::LeavesFire},
                      SparkTargetCase{ET::fire, SparkMeets::LeavesFire},
                      SparkTargetCase{ET::methane, SparkMeets::LeavesFire}),
    [](const auto& info) { return ::testing::PrintToString(info.param); });

// ---------------------------------------------------------------------------------------------
// TNT

struct TntCase {
    ET neighbour;
    bool litWood;  // the neighbour is burning wood
    bool turns;
};
void PrintTo(const TntCase& c, std::ostream* os) { *os << Name(c.neighbour) + (c.litWood ? "_lit" : ""); }

class FireTnt : public ::testing::TestWithParam<TntCase> {};

TEST_P(FireTnt, TurnsIntoASparkNextToAnythingThatCarriesFire) {
    const TntCase& c = GetParam();
    TestGrid g(3, 3);
    g.Put(1, 1, ET::tnt);
    BaseElement& n = g.Put(2, 0, c.neighbour);  // last in scan order
    if (c.litWood) n.para2 = 1;
    RunRule(g, 1, 1, 3);
    const BaseElement& t = g.At(1, 1);
    if (c.turns) {
        EXPECT_EQ(t.elementType, ET::spark);
        EXPECT_EQ(t.color, g.job.Color32Spark.At(0));
        EXPECT_TRUE(t.isFire);
        EXPECT_GE(t.para1, SparkConfig::MinLifetime);
    } else {
        EXPECT_EQ(t.elementType, ET::tnt);
    }
    EXPECT_EQ(g.At(2, 0).elementType, c.neighbour);
}

INSTANTIATE_TEST_SUITE_P(
    Neighbours, FireTnt,
    ::testing::Values(TntCase{ET::fire, false, true}, TntCase{ET::flame, false, true},
                      TntCase{ET::lava, false, true}, TntCase{ET::thunder, false, true},
                      TntCase{ET::meltingGlass, false, true}, TntCase{ET::spark, false, true},
                      TntCase{ET::wood, true, false}, TntCase{ET::water, false, false},
                      TntCase{ET::air, false, false}),
    [](const auto& info) { return ::testing::PrintToString(info.param); });

// ---------------------------------------------------------------------------------------------
// Sodium

// Reacting sodium with every timer far from running out.
BaseElement& PutReactingSodium(TestGrid& g, int x, int y) {
    BaseElement& s = g.Put(x, y, ET::Sodium);
    s.para5 = 1;
    s.para2 = 1000;
    s.para3 = 1000;
    s.para4 = 1000;
    s.para7 = 1000;
    s.para8 = 1000;
    return s;
}

TEST(FireSodium, StartsReactingOneVisitAfterTouchingWaterAndStillMovesOnThatVisit) {
    {
        TestGrid g(3, 3);
        g.Fill(0, 0, 2, 0, ET::brick);
        g.Put(0, 1, ET::water);
        const int fireTime = g.Put(1, 1, ET::Sodium).para3;
        RunRule(g, 1, 1, 1);
        EXPECT_EQ(g.At(1, 1).para5, 1);
        EXPECT_EQ(g.At(1, 1).para3, fireTime);
        RunRule(g, 1, 1, 2);
        EXPECT_EQ(g.At(1, 1).para3, fireTime - 1);
    }
    {
        TestGrid g(3, 3);
        g.Fill(0, 0, 2, 0, ET::water);
        g.Put(1, 1, ET::Sodium);
        const int at = RunRule(g, 1, 1, 1);
        EXPECT_EQ(at, g.Index(1, 0));
        EXPECT_EQ(g.At(1, 0).para5, 1);
        EXPECT_EQ(g.At(1, 1).elementType, ET::water);
    }
}

// Before it reacts sodium is a powder: it falls, and when it cannot fall it slides diagonally.
TEST(FireSodium, AtRestFallsAndSlidesLikeAPowder) {
    TestGrid g(3, 4);
    g.Fill(0, 0, 2, 0, ET::brick);
    g.Put(1, 1, ET::sand);
    g.Put(1, 3, ET::Sodium);
    int index = g.Index(1, 3);
    for (std::uint32_t seed = 1; seed <= 6; ++seed) index = RunRuleAt(g, index, seed);
    EXPECT_TRUE(index == g.Index(0, 1) || index == g.Index(2, 1)) << index;
    EXPECT_EQ(g.Tiles()[index].elementType, ET::Sodium);
    EXPECT_EQ(g.Tiles()[index].para5, 0);
}

TEST(FireSodium, IsUsedUpWhenItsFireTimeIsOver) {
    TestGrid g(3, 3);
    PutReactingSodium(g, 1, 1).para3 = 1;
    RunRule(g, 1, 1, 1);
    EXPECT_EQ(g.At(1, 1).elementType, ET::air);
    EXPECT_EQ(g.At(1, 1).color, g.job.Color32Air.At(0));
}

struct FloatCase {
    ET above;
    bool floats;
};
void PrintTo(const FloatCase& c, std::ostream* os) { *os << Name(c.above); }

class FireSodiumFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FireSodiumFloat, FloatsUpThroughWaterAcidAndLye) {
    const FloatCase& c = GetParam();
    TestGrid g(3, 4);
    g.Fill(0, 0, 2, 3, ET::brick);
    PutReactingSodium(g, 1, 1).para8 = 1;
    g.Put(1, 2, c.above);
    const int at = RunRule(g, 1, 1, 4);
    EXPECT_EQ(at, c.floats ? g.Index(1, 2) : g.Index(1, 1));
    EXPECT_EQ(g.At(1, c.floats ? 1 : 2).elementType, c.above);
    EXPECT_GE(g.Tiles()[at].para8, SodiumConfig::MinDelayFloating);
}

INSTANTIATE_TEST_SUITE_P(Above, FireSodiumFloat,
                         ::testing::Values(FloatCase{ET::water, true}, FloatCase{ET::acid, true},
                                           FloatCase{ET::NaOH, true}, FloatCase{ET::petrol, false},
                                           FloatCase{ET::sand, false}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

TEST(FireSodium, TurnsTheWaterOrAcidBelowIntoLye) {
    for (const ET below : {ET::water, ET::acid, ET::petrol}) {
        TestGrid g(3, 3);
        g.Fill(0, 0, 2, 2, ET::brick);
        g.Put(1, 0, below);
        PutReactingSodium(g, 1, 1).para4 = 1;
        RunRule(g, 1, 1, 2);
        const bool turns = below != ET::petrol;
        EXPECT_EQ(g.At(1, 0).elementType, turns ? ET::NaOH : below) << Name(below);
        if (turns) {
            EXPECT_EQ(g.At(1, 0).color, g.job.Color32NaOH.At(0));
        }
        EXPECT_GE(g.At(1, 1).para4, SodiumConfig::MinDelaySpawnNaOH);
    }
}

// Reacting sodium drops into any gas below it, whatever the densities.
TEST(FireSodium, DropsIntoAGasBelow) {
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 2, ET::brick);
    g.Put(1, 0, ET::methane);
    PutReactingSodium(g, 1, 1).density = -10;
    const int at = RunRule(g, 1, 1, 2);
    EXPECT_EQ(at, g.Index(1, 0));
    EXPECT_EQ(g.At(1, 1).substanceState, SS::Gas);  // the methane, or the fire it caught
}

// On the surface it skates along the gas above the water and turns back at an obstacle or the edge.
TEST(FireSodium, SkatesOnTheSurfaceAndTurnsBackAtTheEdge) {
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 0, ET::water);
    BaseElement& s = PutReactingSodium(g, 1, 1);
    s.para6 = 1;  // Left
    s.para7 = 1;
    // Only the sodium's own rule runs: the gas around may catch fire, which is still a gas.
    std::vector<std::pair<int, int>> path;
    int index = g.Index(1, 1);
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        index = RunRuleAt(g, index, 40 + seed);
        path.emplace_back(index % 3, index / 3);
        // A spark thrown off by the reaction would block the surface: this fixed seed run has none.
        ASSERT_EQ(g.Count(ET::spark), 0);
    }
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}, {1, 1}};
    EXPECT_EQ(path, expected);
    EXPECT_EQ(g.Tiles()[index].para6, 2);
    EXPECT_EQ(g.Count(ET::water) + g.Count(ET::air) + g.Count(ET::fire) + g.Count(ET::Sodium), 9);
}

// The floating delay running out ends the visit only when the sodium actually floats up.
TEST(FireSodium, AFloatingDelayWithNothingToFloatIntoStillLetsItSkate) {
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 0, ET::water);
    BaseElement& s = PutReactingSodium(g, 1, 1);
    s.para6 = 2;  // Right
    s.para7 = 1;
    s.para8 = 1;
    const int at = RunRule(g, 1, 1, 3);
    EXPECT_EQ(at, g.Index(2, 1));
    EXPECT_GE(g.At(2, 1).para8, SodiumConfig::MinDelayFloating);
}

// The chances of reacting sodium's neighbours, as one visit draws them.
struct SodiumOdds {
    int liquidPerMille = 5;     // a liquid neighbour vanishes
    int gasFirePercent = 50;    // a gas neighbour catches fire (then a random fire colour)
    int sparkPerMille = 2;      // a gas neighbour turns into a spark ...
    int acidSparkPerMille = 5;  // ... once an acid neighbour has been passed
};

// What one visit does to the eight neighbours of reacting sodium whose first neighbour in scan
// order is `first` (water or acid) and the other seven air: in scan order, the liquid takes one
// draw; each gas takes a fire draw, a colour draw when it catches, and a spark draw.
struct SodiumOutcome {
    bool eaten = false;
    std::array<int, 8> fireEntry{-1, -1, -1, -1, -1, -1, -1, -1};  // -1: no fire
    std::array<bool, 8> spark{};
};
SodiumOutcome SodiumReaction(std::uint32_t seed, ET first, const SodiumOdds& odds) {
    XorShift32 draws = SourceFor(seed);
    SodiumOutcome out;
    out.eaten = draws.NextInt(0, 1000) < odds.liquidPerMille;
    const int sparkPerMille = first == ET::acid ? odds.acidSparkPerMille : odds.sparkPerMille;
    for (int k = 1; k < 8; ++k) {
        if (draws.NextInt(0, 100) < odds.gasFirePercent) out.fireEntry[k] = draws.NextInt(0, TestGrid::kPaletteSize);
        out.spark[k] = draws.NextInt(0, 1000) < sparkPerMille;
    }
    return out;
}

// Around reacting sodium a liquid vanishes 5 in 1000, a gas catches fire 50 % with a random fire
// colour and turns into a spark 2 in 1000 (5 in 1000 once an acid neighbour has been passed in
// the scan): every neighbour of every visit is as the visit's draws say.
TEST(FireSodium, ReactionBurnsTheGasAroundAndEatsTheLiquid) {
    constexpr std::uint32_t kSeeds = 4000;
    struct Tally {
        int fire = 0, spark = 0, eaten = 0;
        bool operator==(const Tally&) const = default;
    };
    const auto tally = [](ET first, const SodiumOdds& odds) {
        Tally t;
        for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
            const SodiumOutcome o = SodiumReaction(seed, first, odds);
            t.eaten += o.eaten;
            for (int k = 1; k < 8; ++k) {
                t.spark += o.spark[k];
                t.fire += o.fireEntry[k] >= 0 && !o.spark[k];
            }
        }
        return t;
    };
    for (const ET first : {ET::water, ET::acid}) {
        Tally seen;
        for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
            TestGrid g(3, 3);
            g.Put(1, 0, first);  // entry 0 of the scan; the other seven are air
            PutReactingSodium(g, 1, 1);
            RunRule(g, 1, 1, seed);
            const SodiumOutcome o = SodiumReaction(seed, first, SodiumOdds{});
            // An eaten liquid leaves air below, and the sodium drops into it.
            ASSERT_EQ(g.At(1, 0).elementType, o.eaten ? ET::Sodium : first) << "seed " << seed;
            seen.eaten += o.eaten;
            for (int k = 1; k < 8; ++k) {
                const BaseElement& n = g.At(1 + kIndexAroundTiles[k].x, 1 + kIndexAroundTiles[k].y);
                const std::string where =
                    Name(first) + " seed " + std::to_string(seed) + " neighbour " + std::to_string(k);
                if (o.spark[k]) {
                    ASSERT_EQ(n.elementType, ET::spark) << where;
                    EXPECT_EQ(n.color, g.job.Color32Spark.At(0)) << where;
                    ++seen.spark;
                } else if (o.fireEntry[k] >= 0) {
                    ASSERT_EQ(n.elementType, ET::fire) << where;
                    EXPECT_EQ(n.color, g.job.Color32Fire.At(o.fireEntry[k])) << where;
                    ++seen.fire;
                } else {
                    ASSERT_EQ(n.elementType, ET::air) << where;
                }
            }
        }
        const Tally expected = tally(first, SodiumOdds{});
        EXPECT_EQ(seen, expected) << Name(first);
        // These seeds tell each chance from one a point (or one in 1000) lower or higher.
        for (const int step : {-1, 1}) {
            SodiumOdds odds;
            odds.liquidPerMille += step;
            EXPECT_NE(tally(first, odds).eaten, expected.eaten) << Name(first) << " " << step;
            odds = SodiumOdds{};
            odds.gasFirePercent += step;
            EXPECT_NE(tally(first, odds).fire, expected.fire) << Name(first) << " " << step;
            odds = SodiumOdds{};
            (first == ET::acid ? odds.acidSparkPerMille : odds.sparkPerMille) += step;
            EXPECT_NE(tally(first, odds).spark, expected.spark) << Name(first) << " " << step;
        }
    }
}

// Sodium painted into the bottom of a pool: it starts to react on touching the water, floats up to
// the surface, sets the air above alight, leaves lye under it and is gone after its fire time.
TEST(FireSodium, InAPoolOfWater) {
    TestGrid g(6, 10);
    g.Fill(0, 0, 5, 4, ET::water);
    g.Put(2, 1, ET::Sodium);
    bool reacted = false, fireSeen = false;
    int highest = 0;
    int steps = 0;
    for (int step = 1; step <= SodiumConfig::MaxTimeFire + 1; ++step) {
        g.Step(step * 7919 % 99999 + 1);
        ++steps;
        for (const BaseElement& c : g.Tiles()) {
            if (c.elementType == ET::Sodium) {
                reacted = reacted || c.para5 == 1;
                if (step <= 40) highest = std::max(highest, c.y);
            }
            fireSeen = fireSeen || (c.elementType == ET::fire && c.y >= 5);
        }
        if (step == 1) {
            EXPECT_TRUE(reacted);
        }
        if (g.Count(ET::Sodium) == 0) break;
    }
    EXPECT_TRUE(reacted);
    EXPECT_EQ(highest, 4);
    EXPECT_TRUE(fireSeen);
    EXPECT_GT(g.Count(ET::NaOH), 0);
    EXPECT_EQ(g.Count(ET::Sodium), 0);
    EXPECT_GE(steps, SodiumConfig::MinTimeFire / 2);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// Damaged cells

struct DamagedCase {
    ET type;
    std::int32_t value;  // written into every counter and the temperature
};
void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << Name(c.type) + (c.value == INT_MIN ? "_min" : c.value == INT_MAX ? "_max" : "_minus1");
}

class FireDamaged : public ::testing::TestWithParam<DamagedCase> {};

// Counters at the ends of their range (a damaged save) neither overflow nor index outside the
// palettes or the grid, and every record stays in its own slot.
TEST_P(FireDamaged, CountersAtTheEndsOfTheirRangeStayHarmless) {
    const DamagedCase& c = GetParam();
    TestGrid g(5, 5);
    g.Put(1, 1, ET::water);
    g.Put(3, 3, ET::wood).para2 = 1;
    g.Put(3, 1, ET::fire).temperature = INT_MAX;
    BaseElement& d = g.Put(2, 2, c.type);
    for (std::int32_t* p : {&d.para0, &d.para1, &d.para2, &d.para3, &d.para4, &d.para5, &d.para6, &d.para7,
                            &d.para8, &d.temperature})
        *p = c.value;
    int index = g.Index(2, 2);
    for (std::uint32_t visit = 1; visit <= 4; ++visit) {
        if (g.Tiles()[index].elementType != c.type) break;
        index = RunRuleAt(g, index, visit);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 25);
    }
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(g.Tiles()[i].x, i % 5);
        EXPECT_EQ(g.Tiles()[i].y, i / 5);
    }
}

std::vector<DamagedCase> DamagedCases() {
    std::vector<DamagedCase> cases;
    for (const ET type : {ET::fire, ET::flame, ET::wood, ET::treeWood, ET::coal, ET::candleWick, ET::spark,
                          ET::fireWork, ET::tnt, ET::Sodium})
        for (const std::int32_t value : {INT_MIN, -1, INT_MAX}) cases.push_back({type, value});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Elements, FireDamaged, ::testing::ValuesIn(DamagedCases()),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

}  // namespace
