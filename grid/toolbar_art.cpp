/*
 * Draws the toolbar's pictures in two ways: element swatches coloured pixel by pixel from 12 x 12
 * letter grids, and smooth icons layered from signed distance shapes. For a swatch, ArtOf chooses
 * the grid, the colouring pattern and the inks, and DrawSwatch resolves each letter to an ink or,
 * through BodyColour, to a colour of the element's own grid palette. For an icon, Render sizes a
 * canvas, hands it to one Draw function and builds the sprite; within that function the call order
 * is the layer order. Swatches are kept in a cache and shared, while each icon request renders
 * anew.
 */
#include "grid/toolbar_art.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx/color.h"
#include "engine/gfx/pixel_art.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/icon_canvas.h"
#include "grid/grid_palettes.h"

using engine::IconCanvas;
using namespace engine::sdf;

namespace {

// ------------------------------------------------------------------ colour helpers

using Rgb = engine::Color;

// Maps bytes to the 0 to 1 range, so 255 becomes 1.0 and 51 becomes 0.2. The palette's alpha is
// carried along: inks taken from a palette keep it, while BodyColour replaces it.
Rgb FromRgba(RGBA32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

// Alpha is a separate argument because the 0xRRGGBB number has no room for it; leaving it out
// gives an opaque colour.
constexpr Rgb Hex(unsigned rgb, float a = 1.0f) { return engine::Color::FromRgb(rgb, a); }

// A fixed scatter (the same picture on every run).
int Scatter(int x, int y, int n) {
    // Unsigned arithmetic makes the products wrap instead of overflowing. The two large factors
    // differ so that swapping x and y generally gives another value, and the offsets keep pixel
    // (0, 0) from hashing to zero before the mixing.
    std::uint32_t h = static_cast<std::uint32_t>(x + 17) * 73856093u ^ static_cast<std::uint32_t>(y + 5) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The result lies in 0 .. n - 1. A count of zero or less gives 0, which avoids a division by
    // zero when a caller passes a reduced count, as the Rows pattern does with n - 2.
    return n > 0 ? static_cast<int>(h % static_cast<std::uint32_t>(n)) : 0;
}

// ------------------------------------------------------------------ element swatches

constexpr int kShape = 12;            // the drawn shapes are 12 x 12 pixels
constexpr int kSwatch = kShape + 2;   // with a pixel of outline all round

using Shape = std::array<std::string_view, kShape>;

// '#' the element's colours; the other letters are inks of the swatch; '.' is empty.
constexpr Shape kHeap = {
    "............", "............", "............", "............", ".....##.....", "....####....",
    "...######...", "..########..", ".##########.", "############", "############", "############",
};
// Five liquids share this outline and differ only in their palette, the entries used from it and
// the colour of the 'w' highlight.
constexpr Shape kDrop = {
    ".....##.....", ".....##.....", "....####....", "....####....", "...######...", "..########..",
    ".#w########.", ".#w########.", ".##w#######.", ".##########.", "..########..", "....####....",
};
constexpr Shape kCloud = {
    "............", "............", "....###.....", "...#####.##.", "..#########.", ".##########.",
    "############", "############", "############", ".##########.", "..###..###..", "............",
};
// The '#' body flickers between palette entries, while the 'a' core is a single flat ink, so the
// middle reads as one bright area.
constexpr Shape kFlame = {
    ".....#......", ".....##.....", "....###.....", "....####..#.", "...#####.##.", "..#########.",
    "..##########", ".####aa#####", ".###aaaa####", ".###aaaa###.", "..##aaaa##..", "...######...",
};
constexpr Shape kBolt = {
    ".......####.", "......####..", ".....####...", "....####....", "...#######..", "......####..",
    ".....####...", "....####....", "...####.....", "..###.......", "..##........", "..#.........",
};
// Plain body without inks, so the pattern alone tells brick, metal and wood apart. It is also the
// shape for elements that ArtOf has no case for.
constexpr Shape kBlock = {
    "............", "############", "############", "############", "############", "############",
    "############", "############", "############", "############", "############", "............",
};
constexpr Shape kIce = {
    "............", ".##########.", "#ww#########", "#w##########", "############", "##########w#",
    "#########ww#", "############", "####w#######", "###ww#######", "############", ".##########.",
};
constexpr Shape kGlass = {
    "............", "############", "#w##########", "#ww#########", "##ww########", "###ww#######",
    "####ww######", "#####ww#####", "######ww####", "#######ww###", "############", "............",
};
constexpr Shape kGem = {
    "............", "............", "...######...", "..########..", ".##########.", "############",
    ".##########.", "..########..", "...######...", "....####....", ".....##.....", "............",
};
constexpr Shape kChunk = {
    "............", "............", "............", "....####....", "..#######...", ".##w######..",
    ".#w########.", "###########.", "############", ".##########.", "..########..", "............",
};
// The last six rows draw the seeds and the first six the plant. The flower, liana and lotus
// versions repeat those seed rows, apart from a stem pixel that flower and liana add in row 6, so
// a change to the seeds has to be made in all four.
constexpr Shape kSeeds = {
    "...a....a...", "..aaa..aa...", "...aa.aa....", "....aaa.....", ".....a......", ".....a......",
    "..##.....##.", ".####...####", ".####.#.####", "..##.###.##.", "....#####...", ".....###....",
};
constexpr Shape kFlowerSeeds = {
    "....bbb.....", "...bcccb....", "...bcccb....", "....bbb.....", ".....a..a...", ".....aaa....",
    "..##..a..##.", ".####...####", ".####.#.####", "..##.###.##.", "....#####...", ".....###....",
};
constexpr Shape kLianaSeeds = {
    "....aaa.....", "...a...a....", "...a..aa....", "....aa..a...", "......a.a...", ".....a.a....",
    "..##..a..##.", ".####...####", ".####.#.####", "..##.###.##.", "....#####...", ".....###....",
};
constexpr Shape kLotusSeeds = {
    ".....b......", "....bcb.....", "...bbcbb....", "...bbbbb....", ".aa..a..aa..", "..aaaaaaa...",
    "..##.....##.", ".####...####", ".####.#.####", "..##.###.##.", "....#####...", ".....###....",
};
constexpr Shape kAnt = {
    "............", "..........a.", ".........a..", "..........a.", "..###..##.a.", ".#####.###a.",
    ".#####.####.", "..###.#.###.", "...#.#.#.#..", "..#..#..#...", ".#...#...#..", "............",
};
constexpr Shape kFish = {
    "............", "............", "......##....", "....#####..#", "..########.#", ".#a#########",
    ".##########.", "..########.#", "....#####..#", "......##....", "............", "............",
};
// Only the lower wings are '#'; the upper wings are 'b' and the trunk and feelers 'k'. ArtOf gives
// the two wing pairs different entries of the same palette.
constexpr Shape kButterfly = {
    "............", ".bb......bb.", "bbbb.k..bbbb", "bbbbbk.bbbbb", "bbbbbkbbbbbb", ".bbbbkbbbbb.",
    "..bbbkbbbb..", ".####k####..", "####.k.####.", ".##..k..##..", ".....k......", "............",
};
constexpr Shape kBomb = {
    ".........c..", "........cac.", ".......b.c..", "......b.....", "....####....", "..########..",
    ".##w#######.", ".#w########.", ".##########.", ".##########.", "..########..", "....####....",
};
constexpr Shape kNuclear = {
    "............", "............", ".b..........", ".bb..#####..", ".bbb#######.", ".bbaaaa####a",
    ".bbaaaa####a", ".bbb#######.", ".bb..#####..", ".b..........", "............", "............",
};
constexpr Shape kGrenade = {
    ".....bb.....", "....b..b....", ".....###....", "....####....", "...######...", "..##w#####..",
    "..#w######..", "..##a##a##..", "..########..", "..##a##a##..", "...######...", "....####....",
};
// The 'a' and 'w' rows form a label band across the three sticks; 'b' and 'c' are the fuse and its
// lit end.
constexpr Shape kTnt = {
    "......c.....", ".....b......", ".....b......", ".###.###.###", ".###.###.###", ".###.###.###",
    ".aaaaaaaaaaa", ".awawawawawa", ".aaaaaaaaaaa", ".###.###.###", ".###.###.###", ".###.###.###",
};
constexpr Shape kMeteor = {
    "c...........", ".cb.........", "..bb.c......", ".b.bbc......", "..bbbbb.....", "...bb####...",
    "....######..", "...#######..", "...###w####.", "....#######.", ".....#####..", "......###...",
};
constexpr Shape kBlackHole = {
    "............", "....bbbb....", "..bb####bb..", ".b##aaaa##b.", ".b#aaaaaa#b.", "b##aaaaaa##b",
    "b##aaaaaa##b", ".b#aaaaaa#b.", ".b##aaaa##c.", "..bb####cc..", "....bbbb....", "............",
};
constexpr Shape kCandle = {
    ".....a......", "....aba.....", "....aba.....", ".....a......", ".....c......", "....####....",
    "....#w##....", "....#w##....", "....####....", "....####....", "....####....", "...######...",
};

// How BodyColour turns a pixel position into a palette entry: a hash, a repeating 5 x 5 or 6 x 8
// tile stored row by row in the palette, or horizontal bands.
enum class Pattern { Scatter, Tile5, Tile6x8, Rows };

// The recipe for one swatch. The shape is held by pointer and not owned, so it must outlive the
// recipe; the shapes above are constants that last for the whole run.
struct SwatchArt {
    const Shape* shape = &kBlock;
    Pattern pattern = Pattern::Scatter;
    // Read by the Scatter pattern alone. Repeating an entry gives it more weight: {0, 0, 1} offers
    // entry 0 in two of three slots.
    std::vector<int> entries;   // palette entries used for '#'; empty: all
    // A letter of the shape that has no ink here is not an error: DrawSwatch paints it like '#'.
    std::map<char, Rgb> inks;   // the other letters
    // Replaces the alpha of the palette colour and leaves the inks alone, which bring their own.
    float alpha = 1.0f;         // of the body ('#')
};

// Fills a recipe in one expression so that each case of ArtOf stays short. It stores the address
// of `shape`, so pass one of the named constants and not a temporary.
SwatchArt Art(const Shape& shape, Pattern pattern = Pattern::Scatter, std::vector<int> entries = {},
              std::map<char, Rgb> inks = {}, float alpha = 1.0f) {
    SwatchArt art;
    art.shape = &shape;
    art.pattern = pattern;
    art.entries = std::move(entries);
    art.inks = std::move(inks);
    art.alpha = alpha;
    return art;
}

// Chooses the recipe for an element. Inks are either fixed colours or entries borrowed from a
// palette, sometimes that of another element: grass seeds take their blades from sproutGrass, so
// the swatch follows that palette if it changes.
SwatchArt ArtOf(ElementType e) {
    using E = ElementType;
    const Rgb white = Hex(0xffffff, 0.9f);
    // The entry is clamped to the palette, so asking for entry 3 of a palette with two colours
    // gives entry 1, its last.
    auto pal = [](E of, int i) {
        const auto& p = GridPalettes::Of(of);
        return FromRgba(p[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(p.size()) - 1))]);
    };
    switch (e) {
        case E::water: return Art(kDrop, Pattern::Scatter, {}, {{'w', white}});
        case E::acid: return Art(kDrop, Pattern::Scatter, {}, {{'w', Hex(0xeaffd0, 0.9f)}});
        case E::petrol: return Art(kDrop, Pattern::Scatter, {}, {{'w', Hex(0xd8b878, 0.9f)}});
        case E::lava: return Art(kDrop, Pattern::Scatter, {0, 1}, {{'w', Hex(0xffd23f)}});
        case E::liquidNitrogen: return Art(kDrop, Pattern::Scatter, {}, {{'w', white}});
        case E::fire: return Art(kFlame, Pattern::Scatter, {0, 1, 2, 3}, {{'a', Hex(0xffe066)}});
        case E::flame: return Art(kFlame, Pattern::Scatter, {0, 1, 2}, {{'a', Hex(0xf0f8ff)}});
        case E::sand:
        case E::snow:
        case E::gunpowder: return Art(kHeap);
        case E::soil: return Art(kHeap, Pattern::Scatter, {0, 0, 1});
        case E::fireworkPowder: return Art(kHeap);
        case E::methane: return Art(kCloud);
        // A single listed entry makes the body one flat colour, since Scatter with a count of 1
        // can only return 0.
        case E::neon: return Art(kCloud, Pattern::Scatter, {1});
        case E::thunder: return Art(kBolt, Pattern::Scatter, {0, 0, 1});
        case E::brick: return Art(kBlock, Pattern::Tile6x8);
        case E::metal: return Art(kBlock, Pattern::Tile5);
        case E::wood: return Art(kBlock, Pattern::Rows);
        case E::ice: return Art(kIce, Pattern::Scatter, {}, {{'w', white}});
        // The body is made slightly transparent at 0.8, while the streak has its own alpha of
        // 0.85.
        case E::glass: return Art(kGlass, Pattern::Scatter, {}, {{'w', Hex(0xffffff, 0.85f)}}, 0.8f);
        case E::diamond: return Art(kGem, Pattern::Tile5);
        case E::coal: return Art(kChunk, Pattern::Scatter, {}, {{'w', Hex(0x6a6a72)}});
        case E::Sodium: return Art(kChunk, Pattern::Scatter, {}, {{'w', white}});
        case E::grassSeed: return Art(kSeeds, Pattern::Scatter, {}, {{'a', pal(E::sproutGrass, 0)}});
        case E::flowerSeed:
            return Art(kFlowerSeeds, Pattern::Scatter, {}, {{'a', pal(E::sproutFlower, 1)}, {'b', pal(E::sproutFlower, 2)},
                                                          {'c', pal(E::sproutFlower, 3)}});
        case E::lianaSeed: return Art(kLianaSeeds, Pattern::Scatter, {}, {{'a', pal(E::sproutLiana, 0)}});
        case E::lotusSeed:
            return Art(kLotusSeeds, Pattern::Scatter, {}, {{'a', pal(E::lotusLeaf, 1)}, {'b', Hex(0xff86b4)},
                                                         {'c', Hex(0xfff0f5)}});
        case E::ant: return Art(kAnt, Pattern::Scatter, {}, {{'a', pal(E::ant, 1)}});
        case E::fish: return Art(kFish, Pattern::Scatter, {}, {{'a', Hex(0x1d2028)}});
        case E::butterfly:
            return Art(kButterfly, Pattern::Scatter, {1}, {{'b', pal(E::butterfly, 0)}, {'k', Hex(0x2a2230)}});
        case E::bomb:
            return Art(kBomb, Pattern::Scatter, {}, {{'w', Hex(0x7c8190)}, {'b', Hex(0xc9a45c)}, {'a', Hex(0xff8a3d)},
                                                  {'c', Hex(0xffd84a)}});
        case E::nuclearBomb:
            return Art(kNuclear, Pattern::Scatter, {}, {{'a', Hex(0xffd84a)}, {'b', Hex(0x2b3420)}});
        case E::grenade: return Art(kGrenade, Pattern::Scatter, {}, {{'w', Hex(0x8aa870)}, {'a', Hex(0x2f4424)}, {'b', Hex(0xc8ccd2)}});
        case E::tnt:
            return Art(kTnt, Pattern::Scatter, {}, {{'a', Hex(0x2a2024)}, {'w', Hex(0xf2e8d2)}, {'b', Hex(0xc9a45c)},
                                                 {'c', Hex(0xffd84a)}});
        case E::meteor: return Art(kMeteor, Pattern::Scatter, {}, {{'b', Hex(0xff6a1a)}, {'c', Hex(0xffd23f)}, {'w', Hex(0xc08a5a)}});
        case E::blackHole:
            return Art(kBlackHole, Pattern::Scatter, {1}, {{'a', Hex(0x05040a)}, {'b', Hex(0xb77cff)}, {'c', Hex(0xf0e0ff)}});
        case E::candleWick:
            return Art(kCandle, Pattern::Scatter, {}, {{'a', Hex(0xffd23f)}, {'b', Hex(0xff8a3d)}, {'c', Hex(0x3a2a20)}, {'w', white}});
        // An element without a case still gets a picture: a full block scattered with its whole
        // palette.
        default: return Art(kBlock);
    }
}

