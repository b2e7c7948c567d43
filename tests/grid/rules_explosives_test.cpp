#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "grid/sim/base_element.h"
#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"
#include "grid/sim/xorshift.h"
#include "tests/grid/sprite_slots_hold.h"
#include "tests/grid/test_grid.h"

namespace {

using ET = ElementType;
using Cell = std::pair<int, int>;
using CellSet = std::set<Cell>;

constexpr int kSlots = TranformationTileJob::kSpriteSlotCount;

// The visit source numbered k, spread over the 32 bits.
XorShift32 SourceFor(std::uint32_t k) { return XorShift32::FromSeed(k * 2654435761u); }

// One visit of the rule of the cell at (x, y) as the step makes it: the rule, then the copy
// written back to where the cell is. Returns that index.
int VisitOnce(TestGrid& g, int x, int y, std::uint32_t seed) {
    Visit visit = g.VisitAt(x, y, SourceFor(seed));
    ElementRules()[static_cast<int>(visit.cell.elementType)](visit);
    visit.WriteBack();
    return visit.index;
}

// A bomb, meteor or nuclear-bomb cell with a live sprite slot riding on it, as a placer leaves it.
BaseElement& PutWithSlot(TestGrid& g, int x, int y, ET type, int slot) {
    BaseElement& c = g.Put(x, y, type);
    c.para1 = slot;
    g.Flags()[static_cast<std::size_t>(slot)] = true;
    g.job.posXobjects[slot] = x;
    g.job.posYobjects[slot] = y;
    return c;
}

// Visits the cell at `at` again and again (seeds 1, 2, ...) while it stays `type`, following it
// when it moves, up to `maxVisits`. Returns the cells it stood on after each visit in which it
// was still there; `visits` gets the number of visits made. After every visit the sprite slots
// must hold.
std::vector<glm::ivec2> Follow(TestGrid& g, glm::ivec2 at, ET type, int maxVisits, int& visits) {
    std::vector<glm::ivec2> path;
    for (visits = 0; visits < maxVisits;) {
        const int index = VisitOnce(g, at.x, at.y, static_cast<std::uint32_t>(++visits));
        EXPECT_TRUE(SpriteSlotsHold(g.job)) << "visit " << visits;
        if (g.Tiles()[static_cast<std::size_t>(index)].elementType != type) break;
        at = {index % g.Width(), index / g.Width()};
        path.push_back(at);
    }
    return path;
}

CellSet CellsOf(TestGrid& g, ET type) {
    CellSet out;
    for (int y = 0; y < g.Height(); ++y)
        for (int x = 0; x < g.Width(); ++x)
            if (g.At(x, y).elementType == type) out.insert({x, y});
    return out;
}

// ---------------------------------------------------------------------------------------------
// Craters

struct CraterCase {
    const char* name;
    ET element;
    int width, height;  // the grid, filled with sand
    int x, y;           // the explosive
    int rangeX, rangeY;
    glm::ivec2 shift;   // the area's centre from the explosive's cell
};

const CraterCase kCraters[] = {
    {"BombInSand", ET::bomb, 61, 41, 30, 20, BombConfig::RangeDestroyX, BombConfig::RangeDestroyY, {0, 0}},
    {"GrenadeInSand", ET::grenade, 41, 31, 20, 15, GrenadeConfig::RangeDestroyX, GrenadeConfig::RangeDestroyY, {0, 0}},
    {"MeteorOnDiamond", ET::meteor, 41, 41, 20, 20, MeteorConfig::RangeDestroyX, MeteorConfig::RangeDestroyY,
     {MeteorConfig::radiusLength, MeteorConfig::radiusLength}},
    {"BombOnTheBottomRowNearTheLeftEdge", ET::bomb, 12, 9, 1, 0, BombConfig::RangeDestroyX,
     BombConfig::RangeDestroyY, {0, 0}},
};

bool Spared(ET t) { return t == ET::diamond || t == ET::metal || t == ET::bomb || t == ET::meteor; }

// What the blast must leave, worked out from the draws the blast takes in its order (dx outer,
// dy inner): a spark with its life, or fire with its colour; a meteor's crater also soil and
// scorched soil. `want` holds the grid as it was just before the blast.
void ReplayCrater(const CraterCase& c, TestGrid& g, std::vector<BaseElement>& want, XorShift32 R) {
    const TranformationTileJob& j = g.job;
    const int sparkLimit = c.element == ET::bomb ? 15 : 25;
    for (int dx = -c.rangeX; dx <= c.rangeX; ++dx)
        for (int dy = -c.rangeY; dy <= c.rangeY; ++dy) {
            const int ox = c.shift.x + dx, oy = c.shift.y + dy;
            const int x = c.x + ox, y = c.y + oy;
            if (ox * ox + oy * oy >= c.rangeX * c.rangeY) continue;
            if (x < 0 || y < 0 || x >= g.Width() || y >= g.Height()) continue;
            BaseElement& w = want[static_cast<std::size_t>(g.Index(x, y))];
            if (Spared(w.elementType)) continue;
            if (R.NextInt(0, 1000) < sparkLimit) {
                w.SetBaseInfo(ET::spark, j.Color32Spark.At(0));
                w.para1 = 30 + R.NextInt(0, 30);
                continue;
            }
            if (c.element == ET::meteor) {
                const int r = R.NextInt(0, 100);
                if (r < 60) {
                    w.SetBaseInfo(ET::soil, r < 30 ? j.Color32Soil.At(0) : j.Color32Ash.At(0));
                    continue;
                }
            }
            w.SetBaseInfo(ET::fire, j.Color32Fire.At(R.NextInt(0, TestGrid::kPaletteSize)));
        }
}

// The explosive in a field of sand with spared matter and a nuclear bomb inside its area: the hit
// cells are exactly the offsets that pass the distance test less the spared ones, each turned
// as the draws say; nothing outside changes; the nuclear bomb gives its slot back with its cell.
TEST(ExplosiveCraters, HitExactlyTheOffsetsInsideTheDistanceAndSpareDiamondMetalBombsAndMeteors) {
    for (const CraterCase& c : kCraters) {
        SCOPED_TRACE(c.name);
        TestGrid g(c.width, c.height);
        g.Fill(0, 0, c.width - 1, c.height - 1, ET::sand);
        const auto put = [&](int dx, int dy, ET type, int slot) {
            const int x = c.x + dx, y = c.y + dy;
            if (x < 0 || y < 0 || x >= c.width || y >= c.height) return false;
            if (slot >= 0)
                PutWithSlot(g, x, y, type, slot);
            else
                g.Put(x, y, type);
            return true;
        };
        BaseElement& explosive = c.element == ET::grenade ? g.Put(c.x, c.y, ET::grenade) : PutWithSlot(g, c.x, c.y, c.element, 0);
        if (c.element == ET::grenade) explosive.para2 = 0;  // the fuse is out
        if (c.element == ET::meteor) {
            explosive.para3 = 1;  // straight down, onto a diamond
            put(0, -1, ET::diamond, -1);
        }
        put(3, 0, ET::diamond, -1);
        put(0, 4, ET::metal, -1);
        put(-5, -2, ET::bomb, 5);
        put(2, 3, ET::meteor, 6);
        const bool nuclear = put(-1, 1, ET::nuclearBomb, 7);
        g.Put(c.width - 1, c.height - 1, ET::diamond);  // the far corner: inside only the small grid's area

        std::vector<BaseElement> want = g.Tiles();
        BaseElement& centre = want[static_cast<std::size_t>(g.Index(c.x, c.y))];
        if (c.element != ET::grenade) centre.SetBaseInfo(ET::air, g.job.Color32Air.At(0));
        ReplayCrater(c, g, want, SourceFor(7));
        const std::vector<BaseElement> before = g.Tiles();

        VisitOnce(g, c.x, c.y, 7);

        int passing = 0, sparedInside = 0;
        for (int dx = -c.rangeX; dx <= c.rangeX; ++dx)
            for (int dy = -c.rangeY; dy <= c.rangeY; ++dy) {
                const int ox = c.shift.x + dx, oy = c.shift.y + dy;
                const int x = c.x + ox, y = c.y + oy;
                if (ox * ox + oy * oy >= c.rangeX * c.rangeY || x < 0 || y < 0 || x >= c.width || y >= c.height)
                    continue;
                ++passing;
                sparedInside += Spared(before[static_cast<std::size_t>(g.Index(x, y))].elementType) &&
                                !(x == c.x && y == c.y);
            }
        int changed = 0, sparks = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const BaseElement& got = g.Tiles()[i];
            changed += got.elementType != before[i].elementType;
            sparks += got.elementType == ET::spark;
            ASSERT_EQ(got.elementType, want[i].elementType) << "cell " << i % c.width << "," << i / c.width;
            ASSERT_EQ(got.color, want[i].color) << "cell " << i % c.width << "," << i / c.width;
            if (got.elementType == ET::spark) {
                EXPECT_EQ(got.para1, want[i].para1);
            }
        }
        EXPECT_EQ(changed, passing - sparedInside);
        if (passing > 500) {
            EXPECT_GT(sparks, 0);  // the seed gives the big blasts a few sparks
        }

        EXPECT_FALSE(g.Flags()[0]);
        EXPECT_TRUE(g.Flags()[5] || c.x - 5 < 0 || c.y - 2 < 0);
        EXPECT_TRUE(g.Flags()[6]);
        EXPECT_FALSE(g.Flags()[7]);
        EXPECT_TRUE(nuclear);
        EXPECT_TRUE(SpriteSlotsHold(g.job));
    }
}

