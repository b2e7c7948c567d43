#pragma once
// The colours of the grid's elements: one palette per element, made in code. A cell painted with
// an element takes one of its palette's colours; several close shades per element make a painted
// area shimmer a little. Some rules read entries at fixed positions, so those palettes keep an
// order (documented at each palette in the .cpp): soil wetness 0..2, lava stages 0..3, thunder
// fading 0..2, the glowing gases unlit 0 / lit 1, the flower heads 2..5, the lotus rows, and the
// 5 x 5 (diamond, metal) and 6 x 8 (brick) tile patterns of the brushes.

#include <array>
#include <cstdint>
#include <vector>

#include "grid/sim/rgba32.h"
#include "shell/enums.h"

class GridPalettes {
public:
    static constexpr int kElementCount = EnumCount<ElementType>;

    // The palette of each element, indexed by its value; every one holds at least one colour.
    static const std::array<std::vector<RGBA32>, kElementCount>& All();
    // The element's palette; a value outside the enumeration gets the air palette.
    static const std::vector<RGBA32>& Of(ElementType element);
};
