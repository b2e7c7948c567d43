#include "lifebox/dot_art.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/pixel_art.h"
#include "engine/gfx/sprite_atlas.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"

using engine::Color;

namespace dot_art {

namespace {

using Legend = std::initializer_list<std::pair<char, unsigned>>;
using SpritePtr = std::shared_ptr<engine::Sprite>;

SpritePtr Paint(std::span<const std::string_view> rows, Legend inks, const std::string& name,
                float pixelsPerUnit = kPixelsPerUnit) {
    // On the shared atlas pages, so that the box full of dots goes out in a few draw calls.
    return engine::SpriteAtlas::Shared().Add(engine::PixelArt::PaintLegend(rows, inks, pixelsPerUnit, name));
}

int Clamp(int variant, int count) { return std::clamp(variant, 0, count - 1); }

// A round drop: 'w' the body, 'h' its highlight, 'd' the shaded side.
constexpr std::string_view kDrop[] = {
    "..www..", ".whwww.", "whhwwww", "whwwwww", "wwwwwdw", ".wwwdd.", "..www..",
};

struct DropShades {
    unsigned body, highlight, shade;
};

// Every shade of a liquid, named "<name>0", "<name>1" ...
std::array<SpritePtr, kDropVariants> Drops(const std::array<DropShades, kDropVariants>& shades, const std::string& name) {
    std::array<SpritePtr, kDropVariants> out;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = Paint(kDrop, {{'w', shades[i].body}, {'h', shades[i].highlight}, {'d', shades[i].shade}},
                       name + std::to_string(i));
    return out;
}

// Lumpy grains: 'g' the grain, 's' a speck.
constexpr std::string_view kGrains[kGrainVariants][6] = {
    {".ggg..", "gggggg", "gsgggg", "ggggsg", ".ggggg", "..gg.."},
    {"..ggg.", ".ggsgg", "gggggg", "ggggg.", "gsggg.", ".ggg.."},
    {".gg...", "ggggg.", "gggsgg", "gggggg", ".gsggg", "..ggg."},
};

// Three frames of a small flame: 'o' its orange edge, 'y' the yellow inside, 'w' the white-hot core.
constexpr std::string_view kFlames[kFireFrames][9] = {
    {"...o...", "...o...", "..ooo..", "..oyo..", ".ooyoo.", ".oyyyo.", "ooywyoo", "oyywyyo", ".oyyyo."},
    {"..o....", "..oo...", "..ooo..", ".ooyo..", ".oyyoo.", "ooyyyo.", "ooywyoo", "oyywyyo", ".oyyyo."},
    {"....o..", "...oo..", "..ooo..", "..oyoo.", ".ooyyo.", ".oyyyoo", "ooywyoo", "oyywyyo", ".oyyyo."},
};

struct GrainShades {
    unsigned grain, speck;
};

// Every grain shape, each in its own shade.
std::array<SpritePtr, kGrainVariants> Grains(const std::array<GrainShades, kGrainVariants>& shades, const std::string& name) {
    std::array<SpritePtr, kGrainVariants> out;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = Paint(kGrains[i], {{'g', shades[i].grain}, {'s', shades[i].speck}}, name + std::to_string(i));
    return out;
}

}  // namespace

SpritePtr Water(int variant) {
    // Blues of the grid's water.
    static const auto sprites = Drops({{{0x2f6fd6, 0xa8d0ff, 0x2354a8}, {0x3679e2, 0xb4d8ff, 0x275cb4},
                                        {0x3d86f0, 0xc0e0ff, 0x2c66c0}}},
                                      "Water");
    return sprites[static_cast<std::size_t>(Clamp(variant, kDropVariants))];
}

SpritePtr Acid(int variant) {
    static const auto sprites = Drops({{{0x7ed321, 0xe2ffb0, 0x5aa014}, {0x8ade2c, 0xe8ffbc, 0x62aa1a},
                                        {0x9be83a, 0xf0ffc8, 0x6cb422}}},
                                      "Acid");
    return sprites[static_cast<std::size_t>(Clamp(variant, kDropVariants))];
}

SpritePtr Toxic(int variant) {
    static const auto sprites = Drops({{{0x9b4fd6, 0xe6c8ff, 0x7434a8}, {0xa65ce2, 0xeed2ff, 0x7c3cb4},
                                        {0xb06af0, 0xf2dcff, 0x8446c0}}},
                                      "Toxic");
    return sprites[static_cast<std::size_t>(Clamp(variant, kDropVariants))];
}

SpritePtr Gunpowder(int variant) {
    // Dark slate grains with light specks; being dark, they get a light outline.
    static const auto sprites = Grains({{{0x3b3d47, 0x7a7f90}, {0x363842, 0x8a8fa0}, {0x41434e, 0x767b8c}}}, "Gunpowder");
    return sprites[static_cast<std::size_t>(Clamp(variant, kGrainVariants))];
}

SpritePtr Ash(int variant) {
    static const auto sprites = Grains({{{0xb4b4b0, 0x808080}, {0xa8a8a4, 0x767676}, {0xc0c0bc, 0x8a8a8a}}}, "Ash");
    return sprites[static_cast<std::size_t>(Clamp(variant, kGrainVariants))];
}

SpritePtr Stone() {
    // One painting cell: eight pixels and the outline make 0.1, so placed stones tile like bricks.
    static constexpr std::string_view kRows[] = {
        "ssssssss", "sssssdss", "sdssssss", "sssslsss", "ssssssds", "slssssss", "sssdssss", "ssssssss",
    };
    static const SpritePtr sprite = Paint(kRows, {{'s', 0x7c828f}, {'d', 0x5d636e}, {'l', 0x9aa1ad}}, "Stone");
    return sprite;
}

SpritePtr Fire(int frame) {
    static const std::array<SpritePtr, kFireFrames> sprites = [] {
        std::array<SpritePtr, kFireFrames> out;
        for (int i = 0; i < kFireFrames; ++i)
            out[static_cast<std::size_t>(i)] =
                Paint(kFlames[i], {{'o', 0xff6a1a}, {'y', 0xffb02e}, {'w', 0xfff2a8}}, "Fire" + std::to_string(i));
        return out;
    }();
    return sprites[static_cast<std::size_t>(Clamp(frame, kFireFrames))];
}

SpritePtr Vapor() {
    // A soft white puff: 'w' the puff, 's' its shaded underside.
    static constexpr std::string_view kRows[] = {
        "...ww......", "..wwww.ww..", ".wwwwwwwww.", "wwwwwwwwwww",
        "wwwwwwwwwww", "swwwwwwwwws", ".sswwwwwss.", "...sssss...",
    };
    static const SpritePtr sprite = Paint(kRows, {{'w', 0xf4f7fb}, {'s', 0xcfd6e2}}, "Vapor");
    return sprite;
}

SpritePtr Spark() {
    static constexpr std::string_view kRows[] = {"..w..", ".www.", "wwwww", ".www.", "..w.."};
    static const SpritePtr sprite = Paint(kRows, {{'w', 0xffffff}}, "Spark");
    return sprite;
}

SpritePtr Bomb() {
    // A round black bomb with a highlight, its fuse burning at the top right.
    static constexpr std::string_view kRows[] = {
        ".........y.r.", "........ryy..", ".......f.r...", "......f......", ".....kkk.....",
        "...bbbbbbb...", "..bhhbbbbbb..", ".bhhbbbbbbbb.", ".bhbbbbbbbbb.", ".bbbbbbbbbbb.",
        ".bbbbbbbbbsb.", ".bbbbbbbbbsb.", "..bbbbbbbsb..", "...bbbbbbb...",
    };
    static const SpritePtr sprite = Paint(kRows,
                                          {{'b', 0x2e3140},
                                           {'h', 0x8a90a2},
                                           {'s', 0x1c1e27},
                                           {'k', 0x5a5f70},
                                           {'f', 0xc9a45c},
                                           {'y', 0xffd84a},
                                           {'r', 0xff8a3d}},
                                          "Bomb", kBombPixelsPerUnit);
    return sprite;
}

SpritePtr PetFood() {
    static constexpr std::string_view kRows[] = {".pppp.", "phpppp", "pppppd", "ppppdd", ".pddd."};
    static const SpritePtr sprite = Paint(kRows, {{'p', 0x8a5a2a}, {'h', 0xc08a50}, {'d', 0x6a4220}}, "PetFood");
    return sprite;
}

SpritePtr Virus() {
    // A green ball with spikes: 'g' the body, 'h' a highlight, 'd' darker spots, 's' the spike tips.
    static constexpr std::string_view kRows[] = {
        ".....s.....", ".s...g...s.", "..s.ggg.s..", "...ggggg...", "..gghgdgg..", "sgggggggggs",
        "..ggdgggg..", "...ggggg...", "..s.ggg.s..", ".s...g...s.", ".....s.....",
    };
    static const SpritePtr sprite =
        Paint(kRows, {{'g', 0x4fd36a}, {'h', 0xb8ffb0}, {'d', 0x2f9f4a}, {'s', 0x9af07a}}, "Virus");
    return sprite;
}

}  // namespace dot_art

// ------------------------------------------------------------------ flipbook

void SpriteFlipbook::OnActivate() {
    static int nextStart = 0;
    frame = frames.empty() ? 0 : nextStart++ % static_cast<int>(frames.size());
    elapsed = 0;
    Show();
}

void SpriteFlipbook::OnUpdate() {
    if (frames.size() < 2 || framesPerSecond <= 0) return;
    elapsed += engine::Time::deltaTime();
    const float period = 1.0f / framesPerSecond;
    if (elapsed < period) return;
    elapsed -= period * static_cast<float>(static_cast<int>(elapsed / period));
    frame = (frame + 1) % static_cast<int>(frames.size());
    Show();
}

void SpriteFlipbook::Show() {
    if (frames.empty()) return;
    if (auto* renderer = node->GetComponent<engine::SpriteRenderer>())
        renderer->sprite = frames[static_cast<std::size_t>(frame)];
}