// The first seed whose visit source gives draws that `fits`.
std::uint32_t SeedWhere(const std::function<bool(XorShift32&)>& fits) {
    std::uint32_t seed = 1;
    for (;; ++seed) {
        XorShift32 R = SourceFor(seed);
        if (fits(R)) return seed;
    }
}

struct HitCase {
    const char* name;
    ET element;
    int sparkDraw;   // the draw of 1000
    int tableDraw;   // the meteor's draw of 100 (-1: none)
    ET becomes;
    bool scorched;   // soil in the ash colour
};

// The hit table at its edges, on a one-cell grid where the explosive's own cell is the only hit.
TEST(ExplosiveCraters, EachHitTurnsBySparkLimitAndTheMeteorsSoilShares) {
    const HitCase cases[] = {
        {"BombSparkBelowFifteen", ET::bomb, 14, -1, ET::spark, false},
        {"BombFireFromFifteen", ET::bomb, 15, -1, ET::fire, false},
        {"GrenadeSparkBelowTwentyFive", ET::grenade, 24, -1, ET::spark, false},
        {"GrenadeFireFromTwentyFive", ET::grenade, 25, -1, ET::fire, false},
        {"MeteorSparkBelowTwentyFive", ET::meteor, 24, -1, ET::spark, false},
        {"MeteorSoilBelowThirty", ET::meteor, 25, 29, ET::soil, false},
        {"MeteorScorchedFromThirty", ET::meteor, 25, 30, ET::soil, true},
        {"MeteorScorchedBelowSixty", ET::meteor, 999, 59, ET::soil, true},
        {"MeteorFireFromSixty", ET::meteor, 999, 60, ET::fire, false},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t seed = SeedWhere([&](XorShift32& R) {
            return R.NextInt(0, 1000) == c.sparkDraw && (c.tableDraw < 0 || R.NextInt(0, 100) == c.tableDraw);
        });
        XorShift32 R = SourceFor(seed);
        R.NextInt(0, 1000);
        if (c.tableDraw >= 0) R.NextInt(0, 100);
        const int last = R.NextInt(0, c.becomes == ET::spark ? 30 : TestGrid::kPaletteSize);

        TestGrid g(1, 1);
        BaseElement& e = g.Put(0, 0, c.element);
        e.para1 = -1;
        e.para2 = 0;  // a grenade's fuse is out; a meteor's run is 0
        VisitOnce(g, 0, 0, seed);
        const BaseElement& out = g.At(0, 0);
        ASSERT_EQ(out.elementType, c.becomes);
        if (c.becomes == ET::spark) {
            EXPECT_EQ(out.color, g.job.Color32Spark.At(0));
            EXPECT_EQ(out.para1, 30 + last);
        } else if (c.becomes == ET::fire) {
            EXPECT_EQ(out.color, g.job.Color32Fire.At(last));
        } else {
            EXPECT_EQ(out.color, c.scorched ? g.job.Color32Ash.At(0) : g.job.Color32Soil.At(0));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Bombs

struct BombFallCase {
    const char* name;
    ET floor;   // row 0 (air: none)
    ET filler;  // rows 1 .. 9 (row 0 too when there is no floor)
    int blastRow;
};

// A bomb dropped from row 15 falls one cell a visit, sinks through gases, liquids, ash and snow
// whatever their density, and blasts on the first visit it meets anything else or the bottom edge.
// Its sprite position follows it on every move.
TEST(Bomb, FallsSinksThroughWaterAshAndSnowAndBlastsWhereItLands) {
    const BombFallCase cases[] = {
        {"OpenAirToTheBottomEdge", ET::air, ET::air, 0},
        {"IntoWaterItSinksToTheBottom", ET::air, ET::water, 0},
        {"OntoSnowItSinksThroughToTheFloor", ET::brick, ET::snow, 1},
        {"IntoAshItSinksToo", ET::brick, ET::ash, 1},
        {"OntoSandItBlastsOnLanding", ET::brick, ET::sand, 10},
        {"OntoLava", ET::air, ET::lava, 10},
        {"OntoWood", ET::air, ET::wood, 10},
        {"OntoAnotherBomb", ET::brick, ET::bomb, 10},
    };
    for (const BombFallCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestGrid g(9, 20);
        g.Fill(0, 0, 8, 9, c.filler);
        if (c.floor != ET::air) g.Fill(0, 0, 8, 0, c.floor);
        if (c.filler == ET::bomb)  // bombs without sprites
            for (int x = 0; x < 9; ++x)
                for (int y = 1; y <= 9; ++y) g.At(x, y).para1 = -1;
        PutWithSlot(g, 4, 15, ET::bomb, 2);
        int visits = 0;
        const std::vector<glm::ivec2> path = Follow(g, {4, 15}, ET::bomb, 40, visits);
        ASSERT_FALSE(path.empty());
        for (std::size_t k = 0; k < path.size(); ++k) EXPECT_EQ(path[k], glm::ivec2(4, 14 - static_cast<int>(k)));
        EXPECT_EQ(path.back().y, c.blastRow);
        EXPECT_EQ(visits, 15 - c.blastRow + 1);  // one move a visit, then the blast
        EXPECT_FALSE(g.Flags()[2]);
        EXPECT_EQ(g.At(4, c.blastRow).elementType == ET::fire || g.At(4, c.blastRow).elementType == ET::spark, true);
    }
}

// ---------------------------------------------------------------------------------------------
// Grenades

struct GrenadeCase {
    const char* name;
    ET below;     // the whole row below (air on the bottom row: the grenade rests on the edge)
    bool onEdge;  // the grenade lies on the bottom row
    int fuseAfter;
    glm::ivec2 endsAt;
};

// One visit: the fuse burns only when the cell below is solid, powder or lava, or the edge; the
// grenade then falls into anything lighter that is not solid.
TEST(Grenade, TheFuseBurnsWhileTheCellBelowHoldsItUpAndKeepsWhileItFallsOrSinks) {
    const int fuse = GrenadeConfig::DelayExplosion;
    const GrenadeCase cases[] = {
        {"FallingThroughAir", ET::air, false, fuse, {2, 0}},
        {"SinkingInWater", ET::water, false, fuse, {2, 0}},
        {"OnBrick", ET::brick, false, fuse - 1, {2, 1}},
        {"OnSand", ET::sand, false, fuse - 1, {2, 1}},
        {"OnLava", ET::lava, false, fuse - 1, {2, 1}},
        {"OnSnowItBurnsAndSinks", ET::snow, false, fuse - 1, {2, 0}},
        {"OnTheBottomEdge", ET::air, true, fuse - 1, {2, 0}},
    };
    for (const GrenadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestGrid g(5, 3);
        const int y = c.onEdge ? 0 : 1;
        if (!c.onEdge) g.Fill(0, 0, 4, 0, c.below);
        g.Put(2, y, ET::grenade);
        const int at = VisitOnce(g, 2, y, 3);
        EXPECT_EQ(at, g.Index(c.endsAt.x, c.endsAt.y));
        EXPECT_EQ(g.Tiles()[static_cast<std::size_t>(at)].elementType, ET::grenade);
        EXPECT_EQ(g.Tiles()[static_cast<std::size_t>(at)].para2, c.fuseAfter);
    }
}

// Resting on brick the fuse runs down one a visit and the grenade blasts on the visit after it
// reached 0, its own cell turning to fire or a spark.
TEST(Grenade, BlastsOnTheVisitAfterItsFuseRanOut) {
    TestGrid g(30, 20);
    g.Fill(0, 0, 29, 0, ET::brick);
    g.Put(15, 1, ET::grenade);
    for (int visit = 1; visit <= GrenadeConfig::DelayExplosion; ++visit) {
        VisitOnce(g, 15, 1, static_cast<std::uint32_t>(visit));
        ASSERT_EQ(g.At(15, 1).elementType, ET::grenade) << visit;
        ASSERT_EQ(g.At(15, 1).para2, GrenadeConfig::DelayExplosion - visit);
    }
    EXPECT_EQ(g.Count(ET::fire) + g.Count(ET::spark), 0);
    VisitOnce(g, 15, 1, 99);
    EXPECT_EQ(g.Count(ET::grenade), 0);
    EXPECT_TRUE(g.At(15, 1).elementType == ET::fire || g.At(15, 1).elementType == ET::spark);
    // Brick is not spared: the floor under the grenade burns as far as dx * dx + 1 < 12 * 9.
    EXPECT_EQ(g.Count(ET::brick), 30 - 21);
    for (int x = 5; x <= 25; ++x) EXPECT_NE(g.At(x, 0).elementType, ET::brick) << x;
}

// On a slope of sand (a wall to its right) the grenade slides down-left one cell a visit, and
// its fuse burns on every one of those visits; falling through air the fuse keeps.
TEST(Grenade, TheFuseBurnsWhileItSlidesDownASlopeOfSand) {
    TestGrid g(12, 14);
    for (int x = 0; x <= 9; ++x) g.Fill(x, 0, x, x, ET::sand);  // a staircase: column x up to row x
    g.Fill(10, 0, 11, 13, ET::brick);
    g.Put(9, 10, ET::grenade);
    int visits = 0;
    const std::vector<glm::ivec2> path = Follow(g, {9, 10}, ET::grenade, 9, visits);
    ASSERT_EQ(path.size(), 9u);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(path[static_cast<std::size_t>(k)], glm::ivec2(8 - k, 9 - k));
    }
    EXPECT_EQ(g.At(0, 1).para2, GrenadeConfig::DelayExplosion - 9);

    TestGrid air(3, 12);
    air.Put(1, 11, ET::grenade);
    const std::vector<glm::ivec2> fall = Follow(air, {1, 11}, ET::grenade, 9, visits);
    ASSERT_EQ(fall.size(), 9u);
    EXPECT_EQ(fall.back(), glm::ivec2(1, 2));
    EXPECT_EQ(air.At(1, 2).para2, GrenadeConfig::DelayExplosion);
}

// ---------------------------------------------------------------------------------------------
// Meteors

struct MeteorRunCase {
    const char* name;
    std::vector<ET> layers;  // top to bottom, from row 29 down
    int blastRow;
};

// Falling straight down through a 20-row block, the meteor counts the powder and solid cells it
// crosses in a row (wood and tree wood do not count, gases and liquids reset the count) and blasts
// once the run is longer than maxLengthStopFly: it crosses maxLengthStopFly + 1 of them and blasts
// in the last, before the next.
TEST(Meteor, CrossesAtMostMaxLengthStopFlyPlusOneHardCellsInARowAndNeverStopsInWood) {
    const std::vector<ET> sand(20, ET::sand);
    std::vector<ET> sandWoodSand(8, ET::sand);
    sandWoodSand.push_back(ET::wood);
    sandWoodSand.insert(sandWoodSand.end(), 11, ET::sand);
    std::vector<ET> sandWaterSand(10, ET::sand);
    sandWaterSand.push_back(ET::water);
    sandWaterSand.insert(sandWaterSand.end(), 9, ET::brick);
    const MeteorRunCase cases[] = {
        {"TwentySand", sand, 29 - MeteorConfig::maxLengthStopFly},
        {"TwentyBrick", std::vector<ET>(20, ET::brick), 29 - MeteorConfig::maxLengthStopFly},
        {"TwentyWood", std::vector<ET>(20, ET::wood), 0},
        {"TwentyTreeWood", std::vector<ET>(20, ET::treeWood), 0},
        {"TwentyWater", std::vector<ET>(20, ET::water), 0},
        {"AWoodLayerResetsTheRun", sandWoodSand, 0},
        {"AWaterLayerResetsTheRun", sandWaterSand, 0},
        {"DiamondStopsItAtOnce", std::vector<ET>(20, ET::diamond), 30},
        {"MetalStopsItAtOnce", std::vector<ET>(20, ET::metal), 30},
    };
    for (const MeteorRunCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestGrid g(41, 40);
        for (std::size_t k = 0; k < c.layers.size(); ++k) g.Fill(0, 29 - static_cast<int>(k), 40, 29 - static_cast<int>(k), c.layers[k]);
        PutWithSlot(g, 20, 35, ET::meteor, 9).para3 = 1;
        int visits = 0;
        const std::vector<glm::ivec2> path = Follow(g, {20, 35}, ET::meteor, 60, visits);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), glm::ivec2(20, c.blastRow));
        EXPECT_EQ(visits, 35 - c.blastRow + 1);
        EXPECT_FALSE(g.Flags()[9]);
        EXPECT_EQ(g.Count(ET::meteor), 0);
    }
}