// Gives the colour of a body pixel from its position alone, so a swatch comes out the same each
// time it is drawn. The pattern yields an index, which is then limited to the palette.
Rgb BodyColour(ElementType e, const SwatchArt& art, int x, int y) {
    const auto& palette = GridPalettes::Of(e);
    const int n = static_cast<int>(palette.size());
    int index = 0;
    switch (art.pattern) {
        // Column plus five times the row within the tile: pixel (7, 6) gives 2 + 1 * 5 = entry 7.
        // The tile's layout must match the order of the palette's first 25 entries.
        case Pattern::Tile5: index = (x % 5) + (y % 5) * 5; break;
        // The tile is 6 wide and 8 high, so the row counts six entries: pixel (8, 9) gives 2 + 1 *
        // 6 = entry 8.
        case Pattern::Tile6x8: index = (x % 6) + (y % 8) * 6; break;
        // The last two entries are reserved for the grain. With n = 5, rows 1, 5 and 9 are solid
        // entry 3; rows 3, 7 and 11 use entry 4 where the hash draws 0 out of 3; everything else
        // picks from entries 0 to 2. Hashing x / 3 rather than x gives runs of three equal pixels,
        // which read as horizontal grain.
        case Pattern::Rows: index = y % 4 == 1 ? n - 2 : (y % 4 == 3 && Scatter(x / 3, y, 3) == 0 ? n - 1 : Scatter(x / 3, y, n - 2)); break;
        case Pattern::Scatter:
            // With a list, the hash picks a slot and the slot names the palette entry; without one
            // it picks the palette entry directly.
            index = art.entries.empty() ? Scatter(x, y, n) : art.entries[static_cast<std::size_t>(Scatter(x, y, static_cast<int>(art.entries.size())))];
            break;
    }
    // Tile and row patterns assume a palette of a certain size; with a shorter one the clamp
    // repeats its end colours instead of reading past it.
    Rgb c = FromRgba(palette[static_cast<std::size_t>(std::clamp(index, 0, n - 1))]);
    c.a = art.alpha;
    return c;
}

