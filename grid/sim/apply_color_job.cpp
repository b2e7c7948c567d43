#include "grid/sim/apply_color_job.h"

void ApplyColor32TileJob::Execute(int begin, int end) const {
    if (texturePixels == nullptr || cold == nullptr) return;
    if (begin < 0) begin = 0;
    if (end > length) end = length;
    if (begin >= end) return;
    RGBA32* out = texturePixels;
    const ColdCell* in = cold;
    for (int i = begin; i < end; ++i) out[i] = in[i].color;
}
