#pragma once
// The grid file's record: the grid's size when it was saved and every cell that is not air, in
// ascending cell index. A plain value with no behaviour of its own (the shell keeps one parsed for
// a save slot's preview), so anything may include it without linking the grid.

#include <cstdint>
#include <vector>

#include "grid/sim/base_element.h"

struct ModelMatrixTile {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<BaseElement> tiles;
};