// Paints the recipe's grid. The row views point into the constant shape, and the painter callback
// refers to the local recipe.
std::shared_ptr<engine::Sprite> DrawSwatch(ElementType e) {
    const SwatchArt art = ArtOf(e);
    const std::span<const std::string_view> rows(art.shape->data(), art.shape->size());
    auto swatch = engine::PixelArt::Paint(
        rows,
        [&](char k, int x, int y) {
            // '#' skips the lookup, so it is drawn from the palette even if a recipe were to list
            // an ink for it.
            if (k != '#')
                if (auto it = art.inks.find(k); it != art.inks.end()) return it->second;
            return BodyColour(e, art, x, y);
        },
        100, "ElementSwatch");
    return swatch;
}

// ------------------------------------------------------------------ smooth icons

using Sdf = engine::sdf::Shape;

// Common light colour of the plain glyphs, so that trash, pause, gear and chevrons match.
constexpr Rgb kGlyph = Hex(0xeef1f6);
constexpr Rgb kBlue = Hex(0x4aa3ff);

// Distances are negative inside a shape, and y grows upwards: the lid is centred at 0.76, above a
// body whose top edge is at 0.68.
void DrawTrash(IconCanvas& c) {
    const Sdf body = [](glm::vec2 p) {
        // Subtracting a constant from a distance grows the shape by that much and rounds its
        // corners.
        return Polygon(p, {{0.27f, 0.68f}, {0.73f, 0.68f}, {0.67f, 0.14f}, {0.33f, 0.14f}}) - 0.025f;
    };
    const Sdf lid = [](glm::vec2 p) { return Box(p, {0.5f, 0.76f}, {0.31f, 0.045f}, 0.035f); };
    const Sdf handle = [](glm::vec2 p) {
        // The maximum with a negated distance subtracts the second box from the first, leaving a
        // hollow grip.
        return std::max(Box(p, {0.5f, 0.84f}, {0.11f, 0.06f}, 0.05f), -Box(p, {0.5f, 0.83f}, {0.06f, 0.025f}, 0.02f));
    };
    // Joining the parts first gives one shadow and one fill for the whole silhouette; filling them
    // separately would blend their soft edges where they overlap.
    const Sdf all = Union({body, lid, handle});
    c.Shadow(all, 0.025f);
    c.Fill(all, kGlyph);
    // The slots come after the fill because they take away from what is already on the canvas.
    for (float x : {0.41f, 0.5f, 0.59f})
        c.Cut([x](glm::vec2 p) { return Box(p, {x, 0.41f}, {0.022f, 0.17f}, 0.02f); });
}