// The run counter itself: one more for each powder or solid crossed, back to 0 on anything else.
TEST(Meteor, TheRunCounterCountsTheHardCellsCrossedInARow) {
    TestGrid g(5, 12);
    const ET column[] = {ET::sand, ET::brick, ET::wood, ET::sand, ET::water, ET::glass, ET::air};
    for (int k = 0; k < 7; ++k) g.Put(2, 9 - k, column[k]);
    BaseElement& m = g.Put(2, 10, ET::meteor);
    m.para1 = -1;
    m.para3 = 1;
    const int runs[] = {1, 2, 0, 1, 0, 1, 0};
    int y = 10;
    for (int k = 0; k < 7; ++k) {
        const int at = VisitOnce(g, 2, y, static_cast<std::uint32_t>(k + 1));
        ASSERT_EQ(at, g.Index(2, y - 1)) << k;
        --y;
        EXPECT_EQ(g.At(2, y).para2, runs[k]) << EnumName(column[k]);
    }
}

struct EdgeCase {
    const char* name;
    std::int32_t flight;
    glm::ivec2 start, blastAt;
};

// In open air the meteor keeps its line to the edge of the grid and blasts in the last cell.
TEST(Meteor, BlastsWhereItsLineLeavesTheGrid) {
    const EdgeCase cases[] = {
        {"DownLeftToTheLeftEdge", 0, {3, 20}, {0, 17}},
        {"DownToTheBottom", 1, {20, 5}, {20, 0}},
        {"DownRightToTheRightEdge", 2, {36, 20}, {40, 16}},
        {"DownLeftToTheBottom", 0, {30, 4}, {26, 0}},
        {"AFlightOutsideTheThreeIsTakenAsDown", 7, {10, 3}, {10, 0}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestGrid g(41, 30);
        PutWithSlot(g, c.start.x, c.start.y, ET::meteor, 4).para3 = c.flight;
        int visits = 0;
        const std::vector<glm::ivec2> path = Follow(g, c.start, ET::meteor, 60, visits);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), c.blastAt);
        EXPECT_FALSE(g.Flags()[4]);
        EXPECT_EQ(g.Count(ET::meteor), 0);
    }
}

