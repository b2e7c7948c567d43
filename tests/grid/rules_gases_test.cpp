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
constexpr std::uint8_t kAcidPalette = 8;
constexpr std::uint8_t kNeonPalette = 23;
constexpr std::uint8_t kNitrogenPalette = 29;

constexpr int kSeeds = 400;
constexpr std::int32_t kNever = 1000000;  // a timer that does not fire during a test

std::string Name(ET type) { return std::string(EnumName(type)); }

XorShift32 Source(int seed) { return XorShift32::FromSeed(static_cast<std::uint32_t>(seed) * 2654435761u); }

void RunRule(TestGrid& g, int x, int y, XorShift32 R) {
    Visit v = g.VisitAt(x, y, R);
    ElementRules()[static_cast<int>(g.At(x, y).elementType)](v);
}

// The game's rules for the gases only, so thunder and fire stay as placed.
ElementRuleTable GasesOnly() {
    ElementRuleTable table{};
    for (ET type : {ET::vapor, ET::acidGas, ET::methane, ET::neon, ET::Nitrogen})
        table[static_cast<int>(type)] = ElementRules()[static_cast<int>(type)];
    return table;
}

// A gas cell that will not move on its own: every movement timer far off.
BaseElement& PutStill(TestGrid& g, int x, int y, ET type) {
    BaseElement& c = g.Put(x, y, type);
    c.para0 = c.para1 = kNever;
    if (type != ET::vapor && type != ET::acidGas) c.para2 = kNever;
    return c;
}

// ---- condensation

struct CondenseCase {
    std::string name;
    ET gas;
    ET above;     // what is above the gas; air means the gas sits at the top row
    bool atTop;   // the gas is on the top row of the grid
    ET liquid;    // what it condenses into (air: it never condenses)
    std::uint8_t palette;
};
void PrintTo(const CondenseCase& c, std::ostream* os) { *os << c.name; }

class GasesCondense : public ::testing::TestWithParam<CondenseCase> {};

// Under a ceiling the visit's first draw is the condensation chance: the gas condenses in place
// exactly when it is below 15, then takes a random colour of its liquid; a condensed cell does
// not move on that visit, and the other visits leave the gas a gas.
TEST_P(GasesCondense, CondensesOnFifteenPercentOfVisitsUnderACeiling) {
    const CondenseCase& c = GetParam();
    int condensed = 0;
    std::vector<int> draws;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        TestGrid g(3, 3);
        const int y = c.atTop ? 2 : 1;  // row 0 is the bottom of the grid
        if (!c.atTop) g.Put(1, 2, c.above);
        BaseElement& gas = g.Put(1, y, c.gas);
        gas.para0 = gas.para1 = 1;  // rise and drift would fire on this visit
        RunRule(g, 1, y, Source(seed));
        XorShift32 source = Source(seed);
        draws.push_back(source.NextInt(0, 100));
        const bool expected = c.liquid != ET::air && draws.back() < 15;
        const BaseElement& after = g.At(1, y);
        ASSERT_EQ(c.liquid != ET::air && after.elementType == c.liquid, expected) << "seed " << seed;
        if (expected) {
            ++condensed;
            EXPECT_EQ(after.color.g, c.palette);
            EXPECT_EQ(after.color.r, source.NextInt(0, TestGrid::kPaletteSize));
            EXPECT_EQ(g.Count(c.gas), 0) << "seed " << seed;
            if (!c.atTop) {
                EXPECT_EQ(g.At(1, 2).elementType, c.above) << "seed " << seed;
            }
        } else {
            EXPECT_EQ(g.Count(c.gas), 1) << "seed " << seed;
        }
    }
    if (c.liquid == ET::air) return;
    // These seeds tell 15 % from 14 % and 16 %.
    const auto passing = [&](int percent) {
        return static_cast<int>(std::count_if(draws.begin(), draws.end(), [=](int d) { return d < percent; }));
    };
    EXPECT_EQ(condensed, passing(15));
    EXPECT_NE(passing(14), condensed);
    EXPECT_NE(passing(16), condensed);
}

