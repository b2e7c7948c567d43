#include "grid/grid_palettes.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

namespace {

using Palette = std::vector<RGBA32>;

constexpr int HexDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
}

// "#rrggbb", opaque.
constexpr RGBA32 Hex(std::string_view text) {
    if (!text.empty() && text[0] == '#') text.remove_prefix(1);
    auto byte = [&](int i) { return static_cast<std::uint8_t>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])); };
    return text.size() >= 6 ? RGBA32{byte(0), byte(2), byte(4), 255} : RGBA32{0, 0, 0, 255};
}

RGBA32 Mix(RGBA32 a, RGBA32 b, float t) {
    auto channel = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), 255};
}

// n shades from `from` to `to`, evenly spaced, listed in an interleaved order (middle first, then
// alternating outwards) so that entry 0 is a typical shade and the first few entries already span
// the range.
Palette Ramp(std::string_view from, std::string_view to, int n) {
    Palette out;
    if (n <= 1) {
        out.push_back(Mix(Hex(from), Hex(to), 0.5f));
        return out;
    }
    const int mid = (n - 1) / 2;
    for (int k = 0; k < n; ++k) {
        // mid, mid+1, mid-1, mid+2, mid-2 ...
        const int step = (k + 1) / 2;
        int i = k % 2 == 1 ? mid + step : mid - step;
        if (i < 0 || i >= n) i = k % 2 == 1 ? mid - step : mid + step;
        out.push_back(Mix(Hex(from), Hex(to), static_cast<float>(i) / static_cast<float>(n - 1)));
    }
    return out;
}

Palette List(std::initializer_list<std::string_view> colours) {
    Palette out;
    for (auto c : colours) out.push_back(Hex(c));
    return out;
}

Palette Join(Palette a, const Palette& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A fixed scatter in 0..n-1 for tile patterns (no randomness: the tiles must look the same on
// every run).
int Scatter(int x, int y, int n) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % static_cast<std::uint32_t>(n));
}

// Diamond: cyan-white glints on a 5 x 5 tile, entry (x % 5) + (y % 5) * 5; y grows upwards.
Palette Diamond() {
    const RGBA32 levels[4] = {Hex("#4fb8d8"), Hex("#8fe0f0"), Hex("#c4f3fb"), Hex("#f4feff")};
    // Rows bottom first: a bright diagonal facet with a glint at its top.
    const int map[5][5] = {
        {1, 2, 1, 0, 1},
        {0, 1, 2, 1, 0},
        {1, 0, 1, 2, 1},
        {2, 1, 0, 2, 3},
        {3, 2, 1, 1, 2},
    };
    Palette out;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) out.push_back(levels[map[y][x]]);
    return out;
}

// Metal: brushed steel plates on a 5 x 5 tile: a lit top edge, a shaded right edge, faint streaks.
Palette Metal() {
    const RGBA32 levels[4] = {Hex("#5d6570"), Hex("#7c8590"), Hex("#8f98a2"), Hex("#b0b8c1")};
    Palette out;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            int level = (x + 2 * y) % 3 == 0 ? 2 : 1;
            if (y == 4) level = 3;
            if (x == 4) level = 0;
            out.push_back(levels[level]);
        }
    return out;
}

// Brick: a running bond on a 6 x 8 tile, entry (x % 6) + (y % 8) * 6. Rows 0 and 4 are mortar;
// the head joints sit at x 0 in rows 1..3 and at x 3 in rows 5..7.
Palette Brick() {
    const RGBA32 mortar = Hex("#8c8074");
    const RGBA32 reds[4] = {Hex("#a8392b"), Hex("#b5442f"), Hex("#9a3226"), Hex("#c04f36")};
    Palette out;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool bed = y == 0 || y == 4;
            const bool head = (y < 4 && x == 0) || (y > 4 && x == 3);
            if (bed || head) {
                out.push_back(mortar);
                continue;
            }
            // Each brick has its own base shade, with a little grain inside it.
            const int brick = y < 4 ? 0 : (x < 3 ? 1 : 2);
            RGBA32 c = reds[(brick + Scatter(x, y, 2)) % 4];
            if (y == 3 || y == 7) c = Mix(c, Hex("#d76a4c"), 0.25f);  // the lit top edge of each course
            out.push_back(c);
        }
    return out;
}