struct BandCase {
    const char* name;
    std::int32_t flight;
    glm::ivec2 to;  // from (10, 10)
    CellSet fire;
};

// One step in open air from O = (10, 10): the band the meteor burns round its step, w = 0 ..
// radiusLength; the meteor's own new cell is spared, and so are diamond, metal, bombs and meteors
// in the band, while a nuclear bomb there burns and gives its slot back.
TEST(Meteor, BurnsItsBandRoundEachStep) {
    const BandCase cases[] = {
        {"Down", 1, {10, 9}, {{8, 10}, {9, 10}, {10, 10}, {11, 10}, {12, 10}}},
        {"DownLeft",
         0,
         {9, 9},
         {{8, 10}, {7, 11}, {10, 8}, {11, 7}, {10, 9}, {9, 10}, {8, 11}, {11, 8}, {12, 7}}},
        {"DownRight",
         2,
         {11, 9},
         {{12, 10}, {13, 11}, {10, 8}, {9, 7}, {10, 9}, {11, 10}, {12, 11}, {9, 8}, {8, 7}}},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestGrid g(21, 21);
        PutWithSlot(g, 10, 10, ET::meteor, 3).para3 = c.flight;
        const int at = VisitOnce(g, 10, 10, 5);
        ASSERT_EQ(at, g.Index(c.to.x, c.to.y));
        EXPECT_EQ(CellsOf(g, ET::fire), c.fire);
        EXPECT_EQ(g.job.posXobjects[3], c.to.x);
        EXPECT_EQ(g.job.posYobjects[3], c.to.y);
        EXPECT_TRUE(SpriteSlotsHold(g.job));

        // The same step with matter in the band (away from the meteor's old cell, which it
        // leaves): only the nuclear bomb of it burns.
        TestGrid h(21, 21);
        PutWithSlot(h, 10, 10, ET::meteor, 3).para3 = c.flight;
        std::vector<Cell> band;
        for (const Cell& b : c.fire)
            if (b != Cell{10, 10}) band.push_back(b);
        ASSERT_GE(band.size(), 4u);
        const Cell diamond = band[0], metal = band[1], bomb = band[2], nuclear = band[3];
        h.Put(diamond.first, diamond.second, ET::diamond);
        h.Put(metal.first, metal.second, ET::metal);
        PutWithSlot(h, bomb.first, bomb.second, ET::bomb, 11).para0 = 50;
        PutWithSlot(h, nuclear.first, nuclear.second, ET::nuclearBomb, 13).para0 = 50;
        const bool fifth = band.size() > 4;
        if (fifth) PutWithSlot(h, band[4].first, band[4].second, ET::meteor, 12).para0 = 50;
        VisitOnce(h, 10, 10, 5);
        EXPECT_EQ(h.At(diamond.first, diamond.second).elementType, ET::diamond);
        EXPECT_EQ(h.At(metal.first, metal.second).elementType, ET::metal);
        EXPECT_EQ(h.At(bomb.first, bomb.second).elementType, ET::bomb);
        if (fifth) {
            EXPECT_EQ(h.At(band[4].first, band[4].second).elementType, ET::meteor);
        }
        EXPECT_EQ(h.At(nuclear.first, nuclear.second).elementType, ET::fire);
        EXPECT_TRUE(h.Flags()[11]);
        EXPECT_EQ(h.Flags()[12], fifth);
        EXPECT_FALSE(h.Flags()[13]);
        EXPECT_EQ(static_cast<int>(CellsOf(h, ET::fire).size()), static_cast<int>(c.fire.size()) - (fifth ? 4 : 3));
        EXPECT_TRUE(SpriteSlotsHold(h.job));
    }
}