INSTANTIATE_TEST_SUITE_P(
    Ceilings, GasesCondense,
    ::testing::Values(CondenseCase{"vaporUnderBrick", ET::vapor, ET::brick, false, ET::water, kWaterPalette},
                      CondenseCase{"vaporAtTheTop", ET::vapor, ET::air, true, ET::water, kWaterPalette},
                      CondenseCase{"vaporUnderNeon", ET::vapor, ET::neon, false, ET::water, kWaterPalette},
                      CondenseCase{"acidGasAtTheTop", ET::acidGas, ET::air, true, ET::acid, kAcidPalette},
                      CondenseCase{"acidGasUnderMethaneRises", ET::acidGas, ET::methane, false, ET::air, 0},
                      CondenseCase{"vaporInOpenAir", ET::vapor, ET::air, false, ET::air, 0}),
    [](const auto& info) { return info.param.name; });

TEST(GasesLife, VapourAndAcidGasFadeIntoAirWhenTheirLifeRunsOut) {
    for (ET gas : {ET::vapor, ET::acidGas}) {
        TestGrid g(3, 3);
        g.Put(1, 1, gas).para2 = 0;
        RunRule(g, 1, 1, Source(3));
        EXPECT_EQ(g.At(1, 1).elementType, ET::air) << Name(gas);
        EXPECT_EQ(g.At(1, 1).color.r, 0);
        EXPECT_EQ(g.At(1, 1).color.g, kAirPalette);
    }
}

// ---- rising and drifting

struct RiseCase {
    std::string name;
    ET gas;
    ET above;
    bool rises;
};
void PrintTo(const RiseCase& c, std::ostream* os) { *os << c.name; }

class GasesRise : public ::testing::TestWithParam<RiseCase> {};

// With the rise timer firing: vapour rises into any Gas and pushes it down; methane and the
// glowing gases rise into air only. The grid is one column wide so nothing can drift.
TEST_P(GasesRise, RisesWhenTheRiseTimerFires) {
    const RiseCase& c = GetParam();
    TestGrid g(1, 4);
    g.Put(0, 2, c.above);  // row 0 is the bottom of the grid
    BaseElement& gas = PutStill(g, 0, 1, c.gas);
    gas.para0 = 1;
    RunRule(g, 0, 1, Source(5));
    if (c.rises) {
        EXPECT_EQ(g.At(0, 2).elementType, c.gas);
        EXPECT_EQ(g.At(0, 1).elementType, c.above);
        EXPECT_EQ(g.At(0, 2).y, 2);
        EXPECT_EQ(g.At(0, 1).y, 1);
    } else {
        EXPECT_EQ(g.At(0, 2).elementType, c.above);
        EXPECT_EQ(g.At(0, 1).elementType, c.gas);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, GasesRise,
                         ::testing::Values(RiseCase{"vaporIntoAir", ET::vapor, ET::air, true},
                                           RiseCase{"acidGasPushesMethaneDown", ET::acidGas, ET::methane, true},
                                           RiseCase{"vaporIntoAcidGas", ET::vapor, ET::acidGas, true},
                                           RiseCase{"methaneIntoAir", ET::methane, ET::air, true},
                                           RiseCase{"methaneUnderWaterStays", ET::methane, ET::water, false},
                                           RiseCase{"methaneUnderSandStays", ET::methane, ET::sand, false},
                                           RiseCase{"methaneUnderVaporStays", ET::methane, ET::vapor, false},
                                           RiseCase{"neonIntoAir", ET::neon, ET::air, true},
                                           RiseCase{"nitrogenUnderWaterStays", ET::Nitrogen, ET::water, false}),
                         [](const auto& info) { return info.param.name; });

// The diagonal timer firing, with rise and drift held and air at both upper diagonals: the gas
// steps up diagonally (a coin, heads UpLeft first) only while a Gas is above it, and the timer is
// reloaded to the set's fixed MinDelayDiagonal whether it moved or not.
TEST(GasesMovement, LightGasesStepDiagonallyUpOnlyUnderAGas) {
    struct Above {
        ET type;
        bool moves;
    };
    const Above aboves[] = {{ET::air, true}, {ET::vapor, true}, {ET::acidGas, true},
                            {ET::water, false}, {ET::brick, false}, {ET::sand, false}};
    const struct {
        ET gas;
        std::int32_t reload;
    } gases[] = {{ET::methane, MethaneConfig::MinDelayDiagonal},
                 {ET::neon, NeonConfig::MinDelayDiagonal},
                 {ET::Nitrogen, NitrogenConfig::MinDelayDiagonal}};
    for (const auto& gas : gases)
        for (const Above& above : aboves)
            for (int seed = 1; seed <= 8; ++seed) {
                TestGrid g(3, 3);
                g.Fill(0, 0, 2, 0, ET::brick);
                g.Put(0, 1, ET::brick);
                g.Put(2, 1, ET::brick);
                g.Put(1, 2, above.type);
                PutStill(g, 1, 1, gas.gas).para2 = 1;
                XorShift32 coin = Source(seed);
                const int toX = !above.moves ? 1 : coin.NextInt(0, 100) < 50 ? 0 : 2;
                const int toY = above.moves ? 2 : 1;
                RunRule(g, 1, 1, Source(seed));
                const std::string what = Name(gas.gas) + " under " + Name(above.type) + " seed " + std::to_string(seed);
                ASSERT_EQ(g.At(toX, toY).elementType, gas.gas) << what;
                EXPECT_EQ(g.At(toX, toY).para2, gas.reload) << what;
                EXPECT_EQ(g.At(1, 2).elementType, above.type) << what;
                EXPECT_EQ(g.Count(gas.gas), 1) << what;
            }
}

// Over many frames a cloud of methane under a closed lid ends packed against it.
TEST(GasesMovement, MethaneGathersUnderALid) {
    TestGrid g(6, 8);
    g.Fill(0, 7, 5, 7, ET::diamond);  // the lid on the top row
    g.Fill(0, 0, 5, 1, ET::methane);
    for (int f = 0; f < 300; ++f) g.Step(1 + (f * 7919) % 99999);
    EXPECT_EQ(g.Count(ET::methane), 12);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(g.At(x, 6).elementType, ET::methane) << x;
        EXPECT_EQ(g.At(x, 5).elementType, ET::methane) << x;
    }
}

