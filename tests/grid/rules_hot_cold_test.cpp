/*
 * Builds tiny grids, sets a cell's timers by hand and checks what its rule makes of it, for lava,
 * ice, glass, molten glass, liquid nitrogen and frozen cells. Tests drive either one cell through
 * RunRule or the whole grid through RunFrames. In a direct visit a timer at 1 runs out at once and
 * one at kIdle stays out of the way, so a single effect can be checked. Where the outcome is
 * random, the test replays the same Source seed and takes its draws in the rule's order, so
 * adding, dropping or reordering a draw in a rule breaks those expectations. Rows count upwards: y
 * = 0 is the bottom.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "tests/grid/test_grid.h"

namespace {

using ET = ElementType;
using SS = SubstanceState;

// Palette numbers as the fixture colours them (green channel).
constexpr std::uint8_t kWaterPalette = 1;
constexpr std::uint8_t kFirePalette = 2;
constexpr std::uint8_t kIcePalette = 10;
constexpr std::uint8_t kLavaPalette = 16;
constexpr std::uint8_t kNitrogenPalette = 29;
constexpr std::uint8_t kGlassPalette = 30;
constexpr std::uint8_t kMeltingGlassPalette = 31;

constexpr std::int32_t kIdle = 100000;  // a timer value that does not fire during a test

std::string Name(ET type) { return std::string(EnumName(type)); }

// The product wraps modulo 2^32, and because the multiplier is odd, different seeds give different
// products. Neighbouring small seeds thus start the generator from values far apart.
XorShift32 Source(int seed) { return XorShift32::FromSeed(static_cast<std::uint32_t>(seed) * 2654435761u); }

// The generator is taken by value, so a test can build a second one from the same seed and replay
// the draws from the start.
void RunRule(TestGrid& g, int x, int y, XorShift32 R = Source(1)) {
    Visit v = g.VisitAt(x, y, R);
    // The rule is looked up by the type the cell has now. After a cell has changed type, the next
    // RunRule on it runs the new type's rule.
    ElementRules()[static_cast<int>(g.At(x, y).elementType)](v);
}

void RunFrames(TestGrid& g, int frames) {
    // Gives each frame a number from 1 to 99999. Frame 0 gets 1, frame 1 gets 7920, and frame 13
    // wraps: 102947 - 99999 + 1 = 2949. As 7919 and 99999 share no factor, no number returns
    // within 99999 frames.
    for (int f = 0; f < frames; ++f) g.Step(1 + (f * 7919) % 99999);
}

// Holds a liquid's movement timers so that a direct visit does not move it.
void HoldStill(BaseElement& c) { c.para0 = c.para1 = c.para2 = kIdle; }

// ---- lava

struct LavaStageCase {
    // The stage before the visit; temperature and state are what the visit must leave behind.
    std::int32_t stage;
    std::int32_t temperature;
    SS state;
};
// Also supplies the test's name through PrintToString below, so the text has to be unique per case
// and made of letters, digits or underscores only.
void PrintTo(const LavaStageCase& c, std::ostream* os) { *os << "stage" + std::to_string(c.stage); }

class LavaStages : public ::testing::TestWithParam<LavaStageCase> {};

// Each of the stages 0, 1 and 2 has its own countdown, in para3, para4 and para5. Only the current
// stage's countdown is set to 1, so one visit must raise para6 by exactly one and bring the next
// stage's colour entry, temperature and flags.
TEST_P(LavaStages, CountdownAdvancesTheStage) {
    const LavaStageCase c = GetParam();
    TestGrid g(3, 2);
    // Fill takes inclusive corners, so this covers the whole 3 x 2 grid with brick and leaves the
    // lava nowhere to go.
    g.Fill(0, 0, 2, 1, ET::brick);
    BaseElement& lava = g.Put(1, 0, ET::lava);
    HoldStill(lava);
    lava.para6 = c.stage;
    lava.para3 = lava.para4 = lava.para5 = kIdle;
    (c.stage == 0 ? lava.para3 : c.stage == 1 ? lava.para4 : lava.para5) = 1;
    RunRule(g, 1, 0);
    const BaseElement& after = g.At(1, 0);
    EXPECT_EQ(after.elementType, ET::lava);
    EXPECT_EQ(after.para6, c.stage + 1);
    EXPECT_EQ(after.color.g, kLavaPalette);
    EXPECT_EQ(after.color.r, c.stage + 1);
    EXPECT_EQ(after.temperature, c.temperature);
    EXPECT_EQ(after.substanceState, c.state);
    // The flags describe the stage just entered: stages 1 and 2 still burn, while stage 3 is
    // solid, no longer burns and can be corroded.
    EXPECT_EQ(after.isFire, c.stage < 2);
    EXPECT_EQ(after.isCanCorrode, c.stage == 2);
}

INSTANTIATE_TEST_SUITE_P(HotCold, LavaStages,
                         ::testing::Values(LavaStageCase{0, LavaConfig::TemperatureState2, SS::Liquid},
                                           LavaStageCase{1, LavaConfig::TemperatureState3, SS::Liquid},
                                           LavaStageCase{2, 10, SS::Solid}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

TEST(HotColdLava, CoolsIntoRockThatNothingChangesAgain) {
    TestGrid g(3, 2);
    // Only the bottom row is brick. The lava is held from the sides but has open air above, where
    // the fire is put later.
    g.Fill(0, 0, 2, 0, ET::brick);
    g.Put(1, 0, ET::lava);
    // The sum of the three maxima leaves room for the longest possible life in each stage, so the
    // lava is rock by then whatever times it drew.
    RunFrames(g, LavaConfig::MaxTimeInState1 + LavaConfig::MaxTimeInState2 + LavaConfig::MaxTimeInState3);
    // A copy, not a reference: the later checks compare the live cell with this snapshot, and a
    // reference would compare the cell with itself.
    BaseElement rock = g.At(1, 0);
    ASSERT_EQ(rock.elementType, ET::lava);
    EXPECT_EQ(rock.para6, 3);
    EXPECT_EQ(rock.substanceState, SS::Solid);
    EXPECT_EQ(rock.temperature, 10);

    g.Put(1, 1, ET::fire);
    // Many seeds, so that the rock is shown to ignore the fire whatever the draws are, not just
    // for one lucky sequence.
    for (int seed = 0; seed < 50; ++seed) RunRule(g, 1, 0, Source(seed));
    const BaseElement& after = g.At(1, 0);
    EXPECT_EQ(after.para6, rock.para6);
    EXPECT_EQ(after.temperature, rock.temperature);
    EXPECT_EQ(after.para0, rock.para0);
    EXPECT_EQ(after.color, rock.color);
    EXPECT_EQ(after.substanceState, SS::Solid);
}

// When the fall timer fires over open air, the visit's first draw is the ignition chance: below 5
// of 1000 the air becomes fire with the next draw's colour; the fall timer is then reloaded from
// the draw after those. Over any other cell no ignition draw is taken at all.
TEST(HotColdLava, LightsOnlyOpenAirAboveOnFivePerMilleOfFallFirings) {
    constexpr int kSeeds = 4000;
    for (ET above : {ET::air, ET::brick, ET::water}) {
        int lit = 0;
        std::vector<int> draws;
        for (int seed = 0; seed < kSeeds; ++seed) {
            TestGrid g(3, 2);
            // Brick on all other sides leaves the cell above as the only one that differs between
            // the runs.
            g.Fill(0, 0, 2, 1, ET::brick);
            g.Put(1, 1, above);
            BaseElement& lava = g.Put(1, 0, ET::lava);
            HoldStill(lava);
            lava.para0 = 1;
            RunRule(g, 1, 0, Source(seed));
            // Replays the visit's generator from its start; from here on each draw must be taken
            // in the rule's order.
            XorShift32 source = Source(seed);
            bool expectFire = false;
            int entry = -1;
            if (above == ET::air) {
                draws.push_back(source.NextInt(0, 1000));
                expectFire = draws.back() < 5;
                // The colour entry is drawn only when the air lights. Drawing it in every case
                // would shift the reload checked below by one draw.
                if (expectFire) entry = source.NextInt(0, TestGrid::kPaletteSize);
            }
            const BaseElement& up = g.At(1, 1);
            ASSERT_EQ(up.elementType, expectFire ? ET::fire : above) << Name(above) << " seed " << seed;
            if (expectFire) {
                ++lit;
                EXPECT_EQ(up.color.g, kFirePalette);
                EXPECT_EQ(up.color.r, entry);
            }
            // The reload checks how many draws came before it: it is the first draw over brick or
            // water, the second over air that stays air and the third over air that lights.
            EXPECT_EQ(g.At(1, 0).para0, source.NextInt(LavaConfig::MinDelayFall, LavaConfig::MaxDelayFall))
                << Name(above) << " seed " << seed;
        }
        if (above != ET::air) {
            EXPECT_EQ(lit, 0) << Name(above);
            continue;
        }
        // These seeds tell 5 in 1000 from 4 and 6 in 1000.
        const auto passing = [&](int perMille) {
            return static_cast<int>(std::count_if(draws.begin(), draws.end(), [=](int d) { return d < perMille; }));
        };
        EXPECT_EQ(lit, passing(5));
        // A limit of 4 would give the same count unless some draw is exactly 4, and a limit of 6
        // unless some draw is exactly 5. These two checks therefore fail if the seeds stop
        // covering the boundary.
        EXPECT_NE(passing(4), lit);
        EXPECT_NE(passing(6), lit);
    }
}

// Cooler lava moves more slowly: the diagonal reload is scaled by stage + 1 and the row-scan
// reload by half of that, rounded with halves to even.
TEST(HotColdLava, MovementDelaysGrowWithTheStage) {
    for (std::int32_t stage = 0; stage <= 2; ++stage) {
        for (int seed = 0; seed < 40; ++seed) {
            TestGrid g(3, 2);
            g.Fill(0, 0, 2, 1, ET::brick);
            BaseElement& lava = g.Put(1, 0, ET::lava);
            lava.para0 = kIdle;
            lava.para3 = lava.para4 = lava.para5 = kIdle;
            lava.para6 = stage;
            // Both movement timers run out on the same visit, so both reloads come from one
            // sequence of draws: diagonal, two coins, then the row scan.
            lava.para1 = 1;
            lava.para2 = 1;
            XorShift32 expect = Source(seed);
            const std::int32_t diagonal = expect.NextInt(LavaConfig::MinDelayMoveDiagonal, LavaConfig::MaxDelayMoveDiagonal);
            // The value is not needed, but the draw has to be taken, or cross would be read from
            // the wrong place in the sequence.
            expect.NextInt(0, 100);  // the slide's coin
            expect.NextInt(0, 100);  // the side step's coin
            const std::int32_t cross = expect.NextInt(LavaConfig::MinDelayMoveCross, LavaConfig::MaxDelayMoveCross);
            RunRule(g, 1, 0, Source(seed));
            const BaseElement& after = g.At(1, 0);
            EXPECT_EQ(after.para2, diagonal * (stage + 1)) << stage << " " << seed;
            // At stage 0 a draw of 5 gives 2.5 and becomes 2, while 7 gives 3.5 and becomes 4. At
            // stage 1 the factor is 1 and nothing is rounded. At stage 2 a draw of 5 gives 7.5 and
            // becomes 8.
            EXPECT_EQ(after.para1, static_cast<std::int32_t>(std::nearbyint((stage + 1) * 0.5 * cross)))
                << stage << " " << seed;
        }
    }
}

// ---- ice

struct IceCase {
    std::string name;
    ET neighbour;  // put at the top-left corner of the 3 x 3 block, the rest is ice
    std::int32_t countdown;
    // Compared only in the cases where the cell is still ice after the visit.
    std::int32_t expected;
    ET becomes;
};
void PrintTo(const IceCase& c, std::ostream* os) { *os << c.name; }

class IceMelting : public ::testing::TestWithParam<IceCase> {};

// The middle cell of the block is visited once. A single corner of another kind is enough to make
// its countdown run, so diagonal contact counts as touching.
TEST_P(IceMelting, CountdownFollowsWhatTheIceTouches) {
    const IceCase c = GetParam();
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 2, ET::ice);
    // The top-left corner is (0, 2), because y grows upwards.
    g.Put(0, 2, c.neighbour);
    g.At(1, 1).para0 = c.countdown;
    RunRule(g, 1, 1);
    const BaseElement& after = g.At(1, 1);
    EXPECT_EQ(after.elementType, c.becomes);
    if (c.becomes == ET::ice) {
        EXPECT_EQ(after.para0, c.expected);
    }
    if (c.becomes == ET::water) {
        EXPECT_EQ(after.color.g, kWaterPalette);
    }
}

// Touching only ice leaves 10 as it is, air or brick takes 1 off, and fire halves 21 down to 10
// and already melts ice at 2. The last case shows that a countdown of 0 melts the ice even when
// nothing but ice surrounds it.
INSTANTIATE_TEST_SUITE_P(HotCold, IceMelting,
                         ::testing::Values(IceCase{"onlyIce", ET::ice, 10, 10, ET::ice},
                                           IceCase{"air", ET::air, 10, 9, ET::ice},
                                           IceCase{"brick", ET::brick, 10, 9, ET::ice},
                                           IceCase{"fireHalves", ET::fire, 21, 10, ET::ice},
                                           IceCase{"airLastTick", ET::air, 1, 0, ET::water},
                                           IceCase{"fireLastHalf", ET::fire, 2, 0, ET::water},
                                           IceCase{"onlyIceSpent", ET::ice, 0, 0, ET::water}),
                         [](const auto& info) { return info.param.name; });

TEST(HotColdIce, BlockMeltsFromItsSurfaceInwards) {
    TestGrid g(5, 6);
    g.Fill(0, 0, 4, 4, ET::ice);  // open air above the top row
    // Only the top row is about to melt, so the five water cells counted below can come from
    // nowhere else.
    for (int x = 0; x < 5; ++x) g.At(x, 4).para0 = 1;
    // Both countdowns are read before the frames run. Row 3 touches the melting row, while row 2
    // has ice on every side.
    const std::int32_t belowSurface = g.At(2, 3).para0;
    const std::int32_t buried = g.At(2, 2).para0;
    RunFrames(g, 3);
    EXPECT_EQ(g.Count(ET::water), 5);
    EXPECT_EQ(g.At(2, 3).elementType, ET::ice);
    EXPECT_LT(g.At(2, 3).para0, belowSurface);  // now touches the melt water
    EXPECT_EQ(g.At(2, 2).para0, buried);        // touches only ice
}

// ---- glass

struct GlassHeatCase {
    std::string name;
    ET neighbour;
    std::int32_t neighbourTemperature;
    std::int32_t expected;  // the glass's temperature after one visit with a spent conductivity countdown
};
void PrintTo(const GlassHeatCase& c, std::ostream* os) { *os << c.name; }

class GlassHeat : public ::testing::TestWithParam<GlassHeatCase> {};

// Heat arrives only on the visit where the conductivity countdown runs out, so it is set to 1
// here. The melt delay is held at kIdle, so the cell is still glass when its temperature is read.
TEST_P(GlassHeat, TakesTheHottestNeighbourLessItsLoss) {
    const GlassHeatCase c = GetParam();
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 2, ET::brick);
    BaseElement& glass = g.Put(1, 1, ET::glass);
    glass.para0 = kIdle;
    glass.paraConductivity = 1;
    BaseElement& n = g.Put(2, 2, c.neighbour);
    n.temperature = c.neighbourTemperature;
    RunRule(g, 1, 1);
    const BaseElement& after = g.At(1, 1);
    ASSERT_EQ(after.elementType, ET::glass);
    EXPECT_EQ(after.temperature, c.expected);
    // An unheated visit leaves the conductivity countdown alone; a heated one reloads it.
    EXPECT_EQ(after.paraConductivity, c.expected == 10 ? 1 : after.thermalConductivity);
}

// Water at 500 and at 1600 passes its heat on less 10, water at 90 less 5. Water at exactly 50
// does not count as hot, so the glass keeps its starting 10. Fire gives 1445 although its own
// temperature is set to 1000.
INSTANTIATE_TEST_SUITE_P(HotCold, GlassHeat,
                         ::testing::Values(GlassHeatCase{"fire", ET::fire, 1000, 1445},
                                           GlassHeatCase{"hotWater", ET::water, 500, 490},
                                           GlassHeatCase{"warmWater", ET::water, 90, 85},
                                           GlassHeatCase{"coolWater", ET::water, 50, 10},
                                           GlassHeatCase{"tooHotButNotReady", ET::water, 1600, 1590}),
                         [](const auto& info) { return info.param.name; });

TEST(HotColdGlass, HeatWaitsForTheConductivityCountdown) {
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 2, ET::brick);
    BaseElement& glass = g.Put(1, 1, ET::glass);
    glass.para0 = kIdle;
    // The first two visits take the countdown from 3 to 2 to 1 and leave the temperature at 10;
    // the third spends it and heats the glass in one step.
    glass.paraConductivity = 3;
    g.Put(0, 0, ET::fire);
    RunRule(g, 1, 1);
    RunRule(g, 1, 1);
    EXPECT_EQ(g.At(1, 1).temperature, 10);
    EXPECT_EQ(g.At(1, 1).paraConductivity, 1);
    RunRule(g, 1, 1);
    EXPECT_EQ(g.At(1, 1).temperature, 1445);
}

// A heated visit (a neighbour warmer than 50 or fire, none above the melting point) on which the
// melt delay runs out reloads it with the visit's only draw; a delay still running just ticks, and
// an unheated glass cell keeps its spent delay until something hot comes next to it.
TEST(HotColdGlass, HeatedVisitReloadsASpentMeltDelay) {
    struct Case {
        const char* name;
        ET neighbour;
        std::int32_t temperature, delay;
        bool reloads;
        std::int32_t ticked;  // when it does not reload
    };
    // A delay of 1 ticks to 0 and is reloaded in the same visit, and one already at 0 is reloaded
    // as well. A delay of 5 only drops to 4, and the unheated cell goes from 1 to 0 and stays
    // there.
    for (const Case& c : {Case{"fire", ET::fire, 1000, 1, true, 0}, Case{"hotWater", ET::water, 500, 0, true, 0},
                          Case{"stillRunning", ET::water, 500, 5, false, 4},
                          Case{"unheated", ET::water, 30, 1, false, 0}})
        for (int seed = 1; seed <= 6; ++seed) {
            TestGrid g(3, 3);
            g.Fill(0, 0, 2, 2, ET::brick);
            g.Put(2, 2, c.neighbour).temperature = c.temperature;
            BaseElement& glass = g.Put(1, 1, ET::glass);
            glass.para0 = c.delay;
            RunRule(g, 1, 1, Source(seed));
            ASSERT_EQ(g.At(1, 1).elementType, ET::glass) << c.name;
            XorShift32 source = Source(seed);
            // The expected reload is the first draw of a fresh generator, so another draw taken
            // earlier in the visit would make this fail.
            const std::int32_t expected =
                c.reloads ? source.NextInt(GlassConfig::MinDelayMelting, GlassConfig::MaxDelayMelting) : c.ticked;
            EXPECT_EQ(g.At(1, 1).para0, expected) << c.name << " seed " << seed;
        }
}

// Only the glass is visited, so the hot neighbour keeps its place and temperature throughout. Of
// the three, only lava melts the glass; molten glass just as hot does not.
TEST(HotColdGlass, MeltsOnlyNextToHeatAboveItsMeltingPoint) {
    for (ET hot : {ET::fire, ET::lava, ET::meltingGlass}) {
        TestGrid g(3, 3);
        g.Fill(0, 0, 2, 2, ET::brick);
        g.Put(1, 1, ET::glass);
        // Lava and molten glass are set one degree above the melting point, the smallest whole
        // step that can trigger melting.
        g.Put(0, 1, hot).temperature = hot == ET::fire ? 1000 : GlassConfig::TemperatureMelt + 1;
        // Three times the longest delay gives the melt delay time to run out while the glass is
        // hot, and a new seed per visit varies the draws.
        for (int visit = 0; visit < 3 * GlassConfig::MaxDelayMelting; ++visit) RunRule(g, 1, 1, Source(visit));
        const BaseElement& after = g.At(1, 1);
        if (hot == ET::lava) {
            EXPECT_EQ(after.elementType, ET::meltingGlass) << Name(hot);
            EXPECT_EQ(after.color.g, kMeltingGlassPalette);
            EXPECT_EQ(after.color.r, 0);
        } else {
            EXPECT_EQ(after.elementType, ET::glass) << Name(hot);
            EXPECT_LE(after.temperature, GlassConfig::TemperatureMelt) << Name(hot);
        }
    }
}

TEST(HotColdMeltingGlass, SetsIntoGlassWhereItHasFlowed) {
    TestGrid g(5, 4);
    BaseElement& molten = g.Put(2, 3, ET::meltingGlass);
    // The molten cell starts in the top row with 60 frames until it sets, which is time to fall
    // three rows. The 70 frames run past that point.
    molten.para3 = 60;
    RunFrames(g, 70);
    EXPECT_EQ(g.Count(ET::meltingGlass), 0);
    ASSERT_EQ(g.Count(ET::glass), 1);
    int glassRow = -1;
    // The whole grid is searched because the cell may drift sideways on its way down; only the row
    // it sets in is fixed.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            if (g.At(x, y).elementType == ET::glass) {
                glassRow = y;
                EXPECT_EQ(g.At(x, y).color.g, kGlassPalette);
                EXPECT_EQ(g.At(x, y).color.r, 0);
            }
    EXPECT_EQ(glassRow, 0);
}

// ---- liquid nitrogen and frozen cells

TEST(HotColdLiquidNitrogen, FreezesOnlyFreezableNeighbours) {
    for (ET n : {ET::water, ET::sand, ET::brick, ET::ice, ET::snow, ET::bomb, ET::grenade, ET::meteor,
                 ET::nuclearBomb, ET::fire, ET::air, ET::vapor, ET::liquidNitrogen}) {
        TestGrid g(3, 3);
        g.Fill(0, 0, 2, 2, n);
        BaseElement& ln = g.Put(1, 1, ET::liquidNitrogen);
        HoldStill(ln);
        // Keeps the nitrogen from evaporating, so it is still there for all twenty visits.
        ln.para7 = kIdle;
        // Repeated visits with changing seeds give the nitrogen time to reach all eight
        // neighbours, which the count of 8 relies on.
        for (int seed = 0; seed < 20; ++seed) {
            HoldStill(g.At(1, 1));
            RunRule(g, 1, 1, Source(seed));
        }
        const bool freezable = n == ET::water || n == ET::sand || n == ET::brick;
        EXPECT_EQ(g.Count(ET::freezeSolid), freezable ? 8 : 0) << Name(n);
        if (!freezable) continue;
        const BaseElement& frozen = g.At(0, 0);
        // The frozen cell remembers what it was: para0 holds the former type and para1 to para3
        // its red, green and blue, which thawing needs to restore it. The fixture's colours have
        // red 200 and the type's number as blue.
        EXPECT_EQ(frozen.para0, static_cast<std::int32_t>(n));
        EXPECT_EQ(frozen.para1, 200);
        EXPECT_EQ(frozen.para3, static_cast<std::int32_t>(n));
        EXPECT_EQ(frozen.temperature, -1000);
        EXPECT_EQ(frozen.color.r, 244);  // 255 + (200 - 255) x 0.2
    }
}

TEST(HotColdLiquidNitrogen, FrozenColourIsMostlyWhite) {
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 2, ET::water);
    // A colour with different channels shows that each one is mixed on its own, alpha included.
    for (auto& c : g.Tiles()) c.color = RGBA32{0, 100, 255, 0};
    g.Put(1, 1, ET::liquidNitrogen);
    for (int seed = 0; seed < 20; ++seed) {
        HoldStill(g.At(1, 1));
        g.At(1, 1).para7 = kIdle;
        RunRule(g, 1, 1, Source(seed));
    }
    EXPECT_EQ(g.At(2, 2).elementType, ET::freezeSolid);
    // Each channel keeps a fifth of its distance from 255: red and alpha 255 - 255 x 0.2 = 204,
    // green 255 - 155 x 0.2 = 224, and blue stays at 255.
    EXPECT_EQ(g.At(2, 2).color, (RGBA32{204, 224, 255, 204}));
    EXPECT_EQ(g.At(2, 2).para2, 100);
}

TEST(HotColdLiquidNitrogen, ColumnEvaporatesOnlyAtItsTop) {
    TestGrid g(1, 5);
    g.Fill(0, 0, 0, 2, ET::liquidNitrogen);
    for (int y = 0; y < 3; ++y) {
        HoldStill(g.At(0, y));
        g.At(0, y).para7 = 1;
    }
    // Visited from the bottom up, so the two lower cells still have liquid above them when their
    // turn comes. Their countdowns must not even tick: para7 is still 1 afterwards.
    for (int y = 0; y < 3; ++y) RunRule(g, 0, y);
    EXPECT_EQ(g.At(0, 2).elementType, ET::Nitrogen);
    EXPECT_EQ(g.At(0, 2).color.g, kNitrogenPalette);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(g.At(0, y).elementType, ET::liquidNitrogen);
        EXPECT_EQ(g.At(0, y).para7, 1);
    }

    TestGrid top(1, 1);  // at the top edge nothing is above: no evaporation
    BaseElement& ln = top.Put(0, 0, ET::liquidNitrogen);
    ln.para7 = 1;
    RunRule(top, 0, 0);
    EXPECT_EQ(top.At(0, 0).elementType, ET::liquidNitrogen);
}

// One visit with a spent spreading timer freezes exactly one water neighbour. The thaw countdown
// para5 ticks from 1000 to 999 first, and both cells derive theirs from that: the new cell gets
// 975 to 996 and the old one 1004 to 1028, so the new one thaws sooner.
TEST(HotColdFreezeSolid, SpreadsOneWarmerGenerationAndReloads) {
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 2, ET::water);
    BaseElement& f = g.Put(1, 1, ET::freezeSolid);
    f.temperature = -1000;
    f.para0 = static_cast<std::int32_t>(ET::water);
    f.para4 = 1;
    f.para5 = 1000;
    RunRule(g, 1, 1, Source(7));
    ASSERT_EQ(g.Count(ET::freezeSolid), 2);
    for (auto& c : g.Tiles()) {
        // The draws decide which neighbour freezes, so the new cell is found by searching and the
        // spreading cell itself is skipped.
        if (c.elementType != ET::freezeSolid || (c.x == 1 && c.y == 1)) continue;
        // The new cell is 35 to 74 degrees warmer than the one that froze it, here between -965
        // and -926.
        EXPECT_GE(c.temperature, -1000 + 35);
        EXPECT_LE(c.temperature, -1000 + 74);
        EXPECT_GE(c.para5, 999 - 24);
        EXPECT_LE(c.para5, 999 - 3);
        EXPECT_EQ(c.para0, static_cast<std::int32_t>(ET::water));
    }
    const BaseElement& self = g.At(1, 1);
    EXPECT_GE(self.para5, 999 + 5);
    EXPECT_LE(self.para5, 999 + 29);
    EXPECT_GE(self.para4, FreezeSolidConfig::MinDelayFreeze);
    EXPECT_LT(self.para4, FreezeSolidConfig::MaxDelayFreeze);
}

struct ThawCase {
    std::string name;
    // A plain number rather than an ElementType, so that values outside the enumeration can be
    // tried.
    std::int32_t former;
    ET becomes;
};
void PrintTo(const ThawCase& c, std::ostream* os) { *os << c.name; }

class FreezeSolidThaw : public ::testing::TestWithParam<ThawCase> {};

// A thaw countdown of 1 runs out on this visit, and the cell is rebuilt from para0 to para3. Sand
// gets its stored colour back, with green clamped from 300 to 255 and full alpha; ice takes entry
// 0 of its own palette instead.
TEST_P(FreezeSolidThaw, ThawsBackIntoWhatItWas) {
    const ThawCase c = GetParam();
    TestGrid g(1, 1);
    BaseElement& f = g.Put(0, 0, ET::freezeSolid);
    f.para0 = c.former;
    f.para1 = 12;
    f.para2 = 300;  // damaged: clamped
    f.para3 = 56;
    f.para5 = 1;
    RunRule(g, 0, 0);
    const BaseElement& after = g.At(0, 0);
    EXPECT_EQ(after.elementType, c.becomes);
    if (c.becomes == ET::ice) {
        EXPECT_EQ(after.color, (RGBA32{0, kIcePalette, 0, 255}));
    }
    if (c.becomes == ET::sand) {
        EXPECT_EQ(after.color, (RGBA32{12, 255, 56, 255}));
    }
}

// Water returns as ice, not as water, and a former type outside the enumeration, below or above,
// becomes air.
INSTANTIATE_TEST_SUITE_P(HotCold, FreezeSolidThaw,
                         ::testing::Values(ThawCase{"waterComesBackAsIce", static_cast<std::int32_t>(ET::water), ET::ice},
                                           ThawCase{"sand", static_cast<std::int32_t>(ET::sand), ET::sand},
                                           ThawCase{"damagedNegative", -4, ET::air},
                                           ThawCase{"damagedLarge", 100000, ET::air}),
                         [](const auto& info) { return info.param.name; });

struct HotRingCase {
    std::string name;
    ET ring;  // the eight cells around, none of them freezable
    std::int32_t temperature;
    bool thaws;
};
void PrintTo(const HotRingCase& c, std::ostream* os) { *os << c.name; }

class FreezeSolidHeat : public ::testing::TestWithParam<HotRingCase> {};

TEST_P(FreezeSolidHeat, BurningOrHotNeighbourThawsASpreadingCellAtOnce) {
    const HotRingCase c = GetParam();
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 2, c.ring);
    for (auto& cell : g.Tiles()) cell.temperature = c.temperature;
    // Put after the loop that heats every cell, so the frozen cell can be given its own
    // temperature.
    BaseElement& f = g.Put(1, 1, ET::freezeSolid);
    f.temperature = -1000;
    f.para0 = static_cast<std::int32_t>(ET::sand);
    // The heat check is exercised on a visit that spreads, so that timer is spent. The thaw
    // countdown is still long, which leaves the neighbours as the only cause of a thaw.
    f.para4 = 1;
    f.para5 = 1000;
    RunRule(g, 1, 1);
    EXPECT_EQ(g.At(1, 1).elementType, c.thaws ? ET::sand : ET::freezeSolid);
}

// The limit is strict: vapour at 301 thaws the cell, at 300 it does not.
INSTANTIATE_TEST_SUITE_P(HotCold, FreezeSolidHeat,
                         ::testing::Values(HotRingCase{"fire", ET::fire, 1000, true},
                                           HotRingCase{"hotVapor", ET::vapor, 301, true},
                                           HotRingCase{"warmVapor", ET::vapor, 300, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