// A meteor flies through other bombs, and a nuclear bomb sinks through them: the cell pushed aside
// takes its sprite along to the cell it is pushed into.
TEST(SpriteSlots, ACellPushedAsideByAFlyingOrSinkingBombTakesItsSpriteAlong) {
    for (ET mover : {ET::meteor, ET::nuclearBomb}) {
        SCOPED_TRACE(EnumName(mover));
        TestGrid g(9, 9);
        g.Fill(0, 0, 8, 0, ET::brick);
        BaseElement& m = PutWithSlot(g, 4, 5, mover, 1);
        m.para0 = 1;
        m.para3 = 1;
        PutWithSlot(g, 4, 4, ET::bomb, 2).para0 = 50;
        const int at = VisitOnce(g, 4, 5, 3);
        ASSERT_EQ(at, g.Index(4, 4));
        EXPECT_EQ(g.At(4, 5).elementType, ET::bomb);
        EXPECT_EQ(g.job.posYobjects[2], 5);
        EXPECT_EQ(g.job.posYobjects[1], 4);
        EXPECT_TRUE(SpriteSlotsHold(g.job));
    }
}

// ---------------------------------------------------------------------------------------------
// Nuclear bombs

struct NuclearCase {
    const char* name;
    ET below;  // the whole row below (air and onEdge: on the bottom row)
    bool onEdge;
    int fuse;  // the fuse before the visit
    bool sinks;
};