// ---- methane burns

TEST(GasesMethane, BurningNeighbourTurnsMethaneIntoFireWithFortyVisitsOfLife) {
    for (ET burning : {ET::fire, ET::spark, ET::thunder, ET::lava}) {
        TestGrid g(3, 3);
        g.Put(2, 2, burning);
        g.Put(1, 1, ET::methane);
        RunRule(g, 1, 1, Source(9));
        const BaseElement& c = g.At(1, 1);
        EXPECT_EQ(c.elementType, ET::fire) << Name(burning);
        EXPECT_EQ(c.para0, 40) << Name(burning);
        EXPECT_EQ(c.color.g, kFirePalette);
    }
}

// ---- glowing gases

// Thunder at the left end of a row of neon and nitrogen: in one step in row order the light runs
// through every touching cell, each taking the signal number of the cell that lit it.
TEST(GasesGlow, ThunderStartsAWaveThatNeonAndNitrogenRelay) {
    TestGrid g(5, 1);
    g.Put(0, 0, ET::thunder);
    const ET tube[] = {ET::neon, ET::Nitrogen, ET::neon, ET::Nitrogen};
    for (int x = 1; x <= 4; ++x) PutStill(g, x, 0, tube[x - 1]);
    g.Execute(GasesOnly());
    for (int x = 1; x <= 4; ++x) {
        const BaseElement& c = g.At(x, 0);
        EXPECT_EQ(c.para4, 1) << x;
        EXPECT_EQ(c.para5, 1) << x;
        EXPECT_EQ(c.color.r, 1) << x;
        EXPECT_EQ(c.color.g, tube[x - 1] == ET::neon ? kNeonPalette : kNitrogenPalette) << x;
        EXPECT_GE(c.para3, NeonConfig::MinTimeLight) << x;
        EXPECT_LE(c.para3, NeonConfig::MaxTimeLight) << x;
    }
}

