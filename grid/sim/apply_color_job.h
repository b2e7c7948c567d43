#pragma once
// The colour copy: writes the grid's colour plane into the grid texture's memory, pixel i from
// cell i. Both are RGBA 8 bits per channel, so a range is one memcpy.

#include "grid/sim/rgba32.h"

static_assert(sizeof(RGBA32) == 4, "a texture pixel is 4 bytes, RGBA");

struct ApplyColor32TileJob {
    // Indices per batch where the copy is split up.
    static constexpr int kBatchSize = 4096;

    RGBA32* texturePixels = nullptr;    // length pixels; pixel i is cell i
    const RGBA32* colors = nullptr;     // the colour plane, length cells
    int length = 0;                     // cells (and pixels) to copy

    // Copies the cells begin .. end - 1 (clamped to 0 .. length).
    void Execute(int begin, int end) const;
    // Copies every cell.
    void Execute() const { Execute(0, length); }
};