// It acts every DelayFall visits: it sinks through gases, liquids and every powder while its fuse
// lasts, and blasts on a solid, on lava, on the bottom edge, or when the fuse is out.
TEST(NuclearBomb, SinksThroughAllButSolidsAndLavaWhileItsFuseLastsThenBlasts) {
    const NuclearCase cases[] = {
        {"ThroughAir", ET::air, false, 100, true},   {"ThroughWater", ET::water, false, 100, true},
        {"ThroughSand", ET::sand, false, 100, true}, {"ThroughAGrenade", ET::grenade, false, 100, true},
        {"OnBrick", ET::brick, false, 100, false},   {"OnLava", ET::lava, false, 100, false},
        {"OnTheBottomEdge", ET::air, true, 100, false}, {"FuseOutInMidAir", ET::air, false, 1, false},
    };
    for (const NuclearCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestGrid g(5, 4);
        const int y = c.onEdge ? 0 : 2;
        if (!c.onEdge) g.Fill(0, 1, 4, 1, c.below);
        BaseElement& n = PutWithSlot(g, 2, y, ET::nuclearBomb, 8);
        EXPECT_EQ(n.para0, NuclearBombConfig::DelayFall);
        EXPECT_GE(n.para2, NuclearBombConfig::MinLifeTime);
        EXPECT_LT(n.para2, NuclearBombConfig::MaxLifeTime);
        n.para2 = c.fuse;
        // The first visit only counts down.
        VisitOnce(g, 2, y, 1);
        ASSERT_EQ(g.At(2, y).elementType, ET::nuclearBomb);
        EXPECT_EQ(g.At(2, y).para2, c.fuse - 1);
        g.At(2, y).para2 = c.fuse;
        const int at = VisitOnce(g, 2, y, 2);
        if (c.sinks) {
            EXPECT_EQ(at, g.Index(2, y - 1));
            EXPECT_EQ(g.At(2, y - 1).elementType, ET::nuclearBomb);
            EXPECT_EQ(g.At(2, y - 1).para0, NuclearBombConfig::DelayFall);
            EXPECT_EQ(g.At(2, y - 1).para2, c.fuse - 1);
            EXPECT_TRUE(g.Flags()[8]);
        } else {
            EXPECT_EQ(g.Count(ET::simpleColor), 20);
            EXPECT_FALSE(g.Flags()[8]);
        }
        EXPECT_TRUE(SpriteSlotsHold(g.job));
    }
}

// The blast turns every cell into a flash in index order: the element and colour are written,
// para0 is the flash time, para1 says whether it leaves ash (5 % of lava, powder and solid cells,
// drawn in index order; a bomb, meteor or nuclear bomb keeps a para1 of 1 and gives its slot back);
// everything else in the record stays. The flash ends in the eighth step after the blast: ash
// where it said so, air elsewhere under these numbers.
TEST(NuclearBomb, TurnsTheWholeGridIntoAFlashThatLeavesAshWhereItsDrawsSaid) {
    TestGrid g(20, 16);
    g.Fill(0, 0, 19, 0, ET::brick);
    g.Fill(0, 1, 19, 6, ET::sand);
    g.Fill(0, 7, 9, 8, ET::water);
    g.Fill(10, 7, 19, 7, ET::wood);
    g.Fill(12, 8, 15, 8, ET::lava);
    g.Put(3, 12, ET::fire);
    PutWithSlot(g, 15, 12, ET::bomb, 3).para0 = 50;
    PutWithSlot(g, 17, 12, ET::meteor, 1).para0 = 50;  // slot 1: the value that means "leaves ash"
    BaseElement& n = PutWithSlot(g, 5, 9, ET::nuclearBomb, 0);
    n.para0 = 1;
    n.para2 = 100;
    g.Put(5, 8, ET::brick);  // it rests on brick

    // The draws: one chance of 100 for each lava, powder or solid cell that has no sprite slot.
    const std::vector<BaseElement> before = g.Tiles();
    XorShift32 R = SourceFor(4);
    CellSet ash;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const BaseElement& b = before[i];
        const Cell cell{static_cast<int>(i) % 20, static_cast<int>(i) / 20};
        if (b.elementType == ET::bomb || b.elementType == ET::meteor || b.elementType == ET::nuclearBomb) {
            if (b.para1 == 1) ash.insert(cell);
        } else if (b.elementType == ET::lava || b.substanceState == SubstanceState::Powder ||
                   b.substanceState == SubstanceState::Solid) {
            if (R.NextInt(0, 100) < 5) ash.insert(cell);
        }
    }
    ASSERT_GE(ash.size(), 5u);

    VisitOnce(g, 5, 9, 4);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const BaseElement& a = g.Tiles()[i];
        BaseElement expected = before[i];
        expected.elementType = ET::simpleColor;
        expected.color = g.job.Color32Vapor.At(0);
        expected.para0 = NuclearBombConfig::TimeExplosion;
        expected.para1 = ash.count({static_cast<int>(i) % 20, static_cast<int>(i) / 20}) ? 1 : 0;
        if (i == static_cast<std::size_t>(g.Index(5, 9))) expected.para2 = 99;  // its fuse had burnt once
        ASSERT_EQ(std::memcmp(&a, &expected, sizeof(BaseElement)), 0) << "cell " << i % 20 << "," << i / 20;
    }
    for (bool f : g.Flags()) EXPECT_FALSE(f);
    EXPECT_TRUE(SpriteSlotsHold(g.job));

    for (int step = 1; step < NuclearBombConfig::TimeExplosion; ++step) {
        g.Step(step * 1013);
        ASSERT_EQ(g.Count(ET::simpleColor), 320) << step;
    }
    EXPECT_EQ(g.At(0, 0).para0, 1);
    g.Step(9001);
    EXPECT_EQ(CellsOf(g, ET::ash), ash);
    EXPECT_EQ(g.Count(ET::air), 320 - static_cast<int>(ash.size()));
}

struct AshFlagCase {
    const char* name;
    ET matter;
    int draw;  // the draw of 100 (-1: the cell takes none)
    std::int32_t flag;
};

