#pragma once
// An RGBA8 picture for drawing: pixels on the CPU, uploaded to GL when asked.
// Row 0 is the bottom row: pixel (x, y) with y up is at byte ((y * width) + x) * 4.
// Drawing samples the nearest pixel (blends the four nearest with `smooth`) and clamps at the edges.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/data/image.h"

namespace engine {

class Texture2D {
public:
    // Transparent black. Negative sizes count as 0.
    Texture2D(int width, int height);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    std::string name;
    // Blends neighbouring pixels when drawn larger or smaller (soft shapes); set before first use.
    bool smooth = false;

    int width() const { return w; }
    int height() const { return h; }
    // width * height * 4 bytes, row 0 at the bottom. Call Apply() after writing.
    std::uint8_t* Data() { return pixels.data(); }
    const std::uint8_t* Data() const { return pixels.data(); }
    size_t ByteSize() const { return pixels.size(); }

    // Outside the texture: ignored / transparent black.
    void SetPixel(int x, int y, Color32 color);
    Color32 GetPixel(int x, int y) const;
    void Fill(Color32 color);

    // The pixels changed: upload them before the next draw.
    void Apply() { dirty = true; }
    // Only the rectangle (x, y, width, height) changed: upload just it, with the other rectangles
    // marked since the last upload (past kMaxDirtyRegions, the one rectangle round them all).
    // Clipped to the texture.
    void ApplyRegion(int x, int y, int width, int height);
    static constexpr int kMaxDirtyRegions = 16;
    // New size, transparent black, marked for upload.
    void Resize(int width, int height);

    // The GL texture, made on first use and uploaded when marked; 0 without a GL context.
    // Same-size uploads reuse the texture's storage.
    unsigned GlId();

    // Rows are flipped both ways (an Image is top row first). An invalid image gives a 0x0 texture.
    static std::shared_ptr<Texture2D> FromImage(const Image& image);
    Image ToImage() const;

    // One white pixel, shared.
    static std::shared_ptr<Texture2D> White();

private:
    void FreeGl();

    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
    bool dirty = true;
    struct Region {
        int x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
    };
    std::vector<Region> dirtyRegions;  // what needs uploading when not the whole
    unsigned glName = 0;
    std::uint64_t glGeneration = 0;  // the context glName belongs to
    int glWidth = 0, glHeight = 0;   // the size of the storage behind glName
};

}  // namespace engine
