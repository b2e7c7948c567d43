/*
 * Checks the rules of pumps, metal, ants, fish and butterflies on small grids, mostly one visit at
 * a time. A test sets the cell's counters so that just the wanted timer fires, runs the rule
 * through RunRule and then reads the grid. Expected random values come from a second generator
 * built with the same seed, so the order in which a rule takes its draws is part of what is
 * tested. Exact outcome counts over many seeds depend on that order too. The last test runs whole
 * steps instead of single visits.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "tests/grid/test_grid.h"

namespace {

using ET = ElementType;

// Palette numbers as the fixture colours them (green channel; the red channel is the entry).
constexpr std::uint8_t kAirPalette = 0;
// The numbers are places in the JobPalettes list: Color32Water is entry 1, Color32Ash entry 6,
// Color32Flame entry 32. A palette inserted into that list shifts the ones behind it, and these
// constants have to follow.
constexpr std::uint8_t kWaterPalette = 1;
constexpr std::uint8_t kFirePalette = 2;
constexpr std::uint8_t kAshPalette = 6;
constexpr std::uint8_t kAcidPalette = 8;
constexpr std::uint8_t kSandPalette = 9;
constexpr std::uint8_t kSnowPalette = 11;
constexpr std::uint8_t kSoilPalette = 13;
constexpr std::uint8_t kLavaPalette = 16;
constexpr std::uint8_t kGunpowderPalette = 18;
constexpr std::uint8_t kPetrolPalette = 19;
constexpr std::uint8_t kMethanePalette = 20;
constexpr std::uint8_t kFireworkPowderPalette = 21;
constexpr std::uint8_t kNeonPalette = 23;
constexpr std::uint8_t kFlamePalette = 32;

std::string Name(ET type) { return std::string(EnumName(type)); }

// The product wraps modulo 2^32, and the odd factor keeps different seeds different while it
// spreads neighbouring ones apart. Calling this twice with one seed gives two equal generators:
// one for the rule, one to replay its draws in the expectations.
XorShift32 Source(int seed) { return XorShift32::FromSeed(static_cast<std::uint32_t>(seed) * 2654435761u); }

// Runs the game's rule of the cell at (x, y) once, as the step does (nothing for a cell without
// a rule, such as the air a creature left behind).
void RunRule(TestGrid& g, int x, int y, XorShift32 R) {
    // The rule is looked up from what the cell holds now, so a cell that changed its element on an
    // earlier visit gets the rule of its new element.
    const ElementRule rule = ElementRules()[static_cast<int>(g.At(x, y).elementType)];
    if (rule == nullptr) return;
    // WriteBack has to follow the rule before anything is read, since the expectations look at the
    // grid and not at the visit.
    Visit v = g.VisitAt(x, y, R);
    rule(v);
    v.WriteBack();
}

// Where the one cell of `type` is; (-1, -1) when there is none.
std::pair<int, int> Find(TestGrid& g, ET type) {
    // Scans row by row from y = 0, so with several cells of the type the lowest row wins, and in
    // it the smallest x.
    for (int y = 0; y < g.Height(); ++y)
        for (int x = 0; x < g.Width(); ++x)
            if (g.At(x, y).elementType == type) return {x, y};
    return {-1, -1};
}

bool HasColor(const BaseElement& c, std::uint8_t palette, int entry) {
    return c.color.g == palette && c.color.r == entry;
}

// ---- pumps

struct PumpCase {
    ET pump;
    ET product;
    bool takesLiquid;      // also replaces liquid neighbours
    bool airOnly;          // leaves gases other than air alone
    std::uint8_t palette;  // the product's palette
    int entry;             // fixed colour entry; -1 = a random entry per cell
    // Bounds of the reload draw as NextInt takes them: the lower one can come up, the upper one
    // cannot, so 15 and 35 reload the countdown with 15 to 34.
    int minDelay, maxDelay;
};
// GoogleTest picks this overload up by argument type and prints the pump's name in messages
// instead of the struct's raw bytes.
void PrintTo(const PumpCase& c, std::ostream* os) { *os << Name(c.pump); }

// Both markers are negative, so they cannot be mistaken for a fixed colour entry, which starts at
// 0.
constexpr int kRandomEntry = -1;
// The entry is the highest bit of one full 32-bit draw, so it is 0 or 1.
constexpr int kTopBit = -2;

class PumpEmission : public ::testing::TestWithParam<PumpCase> {};

// The pump in the middle of a 3x3 grid with every neighbour `around`; its countdown fires on the
// first visit.
void PumpIn(TestGrid& g, ET pump, ET around) {
    // Fill covers the middle cell as well, so the pump has to be put in afterwards.
    g.Fill(0, 0, 2, 2, around);
    g.Put(1, 1, pump).para0 = 1;
}

// The longest reload in the table is 69 visits, so 200 visits let a countdown that starts at 1 run
// out at least three times: by visits 1, 70 and 139.
TEST_P(PumpEmission, EnclosedPumpNeverEmits) {
    const PumpCase& c = GetParam();
    TestGrid g(3, 3);
    PumpIn(g, c.pump, ET::brick);
    for (int k = 0; k < 200; ++k) RunRule(g, 1, 1, Source(k));
    EXPECT_EQ(g.Count(ET::brick), 8);
    EXPECT_EQ(g.At(1, 1).elementType, c.pump);
}

// The frame number is set to a recognisable value, because the new cells must carry it as their
// seed, while the colours and the reload come from the visit's own generator.
TEST_P(PumpEmission, FillsEveryAirNeighbourAtOnceSeededFromTheFrame) {
    const PumpCase& c = GetParam();
    TestGrid g(3, 3);
    PumpIn(g, c.pump, ET::air);
    g.job.rdNumber = 4321;
    RunRule(g, 1, 1, Source(7));
    EXPECT_EQ(g.Count(c.product), 8);
    EXPECT_EQ(g.At(1, 1).elementType, c.pump);

    // The countdown reloads from the pump's own set with the first draw; each random colour takes
    // the next draw, cell by cell in scan order.
    XorShift32 R = Source(7);
    EXPECT_EQ(g.At(1, 1).para0, R.NextInt(c.minDelay, c.maxDelay));
    for (int k = 0; k < 8; ++k) {
        // The neighbours must be checked in the order in which the rule fills them. The draws are
        // used up cell by cell, so another order would compare a cell with its neighbour's colour.
        const glm::ivec2 o = kIndexAroundTiles[k];
        const BaseElement& n = g.At(1 + o.x, 1 + o.y);
        SCOPED_TRACE(k);
        EXPECT_EQ(n.rdSeed, 4321);
        EXPECT_EQ(n.color.g, c.palette);
        // The first two branches take one draw per cell from the replay. A fixed entry takes none,
        // which leaves the generator where the reload put it.
        if (c.entry == kRandomEntry)
            EXPECT_EQ(n.color.r, R.NextInt(0, TestGrid::kPaletteSize));
        else if (c.entry == kTopBit)
            EXPECT_EQ(n.color.r, static_cast<int>(R.NextUInt() >> 31));
        else
            EXPECT_EQ(n.color.r, c.entry);
        // The product's counters come from its own reset seeded by the frame number.
        BaseElement fresh{};
        // The seed must be in place before SetBaseInfo runs, because the reset derives the
        // counters compared below from it.
        fresh.rdSeed = 4321;
        fresh.SetBaseInfo(1 + o.x, 1 + o.y, c.product, n.color);
        EXPECT_EQ(n.para0, fresh.para0);
        EXPECT_EQ(n.para1, fresh.para1);
    }
}

TEST_P(PumpEmission, LiquidNeighboursOnlyForPowderAndLavaPumps) {
    const PumpCase& c = GetParam();
    TestGrid g(3, 3);
    PumpIn(g, c.pump, ET::water);
    // Water around the water pump would count as its product even if nothing was emitted, so this
    // pump is surrounded with petrol instead. PumpIn refills the whole grid and rearms the
    // countdown.
    if (c.pump == ET::pumpWater) PumpIn(g, c.pump, ET::petrol);
    RunRule(g, 1, 1, Source(3));
    EXPECT_EQ(g.Count(c.product), c.takesLiquid ? 8 : 0);
}

TEST_P(PumpEmission, OtherGasesForAllButTheNeonPump) {
    const PumpCase& c = GetParam();
    TestGrid g(3, 3);
    PumpIn(g, c.pump, ET::vapor);
    if (c.pump == ET::pumpMethane) PumpIn(g, c.pump, ET::neon);
    RunRule(g, 1, 1, Source(3));
    // With airOnly set the vapour stays and the product count is 0; the other pumps replace the
    // gas in all eight cells.
    EXPECT_EQ(g.Count(c.product), c.airOnly ? 0 : 8);
}

TEST_P(PumpEmission, WaitsForItsCountdown) {
    const PumpCase& c = GetParam();
    TestGrid g(3, 3);
    PumpIn(g, c.pump, ET::air);
    // A countdown of n fires on visit n: 3 becomes 2, then 1, and the third visit emits. This
    // overrides the 1 that PumpIn has set.
    g.At(1, 1).para0 = 3;
    RunRule(g, 1, 1, Source(1));
    RunRule(g, 1, 1, Source(2));
    EXPECT_EQ(g.Count(ET::air), 8);
    EXPECT_EQ(g.At(1, 1).para0, 1);
    RunRule(g, 1, 1, Source(3));
    EXPECT_EQ(g.Count(c.product), 8);
}

// The sand, gunpowder, soil, lava and firework powder pumps are the ones that also replace
// liquids. Snow's flag is false, so its pump leaves water alone although the other powder pumps do
// not.
INSTANTIATE_TEST_SUITE_P(
    Pumps, PumpEmission,
    ::testing::Values(
        PumpCase{ET::pumpWater, ET::water, false, false, kWaterPalette, kRandomEntry, 15, 35},
        PumpCase{ET::pumpFire, ET::fire, false, false, kFirePalette, kRandomEntry, 10, 20},
        PumpCase{ET::pumpAcid, ET::acid, false, false, kAcidPalette, 0, 15, 35},
        PumpCase{ET::pumpSand, ET::sand, true, false, kSandPalette, kRandomEntry, 15, 70},
        PumpCase{ET::pumpSnow, ET::snow, false, false, kSnowPalette, kRandomEntry, 20, 65},
        PumpCase{ET::pumpGunpowder, ET::gunpowder, true, false, kGunpowderPalette, kRandomEntry, 15, 60},
        PumpCase{ET::pumpPetrol, ET::petrol, false, false, kPetrolPalette, 0, 15, 35},
        PumpCase{ET::pumpMethane, ET::methane, false, false, kMethanePalette, 0, 15, 45},
        PumpCase{ET::pumpSoil, ET::soil, true, false, kSoilPalette, 0, 20, 70},
        PumpCase{ET::pumpLava, ET::lava, true, false, kLavaPalette, kTopBit, 15, 60},
        PumpCase{ET::pumpFireworkPowder, ET::fireworkPowder, true, false, kFireworkPowderPalette, kRandomEntry, 20,
                 65},
        PumpCase{ET::pumpNeon, ET::neon, false, true, kNeonPalette, 0, 15, 45},
        PumpCase{ET::pumpFlame, ET::flame, false, false, kFlamePalette, kRandomEntry, 10, 20}),
    [](const ::testing::TestParamInfo<PumpCase>& info) { return Name(info.param.pump); });

// A plain test beside the parameterised ones: it takes no PumpCase. In the corner five of the
// eight ring cells lie outside the 2x2 grid, so three remain to be filled.
TEST(PumpEmission, PumpAtTheCornerFillsOnlyTheInsideNeighbours) {
    TestGrid g(2, 2);
    g.Put(0, 0, ET::pumpWater).para0 = 1;
    RunRule(g, 0, 0, Source(1));
    EXPECT_EQ(g.Count(ET::water), 3);
}

// The flag airOnly is judged cell by cell: a gas that blocks one neighbour does not keep the pump
// from filling the air in another, so two of the eight cells turn to neon and six stay methane.
TEST(PumpEmission, NeonPumpFillsTheAirAmongOtherGases) {
    TestGrid g(3, 3);
    PumpIn(g, ET::pumpNeon, ET::methane);
    g.Put(0, 0, ET::air);
    g.Put(2, 2, ET::air);
    RunRule(g, 1, 1, Source(1));
    EXPECT_EQ(g.At(0, 0).elementType, ET::neon);
    EXPECT_EQ(g.At(2, 2).elementType, ET::neon);
    EXPECT_EQ(g.Count(ET::methane), 6);
}

// ---- metal

// Metal in the middle of a 3x3 grid of air with `a` at ring entry 0 (Down) and `b` at entry 4
// (Up), each with the given temperature (0 keeps the element's own).
struct MetalCase {
    const char* name;
    ET a;
    std::int32_t aTemperature;
    ET b;
    std::int32_t bTemperature;
    std::int32_t peak;  // the metal's temperature after the countdown ran out
};
void PrintTo(const MetalCase& c, std::ostream* os) { *os << c.name; }

class MetalHeat : public ::testing::TestWithParam<MetalCase> {};

TEST_P(MetalHeat, TakesTheRunningTemperatureAtTheEndOfItsCountdown) {
    const MetalCase& c = GetParam();
    TestGrid g(3, 3);
    BaseElement& metal = g.Put(1, 1, ET::metal);
    // This is the metal's countdown. With 4, three visits leave the temperature at the 10 it
    // starts with, and the fourth takes the heat.
    metal.paraConductivity = 4;
    g.Put(1, 0, c.a);
    if (c.aTemperature != 0) g.At(1, 0).temperature = c.aTemperature;
    g.Put(1, 2, c.b);
    if (c.bTemperature != 0) g.At(1, 2).temperature = c.bTemperature;
    for (int k = 0; k < 3; ++k) RunRule(g, 1, 1, Source(k));
    EXPECT_EQ(g.At(1, 1).temperature, 10);
    RunRule(g, 1, 1, Source(3));
    EXPECT_EQ(g.At(1, 1).temperature, c.peak);
    EXPECT_EQ(g.At(1, 1).elementType, ET::metal);
    // Nothing hotter: the countdown stands still.
    const bool heated = c.peak != 10;
    // A metal that took heat has reloaded to 15 on the fourth visit; one with no hotter neighbour
    // still holds the 4 it was given.
    EXPECT_EQ(g.At(1, 1).paraConductivity, heated ? 15 : 4);
}

// In hot_then_cooler the first sand gives 900 - 10 = 890, the second offers only 690 and is passed
// over, and cooling by 5 leaves 885. In thunder_then_fire the fire is read last and sets the
// running value back to 1450, so the metal ends at 1445 despite the hotter thunder.
INSTANTIATE_TEST_SUITE_P(
    Neighbours, MetalHeat,
    ::testing::Values(
        // fire gives 1450, and the same visit cools by 5
        MetalCase{"fire", ET::fire, 0, ET::air, 0, 1445},
        // a hot neighbour gives its temperature less 10 (no cooling below 101)
        MetalCase{"warm_51", ET::sand, 51, ET::air, 0, 41},
        MetalCase{"lukewarm_50", ET::sand, 50, ET::air, 0, 10},
        MetalCase{"lava", ET::lava, 0, ET::air, 0, 1485},
        // the running temperature: a later, hotter neighbour beats fire; a later fire resets it
        MetalCase{"fire_then_thunder", ET::fire, 0, ET::thunder, 0, 3985},
        MetalCase{"thunder_then_fire", ET::thunder, 0, ET::fire, 0, 1445},
        MetalCase{"hot_then_cooler", ET::sand, 900, ET::sand, 700, 885}),
    [](const ::testing::TestParamInfo<MetalCase>& info) { return std::string(info.param.name); });

// Follows one metal through heating, a full reload period and cooling. The countdown of 2 is spent
// on the first visit without effect, and the second takes the fire's 1450 less 5.
TEST(MetalHeat, RisesToItsPeakNextToFireThenCoolsByFivePerVisit) {
    TestGrid g(3, 3);
    g.Put(1, 1, ET::metal).paraConductivity = 2;
    g.Put(0, 0, ET::fire);
    RunRule(g, 1, 1, Source(1));
    EXPECT_EQ(g.At(1, 1).temperature, 10);
    RunRule(g, 1, 1, Source(2));
    EXPECT_EQ(g.At(1, 1).temperature, 1445);
    // While the fire burns the metal cools between reloads and is set back to 1450 at each one.
    for (int k = 0; k < 14; ++k) RunRule(g, 1, 1, Source(k));
    // The 14 visits take the temperature from 1445 to 1375 and the countdown from 15 to 1, so the
    // next visit is the one that heats again.
    EXPECT_EQ(g.At(1, 1).temperature, 1445 - 14 * 5);
    RunRule(g, 1, 1, Source(20));
    EXPECT_EQ(g.At(1, 1).temperature, 1445);

    // Without the fire no neighbour is hotter, so the metal only cools: four visits take 20
    // degrees, and the countdown stays at its reloaded 15.
    g.Put(0, 0, ET::air);
    std::vector<std::int32_t> seen;
    for (int k = 0; k < 4; ++k) {
        RunRule(g, 1, 1, Source(k));
        seen.push_back(g.At(1, 1).temperature);
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1440, 1435, 1430, 1425}));
    EXPECT_EQ(g.At(1, 1).paraConductivity, 15);
    // Cooling stops below 101.
    g.At(1, 1).temperature = 101;
    // The limit is tested before the subtraction: 101 still cools and lands on 96, below the
    // limit, and the next visit leaves 96 as it is.
    RunRule(g, 1, 1, Source(1));
    EXPECT_EQ(g.At(1, 1).temperature, 96);
    RunRule(g, 1, 1, Source(2));
    EXPECT_EQ(g.At(1, 1).temperature, 96);
}

// ---- ants

// An ant at (x, y) that crawls on this visit (move delay fired) and does not fall.
BaseElement& PutAnt(TestGrid& g, int x, int y, std::int32_t sense) {
    BaseElement& ant = g.Put(x, y, ET::ant);
    // para0 is the fall countdown, para2 the crawl countdown and para3 the sense: along a floor, 0
    // leads Left and 1 leads Right.
    ant.para0 = 1000;
    ant.para2 = 1;
    ant.para3 = sense;
    return ant;
}

// Runs the ant's rule `visits` times, following it, and records where it stands after each one.
std::vector<std::pair<int, int>> Crawl(TestGrid& g, int visits) {
    // The ant's cell is looked up again before each visit, because the rule may have moved it.
    // Each visit gets its own seed, and the path holds the place after the visit, not the start.
    std::vector<std::pair<int, int>> path;
    for (int k = 0; k < visits; ++k) {
        const auto [x, y] = Find(g, ET::ant);
        RunRule(g, x, y, Source(k));
        path.push_back(Find(g, ET::ant));
    }
    return path;
}

TEST(Ant, WalksAlongTheFloorInItsSense) {
    for (const std::int32_t sense : {0, 1}) {
        SCOPED_TRACE(sense);
        TestGrid g(9, 3);
        // y grows upwards: Down is y - 1, so row 0 is the floor and the ant walks on row 1.
        g.Fill(0, 0, 8, 0, ET::brick);
        PutAnt(g, 4, 1, sense);
        g.job.rdNumber = 8;  // the ring starts at Down
        const auto path = Crawl(g, 5);
        // One step on the first visit, then one every second visit (move delay NextInt(2, 3)).
        const int d = sense == 0 ? -1 : 1;
        EXPECT_EQ(path, (std::vector<std::pair<int, int>>{
                            {4 + d, 1}, {4 + d, 1}, {4 + 2 * d, 1}, {4 + 2 * d, 1}, {4 + 3 * d, 1}}));
    }
}

// The ring starts at entry rdNumber mod 8 and its pairs do not wrap: on a floor the one pair that
// leads Left (DownLeft, Left) is cut off when the ring starts at Left (2), the pair that leads Right
// (DownRight, Right) when it starts at DownRight (7). On those frames the ant rests.
TEST(Ant, ItsRingTurnsWithTheFrame) {
    for (const std::int32_t sense : {0, 1}) {
        SCOPED_TRACE(sense);
        std::vector<int> steps;
        for (int rd = 1; rd <= 8; ++rd) {
            TestGrid g(5, 3);
            g.Fill(0, 0, 4, 0, ET::brick);
            PutAnt(g, 2, 1, sense);
            g.job.rdNumber = rd;
            RunRule(g, 2, 1, Source(rd));
            // Stores the shift in x from the start column 2, so -1 is a step Left, 1 a step Right
            // and 0 a rest.
            steps.push_back(Find(g, ET::ant).first - 2);
        }
        const int d = sense == 0 ? -1 : 1;
        // Index i belongs to frame number i + 1: the 0 at index 1 is the ring that starts at Left
        // (2), the 0 at index 6 the ring that starts at DownRight (7).
        const std::vector<int> expected = sense == 0 ? std::vector<int>{d, 0, d, d, d, d, d, d}
                                                     : std::vector<int>{d, d, d, d, d, d, 0, d};
        EXPECT_EQ(steps, expected);
    }
}

// Sense 0 heads for the wall on the left, so the ant goes up column 1 to the top row 4 and then
// Right along the border. Nothing but the border is next to it at (2, 4), so the grid's edge
// carries an ant just as a solid cell does.
TEST(Ant, ClimbsAWallAndTurnsUnderTheGridsTop) {
    TestGrid g(4, 5);
    g.Fill(0, 0, 3, 0, ET::brick);
    g.Fill(0, 0, 0, 4, ET::brick);
    PutAnt(g, 1, 1, 0);
    g.job.rdNumber = 8;
    const auto path = Crawl(g, 9);
    EXPECT_EQ(path, (std::vector<std::pair<int, int>>{
                        {1, 2}, {1, 2}, {1, 3}, {1, 3}, {1, 4}, {1, 4}, {2, 4}, {2, 4}, {3, 4}}));
}

struct AntFallCase {
    const char* name;
    ET down, downLeft, downRight;
    bool falls;
};
void PrintTo(const AntFallCase& c, std::ostream* os) { *os << c.name; }

class AntFall : public ::testing::TestWithParam<AntFallCase> {};

// The three cells of row 0 are the ones below the ant. It falls if all three hold gas, and a
// single other cell among them holds it, even diagonally.
TEST_P(AntFall, FallsOnlyWithThreeGasCellsBelow) {
    const AntFallCase& c = GetParam();
    TestGrid g(3, 3);
    g.Put(1, 0, c.down);
    g.Put(0, 0, c.downLeft);
    g.Put(2, 0, c.downRight);
    BaseElement& ant = g.Put(1, 1, ET::ant);
    ant.para0 = 1;
    ant.para2 = 100;  // no crawl on this visit
    RunRule(g, 1, 1, Source(1));
    EXPECT_EQ(Find(g, ET::ant), c.falls ? std::make_pair(1, 0) : std::make_pair(1, 1));
    const BaseElement& after = g.At(Find(g, ET::ant).first, Find(g, ET::ant).second);
    // The fall countdown reloads whether or not the ant fell, so the range is checked for both
    // outcomes. The upper bound itself is not drawn.
    EXPECT_GE(after.para0, AntConfig::MinDelayFall);
    EXPECT_LT(after.para0, AntConfig::MaxDelayFall);
}

// Gases other than air do not carry the ant, but water does.
INSTANTIATE_TEST_SUITE_P(
    Below, AntFall,
    ::testing::Values(AntFallCase{"all_air", ET::air, ET::air, ET::air, true},
                      AntFallCase{"gases", ET::methane, ET::vapor, ET::neon, true},
                      AntFallCase{"sand_down_left", ET::air, ET::sand, ET::air, false},
                      AntFallCase{"brick_down_right", ET::air, ET::air, ET::brick, false},
                      AntFallCase{"brick_down", ET::brick, ET::air, ET::air, false},
                      AntFallCase{"water_below", ET::water, ET::air, ET::air, false}),
    [](const ::testing::TestParamInfo<AntFallCase>& info) { return std::string(info.param.name); });

TEST(Ant, FallsAtTheBottomRowNever) {
    TestGrid g(3, 1);
    BaseElement& ant = g.Put(1, 0, ET::ant);
    ant.para0 = 1;
    ant.para2 = 100;
    RunRule(g, 1, 0, Source(1));
    EXPECT_EQ(Find(g, ET::ant), std::make_pair(1, 0));
}

TEST(Ant, FallingRedrawsItsSenseWhenTheCountdownRunsOut) {
    TestGrid g(3, 3);
    BaseElement& ant = g.Put(1, 2, ET::ant);
    ant.para0 = 1;
    ant.para2 = 100;
    // 7 is not a sense the redraw can give, so a redraw that did not happen would show. The draws
    // come in a fixed order: fall delay, sense (0 or 1), then the countdown to the next change.
    ant.para3 = 7;
    ant.para4 = 1;
    RunRule(g, 1, 2, Source(5));
    const BaseElement& after = g.At(1, 1);
    ASSERT_EQ(after.elementType, ET::ant);
    XorShift32 R = Source(5);
    R.NextUInt();  // the fall delay
    EXPECT_EQ(after.para3, R.NextInt(0, 2));
    EXPECT_EQ(after.para4, R.NextInt(AntConfig::MinDelayChangeDirection, AntConfig::MaxDelayChangeDirection));
}

TEST(Ant, WithNothingToHoldOnToItDoesNotMoveSideways) {
    TestGrid g(3, 3);
    PutAnt(g, 1, 1, 0);
    for (int rd = 1; rd <= 8; ++rd) {
        g.job.rdNumber = rd;
        // Rearmed on each pass so that the crawl is due for all eight starts of the ring, not just
        // for the first.
        g.At(1, 1).para2 = 1;
        RunRule(g, 1, 1, Source(rd));
        EXPECT_EQ(Find(g, ET::ant), std::make_pair(1, 1));
    }
}

// Only 0 and 1 are senses. The extreme values make sure that an unchecked sense does not reach
// arithmetic or an index, and the value must come out unchanged, not reset to a valid one.
TEST(Ant, DamagedSenseStandsStill) {
    for (const std::int32_t sense : {2, -1, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(sense);
        TestGrid g(5, 3);
        g.Fill(0, 0, 4, 0, ET::brick);
        PutAnt(g, 2, 1, sense);
        for (int rd = 1; rd <= 8; ++rd) {
            g.job.rdNumber = rd;
            g.At(2, 1).para2 = 1;
            RunRule(g, 2, 1, Source(rd));
        }
        EXPECT_EQ(Find(g, ET::ant), std::make_pair(2, 1));
        EXPECT_EQ(g.At(2, 1).para3, sense);
    }
}

// Over many visits the share of each outcome is fixed by the seeds.
TEST(Ant, BurnsToAshOrAirNextToFire) {
    int ash = 0, air = 0;
    for (int k = 0; k < 1000; ++k) {
        TestGrid g(3, 3);
        g.Put(1, 1, ET::ant);
        g.Put(2, 2, ET::lava);
        RunRule(g, 1, 1, Source(k));
        const BaseElement& c = g.At(1, 1);
        // Each comparison adds 0 or 1. The sum check below proves that the ant burns on every one
        // of these visits, into one of the two results and with colour entry 0.
        ash += c.elementType == ET::ash && HasColor(c, kAshPalette, 0);
        air += c.elementType == ET::air && HasColor(c, kAirPalette, 0);
    }
    EXPECT_EQ(ash + air, 1000);
    // An exact count for seeds 0 to 999. A change to Source, or to the draws the rule takes before
    // this one, can shift it without changing the odds.
    EXPECT_EQ(ash, 799);
}

struct AntFoodCase {
    ET food;
    int eaten;  // of 10000 visits
};
void PrintTo(const AntFoodCase& c, std::ostream* os) { *os << Name(c.food); }

class AntFood : public ::testing::TestWithParam<AntFoodCase> {};

TEST_P(AntFood, NibblesPlantsAndWood) {
    const AntFoodCase& c = GetParam();
    int eaten = 0;
    TestGrid g(3, 3);
    for (int k = 0; k < 10000; ++k) {
        // The grid is reused, so it is walled up again each time: this restores a food cell eaten
        // on the last visit and keeps the ant without other food.
        g.Fill(0, 0, 2, 2, ET::brick);
        BaseElement& ant = g.Put(1, 1, ET::ant);
        ant.para0 = ant.para2 = 1000;
        g.Put(0, 1, c.food);
        RunRule(g, 1, 1, Source(k));
        eaten += g.At(0, 1).elementType == ET::air;
    }
    EXPECT_EQ(eaten, c.eaten);
}

// Over 10000 visits these odds predict 50 and 20 bites, and the seeds give 49 and 25. The foods
// with equal odds see the same seeds and so reach the same count.
INSTANTIATE_TEST_SUITE_P(Food, AntFood,
                         // 5 and 2 in 1000
                         ::testing::Values(AntFoodCase{ET::grassSeed, 49}, AntFoodCase{ET::sproutGrass, 49},
                                           AntFoodCase{ET::flowerSeed, 49}, AntFoodCase{ET::sproutFlower, 49},
                                           AntFoodCase{ET::treeWood, 49}, AntFoodCase{ET::wood, 25},
                                           AntFoodCase{ET::sand, 0}, AntFoodCase{ET::lotusLeaf, 0}),
                         [](const ::testing::TestParamInfo<AntFoodCase>& info) { return Name(info.param.food); });

// ---- fish

// A fish at (x, y) whose fall and diagonal timers do not fire and whose swim timer does.
BaseElement& PutSwimmer(TestGrid& g, int x, int y, std::int32_t direction) {
    BaseElement& fish = g.Put(x, y, ET::fish);
    fish.para0 = fish.para1 = 1000;
    fish.para2 = 1;
    // The countdown to a change of direction is held off too, so the entry given in para4 is the
    // one the fish swims by.
    fish.para3 = 1000;
    fish.para4 = direction;
    return fish;
}

// The fish trades places with the liquid it enters: the petrol from the left ends up in the
// middle. Its swim countdown moves along with it and is the visit's first draw.
TEST(Fish, SwimsIntoAnyLiquidInItsDirection) {
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 2, ET::water);
    g.Put(0, 1, ET::petrol);
    PutSwimmer(g, 1, 1, 2);  // entry 2: Left
    RunRule(g, 1, 1, Source(1));
    EXPECT_EQ(Find(g, ET::fish), std::make_pair(0, 1));
    EXPECT_EQ(g.At(1, 1).elementType, ET::petrol);
    XorShift32 R = Source(1);
    EXPECT_EQ(g.At(0, 1).para2, R.NextInt(FishConfig::MinDelaySwim, FishConfig::MaxDelaySwim));
}

TEST(Fish, TurnsAtTheWatersEdge) {
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 1, ET::water);
    PutSwimmer(g, 1, 1, 4);  // entry 4: Up, into the air above the pool
    RunRule(g, 1, 1, Source(1));
    EXPECT_EQ(Find(g, ET::fish), std::make_pair(1, 1));
    XorShift32 R = Source(1);
    R.NextUInt();  // the swim delay
    // A shift by 29 leaves the top three bits of the draw, a number from 0 to 7: one entry of the
    // ring.
    EXPECT_EQ(g.At(1, 1).para4, static_cast<std::int32_t>(R.NextUInt() >> 29));
    // The pool has six cells and the fish took one, so five cells of water show that nothing was
    // overwritten by the failed move.
    EXPECT_EQ(g.Count(ET::water), 5);
}

TEST(Fish, DrawsANewDirectionWhenItsCountdownRunsOut) {
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 2, ET::water);
    BaseElement& fish = PutSwimmer(g, 1, 1, 0);
    // The swim is held off, so the change of direction takes the first draw of the visit and its
    // own reload the second.
    fish.para2 = 1000;
    fish.para3 = 1;
    RunRule(g, 1, 1, Source(9));
    XorShift32 R = Source(9);
    EXPECT_EQ(g.At(1, 1).para4, static_cast<std::int32_t>(R.NextUInt() >> 29));
    EXPECT_EQ(g.At(1, 1).para3, R.NextInt(FishConfig::MinDelayChangeDirection, FishConfig::MaxDelayChangeDirection));
}

TEST(Fish, FallsThroughAirButNotIntoWater) {
    {
        // One column wide, so the fish has no diagonal to slide to and can only fall straight
        // down. Its fall delay is drawn from the sand's bounds.
        TestGrid g(1, 3);
        BaseElement& fish = g.Put(0, 2, ET::fish);
        fish.para0 = 1;
        RunRule(g, 0, 2, Source(1));
        EXPECT_EQ(Find(g, ET::fish), std::make_pair(0, 1));
        XorShift32 R = Source(1);
        EXPECT_EQ(g.At(0, 1).para0, R.NextInt(SandConfig::MinDelayFall, SandConfig::MaxDelayFall));
    }
    {
        TestGrid g(3, 2);
        g.Fill(0, 0, 2, 0, ET::water);
        BaseElement& fish = g.Put(1, 1, ET::fish);
        // Fall and slide are both due, and with water in all three cells below neither may move
        // the fish.
        fish.para0 = fish.para1 = 1;
        fish.para2 = fish.para3 = 1000;
        RunRule(g, 1, 1, Source(1));
        EXPECT_EQ(Find(g, ET::fish), std::make_pair(1, 1));
    }
}

// The sand blocks the fall, so the slide that is due on the same visit takes over. Both lower
// corners are free and the seed decides: 1, 2 and 3 lead right, 4 leads left, so both sides are
// covered.
TEST(Fish, SlidesOffSandLikeSand) {
    std::vector<std::pair<int, int>> where;
    for (int seed : {1, 2, 3, 4}) {
        TestGrid g(3, 2);
        g.Put(1, 0, ET::sand);
        BaseElement& fish = g.Put(1, 1, ET::fish);
        fish.para0 = fish.para1 = 1;
        fish.para2 = fish.para3 = 1000;
        RunRule(g, 1, 1, Source(seed));
        where.push_back(Find(g, ET::fish));
        EXPECT_EQ(g.At(1, 0).elementType, ET::sand);
    }
    EXPECT_EQ(where, (std::vector<std::pair<int, int>>{{2, 0}, {2, 0}, {2, 0}, {0, 0}}));
}

struct HeatDeathCase {
    ET creature;
    ET neighbour;
    std::int32_t temperature;  // 0 keeps the neighbour's own
    int ash;                   // of 1000 visits; -1 = the creature lives
};
void PrintTo(const HeatDeathCase& c, std::ostream* os) {
    *os << Name(c.creature) << "_" << Name(c.neighbour) << "_" << c.temperature;
}

class HeatDeath : public ::testing::TestWithParam<HeatDeathCase> {};

TEST_P(HeatDeath, DiesNextToHeat) {
    const HeatDeathCase& c = GetParam();
    int ash = 0, air = 0;
    for (int k = 0; k < 1000; ++k) {
        TestGrid g(3, 3);
        BaseElement& cr = g.Put(1, 1, c.creature);
        // One set of values keeps either creature in place. For the fish these are four
        // countdowns. For the butterfly para0 holds off the flight, and para2 is its direction,
        // which is not used until it flies.
        cr.para0 = cr.para1 = cr.para2 = cr.para3 = 1000;
        g.Put(2, 0, c.neighbour);
        if (c.temperature != 0) g.At(2, 0).temperature = c.temperature;
        RunRule(g, 1, 1, Source(k));
        const BaseElement& after = g.At(1, 1);
        ash += after.elementType == ET::ash && HasColor(after, kAshPalette, 0);
        air += after.elementType == ET::air && HasColor(after, kAirPalette, 0);
    }
    // A negative expectation means survival: neither ash nor air may turn up on any of the 1000
    // visits.
    if (c.ash < 0) {
        EXPECT_EQ(ash + air, 0);
    } else {
        EXPECT_EQ(ash + air, 1000);
        EXPECT_EQ(ash, c.ash);
    }
}

// The pairs 151 and 150, 201 and 200 pin the limits: a fish dies next to more than 150, a
// butterfly next to more than 200. Hot air kills a butterfly as surely as fire does, with the same
// count from the same seeds.
INSTANTIATE_TEST_SUITE_P(
    Creatures, HeatDeath,
    // ash on 50 % (fish) and 35 % (butterflies), else air
    ::testing::Values(HeatDeathCase{ET::fish, ET::lava, 0, 500}, HeatDeathCase{ET::fish, ET::sand, 151, 500},
                      HeatDeathCase{ET::fish, ET::sand, 150, -1}, HeatDeathCase{ET::butterfly, ET::fire, 0, 354},
                      HeatDeathCase{ET::butterfly, ET::air, 201, 354}, HeatDeathCase{ET::butterfly, ET::air, 200, -1}),
    [](const ::testing::TestParamInfo<HeatDeathCase>& info) {
        return Name(info.param.creature) + "_" + Name(info.param.neighbour) + "_" +
               std::to_string(info.param.temperature);
    });

// ---- butterflies

TEST(Butterfly, BuriedInSandTurnsToAsh) {
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 2, ET::sand);
    g.Put(1, 1, ET::butterfly);
    RunRule(g, 1, 1, Source(1));
    EXPECT_EQ(g.At(1, 1).elementType, ET::ash);
    EXPECT_TRUE(HasColor(g.At(1, 1), kAshPalette, 0));
}

// Methane in a single corner is enough, so the cell that keeps a butterfly alive may hold any gas
// tested here, not just air.
TEST(Butterfly, OneGasNeighbourIsEnoughToLive) {
    TestGrid g(3, 3);
    g.Fill(0, 0, 2, 2, ET::sand);
    g.Put(2, 2, ET::methane);
    BaseElement& b = g.Put(1, 1, ET::butterfly);
    b.para0 = b.para1 = 1000;
    RunRule(g, 1, 1, Source(1));
    EXPECT_EQ(g.At(1, 1).elementType, ET::butterfly);
}

TEST(Butterfly, FliesThroughGasAndTurnsAtAnythingElse) {
    TestGrid g(3, 3);
    g.Put(1, 0, ET::brick);
    BaseElement& b = g.Put(1, 1, ET::butterfly);
    b.para0 = 1;
    b.para1 = 1000;
    b.para2 = 4;  // Up
    RunRule(g, 1, 1, Source(1));
    EXPECT_EQ(Find(g, ET::butterfly), std::make_pair(1, 2));
    XorShift32 R = Source(1);
    EXPECT_EQ(g.At(1, 2).para0, R.NextInt(ButterflyConfig::MinDelayFly, ButterflyConfig::MaxDelayFly));

    BaseElement& again = g.At(1, 2);
    again.para0 = 1;
    again.para2 = 0;  // Down, into... the air it came from
    // The brick closes the target cell before the visit, so the flight fails. The butterfly stays
    // and takes a new direction with the second draw, after the flight delay.
    g.Put(1, 1, ET::brick);
    RunRule(g, 1, 2, Source(2));
    EXPECT_EQ(Find(g, ET::butterfly), std::make_pair(1, 2));
    R = Source(2);
    R.NextUInt();
    EXPECT_EQ(g.At(1, 2).para2, static_cast<std::int32_t>(R.NextUInt() >> 29));
}

// ---- damaged directions

struct DamagedDirectionCase {
    ET creature;
    std::int32_t value;
};
void PrintTo(const DamagedDirectionCase& c, std::ostream* os) { *os << Name(c.creature) << "_" << c.value; }

class DamagedDirection : public ::testing::TestWithParam<DamagedDirectionCase> {};

// A direction outside 0 .. 7 ends the visit before the move: the creature stays and keeps it.
TEST_P(DamagedDirection, EndsTheVisitHarmlessly) {
    const DamagedDirectionCase& c = GetParam();
    TestGrid g(3, 3);
    // Each creature sits in what it can move through, so a valid direction would carry it away and
    // only the damaged value can hold it still.
    const ET medium = c.creature == ET::fish ? ET::water : ET::air;
    g.Fill(0, 0, 2, 2, medium);
    BaseElement& cr = g.Put(1, 1, c.creature);
    cr.para0 = cr.para1 = cr.para3 = 1000;
    if (c.creature == ET::fish) {
        // The fish's move is timed by para2 and aimed by para4; the butterfly's is timed by para0
        // and aimed by para2.
        cr.para2 = 1;
        cr.para4 = c.value;
    } else {
        cr.para0 = 1;
        cr.para2 = c.value;
    }
    RunRule(g, 1, 1, Source(1));
    ASSERT_EQ(g.At(1, 1).elementType, c.creature);
    EXPECT_EQ(c.creature == ET::fish ? g.At(1, 1).para4 : g.At(1, 1).para2, c.value);
    // Eight cells of the medium show that no neighbour was swapped or overwritten.
    EXPECT_EQ(g.Count(medium), 8);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DamagedDirection,
    ::testing::Values(DamagedDirectionCase{ET::fish, 8}, DamagedDirectionCase{ET::fish, -1},
                      DamagedDirectionCase{ET::fish, INT_MAX}, DamagedDirectionCase{ET::fish, INT_MIN},
                      DamagedDirectionCase{ET::butterfly, 8}, DamagedDirectionCase{ET::butterfly, -1},
                      DamagedDirectionCase{ET::butterfly, INT_MAX}, DamagedDirectionCase{ET::butterfly, INT_MIN}),
    [](const ::testing::TestParamInfo<DamagedDirectionCase>& info) {
        const std::int32_t v = info.param.value;
        // Test names cannot hold a minus sign, so it is spelled out. The value is widened to 64
        // bits before it is negated, because the negative of INT_MIN does not fit in 32 bits.
        return Name(info.param.creature) + (v < 0 ? "_minus_" + std::to_string(-static_cast<std::int64_t>(v))
                                                  : "_" + std::to_string(v));
    });

// ---- in the step

// A whole step with the game's rules: a water pump in a closed box fills it, and a fish dropped in
// swims; nothing escapes the box.
TEST(CreaturesInTheStep, AWaterPumpFillsItsBoxAndAFishSwimsInIt) {
    TestGrid g(8, 8);
    g.Fill(0, 0, 7, 7, ET::brick);
    g.Fill(1, 1, 6, 6, ET::air);
    g.Put(3, 6, ET::pumpWater);
    g.Put(5, 1, ET::fish);
    std::vector<std::pair<int, int>> fishAt;
    for (int f = 0; f < 400; ++f) {
        // The argument changes from frame to frame and stays within 1 to 99999, so it is never 0:
        // frame 13 gives 1 + 102947 % 99999 = 2949.
        g.Step(1 + f * 7919 % 99999);
        if (f % 100 == 99) fishAt.push_back(Find(g, ET::fish));
    }
    EXPECT_EQ(g.Count(ET::brick), 64 - 36);
    EXPECT_EQ(g.Count(ET::pumpWater), 1);
    EXPECT_EQ(g.Count(ET::fish), 1);
    // The box has 36 inner cells. The pump and the fish take two, and water must fill the other
    // 34.
    EXPECT_EQ(g.Count(ET::water), 34);
    // Positions after 100, 200, 300 and 400 frames, fixed by the frame numbers above. They lie
    // within 1 to 6 on both axes, inside the walls.
    EXPECT_EQ(fishAt, (std::vector<std::pair<int, int>>{{6, 1}, {6, 2}, {1, 6}, {1, 1}}));
}

}  // namespace
