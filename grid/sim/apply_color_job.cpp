#include "grid/sim/apply_color_job.h"

void ApplyColor32TileJob::Execute(int begin, int end) const {
    if (texturePixels == nullptr || arrayTiles == nullptr) return;
    if (begin < 0) begin = 0;
    if (end > length) end = length;
    for (int i = begin; i < end; ++i) texturePixels[i] = arrayTiles[i].color;
}
