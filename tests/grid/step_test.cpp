/*
 * Builds small cell grids and checks how a simulation step treats them: which cells are visited
 * and in what order, what each movement, heat and colour primitive does, and what must stay
 * untouched. A test fills a TestGrid, then either runs the whole job through Execute with a rule
 * table, or opens one Visit through VisitAt and calls a primitive on it. Results are read back as
 * whole records through Fields. Chance is pinned by searching for a seed with the wanted draws.
 * Recording rules report through the shared pointer gVisits, which must be set before the step and
 * cleared after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "grid/sim/apply_color_job.h"
#include "grid/sim/base_element.h"
#include "tests/grid/mirrored_cells.h"
#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"
#include "grid/sim/tranformation_tile_job.h"
#include "grid/sim/xorshift.h"
#include "tests/grid/job_palettes.h"

namespace {

using ET = ElementType;
using GD = GravityDirection;

// Every field of a record, so that records compare (and print) field by field.
auto Fields(const BaseElement& c) {
    // The tuple holds copies, so a result taken before a step stays a valid snapshot after it. A
    // field added to the record must be added here too, or the whole-record comparisons below will
    // not notice it changing.
    return std::tuple(c.x, c.y, static_cast<int>(c.elementType), static_cast<int>(c.substanceState), c.color.r,
                      c.color.g, c.color.b, c.color.a, c.density, c.temperature, c.thermalConductivity, c.rdSeed,
                      std::array{c.para0, c.para1, c.para2, c.para3, c.para4, c.para5, c.para6, c.para7, c.para8},
                      c.paraConductivity, c.isCanCorrode, c.isFire);
}

// Red carries the element number, while green 7 and blue 9 occur in none of the fixture's palette
// colours, so a cell recoloured from a palette can be told from a freshly placed one.
RGBA32 ColorOf(ET type) { return RGBA32{static_cast<std::uint8_t>(type), 7, 9, 255}; }

// A grid with its own arrays, wired into a job exactly as the grid manager wires its own. The
// sprite-slot arrays carry one sentinel entry on each side, so a write outside the 30 slots shows.
class TestGrid {
public:
    // mirror_ must stay declared before shuffle_: members are initialised in declaration order,
    // and shuffle_ takes its length from the cells mirror_ holds.
    TestGrid(int width, int height)
        : width_(width), height_(height),
          mirror_(width, height), shuffle_(static_cast<std::size_t>(mirror_.Cells().Size())) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) Put(x, y, ET::air);
        // The identity order reaches each slot once per step, so only tests that care about the
        // order need to overwrite it through Shuffle().
        std::iota(shuffle_.begin(), shuffle_.end(), 0);
        job.Attach(mirror_.Cells());
        mirror_.Sync();
        // This fixture uses downward gravity, so Down is y - 1, row 0 is the floor and a gas rises
        // to y + 1. The coordinates expected in the primitive tests rest on this.
        job.nearbyIndexs = kNearbyIndexsGravityDown.data();
        job.indexAroundTiles = kIndexAroundTiles.data();
        job.width = width;
        job.height = height;
        job.rdNumber = 1;
        // Slot 0 lies at array entry 1 and slot 29 at entry 30, which leaves entries 0 and 31 as
        // the sentinels. A test that reads Flags() or PosX() must therefore add 1 to the slot
        // number.
        job.indexObjectScreenLayeer = flags_.data() + 1;
        job.posXobjects = posX_.data() + 1;
        job.posYobjects = posY_.data() + 1;
        job.shuffleIndexs = shuffle_.data();
        // The job's palettes share the same four colours, so a test can predict a random colour
        // with one NextInt(0, 4), whichever palette the rule used.
        for (Palette* p : JobPalettes(job))
            *p = Palette{palette.data(), static_cast<int>(palette.size())};
    }
    // The job holds raw pointers into this object's own arrays; a copied grid would carry a job
    // that still works on the arrays of the first one.
    TestGrid(const TestGrid&) = delete;
    TestGrid& operator=(const TestGrid&) = delete;

    int Index(int x, int y) const { return x + y * width_; }
    BaseElement& At(int x, int y) { return mirror_.Cell(Index(x, y)); }
    // A fresh record of `type` at (x, y), as the grid manager creates cells.
    BaseElement& Put(int x, int y, ET type) {
        BaseElement& c = At(x, y);
        // Clearing the record first drops timers and temperatures left by an earlier occupant, so
        // a cell can be placed over. Values a test needs must be set after this call.
        c = BaseElement{};
        c.SetBaseInfo(x, y, type, ColorOf(type));
        return c;
    }
    // Puts `type` in the cell at entry k of the eight surrounding cells of (x, y).
    BaseElement& PutAround(int x, int y, int k, ET type) {
        // There is no range check here, so (x, y) must have a neighbour at entry k. The callers
        // use the centre of a 3 by 3 grid, where all eight exist.
        return Put(x + kIndexAroundTiles[k].x, y + kIndexAroundTiles[k].y, type);
    }
    Visit VisitAt(int x, int y, XorShift32 R = XorShift32::FromSeed(1)) {
        // This has to run before the Visit is constructed, and edits made through Put or At belong
        // ahead of it. The default source, seed 1, serves primitives whose result does not hang on
        // a draw.
        mirror_.BeforeVisit();
        return Visit(job, Index(x, y), R);
    }
    // One step with the given rules (the game's by default).
    void Execute(const ElementRuleTable& rules = ElementRules()) {
        mirror_.BeforeStep();
        job.Execute(rules);
    }
    std::vector<BaseElement>& Tiles() { return mirror_.Tiles(); }
    GridCells& Cells() { return mirror_.Cells(); }
    void SyncPlanes() { mirror_.Sync(); }
    std::vector<int>& Shuffle() { return shuffle_; }
    std::array<bool, 32>& Flags() { return flags_; }
    std::array<int, 32>& PosX() { return posX_; }

    TranformationTileJob job;
    std::array<RGBA32, 4> palette{RGBA32{1, 1, 1, 255}, RGBA32{2, 2, 2, 255}, RGBA32{3, 3, 3, 255},
                                  RGBA32{4, 4, 4, 255}};

private:
    int width_, height_;
    MirroredCells mirror_;
    std::vector<int> shuffle_;
    std::array<bool, 32> flags_{};
    std::array<int, 32> posX_{}, posY_{};
};

// The split at 50 must match the coin the primitives toss, because a test picks its source by this
// function and expects the primitive to see the same side. In the slide, drift and row scan tests
// heads means left first.
bool Heads(XorShift32& r) { return r.NextInt(0, 100) < 50; }

// The random source of the first seed whose draws satisfy `want` (given a copy to draw from).
template <class Want>
XorShift32 SourceWhere(Want want) {
    // The probe takes the draws and r is returned undrawn, so the code under test begins with the
    // very numbers that `want` accepted. The loop has no limit: a condition that no seed meets
    // would hang the test instead of failing it.
    for (std::uint32_t seed = 1;; ++seed) {
        XorShift32 r = XorShift32::FromSeed(seed);
        XorShift32 probe = r;
        if (want(probe)) return r;
    }
}
XorShift32 CoinsAre(bool first) {
    return SourceWhere([=](XorShift32& r) { return Heads(r) == first; });
}
XorShift32 CoinsAre(bool first, bool second) {
    // The && keeps the order fixed: these are the first and second draws a primitive will take, so
    // the two arguments must follow the order in which it tosses its coins.
    return SourceWhere([=](XorShift32& r) { return Heads(r) == first && Heads(r) == second; });
}

// ---------------------------------------------------------------------------------------------
// The frame

struct VisitRecord {
    int index;
    std::uint32_t state;  // R's state at the start of the visit
    int type;
};
// A rule receives only the Visit, so a rule without captures reaches the test's list through this
// pointer. It points at a vector local to the running test; setting it back to nullptr keeps it
// from dangling, and a recording rule must not run while it is null.
std::vector<VisitRecord>* gVisits = nullptr;

void RecordVisit(Visit& visit) {
    // Peek takes no draw, so recording leaves the source as it was and the stored state is the one
    // the visit began with.
    gVisits->push_back({visit.index, visit.R.Peek(), static_cast<int>(visit.cell.elementType)});
}

ElementRuleTable AllRules(ElementRule rule) {
    ElementRuleTable table{};
    // Air gets the rule as well, so a test using this table shows that the step itself skips air,
    // not merely that air lacks a rule.
    table.fill(rule);
    return table;
}

struct OrderCase {
    // The name becomes part of the test's name, so it must be unique within its suite and use only
    // letters, digits and underscores.
    std::string name;
    int rdNumber;
};
// GoogleTest finds this by argument-dependent lookup and prints a case by its name; without it a
// failure would show the raw bytes of the struct. It must stay in the namespace of the struct.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class StepOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(StepOrder, VisitsTheRotatedPermutationWithAFreshSourcePerVisitAndSkipsAirAndUnknownTypes) {
    const int rd = GetParam().rdNumber;
    TestGrid grid(3, 2);
    for (int i = 0; i < 6; ++i) grid.Put(i % 3, i / 3, ET::sand);
    grid.Put(2, 0, ET::air);                                     // index 2
    // A record naming no element cannot be stored; these are damaged bytes of the type plane.
    grid.SyncPlanes();
    grid.Cells().Hot()[5].type = 71;   // index 5: not an element
    grid.Cells().Hot()[3].type = 255;  // index 3: not an element
    grid.SyncPlanes();
    // Taken after the second sync, these describe the damaged cells as the step will find them.
    // The step must neither visit nor repair them.
    const auto damaged5 = Fields(grid.At(2, 1)), damaged3 = Fields(grid.At(0, 1));
    // With rd 1 this order gives cells 5, 1, 0, 3, 2, 4. Cells 5 and 3 name no element and cell 2
    // is air, so the visits left are 1, 0 and 4, at positions 1, 2 and 5 and with seeds 2, 3 and
    // 6.
    grid.Shuffle() = {4, 0, 5, 2, 1, 3};
    grid.job.rdNumber = rd;

    std::vector<VisitRecord> visits;
    gVisits = &visits;
    grid.Execute(AllRules(RecordVisit));
    gVisits = nullptr;

    std::vector<VisitRecord> expected;
    for (int i = 0; i < 6; ++i) {
        // The sum is widened because INT_MAX + 4 does not fit an int. The remainder is folded
        // twice because % keeps the sign: rd -2 with entry 0 gives -2 % 6 = -2, and adding 6 gives
        // cell 4.
        const std::int64_t sum = static_cast<std::int64_t>(rd) + grid.Shuffle()[i];
        const int index = static_cast<int>(((sum % 6) + 6) % 6);
        if (index == 2 || index == 3 || index == 5) continue;
        // The seed follows the position i, not the cell index, so a skipped cell still uses up its
        // seed. Unsigned addition wraps: with rd -2 the positions 0, 1 and 2 give 4294967294,
        // 4294967295 and 0.
        const std::uint32_t seed = static_cast<std::uint32_t>(rd) + static_cast<std::uint32_t>(i);
        expected.push_back({index, XorShift32::FromSeed(seed).Peek(), static_cast<int>(ET::sand)});
    }
    // A fatal check, because the loop below indexes both lists by the expected length.
    ASSERT_EQ(visits.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(visits[k].index, expected[k].index) << "visit " << k;
        EXPECT_EQ(visits[k].state, expected[k].state) << "visit " << k;
        EXPECT_EQ(visits[k].type, expected[k].type) << "visit " << k;
    }
    EXPECT_EQ(Fields(grid.At(2, 1)), damaged5);
    EXPECT_EQ(Fields(grid.At(0, 1)), damaged3);
}

INSTANTIATE_TEST_SUITE_P(Frames, StepOrder,
                         ::testing::Values(OrderCase{"rd1", 1}, OrderCase{"rd4", 4}, OrderCase{"rd99999", 99999},
                                           OrderCase{"seedWrapsPastUint32Max", -2},
                                           OrderCase{"intMax", INT_MAX}),
                         [](const auto& info) { return info.param.name; });

TEST(StepFrame, AnEntryOutsideThePermutationRangeStillNamesACellOfTheGrid) {
    TestGrid grid(2, 2);
    for (int i = 0; i < 4; ++i) grid.Put(i % 2, i / 2, ET::sand);
    // Repeated cells are not filtered out. The sums -4, 16 and 4 all name cell 0, which is visited
    // three times, while cells 2 and 3 get no visit.
    grid.Shuffle() = {-7, 13, 1, 2};
    grid.job.rdNumber = 3;
    std::vector<VisitRecord> visits;
    gVisits = &visits;
    grid.Execute(AllRules(RecordVisit));
    gVisits = nullptr;
    ASSERT_EQ(visits.size(), 4u);
    EXPECT_EQ(visits[0].index, 0);  // (3 - 7) mod 4
    EXPECT_EQ(visits[1].index, 0);  // (3 + 13) mod 4
    EXPECT_EQ(visits[2].index, 0);
    EXPECT_EQ(visits[3].index, 1);
}

TEST(StepFrame, AGridWithoutCellsDoesNothing) {
    std::vector<VisitRecord> visits;
    gVisits = &visits;
    // The pair -2 and -3 matters because its product is 6, a plausible cell count: width and
    // height have to be checked, not just their product. No array is attached, so the step must
    // return before it reads a cell.
    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}, std::pair{-2, -3}}) {
        TranformationTileJob job;  // no arrays at all
        job.width = w;
        job.height = h;
        job.rdNumber = 17;
        job.Execute(AllRules(RecordVisit));
        job.Execute();
    }
    gVisits = nullptr;
    EXPECT_TRUE(visits.empty());
}

TEST(StepFrame, DispatchTableHasARuleForEveryElementButAirDiamondAndBrick) {
    const ElementRuleTable& rules = ElementRules();
    for (int t = 0; t < EnumCount<ET>; ++t) {
        const ET type = static_cast<ET>(t);
        const bool none = type == ET::air || type == ET::diamond || type == ET::brick;
        // The comparison works both ways, so an element that gains a rule fails as well as one
        // that loses it. A new element needs either a rule in the table or a place in `none`.
        EXPECT_EQ(rules[static_cast<std::size_t>(t)] == nullptr, none) << EnumName(type);
    }
}

// A rule that exercises the primitives by state of matter, for frames that must move things.
void ActiveRule(Visit& v) {
    // Each branch ends once the cell has moved or turned into something else, so one visit makes
    // at most one move. A cell moved to a later slot can still be visited again in the same frame.
    switch (v.cell.substanceState) {
        case SubstanceState::Gas:
            if (v.GasRise(GasRiseTest::IntoGas)) return;
            v.Drift();
            return;
        case SubstanceState::Liquid:
            // Heat is taken before Boiling reads the temperature, so a liquid beside fire can pass
            // 1000 degrees and tick its boil timer within one visit.
            v.HeatExchange();
            if (v.Boiling(ET::vapor, PaletteColor{&v.job.Color32Vapor}, 10, 75)) return;
            // para0 limits how often a fall is tried. Reload gives 0 to 2: a value of 0 or 1 fires
            // on the next visit, and 2 needs two. When the timer has not fired, or the fall fails,
            // control goes on to the sideways moves.
            if (v.Tick(v.cell.para0)) {
                v.Reload(v.cell.para0, 0, 3);
                if (v.Fall()) return;
            }
            if (v.DiagonalSlideWithSideStep()) return;
            v.RowScan(RowScanOptions{true, true, nullptr});
            return;
        case SubstanceState::Powder:
            // Burning is tested before falling, and the return keeps the new ash from also moving
            // in this visit. The lambda holds v by reference because the colour must be drawn from
            // the running visit's own source.
            if (v.Ignition([&v](const Slot&) { v.Become(ET::ash, v.RandomColor(v.job.Color32Ash)); })) return;
            if (v.Fall()) return;
            v.DiagonalSlide();
            return;
        default:
            return;
    }
}

// The game's table with every rule replaced by ActiveRule (null entries stay null).
ElementRuleTable ActiveRules() {
    ElementRuleTable table = ElementRules();
    for (ElementRule& r : table)
        if (r != nullptr) r = ActiveRule;
    return table;
}

// A grid filled by a seeded generator with a mixture of every element (half the cells air).
void FillMixed(TestGrid& grid, int width, int height, std::uint32_t seed) {
    // Air costs one draw and any other cell two, and the shuffle draws from the same source. Equal
    // grids therefore need equal width, height and seed, and the width and height must be those of
    // the grid itself.
    XorShift32 r = XorShift32::FromSeed(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool air = r.NextInt(0, 2) == 0;
            grid.Put(x, y, air ? ET::air : static_cast<ET>(r.NextInt(1, EnumCount<ET>)));
        }
    std::vector<int>& shuffle = grid.Shuffle();
    // A Fisher-Yates shuffle. NextInt leaves out its upper bound, hence i + 1, so that an entry
    // may also stay in place.
    for (int i = static_cast<int>(shuffle.size()) - 1; i > 0; --i) std::swap(shuffle[i], shuffle[r.NextInt(0, i + 1)]);
}

TEST(StepFrame, SameGridPermutationAndRandomNumberGiveIdenticalCells) {
    constexpr int w = 24, h = 16;
    TestGrid a(w, h), b(w, h), c(w, h);
    FillMixed(a, w, h, 99);
    FillMixed(b, w, h, 99);
    FillMixed(c, w, h, 99);
    const ElementRuleTable rules = ActiveRules();
    for (int frame = 0; frame < 6; ++frame) {
        a.job.rdNumber = b.job.rdNumber = 1000 + frame;
        // c starts from the same cells but gets other frame numbers. It is the control: a step
        // that ignored rdNumber or moved nothing would make a and b agree for no good reason.
        c.job.rdNumber = 2000 + frame;
        a.Execute(rules);
        b.Execute(rules);
        c.Execute(rules);
    }
    int differentFromC = 0;
    for (std::size_t i = 0; i < a.Tiles().size(); ++i) {
        ASSERT_EQ(Fields(a.Tiles()[i]), Fields(b.Tiles()[i])) << "cell " << i;
        differentFromC += Fields(a.Tiles()[i]) != Fields(c.Tiles()[i]);
    }
    EXPECT_GT(differentFromC, 20) << "other frame numbers must give other results, or the frames moved nothing";
}

// The elements of the families whose rules are built, by family, and the two walls.
constexpr ET kBuiltElements[] = {
    ET::sand, ET::ash, ET::snow, ET::soil, ET::gunpowder, ET::fireworkPowder,
    ET::water, ET::acid, ET::petrol, ET::NaOH,
    ET::lava, ET::ice, ET::liquidNitrogen, ET::freezeSolid, ET::glass, ET::meltingGlass,
    ET::vapor, ET::acidGas, ET::methane, ET::neon, ET::Nitrogen,
    ET::fire, ET::flame, ET::wood, ET::treeWood, ET::coal, ET::candleWick, ET::spark, ET::fireWork, ET::tnt,
    ET::Sodium,
    ET::diamond, ET::brick,
};

// The colour buffer the grid manager would upload from these cells.
std::vector<RGBA32> Pixels(std::vector<BaseElement>& cells) {
    const int n = static_cast<int>(cells.size());
    std::vector<ColdCell> cold(cells.size());
    std::vector<RGBA32> pixels(cells.size());
    // The colour is what the job copies, so the rest of the cold cell can stay at its defaults.
    // Output keeps the cell order, which lets two grids be compared as plain bytes.
    for (std::size_t i = 0; i < cells.size(); ++i) cold[i].color = cells[i].color;
    ApplyColor32TileJob{pixels.data(), cold.data(), n}.Execute(0, n);
    return pixels;
}

// A seeded scene of every built element (two cells in five air), stepped by the game's own rules:
// the same scene and frame numbers give the same cells and colours, byte for byte.
TEST(StepFrame, TheGamesRulesStepASeededMixedSceneIdenticallyTwice) {
    constexpr int w = 40, h = 30, frames = 60;
    const auto fill = [&](TestGrid& grid) {
        XorShift32 r = XorShift32::FromSeed(2024);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool air = r.NextInt(0, 5) < 2;
                const int element = air ? 0 : r.NextInt(0, static_cast<int>(std::size(kBuiltElements)));
                grid.Put(x, y, air ? ET::air : kBuiltElements[element]);
            }
        std::vector<int>& shuffle = grid.Shuffle();
        for (int i = static_cast<int>(shuffle.size()) - 1; i > 0; --i)
            std::swap(shuffle[i], shuffle[r.NextInt(0, i + 1)]);
    };
    TestGrid a(w, h), b(w, h), c(w, h);
    fill(a);
    fill(b);
    fill(c);
    // The step rewrites the tiles in place, so the starting scene has to be copied to count what
    // changed.
    const std::vector<BaseElement> start = a.Tiles();
    for (int frame = 0; frame < frames; ++frame) {
        // The remainder plus 1 keeps the number between 1 and 99999: frame 0 gives 1, and frame 13
        // gives 102947 % 99999 + 1 = 2949. c runs 4099 further along the same cycle, so within a
        // frame it never shares a's number.
        a.job.rdNumber = b.job.rdNumber = 1 + (frame * 7919) % 99999;
        c.job.rdNumber = 1 + (frame * 7919 + 4099) % 99999;
        a.Execute();
        b.Execute();
        c.Execute();
    }
    int changed = 0, differentFromC = 0;
    for (std::size_t i = 0; i < a.Tiles().size(); ++i) {
        ASSERT_EQ(Fields(a.Tiles()[i]), Fields(b.Tiles()[i])) << "cell " << i;
        changed += Fields(a.Tiles()[i]) != Fields(start[i]);
        differentFromC += Fields(a.Tiles()[i]) != Fields(c.Tiles()[i]);
    }
    const std::vector<RGBA32> pixelsA = Pixels(a.Tiles()), pixelsB = Pixels(b.Tiles());
    EXPECT_EQ(std::memcmp(pixelsA.data(), pixelsB.data(), pixelsA.size() * sizeof(RGBA32)), 0);
    // The rules really acted (most cells moved, burnt, froze or turned), and the frame numbers matter.
    EXPECT_GT(changed, w * h / 2);
    EXPECT_GT(differentFromC, w * h / 4);
}

TEST(StepFrame, AirIsNeverVisitedAndDiamondAndBrickNeverChange) {
    constexpr int w = 20, h = 20;
    TestGrid grid(w, h);
    FillMixed(grid, w, h, 5);
    // Columns 0, 3, 6 and so on to 18 get brick when even and diamond when odd. That makes seven
    // fixed cells whatever the random fill produced, so the count check below does not depend on
    // the seed.
    for (int x = 0; x < w; x += 3) grid.Put(x, 10, x % 2 ? ET::diamond : ET::brick);
    std::vector<std::pair<int, BaseElement>> fixed;
    for (std::size_t i = 0; i < grid.Tiles().size(); ++i) {
        const ET t = grid.Tiles()[i].elementType;
        if (t == ET::diamond || t == ET::brick) fixed.emplace_back(static_cast<int>(i), grid.Tiles()[i]);
    }
    ASSERT_GT(fixed.size(), 5u);

    ElementRuleTable rules = ElementRules();
    for (ElementRule& r : rules)
        if (r != nullptr) r = [](Visit& v) {
            // The type is recorded before ActiveRule runs, because the rule may move the cell or
            // turn it into another element.
            gVisits->push_back({v.index, 0, static_cast<int>(v.cell.elementType)});
            ActiveRule(v);
        };
    std::vector<VisitRecord> visits;
    gVisits = &visits;
    for (int frame = 1; frame <= 10; ++frame) {
        grid.job.rdNumber = frame * 7919;
        grid.Execute(rules);
    }
    gVisits = nullptr;
    ASSERT_FALSE(visits.empty());
    for (const VisitRecord& v : visits) {
        EXPECT_NE(v.type, static_cast<int>(ET::air));
        EXPECT_NE(v.type, static_cast<int>(ET::diamond));
        EXPECT_NE(v.type, static_cast<int>(ET::brick));
    }
    // The lookup is by the old index and the coordinates are among the fields, so a fixed cell
    // that had been swapped elsewhere would fail as well as one whose contents changed.
    for (const auto& [i, before] : fixed) EXPECT_EQ(Fields(grid.Tiles()[static_cast<std::size_t>(i)]), Fields(before));
}

void FallOnly(Visit& v) {
    // Recorded before Fall, which takes the visit along to the new slot and so changes its index.
    gVisits->push_back({v.index, 0, 0});
    v.Fall();
}

struct RefallCase {
    std::string name;
    std::vector<int> order;  // the permutation (rdNumber 3 on 3 cells rotates by 0)
    int finalY;
    int visits;
};
void PrintTo(const RefallCase& c, std::ostream* os) { *os << c.name; }

class SameFrameRefall : public ::testing::TestWithParam<RefallCase> {};

TEST_P(SameFrameRefall, AGrainMovedToALaterSlotFallsAgainAndOneMovedToAnEarlierSlotWaits) {
    const RefallCase& c = GetParam();
    TestGrid grid(1, 3);
    grid.Put(0, 2, ET::sand);
    grid.Shuffle() = c.order;
    grid.job.rdNumber = 3;
    ElementRuleTable rules{};
    rules[static_cast<std::size_t>(ET::sand)] = FallOnly;
    std::vector<VisitRecord> visits;
    gVisits = &visits;
    grid.Execute(rules);
    gVisits = nullptr;
    EXPECT_EQ(grid.At(0, c.finalY).elementType, ET::sand);
    EXPECT_EQ(grid.At(0, c.finalY).y, c.finalY);
    EXPECT_EQ(static_cast<int>(visits.size()), c.visits);
}

// In topDown the grain falls at slot 2, again at slot 1, and is visited once more on the floor:
// three visits. In topThenMiddle slot 0 is still air when its turn comes and is skipped, so two.
// In the last two cases slot 1 has had its turn before the grain arrives, so the grain waits at y
// 1.
INSTANTIATE_TEST_SUITE_P(Frames, SameFrameRefall,
                         ::testing::Values(RefallCase{"topDown", {2, 1, 0}, 0, 3},
                                           RefallCase{"topThenMiddle", {2, 0, 1}, 0, 2},
                                           RefallCase{"bottomUp", {0, 1, 2}, 1, 1},
                                           RefallCase{"middleFirst", {1, 2, 0}, 1, 1}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// The primitives, each called on a visit over a small fixture

TEST(StepPrimitives, AVisitOfADamagedRecordWorksFromTheSlotTheRecordIsIn) {
    TestGrid grid(3, 3);
    grid.Put(1, 1, ET::sand);
    // The stored coordinates contradict the slot on purpose. Index 4 at width 3 means (1, 1), and
    // the visit must work from that; 1000000 and -5 would lead outside the grid.
    grid.At(1, 1).x = 1000000;
    grid.At(1, 1).y = -5;
    Visit v = grid.VisitAt(1, 1);
    EXPECT_EQ(v.cell.x, 1);
    EXPECT_EQ(v.cell.y, 1);
    EXPECT_TRUE(v.Fall());
    EXPECT_EQ(grid.At(1, 0).elementType, ET::sand);
    EXPECT_EQ(grid.At(1, 0).x, 1);
    EXPECT_EQ(grid.At(1, 0).y, 0);
}

TEST(StepPrimitives, TimerTicksWritesBackAndFiresAtZeroOrLess) {
    TestGrid grid(1, 1);
    grid.Put(0, 0, ET::sand).para0 = 2;
    Visit v = grid.VisitAt(0, 0);
    // The timer is lowered first and tested afterwards, so 2 takes two ticks. A counter at 0 goes
    // on to -1 and fires again: Tick does not reload it, the rule has to.
    EXPECT_FALSE(v.Tick(v.cell.para0));
    EXPECT_EQ(grid.At(0, 0).para0, 1);
    EXPECT_TRUE(v.Tick(v.cell.para0));
    EXPECT_EQ(grid.At(0, 0).para0, 0);
    EXPECT_TRUE(v.Tick(v.cell.para0));
    EXPECT_EQ(grid.At(0, 0).para0, -1);

    XorShift32 expected = v.R;
    v.Reload(v.cell.para0, 10, 20);
    EXPECT_EQ(grid.At(0, 0).para0, expected.NextInt(10, 20));

    v.cell.para1 = INT_MIN;  // a damaged counter wraps instead of overflowing
    EXPECT_FALSE(v.Tick(v.cell.para1));
    EXPECT_EQ(v.cell.para1, INT_MAX);
}

struct FallCase {
    std::string name;
    ET below;
    int belowDensity;  // 0: the element's own
    bool bottomRow;
    bool moves;
};
void PrintTo(const FallCase& c, std::ostream* os) { *os << c.name; }

class FallTest : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallTest, FallsOnlyIntoALighterCellThatIsNotSolid) {
    const FallCase& c = GetParam();
    TestGrid grid(1, 2);
    const int y = c.bottomRow ? 0 : 1;
    BaseElement& sand = grid.Put(0, y, ET::sand);
    // The marks 77 here and 55 below show that a fall carries whole records along, not just type
    // and colour.
    sand.para3 = 77;
    const BaseElement grain = sand;
    BaseElement other{};
    if (!c.bottomRow) {
        BaseElement& b = grid.Put(0, 0, c.below);
        if (c.belowDensity != 0) b.density = c.belowDensity;
        b.para5 = 55;
        other = b;
    }
    Visit v = grid.VisitAt(0, y);
    EXPECT_EQ(v.Fall(), c.moves);
    // A refused fall must leave both the record and the visit's index alone, because a rule goes
    // on to try its next move from the same slot.
    if (!c.moves) {
        EXPECT_EQ(Fields(grid.At(0, y)), Fields(grain));
        EXPECT_EQ(v.index, grid.Index(0, y));
        return;
    }
    // A density swap exchanges whole records and gives each its new slot's coordinates.
    BaseElement movedGrain = grain, movedOther = other;
    movedGrain.SetPosMatrix(0, 0);
    movedOther.SetPosMatrix(0, 1);
    EXPECT_EQ(Fields(grid.At(0, 0)), Fields(movedGrain));
    EXPECT_EQ(Fields(grid.At(0, 1)), Fields(movedOther));
    // The visit follows the grain, so whatever the rule calls next acts on the grain in its new
    // slot and not on the cell it displaced.
    EXPECT_EQ(v.index, 0);
    EXPECT_EQ(v.cell.y, 0);
}

// A diamond with density 5 isolates the solid test: it is lighter than sand and still holds the
// grain. Equal density is refused too, so two grains of sand do not trade places.
INSTANTIATE_TEST_SUITE_P(
    Primitives, FallTest,
    ::testing::Values(FallCase{"intoWater", ET::water, 0, false, true}, FallCase{"intoAir", ET::air, 0, false, true},
                      FallCase{"ontoLighterSolid", ET::diamond, 5, false, false},
                      FallCase{"ontoDiamond", ET::diamond, 0, false, false},
                      FallCase{"ontoDenserPowder", ET::spark, 0, false, false},
                      FallCase{"ontoEqualDensity", ET::sand, 0, false, false},
                      FallCase{"bottomRow", ET::air, 0, true, false}),
    [](const auto& info) { return info.param.name; });

struct SlideCase {
    std::string name;
    bool withSideStep;
    ET downLeft, downRight, left, right;
    XorShift32 R;
    int toX, toY;  // where the grain ends; (1, 1) when it stays
};
void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }

class SlideTest : public ::testing::TestWithParam<SlideCase> {};

TEST_P(SlideTest, CoinOrdersTheTwoDiagonalsAndTheSideStepOrdersTheTwoSides) {
    const SlideCase& c = GetParam();
    TestGrid grid(3, 2);
    grid.Put(1, 0, ET::diamond);
    grid.Put(0, 0, c.downLeft);
    grid.Put(2, 0, c.downRight);
    grid.Put(0, 1, c.left);
    grid.Put(2, 1, c.right);
    // The visited cell is water, so in these cases sand is closed because it is denser, water
    // because it is equally dense, and diamond because it is solid.
    grid.Put(1, 1, ET::water);
    Visit v = grid.VisitAt(1, 1, c.R);
    const bool moved = c.withSideStep ? v.DiagonalSlideWithSideStep() : v.DiagonalSlide();
    EXPECT_EQ(moved, c.toX != 1 || c.toY != 1);
    EXPECT_EQ(grid.At(c.toX, c.toY).elementType, ET::water);
    EXPECT_EQ(v.index, grid.Index(c.toX, c.toY));
}

const ET A = ET::air, D = ET::diamond;
// The side step has its own coin, drawn after the one for the diagonals. Its two main cases use
// opposite pairs, tails then heads and heads then tails, so a side chosen by the first coin would
// show: sideStepHeadsLeft would end at (2, 1) instead of (0, 1).
INSTANTIATE_TEST_SUITE_P(
    Primitives, SlideTest,
    ::testing::Values(SlideCase{"headsTakesDownLeft", false, A, A, A, A, CoinsAre(true), 0, 0},
                      SlideCase{"tailsTakesDownRight", false, A, A, A, A, CoinsAre(false), 2, 0},
                      SlideCase{"headsButOnlyDownRightOpen", false, D, A, A, A, CoinsAre(true), 2, 0},
                      SlideCase{"tailsButOnlyDownLeftOpen", false, A, ET::sand, A, A, CoinsAre(false), 0, 0},
                      SlideCase{"noSideStepWithout", false, D, D, A, A, CoinsAre(true, true), 1, 1},
                      SlideCase{"sideStepHeadsLeft", true, D, D, A, A, CoinsAre(false, true), 0, 1},
                      SlideCase{"sideStepTailsRight", true, D, D, A, A, CoinsAre(true, false), 2, 1},
                      SlideCase{"sideStepOnlyRightOpen", true, D, D, ET::water, A, CoinsAre(true, true), 2, 1},
                      SlideCase{"sideStepNothingOpen", true, D, D, ET::water, ET::sand, CoinsAre(true, true), 1, 1}),
    [](const auto& info) { return info.param.name; });

TEST(StepPrimitives, DiagonalSlideOnTheGridEdgeSkipsTheOutsideSide) {
    // Left of x 0 there is no cell, so heads must skip its first try instead of reaching into
    // another row. Both coins end at (1, 0).
    for (bool heads : {true, false}) {
        TestGrid grid(2, 2);
        grid.Put(0, 1, ET::sand);
        Visit v = grid.VisitAt(0, 1, CoinsAre(heads));
        EXPECT_TRUE(v.DiagonalSlide());
        EXPECT_EQ(grid.At(1, 0).elementType, ET::sand);
    }
}

struct GasCase {
    std::string name;
    GasRiseTest test;
    ET above;  // air for the top row case, where nothing is above
    bool topRow;
    bool rises;
};
void PrintTo(const GasCase& c, std::ostream* os) { *os << c.name; }

class GasRiseTestCase : public ::testing::TestWithParam<GasCase> {};

TEST_P(GasRiseTestCase, RisesIntoWhatTheElementsTestAllows) {
    const GasCase& c = GetParam();
    TestGrid grid(1, 2);
    const int y = c.topRow ? 1 : 0;
    grid.Put(0, y, ET::methane);
    if (!c.topRow) grid.Put(0, 1, c.above);
    Visit v = grid.VisitAt(0, y);
    EXPECT_EQ(v.GasRise(c.test), c.rises);
    EXPECT_EQ(grid.At(0, c.rises ? 1 : y).elementType, ET::methane);
}

// IntoAir asks for the element air, so vapor is refused although its state is Gas. IntoGas accepts
// by state, which lets fire through and keeps water out.
INSTANTIATE_TEST_SUITE_P(
    Primitives, GasRiseTestCase,
    ::testing::Values(GasCase{"airOnlyIntoAir", GasRiseTest::IntoAir, ET::air, false, true},
                      GasCase{"airOnlyNotIntoVapor", GasRiseTest::IntoAir, ET::vapor, false, false},
                      GasCase{"anyGasIntoVapor", GasRiseTest::IntoGas, ET::vapor, false, true},
                      GasCase{"anyGasIntoFire", GasRiseTest::IntoGas, ET::fire, false, true},
                      GasCase{"anyGasNotIntoWater", GasRiseTest::IntoGas, ET::water, false, false},
                      GasCase{"topRow", GasRiseTest::IntoGas, ET::air, true, false}),
    [](const auto& info) { return info.param.name; });

TEST(StepPrimitives, DriftTriesOneRandomSideAndOnlyIntoAir) {
    struct Case {
        const char* name;
        ET left, right;
        bool heads;
        int toX;
    };
    // Unlike the slide, a closed side is not followed by a try at the other one: with heads and
    // vapor on the left the cell stays at x 1, although the right is air.
    for (const Case& c : {Case{"headsLeft", A, A, true, 0}, Case{"tailsRight", A, A, false, 2},
                          Case{"leftIsVaporRightNotTried", ET::vapor, A, true, 1},
                          Case{"rightIsWaterLeftNotTried", A, ET::water, false, 1}}) {
        TestGrid grid(3, 1);
        grid.Put(0, 0, c.left);
        grid.Put(2, 0, c.right);
        grid.Put(1, 0, ET::vapor);
        Visit v = grid.VisitAt(1, 0, CoinsAre(c.heads));
        EXPECT_EQ(v.Drift(), c.toX != 1) << c.name;
        EXPECT_EQ(grid.At(c.toX, 0).elementType, ET::vapor) << c.name;
    }
    for (bool heads : {true, false}) {  // the side outside the grid: nothing moves
        TestGrid grid(1, 1);
        grid.Put(0, 0, ET::vapor);
        Visit v = grid.VisitAt(0, 0, CoinsAre(heads));
        EXPECT_FALSE(v.Drift());
    }
}

// A pool: row 0 full of water with the given cells, the visited water at (x, 1) with air beside.
void FillPoolRow(TestGrid& grid, int width, std::initializer_list<std::pair<int, ET>> cells) {
    // The water goes in first because it would overwrite the gaps. Row 1 is left as the air of a
    // new grid, which gives the visited cell its openings on both sides.
    for (int x = 0; x < width; ++x) grid.Put(x, 0, ET::water);
    for (auto [x, t] : cells) grid.Put(x, 0, t);
}

TEST(StepPrimitives, RowScanSearchesTheWholeFirstSideBeforeTheOther) {
    constexpr int w = 24;
    for (bool leftFirst : {true, false}) {
        TestGrid grid(w, 2);
        // From x 5 the left gap is 2 cells away and the right one 18. Ending at 23 on tails shows
        // that the coin decides, not the distance.
        FillPoolRow(grid, w, {{3, A}, {23, A}});  // near gap on the left, far gap on the right
        grid.Put(5, 1, ET::water);
        Visit v = grid.VisitAt(5, 1, CoinsAre(leftFirst));
        ASSERT_TRUE(v.RowScan(RowScanOptions{}));
        const int gap = leftFirst ? 3 : 23;
        EXPECT_EQ(grid.At(gap, 0).elementType, ET::water);
        EXPECT_EQ(grid.At(gap, 0).x, gap);
        EXPECT_EQ(grid.At(5, 1).elementType, ET::air);
        EXPECT_EQ(grid.At(5, 1).x, 5);
        EXPECT_EQ(v.index, grid.Index(gap, 0));
    }
}

// Returning true ends the walk in the current direction only; the scan then still tries the other
// side.
bool StopAtLava(const BaseElement&, const HotCell& candidate, const ColdCell&) { return candidate.Type() == ET::lava; }

TEST(StepPrimitives, RowScanFirstSideWalkStopsAtSolidDenserOutsideOrTheElementsStop) {
    constexpr int w = 16;
    struct Case {
        const char* name;
        int stopAt;  // -1: no stopper, the row runs out at the right edge
        ET stopper;
        int stopperDensity;  // 0: the element's own
        RowScanStop extraStop;
    };
    for (const Case& c : {Case{"solid", 10, ET::diamond, 0, nullptr}, Case{"lighterSolid", 10, ET::ice, 0, nullptr},
                          Case{"denser", 10, ET::sand, 0, nullptr}, Case{"outside", -1, ET::water, 0, nullptr},
                          Case{"extraStop", 10, ET::lava, 1000, StopAtLava}}) {
        TestGrid grid(w, 2);
        FillPoolRow(grid, w, {{1, A}});
        if (c.stopAt >= 0) {
            grid.Put(c.stopAt, 0, c.stopper);
            // The lava case sets its density by hand, so that the stop function and not the lava's
            // own weight is what is tested.
            if (c.stopperDensity != 0) grid.At(c.stopAt, 0).density = c.stopperDensity;
            grid.Put(14, 0, A);  // a gap behind the stopper, never reached
        }
        grid.Put(6, 1, ET::water);
        Visit v = grid.VisitAt(6, 1, CoinsAre(false));  // right first
        // The scan must succeed in each case: the walk to the right is stopped, and the walk to
        // the left then finds the gap at x 1.
        ASSERT_TRUE(v.RowScan(RowScanOptions{true, false, c.extraStop})) << c.name;
        EXPECT_EQ(grid.At(1, 0).elementType, ET::water) << c.name;
        if (c.stopAt >= 0) {
            EXPECT_EQ(grid.At(14, 0).elementType, ET::air) << c.name;
        }
    }
}

TEST(StepPrimitives, RowScanWithBothWalksStoppedChangesNothing) {
    TestGrid grid(8, 2);
    // The cells beside the visitor are air, so the preconditions hold and it is the walks that
    // fail: leftwards at the diamond in x 1, rightwards at the sand in x 6, with the gaps at 0 and
    // 7 behind them. One grid serves both coins because a failed scan changes nothing.
    FillPoolRow(grid, 8, {{1, ET::diamond}, {6, ET::sand}, {0, A}, {7, A}});
    grid.Put(4, 1, ET::water);
    const std::vector<BaseElement> before = grid.Tiles();
    for (bool heads : {true, false}) {
        Visit v = grid.VisitAt(4, 1, CoinsAre(heads));
        EXPECT_FALSE(v.RowScan(RowScanOptions{}));
    }
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Fields(grid.Tiles()[i]), Fields(before[i]));
}

// The preconditions, and the draws they take: the look-up chance is drawn only when neither side
// is open, before the cell Up is looked at (so also when Up is closed); the coin for the first
// side is drawn only once an opening is found.
TEST(StepPrimitives, RowScanPreconditions) {
    const auto chance30 = [](bool pass) {
        return SourceWhere([=](XorShift32& r) { return (r.NextInt(0, 100) < 30) == pass; });
    };
    struct Case {
        const char* name;
        ET belowVisited;        // the cell Down
        ET beside;              // the cells Left and Right of the visited cell
        ET above;               // the cell Up
        bool withLookUp;
        XorShift32 R;
        bool moves;
        int draws;              // numbers the scan takes from R
    };
    for (const Case& c : {
             Case{"opening beside", ET::water, A, A, false, CoinsAre(true), true, 1},
             Case{"cell Down not the own density", ET::sand, A, A, false, CoinsAre(true), false, 0},
             Case{"no opening, no look up", ET::water, ET::water, A, false, CoinsAre(true), false, 0},
             Case{"look up on its chance", ET::water, ET::water, A, true, chance30(true), true, 2},
             Case{"look up off its chance", ET::water, ET::water, A, true, chance30(false), false, 1},
             Case{"look up on its chance but Up closed", ET::water, ET::water, D, true, chance30(true), false, 1},
             Case{"look up not drawn with a side open", ET::water, A, D, true, chance30(true), true, 1},
             Case{"look up not drawn without the own density below", ET::sand, ET::water, A, true, chance30(true),
                  false, 0},
             Case{"beside Solid and lighter is no opening", ET::water, ET::ice, A, false, CoinsAre(true), false, 0},
         }) {
        TestGrid grid(7, 3);
        // The only gap lies to the left at x 0, so a scan that runs ends there whichever side its
        // coin picks. The cases that pin the look-up chance can therefore leave the coin open.
        FillPoolRow(grid, 7, {{0, A}});
        grid.Put(3, 0, c.belowVisited);
        grid.Put(2, 1, c.beside);
        grid.Put(4, 1, c.beside);
        grid.Put(3, 2, c.above);
        grid.Put(3, 1, ET::water);
        Visit v = grid.VisitAt(3, 1, c.R);
        EXPECT_EQ(v.RowScan(RowScanOptions{true, c.withLookUp, nullptr}), c.moves) << c.name;
        EXPECT_EQ(grid.At(0, 0).elementType, c.moves ? ET::water : ET::air) << c.name;
        // Equal states mean an equal number of draws, since one NextInt moves the source exactly
        // as far as one NextUInt. The look-up that passes costs two: its chance, then the coin for
        // the side.
        XorShift32 after = c.R;
        for (int k = 0; k < c.draws; ++k) after.NextUInt();
        EXPECT_EQ(v.R.Peek(), after.Peek()) << c.name;
    }
}

bool StopAtDrySoil(const BaseElement&, const HotCell& candidate, const ColdCell& candidateCold) {
    return candidate.Type() == ET::soil && candidateCold.para3 == 0;
}

TEST(StepPrimitives, RowScanWithoutPreconditionsUsesOnlyTheWalks) {
    // Row 0: air, dry soil, wet soil (Down), wet soil, air. Nothing beside the visited soil is open.
    for (RowScanStop stop : {static_cast<RowScanStop>(nullptr), &StopAtDrySoil}) {
        TestGrid grid(5, 2);
        for (int x = 0; x < 5; ++x) grid.Put(x, 1, ET::diamond);
        grid.Put(1, 0, ET::soil).para3 = 0;
        grid.Put(2, 0, ET::soil).para3 = 1;
        grid.Put(3, 0, ET::soil).para3 = 2;
        grid.Put(2, 1, ET::soil).para3 = 1;
        Visit v = grid.VisitAt(2, 1, CoinsAre(true));  // left first
        ASSERT_TRUE(v.RowScan(RowScanOptions{false, false, stop}));
        // Without a stop the walk left passes the soil at x 1, which is no denser than the visited
        // soil, and takes the gap at 0. With the stop it ends at x 1, where para3 is 0, and the
        // walk right passes x 3, where para3 is 2, to the gap at 4.
        EXPECT_EQ(grid.At(stop ? 4 : 0, 0).elementType, ET::soil);
        EXPECT_EQ(grid.At(2, 1).elementType, ET::air);
    }
    TestGrid floor(3, 1);  // on the bottom row the walks have no row to search
    floor.Put(1, 0, ET::soil);
    Visit v = floor.VisitAt(1, 0);
    EXPECT_FALSE(v.RowScan(RowScanOptions{false, false, nullptr}));
}

struct HeatCase {
    std::string name;
    int ownTemperature;
    int paraConductivity;  // before the tick
    std::vector<std::tuple<int, ET, int>> neighbours;  // entry of the surrounding cells, element, temperature
    int expected;
};
void PrintTo(const HeatCase& c, std::ostream* os) { *os << c.name; }

class HeatExchangeTest : public ::testing::TestWithParam<HeatCase> {};

TEST_P(HeatExchangeTest, TakesHeatFromItsNeighboursInScanOrderThenCools) {
    const HeatCase& c = GetParam();
    TestGrid grid(3, 3);
    for (auto [k, type, temperature] : c.neighbours) grid.PutAround(1, 1, k, type).temperature = temperature;
    BaseElement& water = grid.Put(1, 1, ET::water);
    water.temperature = c.ownTemperature;
    water.paraConductivity = c.paraConductivity;
    Visit v = grid.VisitAt(1, 1);
    // Neighbours act one after another on the running temperature. In hotterNeighbourLaterWins 15
    // becomes 300 - 100 = 200, then 600 - 100 = 500, and cooling leaves 475. Fire sets its value
    // outright, even bringing 5000 down to 1450. For the damaged lava, INT_MIN - 30 wraps round to
    // INT_MAX - 29.
    v.HeatExchange();
    EXPECT_EQ(grid.At(1, 1).temperature, c.expected);
    // A countdown of 1 or less runs out in this very tick and is reloaded from the cell's own
    // thermalConductivity; one of 3 merely drops to 2.
    const bool exchanged = c.paraConductivity <= 1;
    EXPECT_EQ(grid.At(1, 1).paraConductivity, exchanged ? water.thermalConductivity : c.paraConductivity - 1);
}

// Every exchange below is followed by the visit's cooling: a result of 101 or more loses 25.
INSTANTIATE_TEST_SUITE_P(
    Primitives, HeatExchangeTest,
    ::testing::Values(
        HeatCase{"fireGivesExactly1450", 15, 1, {{0, ET::fire, 1000}}, 1450 - 25},
        HeatCase{"fireGives1450EvenToAHotterCell", 5000, 1, {{3, ET::fire, 1000}}, 1450 - 25},
        HeatCase{"lavaGivesItsTemperatureLess30", 15, 1, {{2, ET::lava, 1500}}, 1470 - 25},
        HeatCase{"coolLavaStillGivesLess30", 15, 1, {{2, ET::lava, 300}}, 270 - 25},
        HeatCase{"laterThunderOverridesFire", 15, 1, {{0, ET::fire, 1000}, {6, ET::thunder, 4000}}, 4000 - 25},
        HeatCase{"laterFireOverridesThunder", 15, 1, {{0, ET::thunder, 4000}, {6, ET::fire, 1000}}, 1450 - 25},
        HeatCase{"hotNeighbourLess100", 15, 1, {{5, ET::water, 500}}, 400 - 25},
        HeatCase{"hotterNeighbourLaterWins", 15, 1, {{1, ET::water, 300}, {7, ET::water, 600}}, 500 - 25},
        HeatCase{"coolerHotNeighbourIgnored", 700, 1, {{1, ET::water, 500}}, 700 - 25},
        HeatCase{"neighbourBelow101Ignored", 15, 1, {{4, ET::water, 100}}, 15},
        HeatCase{"noExchangeBeforeTheCountdownRunsOut", 200, 3, {{0, ET::fire, 1000}}, 175},
        HeatCase{"coolingAt101", 101, 5, {}, 76}, HeatCase{"noCoolingAt100", 100, 5, {}, 100},
        HeatCase{"damagedLavaTemperatureWraps", 15, 1, {{2, ET::lava, INT_MIN}}, INT_MAX - 29 - 25}),
    [](const auto& info) { return info.param.name; });

TEST(StepPrimitives, HeatExchangeInACornerSkipsTheOutsideCells) {
    TestGrid grid(2, 2);
    grid.Put(1, 1, ET::fire);
    // A countdown already at 0 counts as run out, so the exchange happens at once: 1450 from the
    // fire on the diagonal, less 25. Five of the eight surrounding cells lie outside the grid
    // here.
    grid.Put(0, 0, ET::water).paraConductivity = 0;
    Visit v = grid.VisitAt(0, 0);
    v.HeatExchange();
    EXPECT_EQ(grid.At(0, 0).temperature, 1425);
}

TEST(StepPrimitives, Boiling) {
    const auto chance30 = [](bool pass) {
        return SourceWhere([=](XorShift32& r) { return (r.NextInt(0, 100) < 30) == pass; });
    };
    {  // at 1000 degrees nothing happens, not even a tick
        TestGrid grid(1, 1);
        BaseElement& w = grid.Put(0, 0, ET::water);
        // The limit itself does not boil. With the timer at 1 and a source that passes the chance,
        // a tick here would turn the water to vapor at once, so an off-by-one in the limit shows.
        w.temperature = 1000;
        w.para7 = 1;
        Visit v = grid.VisitAt(0, 0, chance30(true));
        EXPECT_FALSE(v.Boiling(ET::vapor, PaletteColor{&grid.job.Color32Vapor}, 10, 75));
        EXPECT_EQ(grid.At(0, 0).para7, 1);
    }
    {  // above 1000 the boil timer ticks
        TestGrid grid(1, 1);
        BaseElement& w = grid.Put(0, 0, ET::water);
        w.temperature = 1001;
        w.para7 = 5;
        Visit v = grid.VisitAt(0, 0, chance30(true));
        EXPECT_FALSE(v.Boiling(ET::vapor, PaletteColor{&grid.job.Color32Vapor}, 10, 75));
        EXPECT_EQ(grid.At(0, 0).para7, 4);
    }
    {  // fired, on its chance: the gas with a random colour drawn after the chance
        TestGrid grid(1, 1);
        BaseElement& w = grid.Put(0, 0, ET::water);
        w.temperature = 1450;
        w.para7 = 1;
        const XorShift32 R = chance30(true);
        XorShift32 expected = R;
        // Uses up the chance on the copy, so that its next number is the one the colour is picked
        // with.
        expected.NextUInt();
        const RGBA32 color = grid.palette[static_cast<std::size_t>(expected.NextInt(0, 4))];
        Visit v = grid.VisitAt(0, 0, R);
        EXPECT_TRUE(v.Boiling(ET::vapor, PaletteColor{&grid.job.Color32Vapor}, 10, 75));
        EXPECT_EQ(grid.At(0, 0).elementType, ET::vapor);
        EXPECT_EQ(grid.At(0, 0).substanceState, SubstanceState::Gas);
        EXPECT_EQ(grid.At(0, 0).color, color);
    }
    {  // fired, on its chance, with a fixed colour entry
        TestGrid grid(1, 1);
        BaseElement& w = grid.Put(0, 0, ET::acid);
        w.temperature = 1450;
        w.para7 = 0;
        Visit v = grid.VisitAt(0, 0, chance30(true));
        // Naming an entry fixes the colour, here entry 0, where leaving it out in the cases above
        // has one drawn at random.
        EXPECT_TRUE(v.Boiling(ET::acidGas, PaletteColor{&grid.job.Color32Acid, 0}, 5, 60));
        EXPECT_EQ(grid.At(0, 0).elementType, ET::acidGas);
        EXPECT_EQ(grid.At(0, 0).color, grid.palette[0]);
    }
    {  // fired, off its chance: the timer is reloaded from the next draw
        TestGrid grid(1, 1);
        BaseElement& w = grid.Put(0, 0, ET::water);
        w.temperature = 1450;
        w.para7 = 1;
        const XorShift32 R = chance30(false);
        XorShift32 expected = R;
        expected.NextUInt();
        Visit v = grid.VisitAt(0, 0, R);
        EXPECT_FALSE(v.Boiling(ET::vapor, PaletteColor{&grid.job.Color32Vapor}, 10, 75));
        EXPECT_EQ(grid.At(0, 0).elementType, ET::water);
        // The second draw again, this time used as a timer of 10 to 74; the cell stays water and
        // waits for the next firing.
        EXPECT_EQ(grid.At(0, 0).para7, expected.NextInt(10, 75));
    }
}

// The firing's first draw is the chance: the liquid boils exactly when it is below 30.
TEST(StepPrimitives, BoilingHappensOnThirtyPercentOfFirings) {
    int boiled = 0;
    std::vector<int> draws;
    constexpr int kTrials = 2000;
    for (int s = 1; s <= kTrials; ++s) {
        TestGrid grid(1, 1);
        BaseElement& w = grid.Put(0, 0, ET::water);
        w.temperature = 1450;
        w.para7 = 0;
        // The product wraps in 32 bits. Because the factor is odd, the 2000 seeds are all
        // different and none of them is 0.
        const XorShift32 R = XorShift32::FromSeed(static_cast<std::uint32_t>(s) * 2654435761u);
        XorShift32 first = R;
        draws.push_back(first.NextInt(0, 100));
        Visit v = grid.VisitAt(0, 0, R);
        const bool boils = v.Boiling(ET::vapor, PaletteColor{&grid.job.Color32Vapor}, 10, 75);
        ASSERT_EQ(boils, draws.back() < 30) << "trial " << s;
        boiled += boils;
    }
    // These trials tell 30 % from 29 % and 31 %.
    const auto passing = [&](int percent) {
        return static_cast<int>(std::count_if(draws.begin(), draws.end(), [=](int d) { return d < percent; }));
    };
    EXPECT_EQ(boiled, passing(30));
    // This and the next check hold only if some draw was exactly 29 and some draw exactly 30, so
    // the values on both sides of the limit were really tried.
    EXPECT_NE(passing(29), boiled);
    EXPECT_NE(passing(31), boiled);
}

TEST(StepPrimitives, IgnitionReactsToTheFirstBurningNeighbourInScanOrder) {
    TestGrid grid(3, 3);
    // The burning neighbours are entries 2 and 5, with water at entry 0 ahead of them. The water
    // is passed over and the scan ends at the lava, so the fire does not cause a second call.
    grid.PutAround(1, 1, 5, ET::fire);
    grid.PutAround(1, 1, 2, ET::lava);
    grid.PutAround(1, 1, 0, ET::water);
    grid.Put(1, 1, ET::gunpowder);
    Visit v = grid.VisitAt(1, 1);
    int calls = 0;
    Slot seen{};
    EXPECT_TRUE(v.Ignition([&](const Slot& s) {
        ++calls;
        seen = s;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.x, 0);  // entry 2 of the surrounding cells: (-1, 0)
    EXPECT_EQ(seen.y, 1);
    EXPECT_EQ(seen.index, grid.Index(0, 1));

    TestGrid quiet(2, 2);  // a corner with no burning neighbour
    quiet.Put(0, 0, ET::gunpowder);
    quiet.Put(1, 1, ET::water);
    Visit q = quiet.VisitAt(0, 0);
    EXPECT_FALSE(q.Ignition([&](const Slot&) { ++calls; }));
    // Still 1 from the first grid: a call made for the quiet corner would have raised it to 2.
    EXPECT_EQ(calls, 1);
}

TEST(StepPrimitives, PaletteEntriesAndSpriteSlotsFromCellsStayInRange) {
    const std::array<RGBA32, 3> colors{RGBA32{1, 0, 0, 255}, RGBA32{2, 0, 0, 255}, RGBA32{3, 0, 0, 255}};
    const Palette p{colors.data(), 3};
    EXPECT_EQ(p.At(1), colors[1]);
    // An index outside the palette is clamped to the nearest end, so -5 gives entry 0 and 3 gives
    // entry 2. An empty palette has no end to clamp to and yields a colour of zeros.
    EXPECT_EQ(p.At(-5), colors[0]);
    EXPECT_EQ(p.At(3), colors[2]);
    EXPECT_EQ(p.At(INT_MAX), colors[2]);
    EXPECT_EQ(Palette{}.At(0), (RGBA32{0, 0, 0, 0}));

    TestGrid grid(1, 1);
    grid.Put(0, 0, ET::bomb);
    Visit v = grid.VisitAt(0, 0);
    const XorShift32 before = v.R;
    EXPECT_EQ(v.RandomColor(Palette{}), (RGBA32{0, 0, 0, 0}));
    EXPECT_NE(v.R.Peek(), before.Peek()) << "a random colour is one draw even from an empty palette";

    for (int slot : {-1, 30, INT_MIN, INT_MAX}) {
        // The positions still hold 0 here, so a 9 written through slot -1 or 30 would land on
        // entry 0 or 31 and be caught by the last two checks of the test.
        v.SetSpriteSlotPosition(slot, 9, 9);
        v.ClearSpriteSlot(slot);
        EXPECT_FALSE(v.SpriteSlotAlive(slot));
    }
    // With the sentinels set to true as well, a stray clear would leave a visible false. Slots 29
    // and 0 are then the two ends of the valid range, at entries 30 and 1.
    grid.Flags().fill(true);
    v.ClearSpriteSlot(29);
    v.SetSpriteSlotPosition(0, 4, 5);
    EXPECT_TRUE(v.SpriteSlotAlive(0));
    EXPECT_FALSE(v.SpriteSlotAlive(29));
    EXPECT_EQ(grid.PosX()[1], 4);
    EXPECT_TRUE(grid.Flags()[0]);   // sentinels on both sides untouched
    EXPECT_TRUE(grid.Flags()[31]);
    EXPECT_EQ(grid.PosX()[0], 0);
    EXPECT_EQ(grid.PosX()[31], 0);
}

TEST(StepPrimitives, PeekingLooksAtTheStateWithoutDrawing) {
    TestGrid grid(1, 1);
    grid.Put(0, 0, ET::sand);
    Visit v = grid.VisitAt(0, 0, XorShift32::FromSeed(12345));
    const std::uint32_t state = v.R.Peek();
    EXPECT_EQ(v.PeekTopBits(1), state >> 31);
    EXPECT_EQ(v.PeekTopBits(3), state >> 29);
    XorShift32 copy = v.R;
    // A peek reads the state the next draw will use, so the two are not independent: a rule that
    // peeks and then draws over the same range gets the same number twice.
    EXPECT_EQ(v.PeekInt(0, 100), copy.NextInt(0, 100));
    EXPECT_EQ(v.R.Peek(), state);
}

// ---------------------------------------------------------------------------------------------
// The colour copy

TEST(ApplyColorJob, CopiesEveryCellColourInBatchesAndNothingBeyond) {
    constexpr int n = 200;
    constexpr std::size_t count = n;
    // Every cold line filled, so a copy that took a neighbouring field in place of the colour shows.
    std::vector<ColdCell> cold(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::memset(&cold[i], 0x5a, sizeof(ColdCell));
        cold[i].color = RGBA32{static_cast<std::uint8_t>(i), 1, 2, 3};
    }
    // One pixel more than the job is told about; it must keep its 9s.
    std::vector<RGBA32> pixels(n + 1, RGBA32{9, 9, 9, 9});
    ApplyColor32TileJob job{pixels.data(), cold.data(), n};
    constexpr int kBatch = 64;  // ranges that start and end inside the plane
    // The batches begin at 0, 64, 128, 192 and 256. The fourth runs past the 200 cells and the
    // fifth lies wholly outside, so the job has to clip each range to its own count. The range
    // from -10 to 0 below covers no cell either.
    for (int begin = 0; begin < n + kBatch; begin += kBatch) job.Execute(begin, begin + kBatch);
    job.Execute(-10, 0);
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(pixels[i], cold[i].color);
    EXPECT_EQ(pixels[n], (RGBA32{9, 9, 9, 9}));
}

}  // namespace
