#pragma once
// Pixel art painted from text grids: one character per pixel, '.' empty, every other character an
// ink that the caller turns into a colour. The picture gets a one-pixel outline all round (a light
// rim next to dark matter, a dark rim next to the rest) and is lit from above (top pixels a little
// lighter, bottom pixels a little darker), so every sprite drawn this way shares one look.
//
//   static constexpr std::string_view kLeaf[] = {"..##", ".###", "###.", "##.."};
//   auto leaf = PixelArt::Paint(kLeaf, [](char, int x, int y) { return Color::FromRgb(0x5fbf4a); });
//
// The sprite's texture is (width + 2) x (height + 2) pixels, its pivot at the centre.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gfx/color.h"

namespace engine {

struct Sprite;

class PixelArt {
public:
    // The colour of ink `key` at (x, y) of the grid: x from the left, y from the bottom row.
    using Ink = std::function<Color(char key, int x, int y)>;

    // `rows` top row first; shorter rows are empty past their end.
    static std::shared_ptr<Sprite> Paint(std::span<const std::string_view> rows, const Ink& ink,
                                         float pixelsPerUnit = 100, const std::string& name = "PixelArt");

    // Inks given as a legend: each key its 0xRRGGBB colour; a key not in the legend is empty.
    using Legend = std::vector<std::pair<char, unsigned>>;
    static std::shared_ptr<Sprite> PaintLegend(std::span<const std::string_view> rows, const Legend& legend,
                                               float pixelsPerUnit = 100, const std::string& name = "PixelArt");

    // What a grid pixel would be once lit, and the outline beside a pixel of colour `c`.
    static Color Lit(Color c, bool topEdge, bool bottomEdge);
    static Color Rim(Color c);
};

}  // namespace engine
