#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "tests/grid/test_grid.h"

namespace {

using ET = ElementType;
using GD = GravityDirection;

// Palette numbers as the fixture colours them (green channel; the red channel is the entry).
constexpr std::uint8_t kAirPalette = 0;
constexpr std::uint8_t kThunderPalette = 17;

std::string Name(ET type) { return std::string(EnumName(type)); }

XorShift32 Source(int seed) { return XorShift32::FromSeed(static_cast<std::uint32_t>(seed) * 2654435761u); }

// Runs the game's rule of the cell at (x, y) once, as the step does.
void RunRule(TestGrid& g, int x, int y, XorShift32 R) {
    Visit v = g.VisitAt(x, y, R);
    ElementRules()[static_cast<int>(g.At(x, y).elementType)](v);
    v.WriteBack();
}

bool IsBolt(const BaseElement& c) { return c.elementType == ET::thunder || c.elementType == ET::thunderPoint; }

bool HasColor(const BaseElement& c, std::uint8_t palette, int entry) {
    return c.color.g == palette && c.color.r == entry;
}

// A bolt origin with its counters set by hand: length, branches and their steps, direction.
BaseElement& PutOrigin(TestGrid& g, int x, int y, std::int32_t length, std::int32_t branches = 0,
                       std::int32_t direction = -1) {
    BaseElement& c = g.Put(x, y, ET::thunderPoint);
    c.para0 = length;
    c.para1 = branches;
    c.para7 = direction;
    return c;
}

// The cells of the bolt (thunder and branch origins) plus `start` form one 8-connected figure;
// `gone` are cells that belong to it although they are air by now (origins that have fired).
bool BoltIsConnected(TestGrid& g, int startX, int startY, const std::vector<std::pair<int, int>>& gone = {}) {
    const int w = g.Width(), h = g.Height();
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    std::vector<char> member(static_cast<std::size_t>(w * h), 0);
    for (auto [x, y] : gone) member[static_cast<std::size_t>(g.Index(x, y))] = 1;
    std::vector<std::pair<int, int>> open{{startX, startY}};
    seen[static_cast<std::size_t>(g.Index(startX, startY))] = 1;
    int reached = 0;
    while (!open.empty()) {
        auto [x, y] = open.back();
        open.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                const auto i = static_cast<std::size_t>(g.Index(nx, ny));
                const bool bolt = IsBolt(g.At(nx, ny));
                if (seen[i] || !(bolt || member[i])) continue;
                seen[i] = 1;
                reached += bolt;
                open.emplace_back(nx, ny);
            }
    }
    return reached == g.Count(ET::thunder) + g.Count(ET::thunderPoint);
}

// ---- thunder

struct FadeCase {
    std::string name;
    friend void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }
    std::int32_t para0, para1;
    std::vector<int> entries;  // the colour entry after each visit; -1 = the cell is air
};

class LightningFade : public ::testing::TestWithParam<FadeCase> {};

