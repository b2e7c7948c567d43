#pragma once
// The colour copy: writes every cell's colour into the pixel of the same index of the grid
// texture's memory. Iterations are independent; the grid manager runs them in parallel batches.

#include "grid/sim/base_element.h"
#include "grid/sim/rgba32.h"

static_assert(sizeof(RGBA32) == 4, "a texture pixel is 4 bytes, RGBA");

struct ApplyColor32TileJob {
    // Indices per batch of the parallel run.
    static constexpr int kBatchSize = 64;

    RGBA32* texturePixels = nullptr;         // length pixels, RGBA 8 bits per channel; pixel i is cell i
    const BaseElement* arrayTiles = nullptr;  // length cells
    int length = 0;                          // cells (and pixels) to copy

    // Copies the cells begin .. end - 1 (clamped to 0 .. length).
    void Execute(int begin, int end) const;
    // Copies every cell.
    void Execute() const { Execute(0, length); }
};