void DrawEraser(IconCanvas& c) {
    const glm::vec2 centre{0.5f, 0.55f};
    // The sample point is rotated, not the box, so the box can stay axis-aligned in its own frame.
    // The tip and the band must use the same centre and angle to stay on the block.
    const Sdf block = [centre](glm::vec2 p) { return Box(Rotate(p, centre, 35), centre, {0.33f, 0.15f}, 0.05f); };
    const Sdf tip = [centre](glm::vec2 p) {
        const glm::vec2 q = Rotate(p, centre, 35);
        // Keeps the part of the block where q.x is below 0.5 - 0.08 = 0.42 in the rotated frame.
        // It repaints that end, so it has to be filled after the block.
        return std::max(Box(q, centre, {0.33f, 0.15f}, 0.05f), -(centre.x - 0.08f - q.x));
    };
    const Sdf ground = [](glm::vec2 p) { return Segment(p, {0.2f, 0.16f}, {0.8f, 0.16f}, 0.025f); };
    c.Shadow(block, 0.025f);
    c.Fill(ground, Hex(0x9aa3b2));
    c.Fill(block, Hex(0xff7aa8));
    c.Fill(tip, Hex(0x8fd0ff));
    c.Fill([centre](glm::vec2 p) {
        const glm::vec2 q = Rotate(p, centre, 35);
        // A strip 0.036 wide over the join at 0.42. The last term is zero up to the block's half
        // height of 0.15 and then grows, so the strip ends at most 0.018 beyond it instead of
        // running across the icon.
        return std::abs(q.x - (centre.x - 0.08f)) - 0.018f + std::max(0.0f, std::abs(q.y - centre.y) - 0.15f);
    },
           Hex(0xffffff, 0.85f));
}

