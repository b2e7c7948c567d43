// The grid's planes: a record scattered by Set is gathered whole by Get, at the slot's position;
// records the planes cannot hold are refused and leave the slot as it was.

#include <gtest/gtest.h>

#include <vector>

#include "grid/sim/grid_cells.h"
#include "tests/grid/mirrored_cells.h"

namespace {

using ET = ElementType;
using SS = SubstanceState;

// A record with a distinct value in every field.
BaseElement Marked(int k) {
    BaseElement e{};
    e.x = 1000 + k;  // not the slot's: positions come from the index
    e.y = -7;
    e.elementType = ET::lava;
    e.substanceState = SS::Liquid;
    e.color = RGBA32{static_cast<std::uint8_t>(k), 2, 3, 4};
    e.density = -2147483647 + k;  // the full 32-bit range survives the hot plane
    e.temperature = 2147483000 + k;
    e.thermalConductivity = 5 + k;
    e.rdSeed = 6 + k;
    e.para0 = 10 + k, e.para1 = 11 + k, e.para2 = 12 + k, e.para3 = 13 + k, e.para4 = 14 + k;
    e.para5 = 15 + k, e.para6 = 16 + k, e.para7 = 17 + k, e.para8 = -18 - k;
    e.paraConductivity = 19 + k;
    e.isCanCorrode = k % 2 == 0;
    e.isFire = k % 3 == 0;
    return e;
}

TEST(GridCells, SetThenGetGivesEveryFieldBackAtTheSlotsPosition) {
    GridCells cells(5, 3);
    for (int i = 0; i < cells.Size(); ++i) ASSERT_TRUE(cells.Set(i, Marked(i)));
    for (int i = 0; i < cells.Size(); ++i) {
        BaseElement want = Marked(i);
        want.x = i % 5;
        want.y = i / 5;
        EXPECT_TRUE(SameRecord(cells.Get(i), want)) << i;
    }
    // The hot entry holds what neighbour tests read.
    const HotCell& h = cells.Hot()[3];
    EXPECT_EQ(h.Type(), ET::lava);
    EXPECT_EQ(h.State(), SS::Liquid);
    EXPECT_EQ(h.density, -2147483647 + 3);
    EXPECT_TRUE(h.IsFire());
    EXPECT_FALSE(h.IsCanCorrode());
    EXPECT_EQ(cells.Cold()[3].color, (RGBA32{3, 2, 3, 4}));
}

TEST(GridCells, RecordsOutsideTheEnumerationsAndSlotsOutsideTheGridAreRefused) {
    GridCells cells(4, 2);
    ASSERT_TRUE(cells.Set(2, Marked(2)));
    const BaseElement before = cells.Get(2);
    struct Case {
        const char* name;
        int index;
        int element, state;
    };
    for (const Case& c : {Case{"element past the last", 2, EnumCount<ET>, 0},
                          Case{"element 256 (would wrap to air)", 2, 256, 0},
                          Case{"negative element", 2, -1, 0},
                          Case{"state past the last", 2, static_cast<int>(ET::sand), EnumCount<SS>},
                          Case{"negative state", 2, static_cast<int>(ET::sand), -3},
                          Case{"index past the end", 8, static_cast<int>(ET::sand), 0},
                          Case{"negative index", -1, static_cast<int>(ET::sand), 0}}) {
        BaseElement bad = Marked(9);
        bad.elementType = static_cast<ET>(c.element);
        bad.substanceState = static_cast<SS>(c.state);
        EXPECT_FALSE(cells.Set(c.index, bad)) << c.name;
        EXPECT_TRUE(SameRecord(cells.Get(2), before)) << c.name;
    }
    EXPECT_TRUE(SameRecord(cells.Get(8), BaseElement{}));
    EXPECT_TRUE(SameRecord(cells.Get(-1), BaseElement{}));
}

TEST(GridCells, RecordsRoundTripAndAListOfAnotherLengthChangesNothing) {
    GridCells cells(3, 3);
    std::vector<BaseElement> records(9);
    for (int i = 0; i < 9; ++i) records[static_cast<std::size_t>(i)] = Marked(i);
    cells.SetRecords(records);
    const std::vector<BaseElement> back = cells.Records();
    ASSERT_EQ(back.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(back[static_cast<std::size_t>(i)].x, i % 3);
        EXPECT_EQ(back[static_cast<std::size_t>(i)].para8, -18 - i);
    }
    cells.SetRecords(std::vector<BaseElement>(8));
    EXPECT_EQ(cells.Get(4).para8, -22);
    // No cells for a size that is not positive.
    for (auto [w, h] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-2, -2}}) {
        GridCells none(w, h);
        EXPECT_EQ(none.Size(), 0);
        EXPECT_FALSE(none.Set(0, Marked(0)));
    }
}

}  // namespace
