#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "tests/grid/test_grid.h"

namespace {

using ET = ElementType;

// Palette numbers as the fixture colours them (green channel).
constexpr std::uint8_t kGrassPalette = 14;
constexpr std::uint8_t kFlowerPalette = 15;
constexpr std::uint8_t kLianaPalette = 24;
constexpr std::uint8_t kLotusPalette = 26;
constexpr std::uint8_t kLotusLeafPalette = 27;
constexpr std::uint8_t kSproutLotusPalette = 28;

RGBA32 Entry(std::uint8_t palette, int entry) { return RGBA32{static_cast<std::uint8_t>(entry), palette, 0, 255}; }

std::string Name(ET type) { return std::string(EnumName(type)); }

// Runs the rule of the cell at (x, y) once with R seeded from `seed`; returns the slot the cell
// occupies afterwards.
int RunRule(TestGrid& g, int x, int y, std::uint32_t seed) {
    Visit v = g.VisitAt(x, y, XorShift32::FromSeed(seed));
    ElementRules()[static_cast<int>(v.cell.elementType)](v);
    v.WriteBack();
    return v.index;
}

// Runs the rule with the cell's grow delay run down, so this visit is a growth tick.
int GrowOnce(TestGrid& g, int index, std::uint32_t seed) {
    BaseElement& c = g.Tiles()[static_cast<std::size_t>(index)];
    c.para0 = 1;
    return RunRule(g, c.x, c.y, seed);
}

int CountColored(TestGrid& g, ET type, RGBA32 color) {
    int n = 0;
    for (const BaseElement& c : g.Tiles()) n += c.elementType == type && c.color == color;
    return n;
}

// ---------------------------------------------------------------- seeds

struct SproutCase {
    ET seed;
    ET ground;
    ET sprout;  // air: never sprouts
    std::uint8_t palette;
};
void PrintTo(const SproutCase& c, std::ostream* os) { *os << Name(c.seed) + "_on_" + Name(c.ground); }

class SeedSprouting : public ::testing::TestWithParam<SproutCase> {};

// The seed rests on a floor of the ground element with air beside it. It sprouts on exactly the
// visit its own countdown (200 .. 399 visits for grass) runs out, in its sprout's first colour.
TEST_P(SeedSprouting, SproutsOnSoilAndAshAfterItsCountdownNeverOnSand) {
    const SproutCase& c = GetParam();
    TestGrid g(3, 2);
    g.Fill(0, 0, 2, 0, c.ground);
    const int countdown = g.Put(1, 1, c.seed).para2;
    ASSERT_GE(countdown, 150);
    for (int k = 1; k < countdown; ++k) {
        RunRule(g, 1, 1, static_cast<std::uint32_t>(k));
        ASSERT_EQ(g.At(1, 1).elementType, c.seed) << "visit " << k;
    }
    RunRule(g, 1, 1, static_cast<std::uint32_t>(countdown));
    if (c.sprout == ET::air) {
        for (int k = 0; k < 500; ++k) RunRule(g, 1, 1, static_cast<std::uint32_t>(k + 1000));
        EXPECT_EQ(g.At(1, 1).elementType, c.seed);
        return;
    }
    EXPECT_EQ(g.At(1, 1).elementType, c.sprout);
    EXPECT_EQ(g.At(1, 1).color, Entry(c.palette, 0));
    EXPECT_EQ(g.Count(c.ground), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, SeedSprouting,
    ::testing::Values(SproutCase{ET::grassSeed, ET::soil, ET::sproutGrass, kGrassPalette},
                      SproutCase{ET::grassSeed, ET::ash, ET::sproutGrass, kGrassPalette},
                      SproutCase{ET::grassSeed, ET::sand, ET::air, 0},
                      SproutCase{ET::grassSeed, ET::brick, ET::air, 0},
                      SproutCase{ET::flowerSeed, ET::soil, ET::sproutFlower, kFlowerPalette},
                      SproutCase{ET::flowerSeed, ET::ash, ET::sproutFlower, kFlowerPalette},
                      SproutCase{ET::flowerSeed, ET::sand, ET::air, 0},
                      SproutCase{ET::lianaSeed, ET::soil, ET::sproutLiana, kLianaPalette},
                      SproutCase{ET::lianaSeed, ET::ash, ET::sproutLiana, kLianaPalette},
                      SproutCase{ET::lianaSeed, ET::sand, ET::air, 0}),
    [](const auto& info) { return Name(info.param.seed) + "_on_" + Name(info.param.ground); });

// A new liana tip draws its growth mode when it sprouts instead of keeping what the cell held.
TEST(LianaSeed, ANewTipDrawsItsGrowthMode) {
    std::vector<int> modes;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        TestGrid g(3, 2);
        g.Fill(0, 0, 2, 0, ET::soil);
        BaseElement& s = g.Put(1, 1, ET::lianaSeed);
        s.para2 = 1;
        s.para4 = 7;
        RunRule(g, 1, 1, seed * 2654435761u);
        ASSERT_EQ(g.At(1, 1).elementType, ET::sproutLiana);
        modes.push_back(g.At(1, 1).para4);
    }
    EXPECT_EQ(modes, (std::vector<int>{0, 1, 2, 0, 2, 2}));
}

// Every plant cell next to a burning one becomes tree wood in its own colour on that visit.
class PlantCatchingFire : public ::testing::TestWithParam<ET> {};

TEST_P(PlantCatchingFire, BecomesTreeWoodInItsOwnColour) {
    for (const ET burning : {ET::fire, ET::lava, ET::spark}) {
        TestGrid g(3, 3);
        g.Fill(0, 0, 2, 0, ET::soil);
        g.Put(1, 0, burning);  // Down: the first cell of the scan, so seeds see it before the soil
        BaseElement& p = g.Put(1, 1, GetParam());
        p.color = RGBA32{1, 2, 3, 255};
        p.para2 = 1;  // a seed on soil would sprout on this very visit
        RunRule(g, 1, 1, 5);
        EXPECT_EQ(g.At(1, 1).elementType, ET::treeWood) << Name(burning);
        EXPECT_EQ(g.At(1, 1).color, (RGBA32{1, 2, 3, 255}));
        EXPECT_EQ(g.Count(ET::treeWood), 1);
    }
}

// A seed's scan stops at the first cell that decides: soil met before the fire lets it sprout.
TEST(Seeds, SoilBeforeFireInTheScanSprouts) {
    for (const ET seed : {ET::grassSeed, ET::flowerSeed, ET::lianaSeed}) {
        TestGrid g(3, 3);
        g.Fill(0, 0, 2, 0, ET::soil);
        g.Put(0, 0, ET::fire);  // DownLeft: scanned after Down
        g.Put(1, 1, seed).para2 = 1;
        RunRule(g, 1, 1, 5);
        EXPECT_NE(g.At(1, 1).elementType, seed) << Name(seed);
        EXPECT_NE(g.At(1, 1).elementType, ET::treeWood) << Name(seed);
    }
}

INSTANTIATE_TEST_SUITE_P(AllPlants, PlantCatchingFire,
                         ::testing::Values(ET::grassSeed, ET::sproutGrass, ET::flowerSeed, ET::sproutFlower, ET::petal,
                                           ET::sproutLiana, ET::lianaSeed, ET::lotusSeed, ET::sproutLotus, ET::lotus,
                                           ET::lotusLeaf),
                         [](const auto& info) { return Name(info.param); });

// Seeds fall one cell per visit and slide off a heap when the fall did not take them.
TEST(Seeds, FallThroughAirAndSlideOffAHeap) {
    for (const ET seed : {ET::grassSeed, ET::flowerSeed, ET::lianaSeed, ET::lotusSeed}) {
        TestGrid g(3, 4);
        g.Put(1, 0, ET::brick);
        g.Put(1, 3, seed);
        int at = g.Index(1, 3);
        for (int k = 1; k <= 2; ++k) {
            at = RunRule(g, 1, 3 - (k - 1), static_cast<std::uint32_t>(k));
            EXPECT_EQ(at, g.Index(1, 3 - k)) << Name(seed);
        }
        // On the brick: its diagonal delay (2) runs out on the next visit, and it slides.
        at = RunRule(g, 1, 1, 3);
        EXPECT_TRUE(at == g.Index(0, 0) || at == g.Index(2, 0)) << Name(seed) << " " << at;
        EXPECT_EQ(g.Tiles()[static_cast<std::size_t>(at)].elementType, seed);
    }
}

// ---------------------------------------------------------------- lotus seed

struct LotusRestCase {
    const char* name;
    ET below;  // air with y 0: the seed lies on the bottom edge
    bool counts;
};

void PrintTo(const LotusRestCase& c, std::ostream* os) { *os << c.name; }

class LotusSeedResting : public ::testing::TestWithParam<LotusRestCase> {};

// In water the sprouting countdown runs only while the seed rests on powder, a solid or the bottom.
TEST_P(LotusSeedResting, CountsDownOnlyOnTheBottom) {
    const LotusRestCase& c = GetParam();
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 2, ET::water);
    const bool onEdge = c.below == ET::air;
    const int y = onEdge ? 0 : 1;
    if (!onEdge) g.Put(1, 0, c.below);
    const int countdown = g.Put(1, y, ET::lotusSeed).para2;
    const int at = RunRule(g, 1, y, 9);
    const BaseElement& seed = g.Tiles()[static_cast<std::size_t>(at)];
    ASSERT_EQ(seed.elementType, ET::lotusSeed);
    EXPECT_EQ(seed.para2, c.counts ? countdown - 1 : countdown);
}

