#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "tests/grid/test_grid.h"

namespace {

using ET = ElementType;

// Palette numbers as the fixture colours them (green channel).
constexpr std::uint8_t kWaterPalette = 1;
constexpr std::uint8_t kSparkPalette = 12;
constexpr std::uint8_t kSoilPalette = 13;

std::string Name(ET type) { return std::string(EnumName(type)); }

// Runs the rule of the cell at (x, y) directly, `visits` times with a different source each
// time, and stops as soon as the cell there is no longer `type` (it moved or changed). Returns
// the number of visits made.
int VisitRepeatedly(TestGrid& g, int x, int y, ET type, int visits) {
    for (int k = 0; k < visits; ++k) {
        if (g.At(x, y).elementType != type) return k;
        Visit v = g.VisitAt(x, y, XorShift32::FromSeed(static_cast<std::uint32_t>(k + 1)));
        ElementRules()[static_cast<int>(type)](v);
    }
    return visits;
}

// ---- falling through what lies below

struct FallCase {
    ET powder;
    ET below;
    bool moves;
};
void PrintTo(const FallCase& c, std::ostream* os) { *os << Name(c.powder) + "_on_" + Name(c.below); }

class PowderFall : public ::testing::TestWithParam<FallCase> {};

// A one-column grid, so nothing but the fall can move the powder. The flakes' fall timers fire
// within a few visits; twelve are enough for every powder.
TEST_P(PowderFall, SinksOnlyIntoLighterCellsThatAreNotSolid) {
    const FallCase& c = GetParam();
    TestGrid g(1, 2);
    g.Put(0, 0, c.below);
    g.Put(0, 1, c.powder);
    VisitRepeatedly(g, 0, 1, c.powder, 12);
    if (c.moves) {
        EXPECT_EQ(g.At(0, 0).elementType, c.powder);
        EXPECT_EQ(g.At(0, 0).x, 0);
        EXPECT_EQ(g.At(0, 0).y, 0);
        EXPECT_NE(g.At(0, 1).elementType, c.powder);
        EXPECT_EQ(g.At(0, 1).y, 1);
    } else {
        EXPECT_EQ(g.At(0, 1).elementType, c.powder);
        EXPECT_EQ(g.At(0, 0).elementType, c.below);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Powders, PowderFall,
    ::testing::Values(
        // sand (1400): through gas, liquids and light powders; not onto Solid, equal or denser cells
        FallCase{ET::sand, ET::air, true}, FallCase{ET::sand, ET::water, true}, FallCase{ET::sand, ET::petrol, true},
        FallCase{ET::sand, ET::fire, true}, FallCase{ET::sand, ET::snow, true}, FallCase{ET::sand, ET::ice, false},
        FallCase{ET::sand, ET::diamond, false}, FallCase{ET::sand, ET::brick, false},
        FallCase{ET::sand, ET::sand, false}, FallCase{ET::sand, ET::lava, false}, FallCase{ET::sand, ET::spark, false},
        FallCase{ET::gunpowder, ET::water, true}, FallCase{ET::gunpowder, ET::ice, false},
        FallCase{ET::gunpowder, ET::brick, false}, FallCase{ET::fireworkPowder, ET::water, true},
        FallCase{ET::fireworkPowder, ET::diamond, false},
        // soil first soaks the water below it, then falls into the air left behind
        FallCase{ET::soil, ET::water, true}, FallCase{ET::soil, ET::petrol, true}, FallCase{ET::soil, ET::ice, false},
        FallCase{ET::soil, ET::sand, false}, FallCase{ET::ash, ET::air, true}, FallCase{ET::ash, ET::water, true},
        FallCase{ET::ash, ET::ice, false}, FallCase{ET::ash, ET::sand, false},
        // snow (60) floats on water and rests on ice
        FallCase{ET::snow, ET::air, true}, FallCase{ET::snow, ET::vapor, true}, FallCase{ET::snow, ET::methane, true},
        FallCase{ET::snow, ET::water, false}, FallCase{ET::snow, ET::ice, false}, FallCase{ET::snow, ET::sand, false}),
    [](const auto& info) { return ::testing::PrintToString(info.param); });

// ---- sliding off a heap: when the diagonal is tried

struct SlideCase {
    ET powder;
    int fallTimer;      // para0 before the first visit
    int diagonalTimer;  // para1 before the first visit
    int slideVisit;     // the visit on which the grain slides to the open side
};
void PrintTo(const SlideCase& c, std::ostream* os) {
    *os << Name(c.powder) + "_fall" + std::to_string(c.fallTimer) + "_diagonal" + std::to_string(c.diagonalTimer);
}

class PowderSlide : public ::testing::TestWithParam<SlideCase> {};

// The grain rests on brick with only DownRight open. Sand and soil slide whenever their diagonal
// timer fires; the burning powders only on a visit whose fall timer fired and whose fall failed,
// so a fall timer left high holds them back until it fires.
TEST_P(PowderSlide, SlidesToTheOpenDiagonalOnTheExpectedVisit) {
    const SlideCase& c = GetParam();
    TestGrid g(3, 2);
    g.Put(0, 0, ET::brick);
    g.Put(1, 0, ET::brick);
    BaseElement& grain = g.Put(1, 1, c.powder);
    grain.para0 = c.fallTimer;
    grain.para1 = c.diagonalTimer;
    const int visits = VisitRepeatedly(g, 1, 1, c.powder, 20);
    EXPECT_EQ(visits, c.slideVisit);
    EXPECT_EQ(g.At(2, 0).elementType, c.powder);
    EXPECT_EQ(g.At(1, 1).elementType, ET::air);
}

INSTANTIATE_TEST_SUITE_P(Powders, PowderSlide,
                         // fresh cells start with fall timer 1 and diagonal timer DelayMoveDiagonal
                         ::testing::Values(SlideCase{ET::sand, 1, SandConfig::DelayMoveDiagonal, 1},
                                           SlideCase{ET::sand, 5, 1, 1}, SlideCase{ET::sand, 1, 3, 3},
                                           SlideCase{ET::soil, 5, 1, 1}, SlideCase{ET::soil, 1, 4, 4},
                                           SlideCase{ET::gunpowder, 1, GunpowderConfig::DelayMoveDiagonal, 3},
                                           SlideCase{ET::gunpowder, 2, 3, 3},
                                           SlideCase{ET::gunpowder, 5, 1, 5},
                                           SlideCase{ET::fireworkPowder, 1, FireworkPowderConfig::DelayMoveDiagonal, 3},
                                           SlideCase{ET::fireworkPowder, 5, 1, 5}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

TEST(PowderHeap, BurningPowderWaitingForItsFallStillTicksTheDiagonalTimer) {
    TestGrid g(3, 2);
    g.Put(0, 0, ET::brick);
    g.Put(1, 0, ET::brick);
    BaseElement& grain = g.Put(1, 1, ET::gunpowder);
    grain.para0 = 5;
    grain.para1 = 1;
    Visit v = g.VisitAt(1, 1);
    GunpowderRule(v);
    EXPECT_EQ(g.At(1, 1).elementType, ET::gunpowder);
    EXPECT_EQ(g.At(1, 1).para0, 4);
    EXPECT_EQ(g.At(1, 1).para1, 0);
}

TEST(PowderHeap, GrainWithBothDiagonalsTakenStays) {
    for (ET powder : {ET::sand, ET::gunpowder, ET::fireworkPowder, ET::soil, ET::ash, ET::snow}) {
        TestGrid g(3, 2);
        g.Fill(0, 0, 2, 0, ET::brick);
        g.Put(1, 1, powder);
        VisitRepeatedly(g, 1, 1, powder, 60);
        EXPECT_EQ(g.At(1, 1).elementType, powder) << Name(powder);
    }
}

// A column of sand dropped with a shuffled visit order settles into a heap that no further step
// changes: every grain rests on something and has both diagonals below it taken.
TEST(PowderHeap, SandColumnSettlesIntoAStableHeap) {
    TestGrid g(9, 8);
    for (int y = 3; y < 8; ++y) g.Put(4, y, ET::sand);
    std::vector<int>& order = g.Shuffle();
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>((i * 37) % order.size());
    for (int s = 0; s < 80; ++s) g.Step(1000 + 17 * s);

    EXPECT_EQ(g.Count(ET::sand), 5);
    const auto taken = [&](int x, int y) { return x < 0 || x >= 9 || y < 0 || g.At(x, y).elementType != ET::air; };
    int top = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x) {
            if (g.At(x, y).elementType != ET::sand) continue;
            top = std::max(top, y);
            EXPECT_TRUE(taken(x, y - 1) && taken(x - 1, y - 1) && taken(x + 1, y - 1)) << x << "," << y;
        }
    EXPECT_LT(top, 2);

    const std::vector<BaseElement> before = g.Tiles();
    g.Step(4242);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(g.Tiles()[i].elementType, before[i].elementType);
}

// ---- burning powders catch fire

struct IgnitionCase {
    ET neighbour;
    bool forceFire;  // set isFire on the neighbour by hand
    int around;      // entry of the eight surrounding cells it sits in
    bool ignites;
};
void PrintTo(const IgnitionCase& c, std::ostream* os) {
    *os << Name(c.neighbour) + (c.forceFire ? "_burning" : "") + "_at" + std::to_string(c.around);
}

class PowderIgnition : public ::testing::TestWithParam<IgnitionCase> {};

TEST_P(PowderIgnition, BurningNeighbourTurnsThePowderIntoItsSpark) {
    const IgnitionCase& c = GetParam();
    for (auto [powder, burnsInto] : {std::pair{ET::gunpowder, ET::spark}, std::pair{ET::fireworkPowder, ET::fireWork}}) {
        SCOPED_TRACE(Name(powder));
        TestGrid g(3, 3);
        g.Put(1, 1, powder);
        BaseElement& n = g.Put(1 + kIndexAroundTiles[c.around].x, 1 + kIndexAroundTiles[c.around].y, c.neighbour);
        if (c.forceFire) n.isFire = true;
        if (c.neighbour == ET::brick && !c.forceFire) n.temperature = 5000;
        Visit v = g.VisitAt(1, 1, XorShift32::FromSeed(777));  // its first draw is not entry 0
        ElementRules()[static_cast<int>(powder)](v);
        if (c.ignites) {
            const BaseElement& cell = g.At(1, 1);
            EXPECT_EQ(cell.elementType, burnsInto);
            EXPECT_EQ(cell.color.r, 0);
            EXPECT_EQ(cell.color.g, kSparkPalette);
            EXPECT_TRUE(cell.isFire);
            EXPECT_EQ(g.Count(powder), 0);
        } else {
            EXPECT_EQ(g.Count(powder), 1);
            EXPECT_EQ(g.Count(burnsInto), c.neighbour == burnsInto ? 1 : 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Powders, PowderIgnition,
                         ::testing::Values(IgnitionCase{ET::fire, false, 0, true},
                                           IgnitionCase{ET::flame, false, 5, true},
                                           IgnitionCase{ET::spark, false, 2, true},
                                           IgnitionCase{ET::lava, false, 7, true},
                                           IgnitionCase{ET::brick, true, 4, true},
                                           IgnitionCase{ET::brick, false, 4, false},  // hot but not burning
                                           IgnitionCase{ET::water, false, 6, false}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// ---- snow thaws

struct ThawCase {
    const char* name;
    ET neighbour;  // air: no neighbour
    int temperature;
    bool forceFire;
    int thawCountdown;
    bool melts;
};
void PrintTo(const ThawCase& c, std::ostream* os) { *os << c.name; }

class PowderSnowThaw : public ::testing::TestWithParam<ThawCase> {};

TEST_P(PowderSnowThaw, MeltsNextToHeatOrFireOrWhenItsCountdownRunsOut) {
    const ThawCase& c = GetParam();
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 0, ET::brick);
    g.Put(1, 1, ET::snow).para2 = c.thawCountdown;
    if (c.neighbour != ET::air) {
        BaseElement& n = g.Put(2, 2, c.neighbour);
        n.temperature = c.temperature;
        if (c.forceFire) n.isFire = true;
    }
    Visit v = g.VisitAt(1, 1);
    SnowRule(v);
    if (c.melts) {
        EXPECT_EQ(g.At(1, 1).elementType, ET::water);
        EXPECT_EQ(g.At(1, 1).color.g, kWaterPalette);
        EXPECT_EQ(g.Count(ET::snow), 0);
    } else {
        EXPECT_EQ(g.Count(ET::snow), 1);
        EXPECT_EQ(g.Count(ET::water), c.neighbour == ET::water ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Powders, PowderSnowThaw,
                         ::testing::Values(ThawCase{"water200", ET::water, 200, false, 1000, true},
                                           ThawCase{"water199", ET::water, 199, false, 1000, false},
                                           ThawCase{"brick200", ET::brick, 200, false, 1000, true},
                                           ThawCase{"fire", ET::fire, 1000, false, 1000, true},
                                           ThawCase{"coldButBurning", ET::brick, 10, true, 1000, true},
                                           ThawCase{"countdownEnds", ET::air, 20, false, 1, true},
                                           ThawCase{"countdownLeft", ET::air, 20, false, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- flakes flutter while they fall and slide only when they rest

struct FlakeCase {
    ET flake;
    ET below;
    ET sides;
    bool movesSideways;
};
void PrintTo(const FlakeCase& c, std::ostream* os) {
    *os << Name(c.flake) + "_over_" + Name(c.below) + "_beside_" + Name(c.sides);
}

class PowderFlakeFlutter : public ::testing::TestWithParam<FlakeCase> {};

// The sideways timer fires on this visit, the fall timer does not.
TEST_P(PowderFlakeFlutter, MovesSidewaysOnlyWhileTheCellBelowIsOpen) {
    const FlakeCase& c = GetParam();
    TestGrid g(3, 2);
    g.Fill(0, 0, 2, 0, ET::brick);
    g.Put(1, 0, c.below);
    g.Put(0, 1, c.sides);
    g.Put(2, 1, c.sides);
    BaseElement& flake = g.Put(1, 1, c.flake);
    flake.para0 = 1;    // sideways
    flake.para1 = 100;  // fall
    flake.para2 = 100;  // ash: diagonal, snow: thaw
    flake.para3 = 100;  // snow: diagonal
    Visit v = g.VisitAt(1, 1);
    ElementRules()[static_cast<int>(c.flake)](v);
    const bool left = g.At(0, 1).elementType == c.flake;
    const bool right = g.At(2, 1).elementType == c.flake;
    EXPECT_EQ(left || right, c.movesSideways);
    EXPECT_EQ(g.At(1, 1).elementType == c.flake, !c.movesSideways);
    if (c.movesSideways) {
        EXPECT_EQ(g.At(1, 1).elementType, c.sides);
    }
    EXPECT_EQ(g.At(1, 0).elementType, c.below);
}

INSTANTIATE_TEST_SUITE_P(Powders, PowderFlakeFlutter,
                         ::testing::Values(FlakeCase{ET::ash, ET::air, ET::air, true},
                                           // ice is Solid but lighter than ash: fluttering tests density only
                                           FlakeCase{ET::ash, ET::air, ET::ice, true},
                                           FlakeCase{ET::ash, ET::air, ET::brick, false},
                                           FlakeCase{ET::ash, ET::brick, ET::air, false},
                                           FlakeCase{ET::snow, ET::air, ET::air, true},
                                           FlakeCase{ET::snow, ET::air, ET::ice, false},
                                           FlakeCase{ET::snow, ET::brick, ET::air, false}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// The diagonal timer is about to fire, the fall and sideways timers are not.
TEST(PowderFlakeSlide, SlidesDiagonallyWhenRestingAndNeverInFreeFall) {
    struct Flake {
        ET type;
        std::int32_t BaseElement::*diagonal;
    };
    for (Flake f : {Flake{ET::ash, &BaseElement::para2}, Flake{ET::snow, &BaseElement::para3}}) {
        for (bool resting : {false, true}) {
            SCOPED_TRACE(Name(f.type) + (resting ? " resting" : " falling"));
            TestGrid g(3, 2);
            if (resting) g.Put(1, 0, ET::brick);
            BaseElement& flake = g.Put(1, 1, f.type);
            flake.para0 = 100;
            flake.para1 = 100;
            if (f.type == ET::snow) flake.para2 = 1000;
            flake.*f.diagonal = 1;
            Visit v = g.VisitAt(1, 1);
            ElementRules()[static_cast<int>(f.type)](v);
            if (resting) {
                EXPECT_EQ(g.At(1, 1).elementType, ET::air);
                EXPECT_TRUE(g.At(0, 0).elementType == f.type || g.At(2, 0).elementType == f.type);
            } else {
                EXPECT_EQ(g.At(1, 1).elementType, f.type);
                EXPECT_EQ(g.At(1, 1).*f.diagonal, 1);  // not even ticked
            }
        }
    }
}

// ---- soil soaks water and flows as mud

// Soil on a brick floor with water all around it: it soaks one water cell per firing of its soak
// timer (at once, then every DelayInfilt visits) and stops at two.
TEST(PowderSoilSoak, SoaksExactlyTwoWaterCellsAndDarkensWithEach) {
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 0, ET::brick);
    g.Fill(0, 1, 2, 2, ET::water);
    g.Put(1, 1, ET::soil);
    const auto visits = [&](int n) { VisitRepeatedly(g, 1, 1, ET::soil, n); };

    visits(1);
    EXPECT_EQ(g.Count(ET::water), 4);
    EXPECT_EQ(g.At(0, 1).elementType, ET::air);  // the first water cell in scan order
    EXPECT_EQ(g.At(1, 1).para3, 1);
    EXPECT_EQ(g.At(1, 1).color.r, 1);
    EXPECT_EQ(g.At(1, 1).color.g, kSoilPalette);

    visits(SoilConfig::DelayInfilt - 1);
    EXPECT_EQ(g.Count(ET::water), 4);
    visits(1);
    EXPECT_EQ(g.Count(ET::water), 3);
    EXPECT_EQ(g.At(0, 2).elementType, ET::air);
    EXPECT_EQ(g.At(1, 1).para3, SoilConfig::MaxInfilt);
    EXPECT_EQ(g.At(1, 1).color.r, 2);

    visits(10 * SoilConfig::DelayInfilt);
    EXPECT_EQ(g.Count(ET::water), 3);
    EXPECT_EQ(g.At(1, 1).elementType, ET::soil);
    EXPECT_EQ(g.At(1, 1).para3, SoilConfig::MaxInfilt);
}

TEST(PowderSoilSoak, DamagedWetnessDoesNotSoak) {
    for (int wetness : {-7, 1000}) {
        TestGrid g(3, 3);
        g.Fill(0, 0, 2, 0, ET::brick);
        g.Fill(0, 1, 2, 2, ET::water);
        g.Put(1, 1, ET::soil).para3 = wetness;
        VisitRepeatedly(g, 1, 1, ET::soil, 3);
        EXPECT_EQ(g.Count(ET::water), 5) << wetness;
    }
}

struct MudCase {
    const char* name;
    int wetness;
    ET blocker;  // what lies at (2, 0), between the soil and the gap at (4, 0)
    int blockerWetness;
    bool flows;
};
void PrintTo(const MudCase& c, std::ostream* os) { *os << c.name; }

class PowderSoilMud : public ::testing::TestWithParam<MudCase> {};

// Soil at (1, 1) resting on a row of powder with a gap at its far end: wet soil jumps into the
// gap along the row below (whichever side it looks at first), dry soil stays, and dry soil in the
// row stops the walk.
TEST_P(PowderSoilMud, OnlyWetSoilFlowsAndNeverThroughDrySoil) {
    const MudCase& c = GetParam();
    TestGrid g(5, 2);
    g.Fill(0, 0, 3, 0, ET::sand);
    g.Put(2, 0, c.blocker).para3 = c.blockerWetness;
    BaseElement& soil = g.Put(1, 1, ET::soil);
    soil.para3 = c.wetness;
    soil.para4 = 1;  // the flow timer fires on this visit
    Visit v = g.VisitAt(1, 1);
    SoilRule(v);
    if (c.flows) {
        EXPECT_EQ(g.At(4, 0).elementType, ET::soil);
        EXPECT_EQ(g.At(4, 0).para3, c.wetness);
        EXPECT_EQ(g.At(1, 1).elementType, ET::air);
        EXPECT_EQ(g.At(4, 0).para4, SoilConfig::DelayMoveCross);
    } else {
        EXPECT_EQ(g.At(1, 1).elementType, ET::soil);
        EXPECT_EQ(g.At(4, 0).elementType, ET::air);
    }
}

INSTANTIATE_TEST_SUITE_P(Powders, PowderSoilMud,
                         ::testing::Values(MudCase{"damp", 1, ET::sand, 0, true},
                                           MudCase{"wet", 2, ET::sand, 0, true},
                                           MudCase{"dry", 0, ET::sand, 0, false},
                                           MudCase{"wetOverDrySoil", 2, ET::soil, 0, false},
                                           MudCase{"wetOverWetSoil", 2, ET::soil, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