void DrawPause(IconCanvas& c) {
    const Sdf bars = Union({[](glm::vec2 p) { return Box(p, {0.36f, 0.5f}, {0.085f, 0.27f}, 0.05f); },
                            [](glm::vec2 p) { return Box(p, {0.64f, 0.5f}, {0.085f, 0.27f}, 0.05f); }});
    c.Shadow(bars, 0.025f);
    c.Fill(bars, kGlyph);
}

void DrawPlay(IconCanvas& c) {
    // The corners average to x = 0.49, so the triangle looks centred although its point reaches
    // further right than its base reaches left.
    const Sdf tri = [](glm::vec2 p) { return Polygon(p, {{0.35f, 0.25f}, {0.35f, 0.75f}, {0.77f, 0.5f}}) - 0.04f; };
    c.Shadow(tri, 0.025f);
    c.Fill(tri, Hex(0x8cff9a));
}

// Takes both colours from the caller; the water drop is filled separately and gets no shadow.
void DrawTap(IconCanvas& c, Rgb metal, Rgb drop) {
    const Sdf pipe = [](glm::vec2 p) { return Box(p, {0.43f, 0.6f}, {0.27f, 0.075f}, 0.04f); };
    const Sdf spout = [](glm::vec2 p) { return Box(p, {0.62f, 0.5f}, {0.08f, 0.13f}, 0.04f); };
    const Sdf stem = [](glm::vec2 p) { return Box(p, {0.38f, 0.72f}, {0.04f, 0.08f}, 0.02f); };
    const Sdf handle = [](glm::vec2 p) { return Box(p, {0.38f, 0.81f}, {0.16f, 0.045f}, 0.04f); };
    const Sdf tap = Union({pipe, spout, stem, handle});
    const Sdf water = [](glm::vec2 p) {
        // A circle joined with a triangle whose tip points up at the spout. The triangle's base at
        // y = 0.22 lies within the circle, so no seam shows.
        return std::min(Circle(p, {0.62f, 0.2f}, 0.075f), Polygon(p, {{0.55f, 0.22f}, {0.69f, 0.22f}, {0.62f, 0.34f}}));
    };
    c.Shadow(tap, 0.025f);
    c.Fill(tap, metal);
    c.Fill([](glm::vec2 p) { return Box(p, {0.43f, 0.63f}, {0.24f, 0.018f}, 0.015f); }, Hex(0xffffff, 0.45f));
    c.Fill(water, drop);
}

