#pragma once
// The colour copy: writes each cell's colour into the grid texture's memory, pixel i from cell i.
// The colour sits in the cell's cold line (ColdCell::color) in the texture's pixel layout, RGBA
// 8 bits per channel, so the copy gathers one 4-byte word from every line.

#include "grid/sim/grid_cells.h"
#include "grid/sim/rgba32.h"

static_assert(sizeof(RGBA32) == 4, "a texture pixel is 4 bytes, RGBA");

struct ApplyColor32TileJob {
    RGBA32* texturePixels = nullptr;    // length pixels; pixel i is cell i
    const ColdCell* cold = nullptr;     // the cold plane, length cells
    int length = 0;                     // cells (and pixels) to copy

    // Copies the cells begin .. end - 1 (clamped to 0 .. length).
    void Execute(int begin, int end) const;
    // Copies every cell.
    void Execute() const { Execute(0, length); }
};