struct RelayCase {
    std::string name;
    std::int32_t neighbourFlag, neighbourSignal, ownSignal;
    bool lights;
};
void PrintTo(const RelayCase& c, std::ostream* os) { *os << c.name; }

class GasesRelay : public ::testing::TestWithParam<RelayCase> {};

// A dark cell takes the light of a lit neighbour only when the neighbour's signal number is
// greater than its own.
TEST_P(GasesRelay, DarkCellTakesLightOnlyFromANewerSignal) {
    const RelayCase& c = GetParam();
    TestGrid g(2, 1);
    BaseElement& lit = PutStill(g, 0, 0, ET::Nitrogen);
    lit.para4 = c.neighbourFlag;
    lit.para5 = c.neighbourSignal;
    BaseElement& dark = PutStill(g, 1, 0, ET::neon);
    dark.para5 = c.ownSignal;
    RunRule(g, 1, 0, Source(11));
    const BaseElement& after = g.At(1, 0);
    EXPECT_EQ(after.para4, c.lights ? 1 : 0);
    EXPECT_EQ(after.para5, c.lights ? c.neighbourSignal : c.ownSignal);
    EXPECT_EQ(after.color.g, c.lights ? kNeonPalette : static_cast<std::uint8_t>(200));
}

INSTANTIATE_TEST_SUITE_P(Signals, GasesRelay,
                         ::testing::Values(RelayCase{"newerSignal", 1, 3, 2, true},
                                           RelayCase{"sameSignal", 1, 3, 3, false},
                                           RelayCase{"olderSignal", 1, 2, 3, false},
                                           RelayCase{"neighbourDark", 0, 3, 0, false},
                                           RelayCase{"damagedFlagIsDark", 7, 3, 0, false}),
                         [](const auto& info) { return info.param.name; });

// A single neon cell touching thunder goes dark when its light countdown fires and lights again
// on the next visit with a signal number one higher; away from thunder it stays dark.
TEST(GasesGlow, NeonNextToThunderRelightsWithAGrowingSignal) {
    TestGrid g(4, 1);
    g.Put(0, 0, ET::thunder);
    PutStill(g, 1, 0, ET::neon);
    PutStill(g, 3, 0, ET::neon);
    int lightings = 0;
    bool wasLit = false;
    for (int visit = 1; visit <= 40; ++visit) {
        RunRule(g, 1, 0, Source(visit));
        RunRule(g, 3, 0, Source(visit));
        const bool lit = g.At(1, 0).para4 == 1;
        if (lit && !wasLit) {
            ++lightings;
            EXPECT_EQ(g.At(1, 0).para5, lightings);
        }
        wasLit = lit;
        EXPECT_EQ(g.At(3, 0).para4, 0);
        EXPECT_EQ(g.At(3, 0).para5, 0);
    }
    // Each cycle is one relighting visit plus a countdown of 3..4 visits.
    EXPECT_GE(lightings, 40 / (NeonConfig::MaxTimeLight + 1));
    EXPECT_LE(lightings, 40 / NeonConfig::MinTimeLight + 1);
}

// After 50 dark visits a cell forgets its signal, so the next wave of the same number passes.
TEST(GasesGlow, DarkCellForgetsItsSignalAfterFiftyVisits) {
    TestGrid g(3, 1);
    BaseElement& c = PutStill(g, 1, 0, ET::Nitrogen);
    c.para5 = 6;
    for (int visit = 1; visit <= 49; ++visit) RunRule(g, 1, 0, Source(visit));
    EXPECT_EQ(g.At(1, 0).para6, 49);
    EXPECT_EQ(g.At(1, 0).para5, 6);
    RunRule(g, 1, 0, Source(50));
    EXPECT_EQ(g.At(1, 0).para6, 0);
    EXPECT_EQ(g.At(1, 0).para5, 0);

    // A damaged dark count at the top of its range resets instead of overflowing.
    g.At(1, 0).para6 = INT32_MAX;
    g.At(1, 0).para5 = 4;
    RunRule(g, 1, 0, Source(51));
    EXPECT_EQ(g.At(1, 0).para6, 0);
    EXPECT_EQ(g.At(1, 0).para5, 0);
}

}  // namespace