void DrawGear(IconCanvas& c) {
    const glm::vec2 centre{0.5f, 0.5f};
    const Sdf gear = [centre](glm::vec2 p) {
        float d = Circle(p, centre, 0.25f);
        // One tooth is defined at the top, and turning the sample point in steps of 45 degrees
        // repeats it eight times. The tooth's centre at 0.76 is just past the disc's edge at 0.75,
        // so tooth and disc overlap and merge.
        for (int i = 0; i < 8; ++i) d = std::min(d, Box(Rotate(p, centre, 45.0f * i), {0.5f, 0.76f}, {0.065f, 0.09f}, 0.025f));
        return d;
    };
    c.Shadow(gear, 0.025f);
    c.Fill(gear, kGlyph);
    c.Cut([centre](glm::vec2 p) { return Circle(p, centre, 0.1f); });
}

void DrawFloppy(IconCanvas& c) {
    const Sdf body = [](glm::vec2 p) {
        // The maximum of two distances keeps only what lies inside both the rounded square and the
        // polygon.
        return std::max(Box(p, {0.5f, 0.5f}, {0.31f, 0.31f}, 0.06f), Polygon(p, {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.74f}, {0.74f, 0.9f}, {0.1f, 0.9f}}));
    };
    c.Shadow(body, 0.025f);
    c.Fill(body, Hex(0x4a9cf0));
    c.Fill([](glm::vec2 p) { return Box(p, {0.47f, 0.69f}, {0.16f, 0.1f}, 0.02f); }, Hex(0x1f4f86));
    // Lies within the dark plate filled just before, so swapping the two fills would hide it.
    c.Fill([](glm::vec2 p) { return Box(p, {0.53f, 0.69f}, {0.04f, 0.07f}, 0.01f); }, Hex(0xdfe8f4));
    c.Fill([](glm::vec2 p) { return Box(p, {0.5f, 0.33f}, {0.22f, 0.13f}, 0.03f); }, Hex(0xf4f7fb));
    c.Fill([](glm::vec2 p) { return Box(p, {0.5f, 0.36f}, {0.15f, 0.012f}, 0.01f); }, Hex(0xa9b4c4));
    c.Fill([](glm::vec2 p) { return Box(p, {0.5f, 0.29f}, {0.15f, 0.012f}, 0.01f); }, Hex(0xa9b4c4));
}

