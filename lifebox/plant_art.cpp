#include "lifebox/plant_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx/color.h"
#include "engine/gfx/pixel_art.h"
#include "engine/gfx/sprite_atlas.h"
#include "engine/gfx/sprite.h"

using engine::Color;

namespace plant_art {

namespace {

using SpritePtr = std::shared_ptr<engine::Sprite>;
using Legend = std::initializer_list<std::pair<char, unsigned>>;

SpritePtr PaintRows(std::span<const std::string_view> rows, Legend inks, const std::string& name, float pixelsPerUnit) {
    return engine::SpriteAtlas::Shared().Add(engine::PixelArt::PaintLegend(rows, inks, pixelsPerUnit, name));
}

// The picture stands on its pivot: the bottom of its lowest row of pixels (above the outline).
SpritePtr Standing(SpritePtr sprite, int rows) {
    sprite->pivot = {0.5f, 1.0f / static_cast<float>(rows + 2)};
    return sprite;
}

// A grid painted in code: (x, y) from the bottom-left, '.' empty.
class Canvas {
public:
    Canvas(int width, int height) : w(width), h(height), rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.')) {}

    void Set(int x, int y, char c) {
        if (x >= 0 && x < w && y >= 0 && y < h) rows[static_cast<std::size_t>(h - 1 - y)][static_cast<std::size_t>(x)] = c;
    }
    int Height() const { return h; }
    std::vector<std::string_view> Rows() const {
        std::vector<std::string_view> out;
        for (const std::string& r : rows) out.emplace_back(r);
        return out;
    }

private:
    int w, h;
    std::vector<std::string> rows;
};

// A fixed scatter (the same picture every run).
unsigned Hash(int x, int y) {
    unsigned v = (static_cast<unsigned>(x) * 374761393u) ^ (static_cast<unsigned>(y) * 668265263u);
    v = (v ^ (v >> 13)) * 1274126177u;
    return v ^ (v >> 16);
}

// ------------------------------------------------------------------ the tree

struct Blob {
    float x, y, r;
};
struct Limb {
    glm::vec2 from, to;
};
struct TreeShape {
    int w, h;
    int trunkTop;
    float trunkBase, trunkTopWidth;
    std::vector<Limb> limbs;
    std::vector<Blob> canopy;
    std::vector<glm::ivec2> fruits;
};

// Sapling, young tree, grown tree with apples.
const TreeShape& ShapeOf(int stage) {
    static const TreeShape shapes[kTreeStages] = {
        {11, 15, 10, 1, 1, {}, {{3.5f, 9.5f, 2.6f}, {7.5f, 11.0f, 2.6f}, {5.5f, 13.0f, 1.8f}}, {}},
        {21, 30, 17, 3, 2, {{{10, 11}, {5, 17}}, {{10, 13}, {15, 19}}},
         {{10.5f, 21.0f, 7.0f}, {5.0f, 18.0f, 4.5f}, {16.0f, 18.0f, 4.5f}, {10.5f, 26.0f, 4.0f}}, {}},
        {35, 50, 27, 6, 4, {{{17, 18}, {8, 28}}, {{17, 21}, {27, 30}}},
         {{17.5f, 36.0f, 12.0f}, {8.0f, 31.0f, 7.5f}, {27.0f, 31.0f, 7.5f}, {12.0f, 43.0f, 6.5f}, {23.0f, 43.0f, 6.5f},
          {17.5f, 46.0f, 3.5f}},
         {{10, 33}, {24, 36}, {17, 41}, {27, 28}, {13, 26}, {21, 30}}},
    };
    return shapes[std::clamp(stage, 0, kTreeStages - 1)];
}

Canvas TreeCanvas(const TreeShape& s) {
    Canvas c(s.w, s.h);
    const float cx = static_cast<float>(s.w - 1) * 0.5f;
    // The trunk: 'l' its lit side, 't' the bark, 'T' the shaded side; a little flare at the foot.
    for (int y = 0; y < s.trunkTop; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(std::max(s.trunkTop - 1, 1));
        float width = s.trunkBase + (s.trunkTopWidth - s.trunkBase) * t;
        if (y < 2 && s.trunkBase > 2) width += 2.0f - static_cast<float>(y);
        const int left = static_cast<int>(std::lround(cx - width * 0.5f + 0.01f));
        const int right = left + std::max(static_cast<int>(std::lround(width)), 1) - 1;
        for (int x = left; x <= right; ++x) {
            char k = 't';
            if (x == left && right > left) k = 'l';
            if (x == right && right > left) k = 'T';
            if (k == 't' && Hash(x, y) % 9 == 0) k = 'T';
            c.Set(x, y, k);
        }
    }
    for (const Limb& limb : s.limbs) {
        const int steps = static_cast<int>(glm::length(limb.to - limb.from) * 2.0f) + 1;
        for (int i = 0; i <= steps; ++i) {
            const glm::vec2 p = limb.from + (limb.to - limb.from) * (static_cast<float>(i) / static_cast<float>(steps));
            c.Set(static_cast<int>(p.x), static_cast<int>(p.y), 't');
            c.Set(static_cast<int>(p.x) + 1, static_cast<int>(p.y), 'T');
        }
    }
    // The crown: each pixel shaded by where it sits on the first blob that holds it, light from
    // the upper left ('h' lit, 'g' leaves, 'd' shade), with a scatter of single leaves.
    const glm::vec2 light = glm::normalize(glm::vec2(-0.6f, 0.8f));
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const glm::vec2 p(static_cast<float>(x), static_cast<float>(y));
            for (const Blob& b : s.canopy) {
                const glm::vec2 d = p - glm::vec2(b.x, b.y);
                if (glm::length(d) > b.r) continue;
                const float facing = glm::dot(d / std::max(b.r, 1.0f), light);
                char k = facing > 0.4f ? 'h' : facing < -0.35f ? 'd' : 'g';
                const unsigned n = Hash(x, y) % 11;
                if (n == 0) k = k == 'h' ? 'g' : 'h';
                if (n == 1) k = k == 'd' ? 'g' : 'd';
                c.Set(x, y, k);
                break;
            }
        }
    for (const glm::ivec2& f : s.fruits) {
        c.Set(f.x, f.y, 'f');
        c.Set(f.x + 1, f.y, 'f');
        c.Set(f.x, f.y - 1, 'f');
        c.Set(f.x + 1, f.y - 1, 'F');
    }
    return c;
}

SpritePtr PaintTree(int stage) {
    const Canvas c = TreeCanvas(ShapeOf(stage));
    const std::vector<std::string_view> rows = c.Rows();
    return Standing(PaintRows(rows,
                              {{'l', 0xa06a3c},
                               {'t', 0x7a4a2a},
                               {'T', 0x5a3420},
                               {'h', 0x7fd35a},
                               {'g', 0x4fb84a},
                               {'d', 0x2f8a3a},
                               {'f', 0xe8453a},
                               {'F', 0xb02a24}},
                              "Tree" + std::to_string(stage), kPixelsPerUnit),
                    c.Height());
}

// ------------------------------------------------------------------ effects

// Three frames of a rising bubble column: 'o' bubble rims, 'w' their shine.
constexpr std::string_view kBubbles[kEffectFrames][10] = {
    {"....o....", "...o.o...", "....o....", ".o.......", "o.o...ow.", ".o....oo.", "...ow....", "...oo....", ".......o.", "........."},
    {"...o.....", "..o.o.ow.", "...o..oo.", "......o..", "o........", "ow..ow...", "oo..oo...", ".........", "......o..", "........."},
    {".ow......", ".oo..o...", ".....o...", "....o.o..", "ow...o...", "oo.......", ".......o.", "...o..o.o", "..o.o..o.", "...o....."},
};
// Three frames of acid fizzing down a stem: 'a' the acid, 'w' its glints, 's' smoke puffs.
constexpr std::string_view kFizz[kEffectFrames][10] = {
    {"..s....s.", ".s.s..s..", "..s......", "....a....", "...aaw...", "..a.aa...", "....a.a..", "..a..a...", "a...aa..a", ".a.aaaa.."},
    {".s....s..", "s.s....s.", ".s..s....", "...a.....", "..awa..a.", "...aa.a..", "..a..a...", "....a..a.", ".a..aa...", "a.aaaa.a."},
    {"....s....", "...s.s..s", "s...s..s.", ".s....a..", "...a.a...", "..aawa...", "...a..a..", ".a..a....", "...aa.a..", ".aaa.aa.a"},
};

}  // namespace

