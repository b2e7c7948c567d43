#pragma once
// A cell of a grid manager's grid taken as a record for a test to change in place: what the
// caller writes into it is stored back through the manager when the expression ends.

#include <gtest/gtest.h>

#include <optional>

#include "grid/grid_mgr.h"
#include "grid/sim/base_element.h"

struct GridCellWrite : BaseElement {
    GridMgr* grid;
    int cx, cy;
    GridCellWrite(GridMgr* g, int x, int y, const BaseElement& c) : BaseElement(c), grid(g), cx(x), cy(y) {}
    GridCellWrite(const GridCellWrite&) = delete;
    GridCellWrite& operator=(const GridCellWrite&) = delete;
    ~GridCellWrite() { grid->SetTile(cx, cy, *this); }
};

// The cell at (x, y) of `grid`; a cell outside the grid fails the test and stands in as a blank record.
inline GridCellWrite WriteCell(GridMgr* grid, int x, int y) {
    const std::optional<BaseElement> c = grid->TileAt(x, y);
    EXPECT_TRUE(c.has_value()) << x << "," << y;
    return GridCellWrite(grid, x, y, c.value_or(BaseElement{}));
}