// The lotus flower: the colours of its rows one after another (row L from W0 + ... + W(L-1) on,
// its centre at that start + W(L) / 2): pale at each row's centre, deeper pink towards its ends and
// towards the top rows.
Palette Lotus() {
    const int widths[9] = {5, 9, 13, 15, 17, 17, 11, 11, 1};
    const RGBA32 centre = Hex("#fff0f5"), edge = Hex("#f0508e"), tip = Hex("#ff86b4");
    Palette out;
    for (int row = 0; row < 9; ++row) {
        const int w = widths[row];
        for (int j = 0; j < w; ++j) {
            const float half = static_cast<float>(w / 2) + 1.0f;
            const float d = std::fabs(static_cast<float>(j - w / 2)) / half;
            out.push_back(Mix(Mix(centre, tip, static_cast<float>(row) / 8.0f), edge, d));
        }
    }
    out.push_back(edge);  // one spare entry past the last row
    return out;
}

std::array<Palette, GridPalettes::kElementCount> Build() {
    std::array<Palette, GridPalettes::kElementCount> p;
    auto set = [&p](ElementType e, Palette colours) { p[static_cast<int>(e)] = std::move(colours); };
    using E = ElementType;

    // Every pump looks alike (the brushes paint them all with the pumpWater colour 0).
    const Palette pump = Ramp("#6f7986", "#8a94a1", 3);

    set(E::air, Ramp("#14161c", "#1b1e26", 8));
    set(E::water, Ramp("#2f6fd6", "#3d86f0", 8));
    set(E::fire, Ramp("#ff5a1f", "#ffd23f", 8));
    set(E::vapor, Ramp("#a9bccf", "#cfdbe8", 6));
    set(E::diamond, Diamond());
    set(E::wood, Join(Ramp("#7a4a26", "#9c6535", 6), List({"#6a3f20", "#a86f3c"})));  // grain: a dark and a light streak
    set(E::ash, Ramp("#5c5b5f", "#7d7c82", 6));
    set(E::brick, Brick());
    set(E::acid, Ramp("#6fe83a", "#a4ff55", 6));
    set(E::sand, Ramp("#d9b86a", "#e8cf8a", 8));
    set(E::ice, Ramp("#a8dcef", "#d2f0fb", 6));
    set(E::snow, Ramp("#eaf0f6", "#ffffff", 5));
    set(E::spark, List({"#fff3a8", "#ffe066", "#fffbe0"}));  // entry 0: every new spark
    set(E::gunpowder, Ramp("#3b3b41", "#58585f", 6));
    set(E::petrol, Ramp("#6b4a1e", "#8f6a2c", 5));
    set(E::methane, Ramp("#88a285", "#a8bfa4", 5));
    // Soil by wetness: 0 dry, 1 damp, 2 wet.
    set(E::soil, List({"#8b5a35", "#6c4428", "#4f311c"}));
    set(E::grassSeed, List({"#c9a45c", "#b8924c", "#d8b46c"}));
    // Grass: 0 the growing tip, 1 the grown stem.
    set(E::sproutGrass, List({"#8fe35a", "#3f9a2e", "#4fae38", "#358a28"}));
    set(E::flowerSeed, List({"#b08a5a", "#9c784a", "#c29a68"}));
    // Flower: 0 the growing tip, 1 the stem, 2..5 the four head colours.
    set(E::sproutFlower, List({"#8be05a", "#4fae3a", "#ff5c8a", "#ffd84a", "#b77cff", "#ff8a3d"}));
    set(E::treeWood, Ramp("#5e3b1f", "#7a4d28", 4));
    set(E::petal, List({"#ff9ec4", "#ffb8d4", "#ff86b4"}));
    set(E::acidGas, Ramp("#a8ec88", "#c6f7aa", 4));
    // Lava by stage: 0 and 1 molten (the brush and the pump pick one), 2 darkening, 3 cooled rock.
    set(E::lava, List({"#ff6a1a", "#e8401c", "#b32614", "#4e2a24"}));
    set(E::blackHole, List({"#07060c", "#150b26", "#0e0a18"}));
    // Thunder by age: 0 white-hot, 1 fading, 2 nearly gone.
    set(E::thunder, List({"#ffffff", "#d2e4ff", "#7fa6ff"}));
    set(E::pumpThunder, pump);
    set(E::thunderPoint, p[static_cast<int>(E::air)]);  // looks like air until its bolt is drawn
    set(E::metal, Metal());
    for (E e : {E::pumpWater, E::pumpFire, E::pumpAcid, E::pumpSand, E::pumpSnow, E::pumpGunpowder, E::pumpPetrol,
                E::pumpMethane, E::pumpSoil, E::pumpLava, E::pumpFireworkPowder, E::pumpNeon, E::pumpFlame})
        set(e, pump);
    set(E::fireworkPowder, List({"#ff5c8a", "#5cc8ff", "#ffd84a", "#8cff6a", "#c38bff", "#ff9a4a"}));
    // Firework trails: picked by (offset 0..3 + a random bit) modulo the length.
    set(E::fireWork, List({"#ff4a4a", "#ffd23f", "#5cff7a", "#4ad8ff", "#6a7bff", "#ff5ce0", "#fff6e0", "#ff9a3d"}));
    set(E::candleWick, List({"#e8dcc0", "#d9cba8", "#f2e8d2"}));
    set(E::ant, List({"#3a2418", "#4a2e1e", "#2e1c12"}));
    // Glowing gases: 0 unlit, 1 lit.
    set(E::neon, List({"#5e4470", "#ff4fd8"}));
    set(E::tnt, List({"#d8342c", "#c02a24"}));
    // Liana: 0 the growing tip, 1 the vine.
    set(E::sproutLiana, List({"#9be564", "#2f8a3a", "#3a9a44"}));
    set(E::lianaSeed, List({"#a0804f", "#8e6f42", "#b28f5c"}));
    set(E::Sodium, List({"#c8ccd2", "#b9bec6", "#d6d9de"}));
    set(E::NaOH, List({"#dfe8f0", "#d2dde8", "#e9f0f6"}));
    set(E::fish, List({"#ff8a3d", "#ffa65a", "#f07a2e"}));
    set(E::butterfly, List({"#ffd84a", "#ff7ab8", "#7ad7ff"}));
    // Lotus seeds: the placer paints entry 1.
    set(E::lotusSeed, List({"#7a5a36", "#5e4428", "#8a6a42"}));
    // Lotus stem: 0 the growing tip, 1 the stem.
    set(E::sproutLotus, List({"#7fd06a", "#3f8f4a"}));
    set(E::lotus, Lotus());
    set(E::lotusLeaf, List({"#3f9a4a", "#4aa856", "#35883f"}));
    set(E::bomb, List({"#2e2f36", "#3a3b44"}));
    set(E::meteor, List({"#8a5a3a", "#a06a42"}));
    set(E::nuclearBomb, List({"#3d4a2e", "#4a5a36"}));
    set(E::simpleColor, List({"#f4f6f8", "#ffffff"}));
    set(E::coal, List({"#2a2a2e", "#35353a", "#202024", "#3e3d42"}));
    set(E::grenade, List({"#4a6a3a", "#557a42"}));
    set(E::liquidNitrogen, Ramp("#bfe6ff", "#dcf2ff", 4));
    set(E::Nitrogen, List({"#93aec0", "#7fe8ff"}));
    set(E::freezeSolid, Ramp("#b8e6f5", "#d8f4fc", 3));
    set(E::glass, List({"#cfe8ee", "#bfdde6", "#dff2f6", "#c7e2ea"}));
    set(E::meltingGlass, List({"#ff9a4a", "#ffb366", "#f08a3a"}));
    set(E::flame, Ramp("#5f9cff", "#dcedff", 6));
    return p;
}

}  // namespace

const std::array<std::vector<RGBA32>, GridPalettes::kElementCount>& GridPalettes::All() {
    static const std::array<std::vector<RGBA32>, kElementCount> palettes = Build();
    return palettes;
}

const std::vector<RGBA32>& GridPalettes::Of(ElementType element) {
    const int i = static_cast<int>(element);
    return All()[i >= 0 && i < kElementCount ? i : 0];
}
