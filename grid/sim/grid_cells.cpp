/*
 * Keeps the hot and cold planes equally long and in one row-by-row order, so a single index
 * reaches both halves of a cell. The bulk calls go through Get and Set, which do the range checks.
 */
#include "grid/sim/grid_cells.h"

#include <cstddef>
#include <cstdint>

void GridCells::Assign(int width, int height) {
    // Multiplying in 64 bits keeps 65536 x 65536 from overflowing int; too large a grid becomes
    // empty.
    const bool sized = width > 0 && height > 0 && static_cast<std::int64_t>(width) * height <= INT32_MAX;
    width_ = sized ? width : 0;
    height_ = sized ? height : 0;
    const std::size_t n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    hot_.assign(n, HotCell{});
    cold_.assign(n, ColdCell{});
}

BaseElement GridCells::Get(int index) const {
    // Also covers the empty grid, where width_ is 0 and the division below would fail.
    if (!Contains(index)) return BaseElement{};
    const auto i = static_cast<std::size_t>(index);
    return GatherCell(hot_[i], cold_[i], index % width_, index / width_);
}

bool GridCells::Set(int index, const BaseElement& cell) {
    if (!Contains(index) || !IsStorable(cell)) return false;
    const auto i = static_cast<std::size_t>(index);
    ScatterCell(cell, hot_[i], cold_[i]);
    return true;
}

std::vector<BaseElement> GridCells::Records() const {
    std::vector<BaseElement> records(static_cast<std::size_t>(Size()));
    for (int i = 0; i < Size(); ++i) records[static_cast<std::size_t>(i)] = Get(i);
    return records;
}

void GridCells::SetRecords(const std::vector<BaseElement>& records) {
    if (records.size() != static_cast<std::size_t>(Size())) return;
    for (int i = 0; i < Size(); ++i) Set(i, records[static_cast<std::size_t>(i)]);
}