SpritePtr SeedTree() {
    // An acorn: 'c' the cap with 'C' its scales, 'n' the nut, 'h' its shine, 'd' its shaded side.
    static constexpr std::string_view kRows[] = {
        "...c...", ".ccCcc.", "cCcccCc", "ccCcCcc", ".nnnnn.", ".nhnnn.", ".hnnnd.", ".nnnnd.", "..nnd..",
    };
    static const SpritePtr sprite =
        Standing(PaintRows(kRows, {{'c', 0x8a5a30}, {'C', 0x5e3a1c}, {'n', 0xc8904a}, {'h', 0xf0c27a}, {'d', 0x9a6a32}},
                           "SeedTree", kSeedPixelsPerUnit),
                 9);
    return sprite;
}

SpritePtr SeedGrass() {
    // A pale green-gold grain with its groove.
    static constexpr std::string_view kRows[] = {"..g..", ".gag.", "hgag.", "hgagg", "ggagg", ".gagg", ".gag.", "..g.."};
    static const SpritePtr sprite =
        Standing(PaintRows(kRows, {{'g', 0xcfdc7a}, {'a', 0x98a844}, {'h', 0xf2f6b8}}, "SeedGrass", kSeedPixelsPerUnit), 8);
    return sprite;
}

SpritePtr FlowerSeed() {
    // A striped flower seed: 'k' the dark shell, 'w' its pale stripes.
    static constexpr std::string_view kRows[] = {
        "..kk..", ".kwkk.", ".kwkwk", "kkwkwk", "kwkkwk", "kwkkwk", ".kwkw.", ".kkwk.", "..kk..",
    };
    static const SpritePtr sprite =
        Standing(PaintRows(kRows, {{'k', 0x34343c}, {'w', 0xe8e6d8}}, "FlowerSeed", kSeedPixelsPerUnit), 9);
    return sprite;
}

