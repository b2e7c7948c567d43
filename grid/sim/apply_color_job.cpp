#include "grid/sim/apply_color_job.h"

void ApplyColor32TileJob::Execute(int begin, int end) const {
    if (texturePixels == nullptr || cold == nullptr) return;
    if (begin < 0) begin = 0;
    if (end > length) end = length;
    // Local pointers: a pixel is bytes, which may alias the job's own members, so the loop would
    // otherwise load both pointers again for every pixel.
    RGBA32* out = texturePixels;
    const ColdCell* in = cold;
    for (int i = begin; i < end; ++i) out[i] = in[i].color;
}