void DrawChevron(IconCanvas& c, bool left) {
    // The two directions mirror each other around 0.5: tip 0.34 and back 0.62 become 0.66 and
    // 0.38. Both strokes end at the tip, which gives a rounded joint.
    const float tip = left ? 0.34f : 0.66f, back = left ? 0.62f : 0.38f;
    const Sdf chevron = Union({[=](glm::vec2 p) { return Segment(p, {back, 0.78f}, {tip, 0.5f}, 0.075f); },
                               [=](glm::vec2 p) { return Segment(p, {tip, 0.5f}, {back, 0.22f}, 0.075f); }});
    c.Shadow(chevron, 0.025f);
    c.Fill(chevron, kGlyph);
}

void DrawVideo(IconCanvas& c) {
    const Sdf badge = [](glm::vec2 p) { return Box(p, {0.5f, 0.5f}, {0.47f, 0.35f}, 0.14f); };
    // The same badge grown by 0.03 goes underneath, so only a dark rim stays visible. Its half
    // width becomes 0.47 + 0.03 = 0.5, the full unit square, which is why Render gives this icon a
    // zoom of 1.
    c.Fill([&](glm::vec2 p) { return badge(p) - 0.03f; }, Hex(0x1d2028, 0.85f));
    c.Fill(badge, Hex(0xff8a3d));
    c.Fill([](glm::vec2 p) { return Polygon(p, {{0.4f, 0.31f}, {0.4f, 0.69f}, {0.69f, 0.5f}}) - 0.02f; }, Hex(0xffffff));
}

