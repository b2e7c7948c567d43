// The big pictures of the house ads: each mode's home-screen drawing, large, on a rounded card
// of its own colours with a glow behind it and small bits of the mode scattered around.

#include <iterator>
#include <string>

#include "engine/gfx/sprite.h"
#include "shell/art/art_kit.h"
#include "shell/art/drawings.h"

namespace art {

namespace {

struct PosterLook {
    Color card, glow, bits;
    Color bitsAlt;
};

PosterLook LookOf(GameMode mode) {
    switch (mode) {
        case GameMode::Quarn: return {Hex(0x1b1e26), Hex(0x3a3020), Hex(0xe8cf8a), Hex(0x3d86f0)};
        case GameMode::LifeBox: return {Hex(0x18241d), Hex(0x2a4a30), Hex(0x7bd66b), Hex(0xff8aa0)};
        case GameMode::PlanetDestroy: return {Hex(0x141830), Hex(0x24306a), Hex(0xffffff), Hex(0xffb347)};
        case GameMode::CityDestroy: return {Hex(0x221a1c), Hex(0x4a2a22), Hex(0xff8a3d), Hex(0xc3a6e8)};
    }
    return {Hex(0x1b1e26), Hex(0x2a2f3a), Hex(0xffffff), Hex(0xffd24a)};
}

// Fixed places around the picture, so a poster is the same every time it is drawn.
constexpr float kBits[][3] = {
    {0.12f, 0.86f, 0.022f}, {0.86f, 0.9f, 0.018f}, {0.9f, 0.62f, 0.024f}, {0.08f, 0.58f, 0.016f},
    {0.16f, 0.18f, 0.02f},  {0.84f, 0.14f, 0.022f}, {0.28f, 0.93f, 0.014f}, {0.7f, 0.95f, 0.016f},
    {0.94f, 0.36f, 0.014f}, {0.06f, 0.36f, 0.018f},
};

}  // namespace

std::shared_ptr<engine::Sprite> HouseAdPoster(GameMode mode) {
    const PosterLook look = LookOf(mode);
    const Shape card = Box({0.5f, 0.5f}, {0.5f, 0.5f}, 0.07f);
    Drawing back = {
        {card, look.card},
        {Intersect(card, Circle({0.5f, 0.5f}, 0.46f)), look.glow},
        {Intersect(card, Circle({0.5f, 0.5f}, 0.34f)), Color::Lerp(look.glow, look.bits, 0.12f)},
    };
    for (int i = 0; i < static_cast<int>(std::size(kBits)); ++i) {
        const V at{kBits[i][0], kBits[i][1]};
        const Color colour = i % 3 == 2 ? look.bitsAlt : look.bits;
        if (mode == GameMode::PlanetDestroy)
            back.push_back({Star(at, kBits[i][2] * 1.6f, kBits[i][2] * 0.6f, 4), colour.WithAlpha(0.85f)});
        else
            back.push_back({Circle(at, kBits[i][2]), colour.WithAlpha(0.8f)});
    }
    const Drawing poster = Join({back, Place(ModeDrawing(mode), {0.5f, 0.48f}, 0.74f)});
    return Icon(kHouseAdPosterUnits, poster, "HouseAd" + std::string(EnumName(mode)), 0.0f);
}

}  // namespace art
