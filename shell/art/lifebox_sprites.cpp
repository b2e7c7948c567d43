// The life-box's plant and thunder sprites: crisp pixel art with a dark outline, in a few variants
// each, so that a meadow or a storm does not repeat one picture.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "engine/gfx/pixel_art.h"
#include "engine/gfx/sprite_atlas.h"
#include "engine/gfx/sprite.h"
#include "shell/art/art_kit.h"
#include "shell/art/drawings.h"

namespace art {

namespace {

using Grid = std::array<std::string_view, 14>;
using engine::PixelArt;

// A fixed scatter of shades (the same picture on every run).
int Pick(int x, int y, int n) {
    // The products are computed as int before the cast, so x must stay within 29 and y within 110
    // to fit. The widest grid using this has 12 columns and 14 rows.
    unsigned h = static_cast<unsigned>(x * 73856093) ^ static_cast<unsigned>(y * 19349663);
    // The shifts fold high bits into the low ones and the multiplication wraps in unsigned
    // arithmetic, so neighbouring pixels do not fall into a regular pattern. Cell (0, 0) stays 0
    // throughout and takes the first shade.
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The result lies in 0 to n - 1. A count of zero or less is treated as 1 and gives 0, which
    // avoids a division by zero.
    return static_cast<int>(h % static_cast<unsigned>(std::max(n, 1)));
}

// The rows are the picture as text and the ink turns a cell's key and position into a colour. The
// inks below give any key they do not test their main colour, so they count on '.' cells being
// left blank before they are asked.
std::shared_ptr<engine::Sprite> Paint(std::span<const std::string_view> rows, const PixelArt::Ink& ink, const std::string& name) {
    // On the shared atlas pages with the other life-box pictures.
    return engine::SpriteAtlas::Shared().Add(PixelArt::Paint(rows, ink, 100, name));
}

// Rows of one picture must be equally long, here 12 characters. Grid fixes the row count at 14: a
// fifteenth string does not compile, but a missing one would compile and leave an empty row.
constexpr Grid kGrass[kGrassCount] = {{
                                          "............", "....#.......", ".#..#....#..", ".#..#...#...", "..#.#...#...",
                                          "..#.##..#.#.", "#.#..#.#..#.", ".##..#.#.#..", ".#.#.###.#..", "..###.#.##..",
                                          "..##..####..", ".####.###.#.", "############", "############",
                                      },
                                      {
                                          "......#.....", ".#....#.....", ".#...#...#..", "..#..#...#..", "..#..#..#...",
                                          "#.#.##..#..#", ".##.#..##.#.", ".#..#.#.#.#.", "..#.##..##..", "..####.##...",
                                          ".#.####.#.#.", ".#######.##.", "############", "############",
                                      },
                                      {
                                          "............", "............", "..#......#..", "..#..#...#..", "...#.#..#...",
                                          "#..#.#..#..#", ".#.#.##.#.#.", ".#.##.#.##..", "..#.#.####..", "..####.##...",
                                          ".#.######.#.", "..########..", "############", "############",
                                      }};

// Stems with leaves: 's' the stem, 'l' a leaf.
constexpr Grid kStems[kBodyFlowerCount] = {{
                                               "..s..", "..s..", "..s..", "..sll", "..sl.", "lls..", ".ls..",
                                               "..s..", "..sll", "..sl.", "..s..", ".ls..", "lls..", "..s..",
                                           },
                                           {
                                               "..s..", "..s..", ".ls..", "lls..", "..s..", "..sll", "..sl.",
                                               "..s..", "..s..", "lls..", ".ls..", "..s..", "..s..", "..s..",
                                           },
                                           {
                                               "..s..", "..s..", "..s..", "..s..", "..sll", "..sll", "..s..",
                                               "lls..", "lls..", "..s..", "..s..", "..sl.", "..sll", "..s..",
                                           }};

// Blossoms: 'p' petals, 'q' the darker folds between them, 'c' the heart.
constexpr std::string_view kBlossom[] = {"..p.p..", ".ppqpp.", "ppqcqpp", ".qcccq.", "ppqcqpp", ".ppqpp.", "..p.p.."};

// The member order matters, because the table below fills them by position: petal, then fold, then
// heart.
struct BlossomColours {
    unsigned petal, fold, heart;
};
// All flowers share the one kBlossom shape, so a variant is just a row here. Raising kFlowerCount
// without adding a row would still compile and give that flower zeros, which is black.
constexpr BlossomColours kBlossoms[kFlowerCount] = {
    {0xff5a5a, 0xd83a3a, 0xffe066}, {0xffd23f, 0xe0a21f, 0x8a5a2a}, {0xff86b4, 0xe05a90, 0xfff0a0}, {0xb77cff, 0x8a4fd6, 0xffe066}};

// Bolts: '#' the bolt, 'w' its white-hot core.
constexpr Grid kBolts[kThunderCount] = {{
                                            "....###.", "...###..", "...#w#..", "..#w#...", "..##....", ".######.", "...#w##.",
                                            "....##..", "...##...", "..#w#...", "..##....", ".##.....", ".#......", "#.......",
                                        },
                                        {
                                            ".###....", "..###...", "..#w#...", "...#w#..", "....##..", ".######.", ".##w#...",
                                            "..##....", "...##...", "...#w#..", "....##..", ".....##.", "......#.", ".......#",
                                        },
                                        {
                                            "...####.", "..####..", "..#w#...", ".#w#....", ".######.", "....#w#.", "...#w#..",
                                            "..###...", "..##....", ".#w#....", ".##.....", ".#......", "#.......", "........",
                                        }};

}  // namespace

std::shared_ptr<engine::Sprite> Grass(int variant) {
    // Out-of-range variants use the nearest valid one: -1 becomes 0 and 7 becomes 2. The clamped
    // number serves the grid, the shades and the name alike, so these stay in step.
    const int v = std::clamp(variant, 0, kGrassCount - 1);
    static constexpr unsigned kShades[kGrassCount][3] = {
        {0x4fb84a, 0x5fd35a, 0x3f9f3a}, {0x8cc43f, 0xa4d84f, 0x6fa832}, {0x2f9f5a, 0x3fb86a, 0x24804a}};
    // The key is ignored, since grass has a single kind of filled cell and the shade depends on
    // position. The variant is captured by value, while kShades is static and needs no capture.
    return Paint(kGrass[v], [v](char, int x, int y) {
        const Color c = Hex(kShades[v][Pick(x, y, 3)]);
        // Rows with y below 3 are blended 30 percent towards one dark green shared by the three
        // variants, on top of the scattered shade.
        return y < 3 ? Color::Lerp(c, Hex(0x2a5a24), 0.3f) : c;
    }, "Grass" + std::to_string(v));
}

std::shared_ptr<engine::Sprite> Flower(int variant) {
    // The clamp keeps the index inside the table. The three colours are copied out and the copy is
    // captured, so the ink carries what it needs.
    const BlossomColours colours = kBlossoms[std::clamp(variant, 0, kFlowerCount - 1)];
    return Paint(kBlossom, [colours](char key, int, int) {
        // The heart and the folds are tested by key and anything else counts as a petal, so a new
        // letter in kBlossom needs its own test here.
        return Hex(key == 'c' ? colours.heart : key == 'q' ? colours.fold : colours.petal);
    }, "Flower" + std::to_string(variant));
}

std::shared_ptr<engine::Sprite> BodyFlower(int variant) {
    const int v = std::clamp(variant, 0, kBodyFlowerCount - 1);
    // Leaves are tested for and the rest is stem. The sprite is named FlowerStem plus the number,
    // not after this function, which matters when looking it up by name.
    return Paint(kStems[v], [](char key, int, int) { return key == 'l' ? Hex(0x5fd35a) : Hex(0x3f8f3a); },
                 "FlowerStem" + std::to_string(v));
}

std::shared_ptr<engine::Sprite> Thunder(int variant) {
    const int v = std::clamp(variant, 0, kThunderCount - 1);
    // Anything but 'w' becomes yellow, so the core shows wherever the grid places it and needs no
    // second layer.
    return Paint(kBolts[v], [](char key, int, int) { return key == 'w' ? Hex(0xffffff) : Hex(0xffe14d); },
                 "Thunder" + std::to_string(v));
}

}  // namespace art