SpritePtr LianaSeed() {
    // A green bean with a curl of sprout: 'b' the bean, 'h' its shine, 'd' its shade, 's' the sprout.
    static constexpr std::string_view kRows[] = {
        "......ss", ".....s.s", "..bbbs..", ".bhbbbb.", "bhbbbbbd", "bbbbbbdd", ".bbbbdd.", "..ddd...",
    };
    static const SpritePtr sprite =
        PaintRows(kRows, {{'b', 0x6f9a3a}, {'h', 0xa8d060}, {'d', 0x4a6a2a}, {'s', 0x8fe060}}, "LianaSeed", kSeedPixelsPerUnit);
    return sprite;
}

SpritePtr Tree(int stage) {
    static const std::array<SpritePtr, kTreeStages> sprites = [] {
        std::array<SpritePtr, kTreeStages> out;
        for (int i = 0; i < kTreeStages; ++i) out[static_cast<std::size_t>(i)] = PaintTree(i);
        return out;
    }();
    return sprites[static_cast<std::size_t>(std::clamp(stage, 0, kTreeStages - 1))];
}

float TreeHeight(int stage) { return static_cast<float>(ShapeOf(stage).h) / kPixelsPerUnit; }
float TreeWidth(int stage) { return static_cast<float>(ShapeOf(stage).w) / kPixelsPerUnit; }

SpritePtr LianaRoot() {
    // The woody foot of the vine with its roots: 'w' wood, 'l' its lit side, 'r' roots.
    static constexpr std::string_view kRows[] = {"..lww..", ".lwwww.", "lwwwwww", "wwwwwww", ".rwrwr.", "r.r.r.r"};
    static const SpritePtr sprite =
        PaintRows(kRows, {{'w', 0x6a5a2a}, {'l', 0x9a8a44}, {'r', 0x4a3a1c}}, "LianaRoot", kPixelsPerUnit * kLianaScale);
    return sprite;
}

namespace {
// Round knots of stem, drawn in greys so that the tile's colour (its green, or the violet of
// poison) tints them: 'v' the stem, 'h' its lit side, 'd' its shade. Each variant twists another
// way so that a long vine does not repeat; being wider than a tile, neighbours overlap into a vine.
constexpr std::string_view kTiles[kTileVariants][9] = {
    {"..vvvvv..", ".vhhvvvv.", "vhhvvvvvv", "vhvvvvvdv", "vvvvvvvdv", "vvvvvvddv", "vvvvvdddv", ".vvvddvv.", "..vvvvv.."},
    {"..vvvvv..", ".vvhhvvv.", "vvhvvvvvv", "vhvvvvvvv", "vhvvvvddv", "vvvvvvvdv", "vvvvvvddv", ".vvvvddv.", "..vvvvv.."},
    {"..vhvvv..", ".vhhvvvv.", "vhvvvvvvv", "vvvvvvvdv", "vhvvvvvdv", "vvvvvvddv", "vvvvddvvv", ".vvvvdvv.", "..vvvvv.."},
};
}  // namespace