// A bolt cell shows entry 0 until its first time runs out, entry 1 until its second does, then
// turns into air; it never moves.
TEST_P(LightningFade, ThunderFadesThroughThreeColoursIntoAir) {
    const FadeCase& c = GetParam();
    TestGrid g(1, 1);
    BaseElement& t = g.Put(0, 0, ET::thunder);
    t.color = g.job.Color32Thunder.At(0);
    t.para0 = c.para0;
    t.para1 = c.para1;
    for (std::size_t visit = 0; visit < c.entries.size(); ++visit) {
        g.Step(static_cast<int>(visit) + 1);
        const BaseElement& after = g.At(0, 0);
        if (c.entries[visit] < 0) {
            EXPECT_EQ(after.elementType, ET::air) << "visit " << visit + 1;
            EXPECT_TRUE(HasColor(after, kAirPalette, 0)) << "visit " << visit + 1;
        } else {
            EXPECT_EQ(after.elementType, ET::thunder) << "visit " << visit + 1;
            EXPECT_TRUE(HasColor(after, kThunderPalette, c.entries[visit])) << "visit " << visit + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lives, LightningFade,
    ::testing::Values(FadeCase{"oneVisitEach", 1, 1, {1, 2, -1}},
                      FadeCase{"threeThenTwo", 3, 2, {0, 0, 1, 1, 2, -1}},
                      FadeCase{"noFirstState", 0, 1, {2, -1}},
                      FadeCase{"spent", 0, 0, {-1}},
                      FadeCase{"damagedNegative", -7, -3, {-1}}),
    [](const auto& info) { return info.param.name; });

// ---- choosing a direction

struct BoxCase {
    std::string name;
    friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
    ET opening;   // what fills the one cell of the wooden box that is not wood
    bool fires;   // whether an origin may fire into it (it is a Gas)
};

class LightningOrigin : public ::testing::TestWithParam<BoxCase> {};

// An origin in a wooden box with one cell of `opening` in direction d fires towards it exactly when
// one of its eight direction draws (the top three bits of each) is d; otherwise, and always when
// the opening is no gas, it goes out without a bolt. The wood never changes.
TEST_P(LightningOrigin, FiresOnlyTowardsItsOneGasNeighbour) {
    const BoxCase& c = GetParam();
    int fired = 0, missed = 0;
    for (int d = 0; d < 8; ++d) {
        const glm::ivec2 off = kNearbyIndexsGravityDown[static_cast<std::size_t>(d)];
        for (int seed = 1; seed <= 60; ++seed) {
            TestGrid g(5, 5);
            g.Fill(1, 1, 3, 3, ET::wood);
            PutOrigin(g, 2, 2, 0);
            g.Put(2 + off.x, 2 + off.y, c.opening);
            XorShift32 draws = Source(seed);
            bool hits = false;
            for (int t = 0; t < 8; ++t) hits |= (draws.NextUInt() >> 29) == static_cast<std::uint32_t>(d);
            const bool expectFire = c.fires && hits;

            RunRule(g, 2, 2, Source(seed));
            const std::string at = "direction " + std::to_string(d) + " seed " + std::to_string(seed);
            EXPECT_EQ(g.At(2, 2).elementType, ET::air) << at;
            EXPECT_TRUE(HasColor(g.At(2, 2), kAirPalette, 0)) << at;
            EXPECT_EQ(g.Count(ET::wood), c.opening == ET::wood ? 8 : 7) << at;
            const BaseElement& first = g.At(2 + off.x, 2 + off.y);
            if (expectFire) {
                ++fired;
                EXPECT_EQ(first.elementType, ET::thunder) << at;
                EXPECT_TRUE(HasColor(first, kThunderPalette, 0)) << at;
                EXPECT_EQ(g.Count(ET::thunder), 1) << at;  // a bolt of length 0 is its first cell
            } else {
                ++missed;
                EXPECT_EQ(first.elementType, c.opening) << at;
                EXPECT_EQ(g.Count(ET::thunder), c.opening == ET::thunder ? 1 : 0) << at;
            }
        }
    }
    // Over these seeds the eight draws find the one direction about two times in three.
    EXPECT_EQ(fired, c.fires ? 312 : 0);
    EXPECT_EQ(missed, c.fires ? 168 : 480);
}

INSTANTIATE_TEST_SUITE_P(Openings, LightningOrigin,
                         ::testing::Values(BoxCase{"air", ET::air, true}, BoxCase{"fire", ET::fire, true},
                                           BoxCase{"methane", ET::methane, true},
                                           BoxCase{"neon", ET::neon, true}, BoxCase{"water", ET::water, false},
                                           BoxCase{"sand", ET::sand, false}, BoxCase{"wood", ET::wood, false},
                                           BoxCase{"thunder", ET::thunder, false}),
                         [](const auto& info) { return info.param.name; });

// Boxed in wood, in the middle of the grid or in a corner where the other neighbours lie outside,
// an origin goes out through the game's step and leaves everything else as it was.
TEST(LightningOriginBox, BoxedInWoodVanishesWithoutABolt) {
    for (const bool corner : {false, true}) {
        for (int frame = 1; frame <= 40; ++frame) {
            TestGrid g(5, 5);
            const int ox = corner ? 0 : 2, oy = corner ? 0 : 2;
            g.Fill(ox == 0 ? 0 : 1, oy == 0 ? 0 : 1, ox + 1, oy + 1, ET::wood);
            g.Put(ox, oy, ET::thunderPoint);
            const int wood = g.Count(ET::wood);
            g.Step(frame);
            EXPECT_EQ(g.At(ox, oy).elementType, ET::air) << corner << " " << frame;
            EXPECT_EQ(g.Count(ET::thunder), 0) << corner << " " << frame;
            EXPECT_EQ(g.Count(ET::wood), wood) << corner << " " << frame;
        }
    }
}

struct BadDirectionCase {
    std::string name;
    friend void PrintTo(const BadDirectionCase& c, std::ostream* os) { *os << c.name; }
    std::int32_t para7;
};

class LightningBadDirection : public ::testing::TestWithParam<BadDirectionCase> {};

// A direction beyond the eight (a damaged record) fires nothing: the origin goes out and no other
// cell changes.
TEST_P(LightningBadDirection, DirectionBeyondTheEightEndsTheVisitHarmlessly) {
    TestGrid g(5, 5);
    PutOrigin(g, 2, 2, 100, 3, GetParam().para7);
    const std::vector<BaseElement> before = g.Tiles();
    RunRule(g, 2, 2, Source(3));
    EXPECT_EQ(g.At(2, 2).elementType, ET::air);
    EXPECT_EQ(g.Count(ET::thunder), 0);
    for (int i = 0; i < 25; ++i) {
        if (i == g.Index(2, 2)) continue;
        EXPECT_EQ(g.Tiles()[static_cast<std::size_t>(i)].elementType,
                  before[static_cast<std::size_t>(i)].elementType) << i;
        EXPECT_EQ(g.Tiles()[static_cast<std::size_t>(i)].color.g, before[static_cast<std::size_t>(i)].color.g) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Values, LightningBadDirection,
                         ::testing::Values(BadDirectionCase{"eight", 8}, BadDirectionCase{"nine", 9},
                                           BadDirectionCase{"hundred", 100}, BadDirectionCase{"intMax", INT_MAX}),
                         [](const auto& info) { return info.param.name; });

// Even where the offset table held entries past the eight, a direction of 8 or more fires nothing.
TEST(LightningBadDirection, DirectionPastTheEightIsNotLookedUp) {
    std::array<glm::ivec2, 16> padded{};
    for (std::size_t k = 0; k < padded.size(); ++k) padded[k] = k < 8 ? kNearbyIndexsGravityDown[k] : glm::ivec2(1, 0);
    for (const std::int32_t para7 : {8, 9, 15}) {
        TestGrid g(5, 5);
        g.job.nearbyIndexs = padded.data();
        PutOrigin(g, 2, 2, 0, 0, para7);
        RunRule(g, 2, 2, Source(3));
        EXPECT_EQ(g.At(2, 2).elementType, ET::air) << para7;
        EXPECT_EQ(g.Count(ET::air), 25) << para7;
    }
}

// Every negative direction counts as not chosen yet: the origin draws its direction as with -1.
TEST(LightningBadDirection, NegativeDirectionsAreChosenAsNotChosenYet) {
    for (const std::int32_t para7 : {-2, -100, INT_MIN}) {
        TestGrid a(40, 40), b(40, 40);
        PutOrigin(a, 20, 20, 30, 1, -1).para2 = 5;
        PutOrigin(b, 20, 20, 30, 1, para7).para2 = 5;
        RunRule(a, 20, 20, Source(9));
        RunRule(b, 20, 20, Source(9));
        EXPECT_GT(b.Count(ET::thunder), 1) << para7;
        for (int i = 0; i < 40 * 40; ++i)
            EXPECT_EQ(a.Tiles()[static_cast<std::size_t>(i)].elementType,
                      b.Tiles()[static_cast<std::size_t>(i)].elementType) << para7 << " at " << i;
    }
}

// ---- the walk, in a corridor one cell high heading Right

// In the corridor every column of the course but the first runs into a wall, so the bolt goes
// straight while its deviation draws stay below Deviation1. This follows the rule's draws: the
// deviation is peeked and only drawn when the step is made; a branch step then draws the branch's
// coin and its length.
struct CorridorBranch {
    int x;
    GD direction;
    std::int32_t length;
};
struct CorridorBolt {
    int lastX = 1;  // the first cell is (1, 1)
    std::vector<CorridorBranch> branches;
};

CorridorBolt ExpectedCorridorBolt(XorShift32 R, int width, std::int32_t length, std::int32_t branches,
                                  std::int32_t s1, std::int32_t s2, std::int32_t s3) {
    CorridorBolt bolt;
    for (std::int32_t n = 0; n < length; ++n) {
        XorShift32 peek = R;
        if (peek.NextInt(0, 100) >= ThunderPointConfig::Deviation1 || bolt.lastX + 1 >= width) break;
        R.NextUInt();
        ++bolt.lastX;
        const std::int32_t steps[3] = {s1, s2, s3};
        for (int b = 0; b < 3; ++b) {
            if (branches < b + 1 || n != steps[b]) continue;
            const GD dir = R.NextInt(0, 100) < 50 ? GD::UpRight : GD::DownRight;
            const std::int32_t len = R.NextInt(ThunderPointConfig::MinLengthBranch, ThunderPointConfig::MaxLengthBranch);
            if (!bolt.branches.empty() && bolt.branches.back().x == bolt.lastX) bolt.branches.pop_back();
            bolt.branches.push_back({bolt.lastX, dir, len});
        }
    }
    return bolt;
}

// A grid of brick with an air corridor along row 1 and a bolt origin at (0, 1) heading Right.
void MakeCorridor(TestGrid& g, std::int32_t length, std::int32_t branches = 0, std::int32_t s1 = 0,
                  std::int32_t s2 = 0, std::int32_t s3 = 0) {
    g.Fill(0, 0, g.Width() - 1, 2, ET::brick);
    g.Fill(1, 1, g.Width() - 1, 1, ET::air);
    BaseElement& o = PutOrigin(g, 0, 1, length, branches, static_cast<std::int32_t>(GD::Right));
    o.para2 = s1;
    o.para3 = s2;
    o.para4 = s3;
}

// The first seed (of Source) whose corridor bolt, unbounded by length, reaches at least `minLastX`.
int SeedReaching(int width, int minLastX, std::int32_t branches = 0, std::int32_t s1 = 0, std::int32_t s2 = 0,
                 std::int32_t s3 = 0) {
    for (int seed = 1; seed < 1000000; ++seed)
        if (ExpectedCorridorBolt(Source(seed), width, 1000, branches, s1, s2, s3).lastX >= minLastX) return seed;
    return -1;
}

constexpr int kCorridorWidth = 16;

struct LengthCase {
    std::string name;
    friend void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }
    std::int32_t length;
    int lastX;
};

class LightningLength : public ::testing::TestWithParam<LengthCase> {};

// The bolt is its first cell plus one cell per step of its length, unless its deviation turns it
// into the wall first (the seed's run goes straight to x = 9) or it reaches the grid's edge.
TEST_P(LightningLength, BoltNeverRunsPastItsLength) {
    const LengthCase& c = GetParam();
    const int seed = SeedReaching(kCorridorWidth, 9);
    ASSERT_EQ(seed, 36065);
    ASSERT_EQ(ExpectedCorridorBolt(Source(seed), kCorridorWidth, 1000, 0, 0, 0, 0).lastX, 9);
    TestGrid g(kCorridorWidth, 3);
    MakeCorridor(g, c.length);
    RunRule(g, 0, 1, Source(seed));
    for (int x = 1; x < kCorridorWidth; ++x)
        EXPECT_EQ(g.At(x, 1).elementType, x <= c.lastX ? ET::thunder : ET::air) << x;
    EXPECT_EQ(g.Count(ET::thunder), c.lastX);
    EXPECT_EQ(g.Count(ET::brick), 2 * kCorridorWidth);
    EXPECT_EQ(g.At(0, 1).elementType, ET::air);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LightningLength,
                         ::testing::Values(LengthCase{"zero", 0, 1}, LengthCase{"one", 1, 2},
                                           LengthCase{"three", 3, 4}, LengthCase{"seven", 7, 8},
                                           LengthCase{"eight", 8, 9}, LengthCase{"long", 1000, 9},
                                           LengthCase{"damagedNegative", -5, 1},
                                           LengthCase{"damagedHuge", INT_MAX, 9}),
                         [](const auto& info) { return info.param.name; });

// At the right edge of the grid the walk ends inside.
TEST(LightningLength, BoltStopsAtTheGridEdge) {
    const int seed = SeedReaching(6, 5);
    ASSERT_GT(seed, 0);
    TestGrid g(6, 3);
    MakeCorridor(g, 1000);
    RunRule(g, 0, 1, Source(seed));
    EXPECT_EQ(g.Count(ET::thunder), 5);
}

struct BlockerCase {
    std::string name;
    friend void PrintTo(const BlockerCase& c, std::ostream* os) { *os << c.name; }
    ET blocker;
    bool crosses;  // the bolt runs on through it (overwriting it) instead of stopping before it
};

class LightningBlocker : public ::testing::TestWithParam<BlockerCase> {};

// With `blocker` at (5, 1) the bolt stops just before it, or passes through it to where its own
// draws end it (x = 9), turning it into fresh thunder.
TEST_P(LightningBlocker, BoltStopsBeforeGlowingGasAndMatterButCrossesGasAndOlderThunder) {
    const BlockerCase& c = GetParam();
    const int seed = SeedReaching(kCorridorWidth, 9);
    TestGrid g(kCorridorWidth, 3);
    MakeCorridor(g, 1000);
    BaseElement& b = g.Put(5, 1, c.blocker);
    b.color = RGBA32{9, 99, 9, 255};
    if (c.blocker == ET::thunder) {
        // Older thunder near its end: spent counters, the last colour.
        b.para0 = b.para1 = 0;
        b.color = g.job.Color32Thunder.At(2);
    }
    RunRule(g, 0, 1, Source(seed));
    const int last = c.crosses ? 9 : 4;
    for (int x = 1; x < kCorridorWidth; ++x) {
        if (x == 5 && !c.crosses) continue;
        EXPECT_EQ(g.At(x, 1).elementType, x <= last ? ET::thunder : ET::air) << x;
    }
    const BaseElement& at = g.At(5, 1);
    if (c.crosses) {
        // ... and is renewed by the bolt: fresh colour, fresh counters.
        EXPECT_EQ(at.elementType, ET::thunder);
        EXPECT_TRUE(HasColor(at, kThunderPalette, 0));
        EXPECT_GE(at.para0, ThunderConfig::MinTimeInState1);
        EXPECT_GE(at.para1, ThunderConfig::MinTimeInState2);
    } else {
        EXPECT_EQ(at.elementType, c.blocker);
        EXPECT_EQ(at.color.g, 99);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Blockers, LightningBlocker,
    ::testing::Values(BlockerCase{"neon", ET::neon, false}, BlockerCase{"nitrogen", ET::Nitrogen, false},
                      BlockerCase{"water", ET::water, false}, BlockerCase{"sand", ET::sand, false},
                      BlockerCase{"wood", ET::wood, false}, BlockerCase{"brick", ET::brick, false},
                      BlockerCase{"bomb", ET::bomb, false}, BlockerCase{"blackHole", ET::blackHole, false},
                      BlockerCase{"otherOrigin", ET::thunderPoint, false},
                      BlockerCase{"pumpThunder", ET::pumpThunder, false},
                      BlockerCase{"olderThunder", ET::thunder, true}, BlockerCase{"fire", ET::fire, true},
                      BlockerCase{"methane", ET::methane, true}, BlockerCase{"vapor", ET::vapor, true},
                      BlockerCase{"air", ET::air, true}),
    [](const auto& info) { return info.param.name; });

struct BranchCase {
    std::string name;
    friend void PrintTo(const BranchCase& c, std::ostream* os) { *os << c.name; }
    std::int32_t branches, s1, s2, s3;
    std::vector<int> at;  // the columns of the branch origins
};

class LightningBranches : public ::testing::TestWithParam<BranchCase> {};

// Step n of the walk lands on column n + 2; a branch origin stands where the steps para2 .. para4
// land (as many of them as para1 allows), heading off on the coin's side of the course with a
// branch length and no branches of its own.
TEST_P(LightningBranches, BranchesForkAtTheirSteps) {
    const BranchCase& c = GetParam();
    const int seed = SeedReaching(kCorridorWidth, 9, c.branches, c.s1, c.s2, c.s3);
    ASSERT_GT(seed, 0);
    const CorridorBolt expected = ExpectedCorridorBolt(Source(seed), kCorridorWidth, 1000, c.branches, c.s1, c.s2, c.s3);
    TestGrid g(kCorridorWidth, 3);
    MakeCorridor(g, 1000, c.branches, c.s1, c.s2, c.s3);
    RunRule(g, 0, 1, Source(seed));

    std::vector<int> at;
    for (const CorridorBranch& b : expected.branches) at.push_back(b.x);
    EXPECT_EQ(at, c.at);
    ASSERT_EQ(g.Count(ET::thunderPoint), static_cast<int>(expected.branches.size()));
    for (const CorridorBranch& b : expected.branches) {
        const BaseElement& o = g.At(b.x, 1);
        EXPECT_EQ(o.elementType, ET::thunderPoint) << b.x;
        EXPECT_TRUE(HasColor(o, kThunderPalette, 0)) << b.x;
        EXPECT_EQ(o.para7, static_cast<std::int32_t>(b.direction)) << b.x;
        EXPECT_EQ(o.para0, b.length) << b.x;
        EXPECT_EQ(o.para1, 0) << b.x;
    }
    for (int x = 1; x <= expected.lastX; ++x) EXPECT_TRUE(IsBolt(g.At(x, 1))) << x;
    EXPECT_EQ(g.At(expected.lastX + 1, 1).elementType, ET::air);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LightningBranches,
    ::testing::Values(BranchCase{"none", 0, 1, 2, 3, {}}, BranchCase{"one", 1, 2, 4, 6, {4}},
                      BranchCase{"two", 2, 2, 4, 6, {4, 6}}, BranchCase{"three", 3, 2, 4, 6, {4, 6, 8}},
                      BranchCase{"atTheFirstStep", 3, 0, 3, 5, {2, 5, 7}},
                      BranchCase{"twoOnOneStep", 3, 1, 4, 4, {3, 6}},
                      BranchCase{"pastTheBolt", 3, 2, 4, 50, {4, 6}},
                      BranchCase{"damagedCount", 9, 1, 3, 5, {3, 5, 7}}),
    [](const auto& info) { return info.param.name; });

// Under this seed the four branch origins of the corridor take both sides of the course: the coin.
TEST(LightningBranches, CoinPicksEitherSideOfTheCourse) {
    int up = 0, down = 0;
    for (int seed = 1; seed <= 400; ++seed) {
        TestGrid g(kCorridorWidth, 3);
        MakeCorridor(g, 1000, 1, 0);
        RunRule(g, 0, 1, Source(seed));
        const BaseElement& o = g.At(2, 1);
        if (o.elementType != ET::thunderPoint) continue;
        up += o.para7 == static_cast<std::int32_t>(GD::UpRight);
        down += o.para7 == static_cast<std::int32_t>(GD::DownRight);
        EXPECT_GE(o.para0, ThunderPointConfig::MinLengthBranch);
        EXPECT_LT(o.para0, ThunderPointConfig::MaxLengthBranch);
    }
    EXPECT_EQ(up, 54);
    EXPECT_EQ(down, 67);
}

// ---- the course of each direction

struct CourseCase {
    std::string name;
    GD direction;
    GD step[5];    // D1 .. D5
    GD branch[2];  // the branch directions for a coin below 50 and for the rest
    friend void PrintTo(const CourseCase& c, std::ostream* os) { *os << c.name; }
};

class LightningCourse : public ::testing::TestWithParam<CourseCase> {};

// The first Source seed whose first draw NextInt(0, 100) is h (and, when coin >= 0, whose third
// draw, the branch coin after the step's own draw, falls on that side of 50).
int SeedWithDeviation(int h, int coin = -1) {
    for (int seed = 1; seed < 1000000; ++seed) {
        XorShift32 R = Source(seed);
        if (R.NextInt(0, 100) != h) continue;
        if (coin >= 0 && (R.NextInt(0, 100) < 50) != (coin == 0)) continue;
        return seed;
    }
    return -1;
}

// One step from the first cell, with only the five cells of the course open: the deviation draw h
// picks column D1 below Deviation1, D2 below Deviation2, D3 below Deviation3, D4 below Deviation4,
// else D5. A branch at that step heads off on the coin's side.
TEST_P(LightningCourse, DeviationDrawPicksTheColumnOfTheCourse) {
    const CourseCase& c = GetParam();
    const glm::ivec2 first = glm::ivec2(3, 3) + kNearbyIndexsGravityDown[static_cast<std::size_t>(c.direction)];
    const auto open = [&](int j) { return first + kNearbyIndexsGravityDown[static_cast<std::size_t>(c.step[j])]; };
    const int bands[][2] = {{0, 0},  {29, 0}, {30, 1}, {54, 1}, {55, 2},
                            {79, 2}, {80, 3}, {89, 3}, {90, 4}, {99, 4}};
    for (auto [h, column] : bands) {
        TestGrid g(7, 7);
        g.Fill(0, 0, 6, 6, ET::brick);
        PutOrigin(g, 3, 3, 1, 0, static_cast<std::int32_t>(c.direction));
        for (int j = 0; j < 5; ++j) g.Put(open(j).x, open(j).y, ET::air);
        RunRule(g, 3, 3, Source(SeedWithDeviation(h)));
        EXPECT_EQ(g.At(first.x, first.y).elementType, ET::thunder) << "h " << h;
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(g.At(open(j).x, open(j).y).elementType, j == column ? ET::thunder : ET::air)
                << "h " << h << " column " << j;
        EXPECT_EQ(g.Count(ET::thunder), 2) << "h " << h;
    }
    for (int coin = 0; coin < 2; ++coin) {
        TestGrid g(7, 7);
        g.Fill(0, 0, 6, 6, ET::brick);
        BaseElement& o = PutOrigin(g, 3, 3, 1, 1, static_cast<std::int32_t>(c.direction));
        o.para2 = 0;
        g.Put(open(0).x, open(0).y, ET::air);
        RunRule(g, 3, 3, Source(SeedWithDeviation(0, coin)));
        const BaseElement& branch = g.At(open(0).x, open(0).y);
        ASSERT_EQ(branch.elementType, ET::thunderPoint) << "coin " << coin;
        EXPECT_EQ(branch.para7, static_cast<std::int32_t>(c.branch[coin])) << "coin " << coin;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Directions, LightningCourse,
    ::testing::Values(
        CourseCase{"left", GD::Left, {GD::Left, GD::UpLeft, GD::DownLeft, GD::Down, GD::Up}, {GD::UpLeft, GD::DownLeft}},
        CourseCase{"right", GD::Right, {GD::Right, GD::UpRight, GD::DownRight, GD::Down, GD::Up},
                   {GD::UpRight, GD::DownRight}},
        CourseCase{"up", GD::Up, {GD::Up, GD::UpLeft, GD::UpRight, GD::Left, GD::Right}, {GD::UpRight, GD::UpLeft}},
        CourseCase{"down", GD::Down, {GD::Down, GD::DownLeft, GD::DownRight, GD::Left, GD::Right},
                   {GD::DownLeft, GD::DownRight}},
        CourseCase{"upLeft", GD::UpLeft, {GD::UpLeft, GD::Up, GD::Left, GD::DownLeft, GD::UpRight}, {GD::Up, GD::Left}},
        CourseCase{"upRight", GD::UpRight, {GD::UpRight, GD::Up, GD::Right, GD::DownRight, GD::UpLeft},
                   {GD::Up, GD::Right}},
        CourseCase{"downLeft", GD::DownLeft, {GD::DownLeft, GD::Down, GD::Left, GD::UpLeft, GD::DownRight},
                   {GD::Down, GD::Left}},
        CourseCase{"downRight", GD::DownRight, {GD::DownRight, GD::Down, GD::Right, GD::UpRight, GD::DownLeft},
                   {GD::Down, GD::Right}}),
    [](const auto& info) { return info.param.name; });

// A first cell outside the grid ends the bolt before it starts: the origin goes out, nothing else
// is written.
TEST(LightningCourse, FirstCellOutsideTheGridEndsTheBolt) {
    for (const GD d : {GD::Left, GD::Down, GD::DownLeft, GD::UpLeft}) {
        TestGrid g(3, 3);
        PutOrigin(g, 0, 0, 50, 3, static_cast<std::int32_t>(d));
        RunRule(g, 0, 0, Source(1));
        EXPECT_EQ(g.At(0, 0).elementType, ET::air);
        EXPECT_EQ(g.Count(ET::air), 9);
    }
}

// ---- the bolt in open air

// In an empty grid the bolt is one connected figure of at most its length plus its first cell,
// with its branch origins where their steps land; once the step has visited the branches they are
// bolts too, each of at most MaxLengthBranch - 1 steps, and the whole stays one figure.
TEST(LightningOpenAir, BoltAndBranchesAreOneConnectedFigureWithinTheirLengths) {
    struct Pinned {
        int seed, thunder, origins;
    };
    // Seed 1's walk runs into its own first branch origin after a few steps.
    const Pinned pinned[] = {{1, 12, 1}, {2, 96, 3}, {3, 90, 3}, {4, 72, 3}};
    for (const Pinned& p : pinned) {
        TestGrid g(120, 120);
        BaseElement& o = PutOrigin(g, 60, 60, 100, 3);
        o.para2 = 10;
        o.para3 = 30;
        o.para4 = 60;
        RunRule(g, 60, 60, Source(p.seed));
        EXPECT_EQ(g.At(60, 60).elementType, ET::air);
        EXPECT_TRUE(BoltIsConnected(g, 60, 60)) << p.seed;
        const int cells = g.Count(ET::thunder) + g.Count(ET::thunderPoint);
        EXPECT_LE(cells, 100 + 1) << p.seed;
        EXPECT_EQ(g.Count(ET::thunder), p.thunder) << p.seed;
        EXPECT_EQ(g.Count(ET::thunderPoint), p.origins) << p.seed;

        std::int32_t branchSteps = 0;
        std::vector<std::pair<int, int>> fired;
        for (const BaseElement& c : g.Tiles()) {
            if (c.elementType != ET::thunderPoint) continue;
            EXPECT_LT(c.para0, ThunderPointConfig::MaxLengthBranch);
            EXPECT_EQ(c.para1, 0);
            branchSteps += c.para0 + 1;
            fired.emplace_back(c.x, c.y);
        }
        // The step visits every branch origin in this frame or the next.
        g.Step(p.seed);
        g.Step(p.seed + 1);
        EXPECT_EQ(g.Count(ET::thunderPoint), 0) << p.seed;
        EXPECT_TRUE(BoltIsConnected(g, 60, 60, fired)) << p.seed;
        EXPECT_LE(g.Count(ET::thunder), cells + branchSteps) << p.seed;
        EXPECT_GT(g.Count(ET::thunder), cells) << p.seed;
    }
}

// A branch origin on its own draws at most its length plus its first cell and plants nothing.
TEST(LightningOpenAir, BranchOriginDrawsAtMostItsLengthAndNoBranches) {
    for (int seed = 1; seed <= 30; ++seed) {
        TestGrid g(400, 400);
        BaseElement& o = PutOrigin(g, 200, 200, ThunderPointConfig::MaxLengthBranch - 1, 0,
                                   static_cast<std::int32_t>(seed % 8));
        o.para2 = 0;  // would fork at once if the origin had branches
        RunRule(g, 200, 200, Source(seed));
        EXPECT_EQ(g.Count(ET::thunderPoint), 0) << seed;
        EXPECT_LE(g.Count(ET::thunder), ThunderPointConfig::MaxLengthBranch) << seed;
        EXPECT_TRUE(BoltIsConnected(g, 200, 200)) << seed;
    }
}

// A bolt far longer than a tiny grid stays inside it, and a damaged length stays bounded.
TEST(LightningOpenAir, LongBoltsStayInsideAndBounded) {
    TestGrid small(3, 3);
    PutOrigin(small, 1, 1, 100000, 3);
    RunRule(small, 1, 1, Source(5));
    EXPECT_LE(small.Count(ET::thunder) + small.Count(ET::thunderPoint), 8);
    EXPECT_GE(small.Count(ET::thunder), 1);

    // A damaged length runs as far as the longest bolt an origin draws, MaxLenght - 1 steps: in a
    // grid wide enough for more, the bolt is the same as that one.
    TestGrid big(1400, 160);
    std::vector<ET> longest;
    for (const std::int32_t length : {ThunderPointConfig::MaxLenght - 1, INT_MAX}) {
        big.Fill(0, 0, 1399, 159, ET::air);
        PutOrigin(big, 1, 80, length, 0, static_cast<std::int32_t>(GD::Right));
        RunRule(big, 1, 80, Source(5));
        EXPECT_LE(big.Count(ET::thunder), ThunderPointConfig::MaxLenght);
        EXPECT_TRUE(BoltIsConnected(big, 1, 80));
        std::vector<ET> types;
        for (const BaseElement& c : big.Tiles()) types.push_back(c.elementType);
        if (longest.empty()) {
            longest = types;
            // It ended by its length, not at an edge.
            for (int y = 0; y < 160; ++y) ASSERT_NE(big.At(1399, y).elementType, ET::thunder);
            for (int x = 0; x < 1400; ++x) ASSERT_NE(big.At(x, 0).elementType, ET::thunder);
            for (int x = 0; x < 1400; ++x) ASSERT_NE(big.At(x, 159).elementType, ET::thunder);
        } else {
            EXPECT_TRUE(types == longest);
        }
    }
}

// ---- sprite slots

struct SlotCase {
    std::string name;
    friend void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }
    ET type;
    std::int32_t para1;
    int cleared;  // the slot whose flag the bolt clears, -1 for none
};

class LightningSprites : public ::testing::TestWithParam<SlotCase> {};

// A branch's first cell is taken whatever it holds: a bomb, meteor or nuclear bomb there gives its
// sprite slot back; a cell without a slot (or another element's para1) clears nothing.
TEST_P(LightningSprites, BoltOverASpriteCellClearsItsSlot) {
    const SlotCase& c = GetParam();
    TestGrid g(4, 3);
    PutOrigin(g, 1, 1, 0, 0, static_cast<std::int32_t>(GD::Right));
    g.Put(2, 1, c.type).para1 = c.para1;
    g.Flags().fill(true);
    RunRule(g, 1, 1, Source(2));
    EXPECT_EQ(g.At(2, 1).elementType, ET::thunder);
    for (int slot = 0; slot < 30; ++slot) EXPECT_EQ(g.Flags()[static_cast<std::size_t>(slot)], slot != c.cleared) << slot;
}

INSTANTIATE_TEST_SUITE_P(Cells, LightningSprites,
                         ::testing::Values(SlotCase{"bomb", ET::bomb, 5, 5}, SlotCase{"meteor", ET::meteor, 0, 0},
                                           SlotCase{"nuclearBomb", ET::nuclearBomb, 29, 29},
                                           SlotCase{"bombWithoutSlot", ET::bomb, -1, -1},
                                           SlotCase{"bombSlotTooHigh", ET::bomb, 30, -1},
                                           SlotCase{"meteorDamagedSlot", ET::meteor, INT_MIN, -1},
                                           SlotCase{"sandIsNoSpriteCell", ET::sand, 5, -1},
                                           SlotCase{"brick", ET::brick, 7, -1}),
                         [](const auto& info) { return info.param.name; });

// ---- the thunder pump

// A pump whose countdown has not run out does nothing else and draws nothing.
TEST(LightningPump, CountsDownBetweenEmissions) {
    TestGrid g(3, 3);
    g.Put(1, 1, ET::pumpThunder).para0 = 5;
    RunRule(g, 1, 1, Source(1));
    EXPECT_EQ(g.At(1, 1).para0, 4);
    EXPECT_EQ(g.Count(ET::thunderPoint), 0);
}

// Each emission reloads the countdown from the pump's set (the first draw) and then draws once per
// surrounding cell in scan order (a draw below 3 of 100 takes it); only inside gas cells are taken,
// and they become invisible origins seeded from the frame's number. Over these seeds the exact
// number of origins per neighbour follows the draws.
TEST(LightningPump, PlantsOriginsOnThreePercentOfDrawsIntoGasOnly) {
    // Around (1, 1) in scan order: (1,0) (0,0) (0,1) (0,2) (1,2) (2,2) (2,1) (2,0).
    const ET around[8] = {ET::air, ET::water, ET::methane, ET::sand, ET::fire, ET::brick, ET::neon, ET::air};
    int planted[8] = {};
    int expected[8] = {};
    constexpr int kEmissions = 3000;
    for (int seed = 1; seed <= kEmissions; ++seed) {
        TestGrid g(3, 3);
        g.job.rdNumber = 4242;
        for (int k = 0; k < 8; ++k) g.Put(1 + kIndexAroundTiles[k].x, 1 + kIndexAroundTiles[k].y, around[k]);
        g.Put(1, 1, ET::pumpThunder).para0 = 1;
        XorShift32 draws = Source(seed);
        const std::int32_t reload = draws.NextInt(PumpThunderConfig::MinDelaySpawn, PumpThunderConfig::MaxDelaySpawn);
        bool take[8];
        for (int k = 0; k < 8; ++k) take[k] = draws.NextInt(0, 100) < 3;

        RunRule(g, 1, 1, Source(seed));
        EXPECT_EQ(g.At(1, 1).elementType, ET::pumpThunder);
        EXPECT_EQ(g.At(1, 1).para0, reload) << seed;
        for (int k = 0; k < 8; ++k) {
            const BaseElement& n = g.At(1 + kIndexAroundTiles[k].x, 1 + kIndexAroundTiles[k].y);
            const bool gas = around[k] != ET::water && around[k] != ET::sand && around[k] != ET::brick;
            expected[k] += take[k] && gas;
            if (n.elementType != ET::thunderPoint) {
                EXPECT_EQ(n.elementType, around[k]) << seed << " " << k;
                continue;
            }
            ++planted[k];
            EXPECT_TRUE(take[k]) << seed << " " << k;
            EXPECT_EQ(n.rdSeed, 4242);
            EXPECT_TRUE(HasColor(n, kAirPalette, 0));
            EXPECT_EQ(n.para7, -1);
            EXPECT_GE(n.para0, ThunderPointConfig::MinLenght);
        }
    }
    for (int k = 0; k < 8; ++k) EXPECT_EQ(planted[k], expected[k]) << Name(around[k]) << " " << k;
    const int pinned[8] = {95, 0, 90, 0, 106, 0, 95, 99};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(planted[k], pinned[k]) << k;
}

// A pump boxed in by brick, in the middle or in a corner, never plants an origin, through many
// emissions of the game's step.
TEST(LightningPump, BoxedInPumpNeverPlantsAnOrigin) {
    for (const bool corner : {false, true}) {
        TestGrid g(5, 5);
        const int px = corner ? 0 : 2;
        g.Fill(corner ? 0 : 1, corner ? 0 : 1, px + 1, px + 1, ET::brick);
        g.Put(px, px, ET::pumpThunder);
        int emissions = 0;
        std::int32_t last = g.At(px, px).para0;
        for (int frame = 1; frame <= 4000; ++frame) {
            g.Step(frame * 7);
            const std::int32_t now = g.At(px, px).para0;
            emissions += now > last;
            last = now;
            ASSERT_EQ(g.Count(ET::thunderPoint), 0) << frame;
            ASSERT_EQ(g.Count(ET::thunder), 0) << frame;
        }
        EXPECT_EQ(g.At(px, px).elementType, ET::pumpThunder);
        EXPECT_GE(emissions, 6) << corner;
    }
}

// In open air the pump's origins fire their bolts through the step, in the frame they are planted
// or the next; under these frame numbers the first bolt comes with the pump's third emission.
TEST(LightningPump, OpenAirPumpFiresBolts) {
    TestGrid g(40, 40);
    g.Put(20, 20, ET::pumpThunder);
    int firstBoltFrame = -1, emissions = 0;
    std::int32_t last = g.At(20, 20).para0;
    std::vector<int> origins;
    for (int frame = 1; frame <= 2000 && firstBoltFrame < 0; ++frame) {
        g.Step(frame * 31);
        emissions += g.At(20, 20).para0 > last;
        last = g.At(20, 20).para0;
        std::vector<int> now;
        for (const BaseElement& c : g.Tiles())
            if (c.elementType == ET::thunderPoint) now.push_back(g.Index(c.x, c.y));
        for (int i : now) EXPECT_EQ(std::count(origins.begin(), origins.end(), i), 0) << "origin kept " << i;
        origins = now;
        if (g.Count(ET::thunder) > 0) firstBoltFrame = frame;
    }
    EXPECT_EQ(firstBoltFrame, 540);
    EXPECT_EQ(emissions, 3);
}

// ---- neon

// A bolt from an origin in a brick wall ends just before the left end of a neon tube sealed in
// brick (diagonally touching it). The light runs along the tube cell by cell, a fresh wave each
// time the first cell relights from the thunder, every cell taking each wave once (signal 1, 2,
// ...): no cell relights from the neighbour it lit. Once the thunder is gone the tube stays dark.
TEST(LightningNeon, BoltLightsANeonTubeInOrderThatNeverRelightsFromItsSource) {
    constexpr int kFirst = 2, kLast = 9;
    TestGrid g(12, 5);
    g.Fill(0, 0, 11, 4, ET::brick);
    g.Put(0, 3, ET::thunderPoint);
    g.Put(1, 3, ET::air);
    for (int x = kFirst; x <= kLast; ++x) g.Put(x, 2, ET::neon);
    // Visiting the row from right to left, the light moves on by one cell per frame.
    std::reverse(g.Shuffle().begin(), g.Shuffle().end());

    std::vector<int> firstLit(kLast + 1, -1);
    std::vector<std::vector<std::int32_t>> signals(kLast + 1);
    std::vector<bool> wasLit(kLast + 1, false);
    int thunderGoneAt = -1;
    for (int frame = 1; frame <= 150; ++frame) {
        g.Step(frame * 101);
        if (frame == 1) {
            ASSERT_EQ(g.At(0, 3).elementType, ET::air);
            ASSERT_EQ(g.At(1, 3).elementType, ET::thunder);
            ASSERT_EQ(g.Count(ET::thunder), 1);
        }
        if (thunderGoneAt < 0 && g.Count(ET::thunder) == 0) thunderGoneAt = frame;
        for (int x = kFirst; x <= kLast; ++x) {
            const BaseElement& c = g.At(x, 2);
            ASSERT_EQ(c.elementType, ET::neon) << x;
            const bool lit = c.para4 == 1;
            if (lit && !wasLit[static_cast<std::size_t>(x)]) {
                if (firstLit[static_cast<std::size_t>(x)] < 0) firstLit[static_cast<std::size_t>(x)] = frame;
                signals[static_cast<std::size_t>(x)].push_back(c.para5);
            }
            wasLit[static_cast<std::size_t>(x)] = lit;
            if (thunderGoneAt > 0 && frame > thunderGoneAt + 6) {
                EXPECT_FALSE(lit) << x << " frame " << frame;
            }
        }
    }
    ASSERT_GT(thunderGoneAt, 0);
    const std::vector<int> firstLitPinned = {-1, -1, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(firstLit, firstLitPinned);
    for (int x = kFirst + 1; x <= kLast; ++x)
        EXPECT_GE(firstLit[static_cast<std::size_t>(x)], firstLit[static_cast<std::size_t>(x - 1)]) << x;
    const std::vector<std::int32_t> waves = {1, 2, 3};
    for (int x = kFirst; x <= kLast; ++x) EXPECT_EQ(signals[static_cast<std::size_t>(x)], waves) << x;
}

}  // namespace
