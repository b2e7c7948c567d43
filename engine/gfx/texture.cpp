/*
 * Keeps an RGBA picture in CPU memory and brings a GL texture up to date with it on demand. Writes
 * touch the pixels alone; Apply, ApplyRegion or Resize then mark what changed, and GlId creates
 * the GL name if needed, sends the marked parts and clears the marks. The GL name is tied to the
 * context generation reported by Window, so a texture can outlive its context and is uploaded
 * afresh under the next one.
 */
#include "engine/gfx/texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/gfx/window.h"

namespace engine {

// SetPixel and Fill copy a Color32 as four raw bytes, so padding or wider members would corrupt
// the pixel layout.
static_assert(sizeof(Color32) == 4);

namespace {
// Widened before multiplying: 30000 x 30000 x 4 is 3.6 billion, more than an int holds.
size_t ByteCount(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }
}  // namespace

// The byte count reads the clamped w and h, so both must stay declared before pixels in the class.
Texture2D::Texture2D(int width, int height)
    : w(std::max(width, 0)), h(std::max(height, 0)), pixels(ByteCount(w, h), 0) {}

Texture2D::~Texture2D() { FreeGl(); }

void Texture2D::FreeGl() {
    // A name from a context that is gone went with it; only a live one is deleted.
    if (glName && glGeneration == Window::ContextGeneration()) glDeleteTextures(1, &glName);
    glName = 0;
    glGeneration = 0;
    glWidth = glHeight = 0;
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    // In a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    std::memcpy(&pixels[(static_cast<size_t>(y) * w + x) * 4], &color, 4);
}

Color32 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0, 0};
    const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture2D::Fill(Color32 color) {
    for (size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], &color, 4);
}

void Texture2D::ApplyRegion(int x, int y, int width, int height) {
    // Clips to the half-open box: in an 8 x 8 texture, (-2, 3, 5, 4) becomes [0, 3) x [3, 7).
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + std::max(width, 0), w), y1 = std::min(y + std::max(height, 0), h);
    if (dirty || x0 >= x1 || y0 >= y1) return;  // a whole upload is due already, or nothing changed
    if (static_cast<int>(dirtyRegions.size()) < kMaxDirtyRegions) {
        dirtyRegions.push_back({x0, y0, x1, y1});
        return;
    }
    // The list is full: the new rectangle and the 16 waiting ones become one box, which may cover
    // unchanged pixels too, and counting goes on from 1.
    Region all{x0, y0, x1, y1};
    for (const Region& r : dirtyRegions)
        all = {std::min(all.x0, r.x0), std::min(all.y0, r.y0), std::max(all.x1, r.x1), std::max(all.y1, r.y1)};
    dirtyRegions.assign(1, all);
}

void Texture2D::Resize(int width, int height) {
    w = std::max(width, 0);
    h = std::max(height, 0);
    pixels.assign(ByteCount(w, h), 0);
    // Rectangles marked earlier may lie outside the new size; with dirty set, GlId drops them
    // unsent.
    dirty = true;
}

unsigned Texture2D::GlId() {
    const std::uint64_t generation = Window::ContextGeneration();
    // Returns before any mark is cleared, so changes made without a context wait for the first
    // call that has one.
    if (generation == 0 || w == 0 || h == 0) return 0;
    if (glName && glGeneration != generation) {
        glName = 0;  // made under an old context
        glWidth = glHeight = 0;
        dirty = true;
    }
    if (!glName) {
        glGenTextures(1, &glName);
        glGeneration = generation;
        glBindTexture(GL_TEXTURE_2D, glName);
        // The filter is read just here, so a later change of smooth does not reach a texture that
        // already has its GL name.
        const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        dirty = true;
    }
    if (!dirty && !dirtyRegions.empty() && glWidth == w && glHeight == h) {
        glBindTexture(GL_TEXTURE_2D, glName);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A rectangle's rows lie a whole picture row apart in pixels, so GL has to be told the
        // stride.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
        for (const Region& r : dirtyRegions)
            glTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, GL_RGBA, GL_UNSIGNED_BYTE,
                            pixels.data() + (static_cast<size_t>(r.y0) * w + r.x0) * 4);
        // This is context-wide state; left at w, it would skew later uploads of other widths.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    dirtyRegions.clear();
    if (dirty) {
        glBindTexture(GL_TEXTURE_2D, glName);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (glWidth == w && glHeight == h) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            glWidth = w;
            glHeight = h;
        }
        dirty = false;
    }
    return glName;
}

std::shared_ptr<Texture2D> Texture2D::FromImage(const Image& image) {
    if (!image.Valid()) return std::make_shared<Texture2D>(0, 0);
    auto texture = std::make_shared<Texture2D>(image.width, image.height);
    const size_t row = static_cast<size_t>(image.width) * 4;
    // Row 0 of the image lands in the last texture row: with height 3, rows 0, 1, 2 go to 2, 1, 0.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(texture->pixels.data() + static_cast<size_t>(image.height - 1 - y) * row,
                    image.rgba.data() + static_cast<size_t>(y) * row, row);
    return texture;
}

Image Texture2D::ToImage() const {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(pixels.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(image.rgba.data() + static_cast<size_t>(h - 1 - y) * row, pixels.data() + static_cast<size_t>(y) * row,
                    row);
    return image;
}

// Callers share one object, so writing to its pixels or resizing it would change it for all of
// them.
std::shared_ptr<Texture2D> Texture2D::White() {
    static const std::shared_ptr<Texture2D> white = [] {
        auto t = std::make_shared<Texture2D>(1, 1);
        t->name = "White";
        t->Fill({255, 255, 255, 255});
        return t;
    }();
    return white;
}

}  // namespace engine