SpritePtr LianaTile(int variant) {
    static const std::array<SpritePtr, kTileVariants> sprites = [] {
        std::array<SpritePtr, kTileVariants> out;
        for (int i = 0; i < kTileVariants; ++i)
            out[static_cast<std::size_t>(i)] = PaintRows(kTiles[i], {{'v', 0xd6d6d6}, {'h', 0xffffff}, {'d', 0x9c9c9c}},
                                                         "LianaTile" + std::to_string(i), kPixelsPerUnit * kLianaScale);
        return out;
    }();
    return sprites[static_cast<std::size_t>(std::clamp(variant, 0, kTileVariants - 1))];
}

SpritePtr LianaTileBurning() {
    // The same knot glowing: ember orange, its lit side yellow, its shade red.
    static const SpritePtr sprite =
        PaintRows(kTiles[0], {{'v', 0xff7a2a}, {'h', 0xffd24a}, {'d', 0xc43a1a}}, "LianaTileBurning", kPixelsPerUnit * kLianaScale);
    return sprite;
}

namespace {
constexpr std::string_view kLeaf[] = {
    ".......lll...", "....llllLll..", "..llllLLlllll", "ssssssssssss.", "..llllllldll.", "....lllldll..", ".......ll....",
};
constexpr int kLeafWidth = 13;
}  // namespace

namespace {
// A leaf in `inks`, its pivot at its stem end; drawn so that at the end of its growth one pixel
// is one on-screen pixel of the other dots.
SpritePtr PaintLeaf(Legend inks, const std::string& name) {
    SpritePtr s = PaintRows(kLeaf, inks, name, kPixelsPerUnit * kLianaScale * kLeafGrownScale);
    s->pivot = {1.0f / static_cast<float>(kLeafWidth + 2), 0.5f};
    return s;
}
}  // namespace

SpritePtr LianaLeaf() {
    // In greys, tinted by the leaf's colour.
    static const SpritePtr sprite = PaintLeaf({{'l', 0xe2e2e2}, {'L', 0xffffff}, {'d', 0xb4b4b4}, {'s', 0x8c8c8c}}, "LianaLeaf");
    return sprite;
}

SpritePtr LianaLeafBurning() {
    static const SpritePtr sprite =
        PaintLeaf({{'l', 0xff8a3d}, {'L', 0xffd24a}, {'d', 0xd8501e}, {'s', 0xa8321a}}, "LianaLeafBurning");
    return sprite;
}

float LianaLeafLength() { return static_cast<float>(kLeafWidth) / (kPixelsPerUnit * kLianaScale * kLeafGrownScale); }

SpritePtr Toxicosis(int frame) {
    static const std::array<SpritePtr, kEffectFrames> sprites = [] {
        std::array<SpritePtr, kEffectFrames> out;
        for (int i = 0; i < kEffectFrames; ++i)
            out[static_cast<std::size_t>(i)] =
                PaintRows(kBubbles[i], {{'o', 0xb06af0}, {'w', 0xf2dcff}}, "Toxicosis" + std::to_string(i), kPixelsPerUnit);
        return out;
    }();
    return sprites[static_cast<std::size_t>(std::clamp(frame, 0, kEffectFrames - 1))];
}

SpritePtr Erode(int frame) {
    static const std::array<SpritePtr, kEffectFrames> sprites = [] {
        std::array<SpritePtr, kEffectFrames> out;
        for (int i = 0; i < kEffectFrames; ++i)
            out[static_cast<std::size_t>(i)] = PaintRows(kFizz[i], {{'a', 0x9be83a}, {'w', 0xf0ffc8}, {'s', 0xc8d0b8}},
                                                         "Erode" + std::to_string(i), kPixelsPerUnit);
        return out;
    }();
    return sprites[static_cast<std::size_t>(std::clamp(frame, 0, kEffectFrames - 1))];
}

}  // namespace plant_art