INSTANTIATE_TEST_SUITE_P(Below, LotusSeedResting,
                         ::testing::Values(LotusRestCase{"bottom_edge", ET::air, true},
                                           LotusRestCase{"sand", ET::sand, true},
                                           LotusRestCase{"brick", ET::brick, true},
                                           LotusRestCase{"water", ET::water, false},
                                           LotusRestCase{"petrol", ET::petrol, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A seed sinking through a deep pool keeps its countdown until it lies on the bottom, then sprouts
// into a flower stem, with a leaf stem at its upper left and upper right on 65 % each.
TEST(LotusSeed, SinksThenSproutsOnTheBottomWithItsLeafStems) {
    TestGrid g(5, 12);
    g.Fill(0, 0, 4, 9, ET::water);
    const int countdown = g.Put(2, 11, ET::lotusSeed).para2;
    int step = 0;
    for (; step < 2000 && g.Count(ET::lotusSeed) == 1; ++step) {
        g.Step(step * 7919 + 1);
        for (const BaseElement& c : g.Tiles())
            if (c.elementType == ET::lotusSeed && c.y > 0) {
                ASSERT_EQ(c.para2, countdown) << "step " << step;
            }
    }
    ASSERT_EQ(g.Count(ET::lotusSeed), 0);
    int flowerStems = 0, leafStems = 0;
    for (const BaseElement& c : g.Tiles()) {
        if (c.elementType != ET::sproutLotus) continue;
        EXPECT_EQ(c.color, Entry(kSproutLotusPalette, 0));
        if (c.para3 == 1) {
            ++flowerStems;
            EXPECT_EQ(c.y, 0);
        } else {
            ++leafStems;
            EXPECT_EQ(c.para3, 0);
            EXPECT_EQ(c.y, 1);
        }
    }
    EXPECT_EQ(flowerStems, 1);
    EXPECT_EQ(leafStems, 1);  // under this frame sequence one of the two 65 % draws fails
}

// The two leaf stems are independent 65 % draws taken after the seed turned into its stem.
TEST(LotusSeed, LeafStemsOnTheirOwnDraws) {
    int counts[2][2] = {};
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        TestGrid g(3, 2);
        g.Fill(0, 0, 2, 1, ET::water);
        g.Put(1, 0, ET::lotusSeed).para2 = 1;
        RunRule(g, 1, 0, seed * 2654435761u);
        XorShift32 r = XorShift32::FromSeed(seed * 2654435761u);
        const bool left = r.NextInt(0, 100) < 65;
        const bool right = r.NextInt(0, 100) < 65;
        ASSERT_EQ(g.At(1, 0).elementType, ET::sproutLotus);
        EXPECT_EQ(g.At(1, 0).para3, 1);
        EXPECT_EQ(g.At(0, 1).elementType, left ? ET::sproutLotus : ET::water) << seed;
        EXPECT_EQ(g.At(2, 1).elementType, right ? ET::sproutLotus : ET::water) << seed;
        if (left) {
            EXPECT_EQ(g.At(0, 1).para3, 0);
        }
        ++counts[left][right];
    }
    for (auto& row : counts)
        for (int n : row) EXPECT_GT(n, 0);
    // A solid cell on a side gets no leaf stem.
    TestGrid g(3, 2);
    g.Fill(0, 0, 2, 0, ET::water);
    g.Fill(0, 1, 2, 1, ET::brick);
    g.Put(1, 0, ET::lotusSeed).para2 = 1;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) RunRule(g, 1, 0, seed);
    EXPECT_EQ(g.Count(ET::sproutLotus), 1);
    EXPECT_EQ(g.Count(ET::brick), 3);
}

// The stem crosses water for free and counts only the cells it grows into the air.
TEST(SproutLotus, CrossesTheWaterThenGrowsItsLengthIntoTheAir) {
    TestGrid g(1, 12);
    g.Fill(0, 0, 0, 4, ET::water);
    BaseElement& s = g.Put(0, 0, ET::sproutLotus);
    s.para1 = 3;
    s.para3 = 1;
    int at = g.Index(0, 0);
    for (std::uint32_t k = 1; k <= 40 && g.Tiles()[static_cast<std::size_t>(at)].elementType == ET::sproutLotus; ++k)
        at = GrowOnce(g, at, k);
    EXPECT_EQ(at, g.Index(0, 7));
    EXPECT_EQ(g.At(0, 7).elementType, ET::lotus);
    EXPECT_EQ(g.At(0, 7).color, Entry(kSproutLotusPalette, 0));
    for (int y = 0; y < 7; ++y) {
        EXPECT_EQ(g.At(0, y).elementType, ET::treeWood) << y;
        EXPECT_EQ(g.At(0, y).color, Entry(kSproutLotusPalette, 1)) << y;
    }
    EXPECT_EQ(g.Count(ET::water), 0);
}

// ---------------------------------------------------------------- tips

struct TipCase {
    ET tip;
    ET above;
    bool grows;
};
void PrintTo(const TipCase& c, std::ostream* os) { *os << Name(c.tip) + "_under_" + Name(c.above); }

class TipUnderACell : public ::testing::TestWithParam<TipCase> {};

// A one-cell-wide grid, so only Up is inside: a tip stays under a solid, a grass tip grows only
// into liquid or gas, a flower or lotus tip also through tree wood.
TEST_P(TipUnderACell, GrowsOnlyIntoWhatItMayEnter) {
    const TipCase& c = GetParam();
    TestGrid g(1, 3);
    g.Put(0, 1, c.above);
    BaseElement& tip = g.Put(0, 0, c.tip);
    tip.para1 = 100;
    tip.para3 = 0;  // a liana without branches
    tip.para4 = 0;
    for (std::uint32_t k = 1; k <= 60 && g.At(0, 0).elementType == c.tip; ++k) GrowOnce(g, g.Index(0, 0), k);
    if (c.grows) {
        EXPECT_EQ(g.At(0, 1).elementType, c.tip);
        EXPECT_EQ(g.At(0, 0).elementType, ET::treeWood);
    } else {
        EXPECT_EQ(g.At(0, 0).elementType, c.tip);
        EXPECT_EQ(g.At(0, 1).elementType, c.above);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tips, TipUnderACell,
    ::testing::Values(TipCase{ET::sproutGrass, ET::brick, false}, TipCase{ET::sproutGrass, ET::sand, false},
                      TipCase{ET::sproutGrass, ET::treeWood, false}, TipCase{ET::sproutGrass, ET::water, true},
                      TipCase{ET::sproutGrass, ET::air, true}, TipCase{ET::sproutFlower, ET::brick, false},
                      TipCase{ET::sproutFlower, ET::treeWood, true}, TipCase{ET::sproutFlower, ET::vapor, true},
                      TipCase{ET::sproutLotus, ET::diamond, false}, TipCase{ET::sproutLotus, ET::sand, false},
                      TipCase{ET::sproutLotus, ET::treeWood, true}, TipCase{ET::sproutLiana, ET::brick, false},
                      TipCase{ET::sproutLiana, ET::treeWood, false}, TipCase{ET::sproutLiana, ET::air, true}),
    [](const auto& info) { return Name(info.param.tip) + "_under_" + Name(info.param.above); });

// Grass, flower and lotus tips grow 70 % Up, 15 % UpLeft and 15 % UpRight: counts over 400 sources.
TEST(StemTips, GrowUpOrDiagonallyUp) {
    for (const ET type : {ET::sproutGrass, ET::sproutFlower, ET::sproutLotus}) {
        int counts[3] = {};  // UpLeft, Up, UpRight
        for (std::uint32_t seed = 1; seed <= 400; ++seed) {
            TestGrid g(3, 2);
            g.Put(1, 0, type).para1 = 10;
            const int at = GrowOnce(g, g.Index(1, 0), seed * 2654435761u);
            ASSERT_EQ(at / 3, 1) << Name(type) << " " << seed;
            ++counts[at % 3];
        }
        EXPECT_EQ(counts[0], 63) << Name(type);
        EXPECT_EQ(counts[1], 282) << Name(type);
        EXPECT_EQ(counts[2], 55) << Name(type);
    }
}

// A grass tip climbs its length and ends as a stem; the stem it leaves is green.
TEST(SproutGrass, ClimbsItsLengthAndEndsAsStem) {
    TestGrid g(1, 10);
    g.Put(0, 0, ET::sproutGrass).para1 = 4;
    int at = g.Index(0, 0);
    for (std::uint32_t k = 1; k <= 10 && g.Tiles()[static_cast<std::size_t>(at)].elementType == ET::sproutGrass; ++k)
        at = GrowOnce(g, at, k);
    EXPECT_EQ(at, g.Index(0, 3));  // three growth steps, the fourth tick finishes it
    EXPECT_EQ(CountColored(g, ET::treeWood, Entry(kGrassPalette, 1)), 4);
    EXPECT_EQ(g.Count(ET::sproutGrass), 0);
}

// ---------------------------------------------------------------- flower head and petals

// The finished flower tip becomes a head in one of the entries 2 .. 5 and turns its first seven
// neighbours into petals of that colour, whatever they hold; DownRight is left alone.
TEST(SproutFlower, HeadMakesSevenPetals) {
    std::vector<int> heads;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        TestGrid g(3, 3);
        g.Put(1, 0, ET::treeWood);  // its own stem
        g.Put(0, 2, ET::brick);
        g.Put(2, 0, ET::diamond);
        BaseElement& tip = g.Put(1, 1, ET::sproutFlower);
        tip.para1 = 0;
        GrowOnce(g, g.Index(1, 1), seed * 2654435761u);
        const BaseElement& head = g.At(1, 1);
        ASSERT_EQ(head.elementType, ET::treeWood);
        ASSERT_EQ(head.color.g, kFlowerPalette);
        heads.push_back(head.color.r);
        EXPECT_EQ(g.Count(ET::petal), 7);
        EXPECT_EQ(g.At(2, 0).elementType, ET::diamond);
        for (const BaseElement& c : g.Tiles()) {
            if (c.elementType != ET::petal) continue;
            EXPECT_EQ(c.color, head.color);
            EXPECT_EQ(c.para1, 3);
            EXPECT_GE(c.para0, 30);
            EXPECT_LT(c.para0, 50);
        }
    }
    EXPECT_EQ(heads, (std::vector<int>{5, 4, 5, 2, 3, 4}));
}

// A flower tip counts its trunk after the check: with 2 left it grows twice and finishes on the
// third tick.
TEST(SproutFlower, GrowsItsTrunkThenBlooms) {
    TestGrid g(1, 8);
    g.Put(0, 0, ET::sproutFlower).para1 = 2;
    int at = g.Index(0, 0);
    for (std::uint32_t k = 1; k <= 3; ++k) at = GrowOnce(g, at, k);
    EXPECT_EQ(at, g.Index(0, 2));
    EXPECT_EQ(g.At(0, 2).elementType, ET::treeWood);
    EXPECT_EQ(g.At(0, 2).color.g, kFlowerPalette);
    EXPECT_EQ(g.At(0, 1).elementType, ET::petal);  // its stem below, overwritten
    EXPECT_EQ(g.At(0, 3).elementType, ET::petal);
    EXPECT_EQ(g.At(0, 0).elementType, ET::treeWood);
    EXPECT_EQ(g.At(0, 0).color, Entry(kGrassPalette, 1));
}

// A petal spreads its three steps into open air, leaving its colour behind, then turns to wood.
TEST(Petal, SpreadsThreeStepsThenTurnsToWood) {
    TestGrid g(7, 7);
    BaseElement& p = g.Put(3, 3, ET::petal);
    p.color = RGBA32{9, 9, 9, 255};
    p.para1 = 3;
    int at = g.Index(3, 3);
    int moves = 0;
    for (std::uint32_t k = 1; k <= 40 && g.Count(ET::petal) == 1; ++k) {
        const int next = GrowOnce(g, at, k);
        moves += next != at;
        at = next;
    }
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(g.Count(ET::petal), 0);
    EXPECT_EQ(CountColored(g, ET::treeWood, RGBA32{9, 9, 9, 255}), 4);
}

// ---------------------------------------------------------------- liana

// Follows the main tip for `ticks` growth ticks in an open grid; records where branches start.
struct LianaRun {
    int branches = 0;
    int branchesAtLeftCell = 0;
    int mainBranchesLeft = 0;
};

LianaRun RunLiana(int branchesLeft, int stepsToBranch, int ticks) {
    TestGrid g(61, 61);
    BaseElement& tip = g.Put(30, 0, ET::sproutLiana);
    tip.para1 = 1000;
    tip.para2 = stepsToBranch;
    tip.para3 = branchesLeft;
    tip.para4 = 0;
    int at = g.Index(30, 0);
    LianaRun run;
    for (int k = 1; k <= ticks; ++k) {
        const int before = g.Count(ET::sproutLiana);
        const int next = GrowOnce(g, at, static_cast<std::uint32_t>(k));
        if (g.Count(ET::sproutLiana) > before) {
            ++run.branches;
            const BaseElement& b = g.Tiles()[static_cast<std::size_t>(at)];
            if (next != at && b.elementType == ET::sproutLiana && b.color == Entry(kLianaPalette, 0) &&
                b.para1 >= 50 && b.para1 < 120 && b.para2 >= 30 && b.para2 < 50 && b.para3 >= 0 && b.para3 < 5 &&
                b.para4 >= 0 && b.para4 < 3)
                ++run.branchesAtLeftCell;
        }
        at = next;
    }
    run.mainBranchesLeft = g.Tiles()[static_cast<std::size_t>(at)].para3;
    return run;
}

TEST(SproutLiana, BranchesWhileItHasBranchesLeftFromTheCellItLeft) {
    const LianaRun three = RunLiana(3, 1, 50);
    EXPECT_EQ(three.branches, 3);
    EXPECT_EQ(three.branchesAtLeftCell, 3);
    EXPECT_EQ(three.mainBranchesLeft, 0);
    EXPECT_EQ(RunLiana(0, 1, 50).branches, 0);
    // The first branch waits for the steps to the next branch to run out.
    EXPECT_EQ(RunLiana(3, 60, 50).branches, 0);
}

// A liana tip ends as a stem when its length runs out.
TEST(SproutLiana, EndsAsStemWhenItsLengthRunsOut) {
    TestGrid g(3, 3);
    BaseElement& tip = g.Put(1, 1, ET::sproutLiana);
    tip.para1 = 1;
    tip.para4 = 0;
    GrowOnce(g, g.Index(1, 1), 3);
    EXPECT_EQ(g.At(1, 1).elementType, ET::treeWood);
    EXPECT_EQ(g.At(1, 1).color, Entry(kLianaPalette, 1));
}

// ---------------------------------------------------------------- lotus flower and leaf

struct LotusCase {
    ET type;
    int cells;        // tree wood cells of the whole plant
    int firstRow;     // width of the bottom row
    int centreEntry;  // lotus palette entry of the bottom row's centre
};
void PrintTo(const LotusCase& c, std::ostream* os) { *os << Name(c.type); }

class LotusGrowth : public ::testing::TestWithParam<LotusCase> {};

// Grown in open air the flower draws rows 0 .. 7 and the leaf its three rows, every cell tree wood.
TEST_P(LotusGrowth, DrawsItsRowsAndEndsAsWood) {
    const LotusCase& c = GetParam();
    TestGrid g(25, 14);
    g.Put(12, 0, c.type);
    for (std::uint32_t k = 1; k <= 600 && g.Count(c.type) == 1; ++k) {
        int at = -1;
        for (const BaseElement& t : g.Tiles())
            if (t.elementType == c.type) at = g.Index(t.x, t.y);
        GrowOnce(g, at, k);
    }
    EXPECT_EQ(g.Count(c.type), 0);
    EXPECT_EQ(g.Count(ET::treeWood), c.cells);
    EXPECT_EQ(g.At(12, 0).color, Entry(kLotusPalette, c.centreEntry));
    int bottom = 0;
    for (int x = 0; x < 25; ++x) bottom += g.At(x, 0).elementType == ET::treeWood;
    EXPECT_EQ(bottom, c.firstRow);
}

// Under a ceiling the plant finishes its bottom row and waits; once the ceiling is gone it climbs.
TEST_P(LotusGrowth, UnderACeilingStopsAfterItsRow) {
    const LotusCase& c = GetParam();
    TestGrid g(25, 3);
    g.Put(12, 1, ET::brick);
    g.Put(12, 0, c.type);
    for (std::uint32_t k = 1; k <= 40; ++k) GrowOnce(g, g.Index(12, 0), k);
    ASSERT_EQ(g.At(12, 0).elementType, c.type);
    EXPECT_EQ(g.At(12, 0).para1, 0);
    EXPECT_EQ(g.At(12, 0).color, Entry(kLotusPalette, c.centreEntry));
    EXPECT_EQ(g.Count(ET::treeWood), c.firstRow - 1);
    for (int x = 0; x < 25; ++x)
        EXPECT_EQ(g.At(x, 0).elementType == ET::air, std::abs(x - 12) > c.firstRow / 2) << x;

    g.Put(12, 1, ET::air);
    GrowOnce(g, g.Index(12, 0), 41);
    EXPECT_EQ(g.At(12, 1).elementType, c.type);
    EXPECT_EQ(g.At(12, 1).para1, 1);
    EXPECT_EQ(g.At(12, 1).para2, 0);
    EXPECT_EQ(g.At(12, 0).elementType, ET::treeWood);
    EXPECT_EQ(g.At(12, 0).color, Entry(kLotusPalette, c.centreEntry));
}

INSTANTIATE_TEST_SUITE_P(FlowerAndLeaf, LotusGrowth,
                         ::testing::Values(LotusCase{ET::lotus, 5 + 9 + 13 + 15 + 17 + 17 + 11 + 11, 5, 2},
                                           LotusCase{ET::lotusLeaf, 15 + 21 + 11, 15, 7}),
                         [](const auto& info) { return Name(info.param.type); });

// The flower's row cells take the palette entries beside its centre; the leaf's are all leaf green.
TEST(Lotus, RowColours) {
    TestGrid g(9, 2);
    g.Put(4, 1, ET::brick);
    g.Put(4, 0, ET::lotus);
    g.Put(3, 0, ET::treeWood);  // the flower spreads over tree wood
    for (std::uint32_t k = 1; k <= 4; ++k) GrowOnce(g, g.Index(4, 0), k);
    for (int x = 2; x <= 6; ++x) EXPECT_EQ(g.At(x, 0).color, Entry(kLotusPalette, x - 2)) << x;

    TestGrid leaf(17, 2);
    leaf.Put(8, 1, ET::brick);
    leaf.Put(8, 0, ET::lotusLeaf);
    leaf.Put(3, 0, ET::treeWood).color = RGBA32{7, 7, 7, 255};  // the leaf leaves tree wood alone
    for (std::uint32_t k = 1; k <= 9; ++k) GrowOnce(leaf, leaf.Index(8, 0), k);
    for (int x = 1; x <= 15; ++x) {
        const RGBA32 expected =
            x == 8 ? Entry(kLotusPalette, 7) : x == 3 ? RGBA32{7, 7, 7, 255} : Entry(kLotusLeafPalette, 0);
        EXPECT_EQ(leaf.At(x, 0).color, expected) << x;
    }
}

// ---------------------------------------------------------------- damaged counters

struct DamagedCase {
    ET type;
    int BaseElement::*field;
    int value;
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << Name(c.type) << " " << c.value; }

class DamagedCounter : public ::testing::TestWithParam<DamagedCase> {};

// A growth mode or row number outside its table ends the visit: the cell stays where it is and
// nothing around it changes.
TEST_P(DamagedCounter, EndsTheVisitHarmlessly) {
    const DamagedCase& c = GetParam();
    TestGrid g(5, 5);
    BaseElement& cell = g.Put(2, 2, c.type);
    cell.para1 = c.type == ET::sproutLiana ? 100 : cell.para1;
    cell.para2 = c.type == ET::sproutLiana ? 100 : 3;
    cell.*c.field = c.value;
    for (std::uint32_t k = 1; k <= 30; ++k) EXPECT_EQ(GrowOnce(g, g.Index(2, 2), k), g.Index(2, 2));
    EXPECT_EQ(g.At(2, 2).elementType, c.type);
    EXPECT_EQ(g.At(2, 2).*c.field, c.value);
    EXPECT_EQ(g.Count(ET::air), 24);
}

INSTANTIATE_TEST_SUITE_P(
    Counters, DamagedCounter,
    ::testing::Values(DamagedCase{ET::sproutLiana, &BaseElement::para4, -1},
                      DamagedCase{ET::sproutLiana, &BaseElement::para4, 3},
                      DamagedCase{ET::sproutLiana, &BaseElement::para4, INT_MAX},
                      DamagedCase{ET::sproutLiana, &BaseElement::para4, INT_MIN},
                      DamagedCase{ET::lotus, &BaseElement::para1, -1}, DamagedCase{ET::lotus, &BaseElement::para1, 9},
                      DamagedCase{ET::lotus, &BaseElement::para1, INT_MIN},
                      DamagedCase{ET::lotusLeaf, &BaseElement::para1, 3},
                      DamagedCase{ET::lotusLeaf, &BaseElement::para1, INT_MAX}),
    [](const auto& info) {
        const int v = info.param.value;
        return Name(info.param.type) + "_" + (v < 0 ? "minus" + std::to_string(-static_cast<long long>(v))
                                                     : std::to_string(v));
    });

}  // namespace
