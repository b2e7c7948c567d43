#include "grid/sim/apply_color_job.h"

#include <cstddef>
#include <cstring>

void ApplyColor32TileJob::Execute(int begin, int end) const {
    if (texturePixels == nullptr || colors == nullptr) return;
    if (begin < 0) begin = 0;
    if (end > length) end = length;
    if (begin >= end) return;
    std::memcpy(texturePixels + begin, colors + begin, static_cast<std::size_t>(end - begin) * sizeof(RGBA32));
}