// The 5 % chance at its edge, for each kind of matter that draws it; other matter takes no draw.
TEST(NuclearBomb, LeavesAshInLavaPowderAndSolidCellsOnFiveInAHundred) {
    const AshFlagCase cases[] = {
        {"BrickOnFour", ET::brick, 4, 1}, {"BrickOnFive", ET::brick, 5, 0}, {"SandOnFour", ET::sand, 4, 1},
        {"LavaOnFour", ET::lava, 4, 1},   {"LavaOnFive", ET::lava, 5, 0},   {"WaterNever", ET::water, -1, 0},
        {"AirNever", ET::air, -1, 0},
    };
    for (const AshFlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t seed = c.draw < 0 ? 1 : SeedWhere([&](XorShift32& R) { return R.NextInt(0, 100) == c.draw; });
        TestGrid g(1, 2);
        g.Put(0, 0, c.matter);
        BaseElement& n = PutWithSlot(g, 0, 1, ET::nuclearBomb, 0);
        n.para0 = 1;
        n.para2 = 1;  // the fuse runs out on this visit
        VisitOnce(g, 0, 1, seed);
        EXPECT_EQ(g.At(0, 0).elementType, ET::simpleColor);
        EXPECT_EQ(g.At(0, 0).para1, c.flag);
        EXPECT_EQ(g.At(0, 1).para1, 0);
    }
}

struct FlashCase {
    const char* name;
    std::int32_t leavesAsh;
    std::function<bool(int r)> draw;  // the draw of 1000 the seed must give
    ET becomes;
};

