#pragma once
// The sprite-slot invariant of the grid, one check for every test that changes cells: every live
// slot rides on a bomb, meteor or nuclear-bomb cell at the slot's position that names the slot in
// para1, and no such cell names a dead slot (a cell without a sprite names none: -1, or any value
// outside the slots). Works on the step job's views (the test grid) and on the grid manager's
// arrays alike.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "grid/sim/base_element.h"
#include "grid/sim/tranformation_tile_job.h"
#include "shell/enums.h"

inline ::testing::AssertionResult SpriteSlotsHold(const BaseElement* tiles, int width, int height, const bool* alive,
                                                  const int* posX, const int* posY) {
    constexpr int kSlots = TranformationTileJob::kSpriteSlotCount;
    const auto carries = [](ElementType t) {
        return t == ElementType::bomb || t == ElementType::meteor || t == ElementType::nuclearBomb;
    };
    std::ostringstream faults;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!alive[slot]) continue;
        const int x = posX[slot], y = posY[slot];
        if (x < 0 || y < 0 || x >= width || y >= height) {
            faults << "live slot " << slot << " at (" << x << ", " << y << ") outside the grid; ";
            continue;
        }
        const BaseElement& c = tiles[x + static_cast<std::int64_t>(y) * width];
        if (!carries(c.elementType) || c.para1 != slot)
            faults << "live slot " << slot << " at (" << x << ", " << y << ") rides on element "
                   << static_cast<int>(c.elementType) << " naming " << c.para1 << "; ";
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const BaseElement& c = tiles[x + static_cast<std::int64_t>(y) * width];
            if (!carries(c.elementType) || c.para1 < 0 || c.para1 >= kSlots) continue;
            if (!alive[c.para1])
                faults << "element " << static_cast<int>(c.elementType) << " at (" << x << ", " << y
                       << ") names dead slot " << c.para1 << "; ";
            else if (posX[c.para1] != x || posY[c.para1] != y)
                faults << "element " << static_cast<int>(c.elementType) << " at (" << x << ", " << y << ") names slot "
                       << c.para1 << " riding at (" << posX[c.para1] << ", " << posY[c.para1] << "); ";
        }
    if (faults.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults.str();
}

inline ::testing::AssertionResult SpriteSlotsHold(const TranformationTileJob& job) {
    std::vector<BaseElement> records(static_cast<std::size_t>(job.width) * static_cast<std::size_t>(job.height));
    for (std::size_t i = 0; i < records.size(); ++i) records[i] = job.Get(static_cast<int>(i));
    return SpriteSlotsHold(records.data(), job.width, job.height, job.indexObjectScreenLayeer, job.posXobjects,
                           job.posYobjects);
}
