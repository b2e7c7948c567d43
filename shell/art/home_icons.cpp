// The home screen's mode icons, the pump badges of the grid's element buttons and the picture of
// an empty save slot.

#include <cmath>
#include <string>

#include "engine/gfx/sprite.h"
#include "shell/art/art_kit.h"
#include "shell/art/drawings.h"

namespace art {

namespace {

// Sand poured from above onto a heap.
Drawing FallingSand() {
    // The box keeps y from 0.12 to 0.88, so the ellipse centred at 0.12 loses its lower half and
    // the heap gets a flat base with its peak at 0.12 + 0.36 = 0.48. Layers are painted in list
    // order with y growing upward, so the grown brown copy goes in first and shows as an outline.
    const Shape heap = Intersect(Ellipse({0.5f, 0.12f}, {0.42f, 0.36f}), Box({0.5f, 0.5f}, {0.5f, 0.38f}));
    Drawing d = {
        {Grow(heap, 0.018f), Hex(0x8a6a3a)},
        {heap, Hex(0xd9b86a)},
        {Intersect(heap, Ellipse({0.42f, 0.3f}, {0.18f, 0.1f})), Hex(0xe8cf8a)},
        {Intersect(heap, Minus(Box({0.5f, 0.2f}, {0.5f, 0.08f}), Ellipse({0.5f, 0.05f}, {0.46f, 0.24f}))), Hex(0xc9a45c, 0.6f)},
    };
    // Grains on the heap and in the falling stream (fixed places, so the picture never changes).
    static constexpr float kGrains[][3] = {
        {0.3f, 0.22f, 0.018f}, {0.58f, 0.36f, 0.016f}, {0.66f, 0.24f, 0.018f}, {0.44f, 0.18f, 0.015f}, {0.5f, 0.42f, 0.016f},
        {0.36f, 0.33f, 0.014f}, {0.76f, 0.2f, 0.014f}, {0.22f, 0.17f, 0.013f},
    };
    for (const auto& g : kGrains) d.push_back({Circle({g[0], g[1]}, g[2]), Hex(0xf4e2a8)});
    static constexpr float kStream[][3] = {
        {0.5f, 0.9f, 0.032f}, {0.47f, 0.8f, 0.03f}, {0.53f, 0.72f, 0.032f}, {0.49f, 0.63f, 0.03f}, {0.52f, 0.54f, 0.028f},
        {0.44f, 0.58f, 0.02f}, {0.57f, 0.85f, 0.02f}, {0.42f, 0.7f, 0.018f},
    };
    // The literal 8 is the row count of kStream and has to change with it. A grain adds two discs,
    // the dark one first and 0.012 wider, so the first grain is a 0.032 disc on a 0.044 one and
    // keeps a thin rim.
    for (int i = 0; i < 8; ++i) {
        const V at{kStream[i][0], kStream[i][1]};
        d.push_back({Circle(at, kStream[i][2] + 0.012f), Hex(0x8a6a3a)});
        d.push_back({Circle(at, kStream[i][2]), i % 2 ? Hex(0xe8cf8a) : Hex(0xd9b86a)});
    }
    return d;
}

// A little round creature with a sprout on its head.
Drawing Creature() {
    // The body spans y 0.15 to 0.69. The stem starts at 0.66 and the feet overlap the lower edge,
    // so both are listed before the body, which covers the joins. The mouth is a ring cut by a box
    // that ends at y 0.42, just under the ring's centre at 0.44, which leaves the lower arc as a
    // smile.
    const V body{0.5f, 0.42f};
    Drawing d = {
        {Segment({0.5f, 0.66f}, {0.5f, 0.8f}, 0.017f), Hex(0x3f8f3a)},
        {Turned(Ellipse({0.42f, 0.82f}, {0.08f, 0.04f}), {0.42f, 0.82f}, 25.0f), Hex(0x5fd35a)},
        {Turned(Ellipse({0.58f, 0.84f}, {0.08f, 0.04f}), {0.58f, 0.84f}, -25.0f), Hex(0x5fd35a)},
        {Ellipse({0.35f, 0.16f}, {0.09f, 0.05f}), Hex(0x4f9f42)},
        {Ellipse({0.65f, 0.16f}, {0.09f, 0.05f}), Hex(0x4f9f42)},
        {Ellipse(body, {0.31f, 0.27f}), Hex(0x7bd66b)},
        {Ellipse(body + V(0.0f, -0.07f), {0.19f, 0.14f}), Hex(0xa8ec8f)},
        {Ellipse(body + V(-0.12f, 0.14f), {0.06f, 0.035f}), Hex(0xffffff, 0.3f)},
        {Intersect(Ring(body + V(0.0f, 0.02f), 0.08f, 0.016f), Box(body + V(0.0f, -0.1f), {0.2f, 0.1f})), Hex(0x2a4a2a)},
    };
    // The pupil and glint offsets are added after dx, so both eyes look the same way. The cheek
    // multiplies dx instead, which mirrors it to x 0.31 and 0.69.
    for (float dx : {-0.1f, 0.1f}) {
        d.push_back({Circle(body + V(dx, 0.1f), 0.07f), Hex(0xffffff)});
        d.push_back({Circle(body + V(dx + 0.012f, 0.09f), 0.037f), Hex(0x1d2028)});
        d.push_back({Circle(body + V(dx + 0.025f, 0.105f), 0.012f), Hex(0xffffff)});
        d.push_back({Ellipse(body + V(dx * 1.9f, -0.02f), {0.04f, 0.025f}), Hex(0xff8aa0, 0.7f)});
    }
    return d;
}

// A planet with a crater, and a meteor coming in.
Drawing CrateredPlanet() {
    // Shared by the three crater layers so that they move together. The dark floor is shifted by
    // about 0.028 and has radius 0.1, so it reaches 0.128 and stays inside the 0.135 rim.
    const V crater{0.43f, 0.46f};
    const Drawing planet = Planet(Hex(0x4a9cf0), {
        {Union({Circle({0.62f, 0.62f}, 0.1f), Circle({0.7f, 0.54f}, 0.07f)}), Hex(0x3ccf6e)},
        {Union({Circle({0.55f, 0.3f}, 0.09f), Circle({0.66f, 0.34f}, 0.06f)}), Hex(0x2fb55c)},
        {Circle(crater, 0.135f), Hex(0x8a5a3a)},
        {Circle(crater + V(0.02f, -0.02f), 0.1f), Hex(0x5e3a26)},
        {Ring(crater, 0.135f, 0.014f), Hex(0xc08a5a)},
    });
    return Join({Place(planet, {0.46f, 0.44f}, 1.0f), Place(Meteor(), {0.8f, 0.8f}, 0.36f),
                 {{Star({0.66f, 0.22f}, 0.04f, 0.015f, 4), Hex(0xffffff, 0.85f)}, {Star({0.14f, 0.8f}, 0.035f, 0.013f, 4), Hex(0xffffff, 0.8f)}}});
}

// Buildings, one of them hit by a blast.
Drawing CityBlast() {
    const float g = 0.12f;
    // Takes the centre x, width, height and wall colour; the base stands on the ground line g, so
    // the box centre is g + h / 2.
    auto tower = [g](float x, float w, float h, Color wall) {
        Drawing d = {{Box({x, g + h / 2}, {w / 2, h / 2}, 0.01f), wall}};
        std::vector<Shape> panes;
        // The cast drops the fraction: a height of 0.42 gives 0.37 / 0.09, so 4 rows, with the
        // lowest panes centred at y 0.20, clear of the ground. The panes are joined into one shape
        // and painted as a single layer.
        for (int r = 0; r < static_cast<int>((h - 0.05f) / 0.09f); ++r)
            for (float dx : {-w / 4, w / 4}) panes.push_back(Box({x + dx, g + h - 0.07f - 0.09f * static_cast<float>(r)}, {w * 0.12f, 0.025f}, 0.005f));
        d.push_back({Union(std::move(panes)), Hex(0xfdf6d8, 0.9f)});
        return d;
    };
    // Centre of the bite out of the third building, the flames, the smoke and the debris, so
    // moving it moves the whole hit. The bite reaches down to 0.50, below that building's roof at
    // 0.56. The debris is turned about this point, not about its own middle, so the angle also
    // swings it around the blast.
    const V blast{0.62f, 0.66f};
    return Join({
        {{Box({0.5f, g - 0.03f}, {0.45f, 0.03f}, 0.02f), Hex(0x5c6370)}},
        tower(0.2f, 0.2f, 0.42f, Hex(0xf6b38a)),
        tower(0.42f, 0.2f, 0.62f, Hex(0x9ad0c2)),
        {{Minus(Box({0.66f, g + 0.22f}, {0.1f, 0.22f}, 0.01f), Circle(blast, 0.16f)), Hex(0xc3a6e8)}},
        tower(0.84f, 0.16f, 0.34f, Hex(0xf7d774)),
        {
            {Circle(blast + V(-0.1f, 0.12f), 0.08f), Hex(0x7c8190, 0.85f)},
            {Circle(blast + V(0.06f, 0.16f), 0.07f), Hex(0x9aa3b2, 0.85f)},
            {Star(blast, 0.25f, 0.13f, 9), Hex(0xff6a1a)},
            {Star(blast, 0.16f, 0.09f, 9, 110.0f), Hex(0xffb347)},
            {Circle(blast, 0.07f), Hex(0xfff0a0)},
            {Turned(Box(blast + V(-0.24f, -0.16f), {0.025f, 0.02f}), blast, 20.0f), Hex(0xc3a6e8)},
            {Turned(Box(blast + V(0.22f, -0.2f), {0.02f, 0.018f}), blast, -30.0f), Hex(0xc3a6e8)},
        },
    });
}

}  // namespace

// Also the source of the house ad's picture, so an edit here changes both the button and the
// poster. A value outside the four modes falls through the switch to an empty drawing.
Drawing ModeDrawing(GameMode mode) {
    switch (mode) {
        case GameMode::Quarn: return FallingSand();
        case GameMode::LifeBox: return Creature();
        case GameMode::PlanetDestroy: return CrateredPlanet();
        case GameMode::CityDestroy: return CityBlast();
    }
    return {};
}

std::shared_ptr<engine::Sprite> ModeIcon(GameMode mode) {
    // The sprite's name is built from the enumerator's name, so renaming a mode renames its
    // sprite.
    return Icon(kModeIconUnits, ModeDrawing(mode), "Mode" + std::string(EnumName(mode)));
}

std::shared_ptr<engine::Sprite> PumpBadge(bool active) {
    const Color metal = active ? Hex(0xffffff) : Hex(0xb7bfcc);
    const Color drop = active ? Hex(0xd8f0ff) : Hex(0x8fa4bf);
    // Both states share these shapes and differ in colours and name. The triangle's base corners
    // lie inside the drop's circle, which hides the seam, and its tip at 0.39 stops just under the
    // spout's end at 0.40.
    const Drawing badge = {
        {Circle({0.5f, 0.5f}, 0.47f), Hex(0x14161c, 0.9f)},
        {Circle({0.5f, 0.5f}, 0.41f), active ? Hex(0x3ccf6e) : Hex(0x596173)},
        // A tap, a little smaller inside the disc.
        {Box({0.45f, 0.58f}, {0.2f, 0.06f}, 0.04f), metal},
        {Box({0.6f, 0.5f}, {0.06f, 0.1f}, 0.03f), metal},
        {Box({0.41f, 0.7f}, {0.13f, 0.04f}, 0.03f), metal},
        {Union({Circle({0.6f, 0.28f}, 0.06f), Poly({{0.545f, 0.3f}, {0.655f, 0.3f}, {0.6f, 0.39f}})}), drop},
    };
    return Icon(kBadgeUnits, badge, active ? "PumpActive" : "PumpDeactive", 0.0f);
}

std::shared_ptr<engine::Sprite> NewSlot() {
    const Shape card = Box({0.5f, 0.5f}, {0.42f, 0.42f}, 0.1f);
    std::vector<Shape> gaps;
    // The strips sit at 0.2, 0.35, 0.5, 0.65 and 0.8 and run across the whole square. Subtracted
    // from the thin frame, they leave dashes about 0.15 - 0.056 = 0.094 long between neighbouring
    // cuts.
    for (int i = 0; i < 5; ++i) {
        const float at = 0.2f + 0.15f * static_cast<float>(i);
        gaps.push_back(Box({at, 0.5f}, {0.028f, 0.5f}));
        gaps.push_back(Box({0.5f, at}, {0.5f, 0.028f}));
    }
    const Drawing slot = {
        {card, Hex(0x262a35, 0.92f)},
        {Minus(Minus(card, Grow(card, -0.022f)), Union(std::move(gaps))), Hex(0x6c7488)},
        {Box({0.5f, 0.5f}, {0.16f, 0.035f}, 0.03f), Hex(0x9aa3b2)},
        {Box({0.5f, 0.5f}, {0.035f, 0.16f}, 0.03f), Hex(0x9aa3b2)},
    };
    return Icon(kSlotUnits, slot, "NewSlot", 0.0f);
}

}  // namespace art
