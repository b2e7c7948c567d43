/*
 * Paints a text grid into a texture and wraps it in a sprite. A first pass turns characters into
 * base colours and a map of filled cells; a second pass reads that map to shade the filled pixels
 * and to outline the empty ones beside them. Keeping the base colours apart from the texture means
 * that an outline is derived from unlit ink.
 */
#include "engine/gfx/pixel_art.h"

#include <algorithm>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"

namespace engine {

namespace {

// Towards `to` by t, keeping the alpha of `from`.
Color Towards(Color from, Color to, float t) { return Color::LerpUnclamped(from, to, t).WithAlpha(from.a); }

float Luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Dark matter: its outline is light so that it still reads on the dark panels.
constexpr float kDarkLuminance = 0.22f;

}  // namespace

// The top edge wins, so a piece one pixel high is lightened and not darkened as well.
Color PixelArt::Lit(Color c, bool topEdge, bool bottomEdge) {
    if (topEdge) return Towards(c, Color::FromRgb(0xffffff), 0.22f);
    if (bottomEdge) return Towards(c, Color::FromRgb(0x000000), 0.18f);
    return c;
}

// Mid grey 0x808080 has a luminance of about 0.5, above the limit, so it gets the dark rim. Alpha
// is set to 1 because Towards keeps that of the ink, and the outline of translucent ink is still
// solid.
Color PixelArt::Rim(Color c) {
    Color rim = Luminance(c) < kDarkLuminance ? Towards(c, Color::FromRgb(0xc8d0e0), 0.55f)
                                              : Towards(c, Color::FromRgb(0x0b0c10), 0.7f);
    rim.a = 1.0f;
    return rim;
}

std::shared_ptr<Sprite> PixelArt::Paint(std::span<const std::string_view> rows, const Ink& ink, float pixelsPerUnit,
                                        const std::string& name) {
    const int h = static_cast<int>(rows.size());
    int w = 0;
    for (std::string_view row : rows) w = std::max(w, static_cast<int>(row.size()));
    const int width = w + 2, height = h + 2;
    std::vector<Color> px(static_cast<std::size_t>(width * height), Color::Clear());
    std::vector<bool> filled(static_cast<std::size_t>(width * height), false);
    auto at = [width](int x, int y) { return static_cast<std::size_t>(x + y * width); };
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++c) {
            const char key = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (key == '.') continue;
            // In a grid of 4 rows, the top row (r = 0) lands at texture y = 4 and the bottom one
            // at y = 1, while the ink function sees them as 3 and 0.
            const int x = c + 1, y = h - r;  // inside the one-pixel margin, y up
            filled[at(x, y)] = true;
            px[at(x, y)] = ink ? ink(key, c, h - 1 - r) : Color::White();
        }
    // Outline pixels in the margin have neighbours outside the texture, so the bounds are tested
    // before the map is read.
    auto isFilled = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && filled[at(x, y)]; };

    auto texture = std::make_shared<Texture2D>(width, height);
    texture->name = name;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (isFilled(x, y)) {
                texture->SetPixel(x, y, Lit(px[at(x, y)], !isFilled(x, y + 1), !isFilled(x, y - 1)).ToColor32());
                continue;
            }
            // The first filled neighbour in the order left, right, below, above gives the rim its
            // colour. Diagonal neighbours do not count, so outer corners stay open.
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int i = 0; i < 4; ++i) {
                if (!isFilled(nx[i], ny[i])) continue;
                texture->SetPixel(x, y, Rim(px[at(nx[i], ny[i])]).ToColor32());
                break;
            }
        }
    texture->Apply();
    auto sprite = Sprite::FromTexture(texture, pixelsPerUnit);
    sprite->name = name;
    return sprite;
}

std::shared_ptr<Sprite> PixelArt::PaintLegend(std::span<const std::string_view> rows, const Legend& legend,
                                              float pixelsPerUnit, const std::string& name) {
    return Paint(
        rows,
        [&legend](char key, int, int) {
            for (const auto& [k, rgb] : legend)
                if (k == key) return Color::FromRgb(rgb);
            return Color::Clear();
        },
        pixelsPerUnit, name);
}

}  // namespace engine