// The switch has no default: a new Icon value needs a case here, or its sprite is built from a
// canvas on which nothing was drawn.
std::shared_ptr<engine::Sprite> Render(ToolbarArt::Icon icon, int pixels) {
    // The glyphs leave wide margins in their unit square; the badge fills it.
    using I = ToolbarArt::Icon;
    const float zoom = icon == I::Video ? 1.0f : (icon == I::ChevronLeft || icon == I::ChevronRight) ? 0.7f : 0.84f;
    IconCanvas c(pixels, zoom);
    switch (icon) {
        case I::Clear: DrawTrash(c); break;
        case I::Eraser: DrawEraser(c); break;
        case I::Pause: DrawPause(c); break;
        case I::Play: DrawPlay(c); break;
        case I::Pump: DrawTap(c, Hex(0xc9d1dc), kBlue); break;
        case I::Settings: DrawGear(c); break;
        case I::SaveLoad: DrawFloppy(c); break;
        case I::ChevronLeft: DrawChevron(c, true); break;
        case I::ChevronRight: DrawChevron(c, false); break;
        case I::Video: DrawVideo(c); break;
    }
    return c.Build("ToolbarIcon");
}

}  // namespace

std::shared_ptr<engine::Sprite> ToolbarArt::ElementSwatch(ElementType element) {
    static std::map<ElementType, std::shared_ptr<engine::Sprite>> cache;
    // Looking up a new element inserts an empty pointer, and the reference lets the next line fill
    // that same entry. The map has no lock, so calls must not overlap between threads.
    auto& slot = cache[element];
    // Draws on the first request only. Later callers get the same sprite object, so a change made
    // to it would show wherever it is used, and the cache keeps it alive until the program ends.
    if (!slot) slot = DrawSwatch(element);
    return slot;
}

// The requested size is converted to pixels first, so the icon is rendered for that size. Nothing
// is cached: a caller that needs the icon repeatedly should keep the result.
std::shared_ptr<engine::Sprite> ToolbarArt::MakeIcon(Icon icon, float sizeUnits) { return Render(icon, IconCanvas::PixelsFor(sizeUnits)); }