// At the end of its time a flash cell that leaves ash becomes ash, or a spark (5 in 1000) with a
// life of 50 .. 69; any other becomes air, or fire (1 in 1000).
TEST(SimpleColor, EndsAsAshASparkFireOrAirByItsFlagAndOneDraw) {
    const FlashCase cases[] = {
        {"AshFlagAndADrawOfFive", 1, [](int r) { return r == 5; }, ET::ash},
        {"AshFlagAndADrawOfFour", 1, [](int r) { return r == 4; }, ET::spark},
        {"AshFlagAndADrawOfZero", 1, [](int r) { return r == 0; }, ET::spark},
        {"NoFlagAndADrawOfZero", 0, [](int r) { return r == 0; }, ET::fire},
        {"NoFlagAndADrawOfOne", 0, [](int r) { return r == 1; }, ET::air},
        {"AFlagOtherThanOneIsNoFlag", 7, [](int r) { return r == 0; }, ET::fire},
        {"ANegativeFlagIsNoFlag", -1, [](int r) { return r == 3; }, ET::air},
    };
    for (const FlashCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t seed = SeedWhere([&](XorShift32& R) { return c.draw(R.NextInt(0, 1000)); });
        XorShift32 R = SourceFor(seed);
        R.NextInt(0, 1000);
        const int second = R.NextInt(0, c.becomes == ET::spark ? 20 : TestGrid::kPaletteSize);

        TestGrid g(3, 3);
        BaseElement& f = g.Put(1, 1, ET::simpleColor);
        f.para0 = 3;
        f.para1 = c.leavesAsh;
        VisitOnce(g, 1, 1, seed + 100);
        VisitOnce(g, 1, 1, seed + 200);
        ASSERT_EQ(g.At(1, 1).elementType, ET::simpleColor);
        EXPECT_EQ(g.At(1, 1).para0, 1);
        VisitOnce(g, 1, 1, seed);
        const BaseElement& out = g.At(1, 1);
        EXPECT_EQ(out.elementType, c.becomes);
        switch (c.becomes) {
            case ET::ash: EXPECT_EQ(out.color, g.job.Color32Ash.At(0)); break;
            case ET::spark:
                EXPECT_EQ(out.color, g.job.Color32Spark.At(0));
                EXPECT_EQ(out.para1, 50 + second);
                break;
            case ET::fire: EXPECT_EQ(out.color, g.job.Color32Fire.At(second)); break;
            default: EXPECT_EQ(out.color, g.job.Color32Air.At(0)); break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Black holes

// Each visit erases the eight surrounding cells, whatever they hold but air and other black
// holes, to air in the first air colour; bombs and nuclear bombs give their slots back. Nothing
// further away and the hole itself change.
TEST(BlackHole, ErasesItsEightNeighboursWhateverTheyHold) {
    TestGrid g(7, 7);
    g.Fill(0, 0, 6, 6, ET::sand);
    g.Put(3, 3, ET::blackHole);
    const std::pair<glm::ivec2, ET> around[] = {
        {{3, 2}, ET::water}, {{2, 2}, ET::diamond},      {{2, 3}, ET::bomb},      {{2, 4}, ET::pumpWater},
        {{3, 4}, ET::metal}, {{4, 4}, ET::nuclearBomb}, {{4, 3}, ET::blackHole}, {{4, 2}, ET::meteor},
    };
    int slot = 4;
    for (const auto& [at, type] : around) {
        if (Visit::HasSpriteSlot(type))
            PutWithSlot(g, at.x, at.y, type, slot++).para0 = 50;
        else
            g.Put(at.x, at.y, type);
    }
    BaseElement& far = PutWithSlot(g, 0, 6, ET::bomb, 9);  // two cells away: untouched
    far.para0 = 50;
    const std::vector<BaseElement> before = g.Tiles();
    VisitOnce(g, 3, 3, 1);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            const BaseElement& was = before[static_cast<std::size_t>(g.Index(x, y))];
            const BaseElement& now = g.At(x, y);
            const bool neighbour = std::abs(x - 3) <= 1 && std::abs(y - 3) <= 1 && !(x == 3 && y == 3);
            if (neighbour && was.elementType != ET::blackHole) {
                EXPECT_EQ(now.elementType, ET::air) << x << "," << y;
                EXPECT_EQ(now.color, g.job.Color32Air.At(0));
            } else {
                EXPECT_EQ(std::memcmp(&now, &was, sizeof(BaseElement)), 0) << x << "," << y;
            }
        }
    for (int s : {4, 5, 6}) EXPECT_FALSE(g.Flags()[static_cast<std::size_t>(s)]) << s;
    EXPECT_TRUE(g.Flags()[9]);
    EXPECT_TRUE(SpriteSlotsHold(g.job));
}

// In a column full of sand the matter falling onto the hole keeps disappearing until none is left.
TEST(BlackHole, MatterFallingOntoItKeepsDisappearing) {
    TestGrid g(3, 20);
    g.Fill(0, 0, 2, 19, ET::sand);
    g.Put(1, 0, ET::blackHole);
    int sand = g.Count(ET::sand);
    int step = 0;
    while (sand > 0 && step < 60) {
        g.Step(++step * 7919);
        const int now = g.Count(ET::sand);
        EXPECT_LE(now, sand - (step % 3 == 0 ? 1 : 0)) << "step " << step;
        sand = now;
    }
    EXPECT_EQ(sand, 0);
    EXPECT_EQ(g.Count(ET::blackHole), 1);
}

// ---------------------------------------------------------------------------------------------
// Slot numbers that name no slot

// A cell without a sprite (-1) or with a damaged slot number moves, blasts, is swallowed or is
// caught in a blast without touching any slot: every flag and position stays as it was.
TEST(SpriteSlots, ACellThatNamesNoSlotNeverTouchesTheSlotArrays) {
    const std::int32_t numbers[] = {-1, kSlots, -5, 1000, INT_MIN, INT_MAX};
    const struct {
        const char* name;
        std::function<void(TestGrid&, std::int32_t)> run;
    } scenes[] = {
        {"ABombFallsAndBlasts",
         [](TestGrid& g, std::int32_t n) {
             g.Fill(0, 0, 24, 0, ET::sand);
             g.Put(12, 3, ET::bomb).para1 = n;
             for (int k = 1; k <= 4; ++k) VisitOnce(g, 12, 4 - k, static_cast<std::uint32_t>(k));
         }},
        {"AMeteorFliesAndBlasts",
         [](TestGrid& g, std::int32_t n) {
             g.Fill(0, 0, 24, 0, ET::metal);
             BaseElement& m = g.Put(12, 2, ET::meteor);
             m.para1 = n;
             m.para3 = 1;
             VisitOnce(g, 12, 2, 1);
             VisitOnce(g, 12, 1, 2);
         }},
        {"ANuclearBombSinksAndBlasts",
         [](TestGrid& g, std::int32_t n) {
             BaseElement& b = g.Put(12, 1, ET::nuclearBomb);
             b.para1 = n;
             b.para0 = 1;
             VisitOnce(g, 12, 1, 1);
             g.At(12, 0).para0 = 1;
             VisitOnce(g, 12, 0, 2);
         }},
        {"ABlackHoleSwallowsIt",
         [](TestGrid& g, std::int32_t n) {
             g.Put(12, 2, ET::blackHole);
             g.Put(12, 3, ET::bomb).para1 = n;
             g.Put(11, 3, ET::meteor).para1 = n;
             g.Put(13, 3, ET::nuclearBomb).para1 = n;
             VisitOnce(g, 12, 2, 1);
         }},
        {"ABlastAndABandCatchANuclearBomb",
         [](TestGrid& g, std::int32_t n) {
             g.Put(12, 3, ET::nuclearBomb).para1 = n;
             g.Put(3, 5, ET::nuclearBomb).para1 = n;
             g.Put(12, 0, ET::bomb).para1 = -1;
             VisitOnce(g, 12, 0, 1);
             BaseElement& m = g.Put(3, 6, ET::meteor);
             m.para1 = n;
             m.para3 = 1;
             VisitOnce(g, 3, 6, 2);
         }},
    };
    for (const auto& scene : scenes)
        for (std::int32_t n : numbers) {
            SCOPED_TRACE(std::string(scene.name) + " with para1 " + std::to_string(n));
            TestGrid g(25, 8);
            for (int s = 0; s < kSlots; ++s) {
                g.Flags()[static_cast<std::size_t>(s)] = true;
                g.job.posXobjects[s] = 100 + s;
                g.job.posYobjects[s] = 200 + s;
            }
            scene.run(g, n);
            for (int s = 0; s < kSlots; ++s) {
                EXPECT_TRUE(g.Flags()[static_cast<std::size_t>(s)]) << s;
                EXPECT_EQ(g.job.posXobjects[s], 100 + s);
                EXPECT_EQ(g.job.posYobjects[s], 200 + s);
            }
        }
}

// ---------------------------------------------------------------------------------------------
// Whole frames

// A seeded scene of everything that carries a sprite, with grenades, sand, water, wood and a
// black hole, stepped with the game's rules: after every frame each live slot rides on its cell.
TEST(SpriteSlots, HoldAfterEveryFrameOfAMixedScene) {
    TestGrid g(80, 60);
    g.Fill(0, 0, 79, 4, ET::sand);
    g.Fill(10, 5, 30, 10, ET::water);
    g.Fill(40, 5, 45, 25, ET::wood);
    g.Fill(60, 5, 70, 12, ET::sand);
    g.Put(75, 5, ET::blackHole);
    int slot = 0;
    for (int x = 5; x < 80; x += 9) PutWithSlot(g, x, 50, ET::bomb, slot++);
    for (int x = 3; x < 80; x += 11) PutWithSlot(g, x, 57, ET::meteor, slot++).para3 = x % 3;
    PutWithSlot(g, 20, 40, ET::nuclearBomb, slot++);
    for (int x = 8; x < 80; x += 13) g.Put(x, 45, ET::grenade);
    ASSERT_LE(slot, kSlots);
    for (int step = 1; step <= 320; ++step) {
        g.Step(step * 3571);
        ASSERT_TRUE(SpriteSlotsHold(g.job)) << "step " << step;
    }
    EXPECT_EQ(g.Count(ET::bomb) + g.Count(ET::meteor) + g.Count(ET::nuclearBomb), 0);
    for (bool f : g.Flags()) EXPECT_FALSE(f);
}

}  // namespace
