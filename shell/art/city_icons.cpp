// The city mode's pictures: a small view of each map for the city buttons and one per city weapon.

#include <cmath>
#include <string>

#include "engine/gfx/sprite.h"
#include "shell/art/art_kit.h"
#include "shell/art/drawings.h"

namespace art {

namespace {

// A building standing on `ground`, with rows of windows.
Drawing Building(float x, float width, float height, Color wall, float ground, Color windows = Hex(0xfdf6d8, 0.9f)) {
    // Box takes a centre and half sizes, so the centre is raised by half the height to rest the
    // wall on the ground line.
    Drawing d = {{Box({x, ground + height / 2}, {width / 2, height / 2}, 0.008f), wall}};
    std::vector<Shape> panes;
    // About one column per 0.06 of width, and at least one: a width of 0.18 gives three.
    const int columns = std::max(1, static_cast<int>(std::lround(width / 0.06f)));
    // Leaves out 0.04 of the height, then fits one row per 0.075, rounded down. A height of 0.42
    // gives 0.38 / 0.075, so five rows. The lowest row's centre then stays at least 0.065 above
    // the ground; a wall too low for a row still gets one.
    const int rows = std::max(1, static_cast<int>((height - 0.04f) / 0.075f));
    // Spreads the columns evenly over the actual width. Each pane fills half of its step, so a
    // step of 0.06 gives panes 0.03 wide.
    const float step = width / static_cast<float>(columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            panes.push_back(Box({x - width / 2 + step * (static_cast<float>(c) + 0.5f), ground + height - 0.05f - 0.075f * static_cast<float>(r)},
                                {step * 0.25f, 0.02f}, 0.004f));
    // All panes form one layer, so a building adds just two layers however many windows it has.
    d.push_back({Union(std::move(panes)), windows});
    return d;
}

// A house with a pitched roof standing on `ground`.
Drawing House(float x, float width, float height, Color wall, Color roof, float ground) {
    // The eaves overhang the wall by 0.12 of the width on each side, and the peak rises half the
    // width above it. At x 0.22 with width 0.2, height 0.18 and ground 0.22, the wall ends at y
    // 0.40, the roof spans x 0.096 to 0.344 and its peak is at 0.50. The door's centre height
    // equals its half height, so it starts at the ground.
    return {
        {Box({x, ground + height / 2}, {width / 2, height / 2}), wall},
        {Poly({{x - width * 0.62f, ground + height}, {x + width * 0.62f, ground + height}, {x, ground + height + width * 0.5f}}, 0.004f), roof},
        {Box({x, ground + height * 0.28f}, {width * 0.13f, height * 0.28f}, 0.006f), Hex(0x7a4a2a)},
    };
}

// Rows of a field, from the ground line down.
Drawing Field(float top, Color a, Color b) {
    // The base colour fills everything from the bottom of the square up to the field's top.
    Drawing d = {{Box({0.5f, top / 2}, {0.5f, top / 2}), a}};
    for (int i = 0; i < 4; ++i) {
        // For a top of 0.4 the stripes lie at 0.34, 0.265, 0.19 and 0.115. A top below about 0.3
        // would push the last one past the bottom of the square.
        const float y = top - 0.06f - 0.075f * static_cast<float>(i);
        d.push_back({Box({0.5f, y}, {0.5f, 0.016f}), b});
    }
    return d;
}

Drawing Barn(float x, float ground, float size) {
    // Everything scales with size, and the peak is 1.05 sizes above the ground. The red door panel
    // is smaller than the white one beneath it, which leaves a white frame.
    return {
        {Box({x, ground + size * 0.35f}, {size * 0.5f, size * 0.35f}), Hex(0xd84a3a)},
        {Poly({{x - size * 0.58f, ground + size * 0.7f}, {x + size * 0.58f, ground + size * 0.7f}, {x, ground + size * 1.05f}}, 0.004f),
         Hex(0x8a2a22)},
        {Box({x, ground + size * 0.2f}, {size * 0.18f, size * 0.2f}), Hex(0xf4f0e6)},
        {Box({x, ground + size * 0.2f}, {size * 0.13f, size * 0.16f}), Hex(0xb8382c)},
    };
}

Drawing Tree(float x, float ground, float size) {
    // The crown reaches down to 0.35 of the size while the trunk goes up to 0.5, so the two
    // overlap without a gap.
    return {
        {Box({x, ground + size * 0.25f}, {size * 0.08f, size * 0.25f}), Hex(0x7a4a2a)},
        {Circle({x, ground + size * 0.65f}, size * 0.3f), Hex(0x3f9f4a)},
        {Circle({x - size * 0.08f, ground + size * 0.74f}, size * 0.12f), Hex(0x5fc35a)},
    };
}

Drawing Cloud(V at, float size) {
    // The three circles are joined into one layer because the white is slightly transparent: as
    // separate layers they would show denser patches where they overlap.
    return {{Union({Circle(at, size), Circle(at + V(size, -size * 0.3f), size * 0.75f),
                    Circle(at + V(-size, -size * 0.3f), size * 0.7f)}),
             Hex(0xffffff, 0.92f)}};
}

// The map view: a rounded square window onto the scene, with an edge.
Drawing Framed(Drawing scene) {
    // The scene is clipped to this shape, so scenes may draw right up to the sides of the unit
    // square.
    const Shape frame = Box({0.5f, 0.5f}, {0.45f, 0.45f}, 0.1f);
    Drawing d = Clip(scene, frame);
    // The edge is the frame minus a copy shrunk by 0.022, so it lies inside the frame. It is added
    // after clipping, on top of the scene.
    d.push_back({Minus(frame, Grow(frame, -0.022f)), Hex(0x4a5163)});
    return d;
}

Drawing Sky(Color top, Color bottom) {
    Drawing d;
    // Five flat bands, each 0.2 high, fill the whole square, with centres from y 0.9 down to 0.1.
    // The blend factor goes 0, 0.25, 0.5, 0.75, 1, so the first and last bands have exactly the
    // given colours. As it covers everything, the sky has to be the first part of a scene.
    for (int i = 0; i < 5; ++i) {
        const float t = static_cast<float>(i) / 4.0f;
        d.push_back({Box({0.5f, 1.0f - 0.1f - 0.2f * static_cast<float>(i)}, {0.5f, 0.1f}), Color::Lerp(top, bottom, t)});
    }
    return d;
}

Drawing Road(float top) {
    Drawing d = {{Box({0.5f, top / 2}, {0.5f, top / 2}), Hex(0x5c6370)}};
    // The dashes are centred at x 0.14, 0.38, 0.62 and 0.86. Each is 0.11 long, which leaves gaps
    // of 0.13.
    for (int i = 0; i < 4; ++i) d.push_back({Box({0.14f + 0.24f * static_cast<float>(i), top * 0.5f}, {0.055f, 0.012f}), Hex(0xf4f0e6)});
    return d;
}

Drawing Downtown() {
    // Both the road's top and the buildings' base, so the two must change together.
    const float g = 0.2f;
    return Framed(Join({Sky(Hex(0x7cc4ff), Hex(0xbfe6ff)), Cloud({0.28f, 0.84f}, 0.05f), Road(g),
                        Building(0.2f, 0.18f, 0.42f, Hex(0xf6b38a), g), Building(0.41f, 0.17f, 0.6f, Hex(0x9ad0c2), g),
                        Building(0.61f, 0.18f, 0.48f, Hex(0xc3a6e8), g), Building(0.82f, 0.17f, 0.36f, Hex(0xf7d774), g)}));
}

Drawing Harbor() {
    // The height of the quay: buildings and crane stand on it and the deck's top is level with it.
    // The water is painted after the deck and reaches up to 0.31, so only the deck's top 0.03
    // shows.
    const float pier = 0.34f;
    Drawing d = Join({Sky(Hex(0x86ccff), Hex(0xcdeeff)), Building(0.24f, 0.2f, 0.26f, Hex(0xe8a07a), pier),
                      Building(0.5f, 0.22f, 0.34f, Hex(0x9ac0e8), pier),
                      {{Segment({0.74f, pier}, {0.74f, 0.8f}, 0.014f), Hex(0xff8a3d)},
                       {Segment({0.74f, 0.8f}, {0.92f, 0.72f}, 0.012f), Hex(0xff8a3d)},
                       {Segment({0.9f, 0.72f}, {0.9f, 0.6f}, 0.005f), Hex(0x2a2f3a)},
                       {Box({0.5f, pier - 0.03f}, {0.5f, 0.03f}), Hex(0xc9a45c)},
                       {Box({0.5f, 0.15f}, {0.5f, 0.16f}), Hex(0x2f6fd6)}}});
    // The waves alternate between y 0.08 and 0.15.
    for (int i = 0; i < 3; ++i)
        d.push_back({Box({0.2f + 0.3f * static_cast<float>(i), 0.08f + 0.07f * static_cast<float>(i % 2)}, {0.07f, 0.008f}, 0.006f),
                     Hex(0x8fc0ff)});
    // The ship comes after the water and waves, so its hull covers what lies behind it. Hull,
    // stripe and cabin overlap slightly in height, which leaves no gaps between them.
    d.push_back({Poly({{0.38f, 0.2f}, {0.78f, 0.2f}, {0.72f, 0.12f}, {0.44f, 0.12f}}, 0.006f), Hex(0xf4f7fb)});
    d.push_back({Box({0.58f, 0.215f}, {0.2f, 0.012f}), Hex(0xff5a4a)});
    d.push_back({Box({0.55f, 0.25f}, {0.07f, 0.04f}, 0.008f), Hex(0xf4f7fb)});
    return Framed(d);
}

Drawing OldTown() {
    // The ground's top, from which the tower and houses are measured. The tower's wall ends at g +
    // 0.52, where its roof begins, so a change to one needs the other. The houses follow the tower
    // in the list, so the eaves of the right one lie in front of it.
    const float g = 0.22f;
    return Framed(Join({Sky(Hex(0xffc98a), Hex(0xffe9c4)), {{Box({0.5f, g / 2}, {0.5f, g / 2}), Hex(0x8aa870)}},
                        {{Box({0.5f, 0.1f}, {0.5f, 0.045f}), Hex(0xb8aa98)}},
                        {{Box({0.72f, g + 0.26f}, {0.07f, 0.26f}), Hex(0xe8dcc4)},
                         {Poly({{0.64f, g + 0.52f}, {0.8f, g + 0.52f}, {0.72f, g + 0.72f}}), Hex(0x6e7788)},
                         {Circle({0.72f, g + 0.4f}, 0.03f), Hex(0x7a4a2a)}},
                        House(0.22f, 0.2f, 0.18f, Hex(0xf2e8d2), Hex(0xc4452f), g),
                        House(0.46f, 0.18f, 0.24f, Hex(0xf6c8a0), Hex(0xa8442a), g),
                        House(0.87f, 0.14f, 0.14f, Hex(0xf2e8d2), Hex(0xc4452f), g)}));
}

Drawing Skyline() {
    const float g = 0.12f;
    // Passes its own window colour in place of Building's default pale one, so the windows stand
    // out yellow against the dark walls.
    Drawing d = Join({Sky(Hex(0x4b3b8f), Hex(0xff9a6a)), {{Circle({0.78f, 0.82f}, 0.06f), Hex(0xfff4d0)}},
                      {{Box({0.5f, g / 2}, {0.5f, g / 2}), Hex(0x2a2f3a)}},
                      Building(0.16f, 0.14f, 0.5f, Hex(0x3a4a72), g, Hex(0xffe14d, 0.85f)),
                      Building(0.34f, 0.16f, 0.74f, Hex(0x2e3a5c), g, Hex(0xffe14d, 0.85f)),
                      Building(0.53f, 0.14f, 0.6f, Hex(0x44558a), g, Hex(0xffe14d, 0.85f)),
                      Building(0.72f, 0.16f, 0.42f, Hex(0x2e3a5c), g, Hex(0xffe14d, 0.85f)),
                      Building(0.9f, 0.12f, 0.55f, Hex(0x3a4a72), g, Hex(0xffe14d, 0.85f))});
    // Stands on the roof of the second building: its x of 0.34 and its foot at g + 0.74 repeat
    // that building's position and height and must follow them.
    d.push_back({Segment({0.34f, g + 0.74f}, {0.34f, g + 0.82f}, 0.008f), Hex(0xff5a4a)});
    return Framed(d);
}

Drawing GreenFarm() {
    // The hills are ellipses centred on this line. The field is painted over their lower halves,
    // so only domes up to y 0.52 and 0.49 remain. Barn and tree start 0.02 lower, which sets them
    // into the field.
    const float g = 0.4f;
    return Framed(Join({Sky(Hex(0x86ccff), Hex(0xd2f0ff)), Cloud({0.7f, 0.84f}, 0.05f),
                        {{Ellipse({0.3f, g}, {0.5f, 0.12f}), Hex(0x7bd66b)}, {Ellipse({0.8f, g}, {0.4f, 0.09f}), Hex(0x6bc46b)}},
                        Field(g, Hex(0x4fa84f), Hex(0x7bd66b)), Barn(0.36f, g - 0.02f, 0.3f), Tree(0.74f, g - 0.02f, 0.3f)}));
}

Drawing SunnyFarm() {
    const float g = 0.38f;
    // The sun's disc has a radius of 0.085, just inside the star's inner radius of 0.09, so the
    // star shows around it as rays. On the silo, a circle of the same half width centred on the
    // box's top edge, g + 0.34, forms the dome.
    return Framed(Join({Sky(Hex(0xffd98a), Hex(0xfff0c8)),
                        {{Star({0.26f, 0.8f}, 0.14f, 0.09f, 10), Hex(0xffd23f, 0.7f)}, {Circle({0.26f, 0.8f}, 0.085f), Hex(0xffc21f)}},
                        Field(g, Hex(0xe8c25a), Hex(0xd9a83a)),
                        {{Box({0.78f, g + 0.16f}, {0.07f, 0.18f}), Hex(0xc9d1dc)},
                         {Circle({0.78f, g + 0.34f}, 0.07f), Hex(0xaab3c2)},
                         {Box({0.78f, g + 0.16f}, {0.07f, 0.012f}), Hex(0x8b95a7)}},
                        Barn(0.52f, g - 0.02f, 0.26f)}));
}

// ---------------------------------------------------------------- city weapons

Drawing CityRocket() { return Place(Rocket(Hex(0xdfe3d2), Hex(0x6b8f4a)), {0.5f, 0.5f}, 1.05f, -140.0f); }

Drawing Bomber() {
    // Drawn pointing straight up and symmetric about x 0.5, which keeps the coordinates simple;
    // the tilt is applied when it is placed. The fuselage follows wings and engines so that it
    // covers the middle of the wings.
    const Drawing plane = {
        {Poly({{0.5f, 0.62f}, {0.95f, 0.44f}, {0.95f, 0.37f}, {0.5f, 0.46f}, {0.05f, 0.37f}, {0.05f, 0.44f}}, 0.012f), Hex(0x6b7a5a)},
        {Poly({{0.5f, 0.24f}, {0.72f, 0.13f}, {0.72f, 0.08f}, {0.5f, 0.15f}, {0.28f, 0.08f}, {0.28f, 0.13f}}, 0.01f), Hex(0x6b7a5a)},
        {Box({0.28f, 0.47f}, {0.035f, 0.07f}, 0.03f), Hex(0x4a5540)},
        {Box({0.72f, 0.47f}, {0.035f, 0.07f}, 0.03f), Hex(0x4a5540)},
        {Box({0.5f, 0.5f}, {0.065f, 0.38f}, 0.065f), Hex(0x7c8a6a)},
        {Ellipse({0.5f, 0.76f}, {0.035f, 0.065f}), Hex(0x8fd3ff)},
    };
    // Only the plane is scaled and turned, 35 degrees anticlockwise. The falling bomb is given in
    // the icon's own coordinates and stays upright.
    return Join({Place(plane, {0.55f, 0.58f}, 0.82f, 35.0f),
                 {{Ellipse({0.3f, 0.2f}, {0.045f, 0.07f}), Hex(0x2a2f3a)}, {Poly({{0.26f, 0.28f}, {0.34f, 0.28f}, {0.3f, 0.24f}}), Hex(0x2a2f3a)}}});
}

Drawing Helicopter() {
    // The body ellipse comes after the mast, struts and tail boom, whose ends reach inside it, so
    // it hides the joints. The windscreen and its highlight go on top of the body.
    return {
        {Segment({0.1f, 0.72f}, {0.82f, 0.72f}, 0.02f), Hex(0x2a2f3a)},
        {Box({0.45f, 0.66f}, {0.022f, 0.05f}), Hex(0x2a2f3a)},
        {Segment({0.3f, 0.22f}, {0.64f, 0.22f}, 0.016f), Hex(0x2a2f3a)},
        {Segment({0.36f, 0.22f}, {0.38f, 0.32f}, 0.012f), Hex(0x2a2f3a)},
        {Segment({0.56f, 0.22f}, {0.54f, 0.32f}, 0.012f), Hex(0x2a2f3a)},
        {Box({0.72f, 0.5f}, {0.2f, 0.032f}, 0.03f), Hex(0xd8432c)},
        {Segment({0.91f, 0.42f}, {0.91f, 0.6f}, 0.014f), Hex(0x2a2f3a)},
        {Ellipse({0.45f, 0.46f}, {0.23f, 0.16f}), Hex(0xe8543a)},
        {Ellipse({0.32f, 0.5f}, {0.1f, 0.085f}), Hex(0x8fd3ff)},
        {Ellipse({0.3f, 0.53f}, {0.03f, 0.025f}), Hex(0xffffff, 0.7f)},
    };
}

Drawing Dragon() {
    // The flame's tip starts at x 0.6, inside the snout, which is painted later and covers it.
    const Shape fire = Poly({{0.6f, 0.5f}, {0.97f, 0.7f}, {0.97f, 0.28f}}, 0.03f);
    // The narrow dark box over the yellow circle makes a slit pupil. The three-tipped star at 180
    // degrees has one tip pointing left.
    return {
        {fire, Hex(0xff8a3d)},
        {Poly({{0.62f, 0.5f}, {0.9f, 0.62f}, {0.9f, 0.38f}}, 0.015f), Hex(0xffe066)},
        {Poly({{0.1f, 0.1f}, {0.34f, 0.1f}, {0.42f, 0.46f}, {0.24f, 0.5f}}, 0.03f), Hex(0x3f9f4a)},
        {Poly({{0.2f, 0.64f}, {0.1f, 0.88f}, {0.3f, 0.7f}}, 0.01f), Hex(0xf2e8d2)},
        {Poly({{0.32f, 0.68f}, {0.3f, 0.92f}, {0.42f, 0.7f}}, 0.01f), Hex(0xf2e8d2)},
        {Ellipse({0.34f, 0.56f}, {0.18f, 0.14f}), Hex(0x4caf50)},
        {Box({0.53f, 0.5f}, {0.11f, 0.075f}, 0.05f), Hex(0x4caf50)},
        {Box({0.5f, 0.45f}, {0.11f, 0.03f}, 0.025f), Hex(0x9be08a)},
        {Circle({0.38f, 0.62f}, 0.045f), Hex(0xffe14d)},
        {Box({0.39f, 0.62f}, {0.012f, 0.035f}, 0.01f), Hex(0x1d2028)},
        {Circle({0.6f, 0.54f}, 0.014f), Hex(0x1d2028)},
        {Star({0.22f, 0.3f}, 0.05f, 0.02f, 3, 180.0f), Hex(0x2f7f3a)},
    };
}

Drawing Tornado() {
    Drawing d;
    // Ring 5 is at y 0.82 with a half width of 0.4, ring 0 at y 0.17 with 0.06, which makes the
    // funnel. Rings are 0.13 apart and 0.116 high, so a thin gap stays between neighbours.
    for (int i = 5; i >= 0; --i) {
        const float y = 0.17f + 0.13f * static_cast<float>(i);
        const float half = 0.06f + 0.068f * static_cast<float>(i);
        // Shifts each ring sideways by at most 0.04, so the funnel bends instead of standing
        // straight.
        const float sway = 0.04f * std::sin(static_cast<float>(i) * 1.3f);
        d.push_back({Ellipse({0.5f + sway, y}, {half, 0.058f}), i % 2 ? Hex(0x9aa8b8) : Hex(0xb8c4d2)});
        // The highlight sits right of the ring's middle and ends at 0.75 of its half width, so it
        // stays within the ring.
        d.push_back({Ellipse({0.5f + sway + half * 0.2f, y - 0.012f}, {half * 0.55f, 0.014f}), Hex(0xe6ebf2, 0.7f)});
    }
    // The debris turns about its own centre, so the angle tilts it without moving it.
    d.push_back({Turned(Box({0.22f, 0.3f}, {0.03f, 0.02f}), {0.22f, 0.3f}, 30.0f), Hex(0x7a4a2a)});
    d.push_back({Turned(Box({0.8f, 0.42f}, {0.025f, 0.018f}), {0.8f, 0.42f}, -20.0f), Hex(0xc4452f)});
    return d;
}

Drawing Rhino() {
    // The legs come first so that the body hides their tops. Head and body share one colour and
    // overlap, so they read as a single mass, and the horns follow the head so that their bases
    // lie on it.
    return {
        {Box({0.4f, 0.22f}, {0.045f, 0.1f}, 0.03f), Hex(0x6e7788)},
        {Box({0.52f, 0.22f}, {0.045f, 0.1f}, 0.03f), Hex(0x6e7788)},
        {Box({0.7f, 0.22f}, {0.045f, 0.1f}, 0.03f), Hex(0x6e7788)},
        {Box({0.82f, 0.22f}, {0.045f, 0.1f}, 0.03f), Hex(0x6e7788)},
        {Segment({0.88f, 0.5f}, {0.94f, 0.42f}, 0.012f), Hex(0x6e7788)},
        {Ellipse({0.62f, 0.44f}, {0.28f, 0.19f}), Hex(0x8b95a7)},
        {Ellipse({0.28f, 0.42f}, {0.15f, 0.12f}), Hex(0x8b95a7)},
        {Ellipse({0.36f, 0.58f}, {0.04f, 0.06f}), Hex(0x7c8190)},
        {Poly({{0.15f, 0.44f}, {0.05f, 0.64f}, {0.22f, 0.5f}}, 0.01f), Hex(0xf2e8d2)},
        {Poly({{0.26f, 0.5f}, {0.22f, 0.6f}, {0.3f, 0.52f}}, 0.008f), Hex(0xf2e8d2)},
        {Circle({0.3f, 0.47f}, 0.02f), Hex(0x1d2028)},
        {Ellipse({0.62f, 0.36f}, {0.2f, 0.06f}), Hex(0x9aa3b2)},
    };
}

Drawing NuclearBomb() {
    // The centre of the casing and the pivot of every turned part. Sharing one pivot and angle
    // keeps fins, casing and highlight together, and the sign drawn around the same point stays
    // upright.
    const V c{0.5f, 0.47f};
    const float angle = -35.0f;
    Drawing d = {
        {Turned(Poly({{0.36f, 0.16f}, {0.64f, 0.16f}, {0.58f, 0.28f}, {0.42f, 0.28f}}, 0.01f), c, angle), Hex(0x6e7788)},
        {Turned(Ellipse(c, {0.19f, 0.31f}), c, angle), Hex(0xffd23f)},
        {Turned(Ellipse(c + V(-0.06f, 0.06f), {0.04f, 0.14f}), c, angle), Hex(0xfff0a0, 0.8f)},
    };
    std::vector<Shape> blades;
    for (float a : {90.0f, 210.0f, 330.0f}) {
        // Each blade spans 30 degrees to either side of its direction, so the one at 90 runs from
        // 60 to 120 and the gaps are as wide as the blades. The triangle that cuts it from the
        // ring has sides of 0.3; its far edge is about 0.26 from the centre, well beyond the
        // ring's radius of 0.13, so the blade keeps its round outer end.
        const float l = glm::radians(a - 30.0f), r = glm::radians(a + 30.0f);
        blades.push_back(Intersect(Minus(Circle(c, 0.13f), Circle(c, 0.045f)),
                                   Poly({c, c + 0.3f * V(std::cos(l), std::sin(l)), c + 0.3f * V(std::cos(r), std::sin(r))})));
    }
    // The hub's radius of 0.03 is below the blades' inner radius of 0.045, which leaves a ring of
    // casing colour between them.
    blades.push_back(Circle(c, 0.03f));
    d.push_back({Union(std::move(blades)), Hex(0x1d2028)});
    return d;
}

Drawing EarthQuake() {
    // Each segment starts where the previous one ends, so the rounded ends close the bends of the
    // zigzag.
    const Shape crack = Union({Segment({0.5f, 0.48f}, {0.43f, 0.37f}, 0.026f), Segment({0.43f, 0.37f}, {0.55f, 0.26f}, 0.026f),
                               Segment({0.55f, 0.26f}, {0.46f, 0.14f}, 0.024f)});
    // The crack follows soil and grass so that it splits both. The left house's wall and roof turn
    // about the same point near the ground by the same angle, so they lean as one piece; the other
    // building leans the opposite way.
    return {
        {Box({0.5f, 0.3f}, {0.42f, 0.17f}, 0.04f), Hex(0xa0744a)},
        {Box({0.5f, 0.45f}, {0.42f, 0.035f}, 0.03f), Hex(0x6bc46b)},
        {crack, Hex(0x3a2a20)},
        {Turned(Box({0.3f, 0.58f}, {0.085f, 0.075f}), {0.3f, 0.5f}, 12.0f), Hex(0xf2e8d2)},
        {Turned(Poly({{0.2f, 0.65f}, {0.4f, 0.65f}, {0.3f, 0.74f}}), {0.3f, 0.5f}, 12.0f), Hex(0xc4452f)},
        {Turned(Box({0.72f, 0.6f}, {0.07f, 0.1f}), {0.72f, 0.5f}, -10.0f), Hex(0x9ac0e8)},
        {Segment({0.1f, 0.66f}, {0.16f, 0.78f}, 0.014f), Hex(0xeef1f6)},
        {Segment({0.05f, 0.6f}, {0.1f, 0.7f}, 0.012f), Hex(0xeef1f6)},
        {Segment({0.9f, 0.72f}, {0.84f, 0.84f}, 0.014f), Hex(0xeef1f6)},
        {Segment({0.95f, 0.66f}, {0.9f, 0.76f}, 0.012f), Hex(0xeef1f6)},
    };
}

Drawing ThunderCloud() {
    const Shape cloud = Union({Circle({0.36f, 0.68f}, 0.14f), Circle({0.54f, 0.74f}, 0.17f), Circle({0.7f, 0.66f}, 0.12f),
                               Box({0.52f, 0.6f}, {0.27f, 0.07f}, 0.07f)});
    // The bolt is painted first. Its top lands near y 0.55, above the cloud's lower edge at 0.53,
    // so it seems to come out of the cloud. The lighter patch is intersected with the cloud to
    // keep it inside the outline.
    return Join({Place(Bolt(), {0.52f, 0.32f}, 0.52f),
                 {{cloud, Hex(0x8b95a7)}, {Intersect(cloud, Circle({0.5f, 0.86f}, 0.2f)), Hex(0xaab3c2)}}});
}

Drawing CityWeaponDrawing(WeaponVostrel weapon) {
    using W = WeaponVostrel;
    // With no default case, a compiler can warn when a new weapon has no drawing. None, and a
    // value that no case names, end at the plain grey disc below.
    switch (weapon) {
        case W::Rocket: return CityRocket();
        case W::Meteroid: return Meteor();
        case W::Bomber: return Bomber();
        case W::Helicopter: return Helicopter();
        case W::Dragon: return Dragon();
        case W::Tornado: return Tornado();
        case W::Rhino: return Rhino();
        case W::NuclearBomb: return NuclearBomb();
        case W::BlackHole: return BlackHole();
        case W::EarthQuake: return EarthQuake();
        case W::Thunder: return ThunderCloud();
        case W::None: break;
    }
    return {{Circle({0.5f, 0.5f}, 0.3f), Hex(0x8b95a7)}};
}

}  // namespace

std::shared_ptr<engine::Sprite> CityIcon(std::string_view map) {
    Drawing d;
    // Names are matched exactly, including case. A name not listed here, the empty one included,
    // gets the SunnyFarm view.
    if (map == "Downtown") d = Downtown();
    else if (map == "Harbor") d = Harbor();
    else if (map == "OldTown") d = OldTown();
    else if (map == "Skyline") d = Skyline();
    else if (map == "GreenFarm") d = GreenFarm();
    else d = SunnyFarm();
    // The sprite carries the requested name, such as CityHarbor, even when the view is the
    // fallback. The opaque sky fills the frame, so the shadow follows the rounded frame and not
    // the buildings.
    return Icon(kRowIconUnits, d, "City" + std::string(map), 0.02f);
}

std::shared_ptr<engine::Sprite> CityWeaponIcon(WeaponVostrel weapon) {
    return Icon(kRowIconUnits, CityWeaponDrawing(weapon), "CityWeapon" + std::string(EnumName(weapon)));
}

}  // namespace art
