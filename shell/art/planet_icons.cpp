// The planet mode's pictures: one per weapon of its toolbar and one per planet.

#include "engine/gfx/sprite.h"
#include "shell/art/art_kit.h"
#include "shell/art/drawings.h"

namespace art {

namespace {

Drawing BigRocket() { return Place(Rocket(Hex(0xeef1f6), Hex(0xff5a4a)), {0.5f, 0.5f}, 1.05f, -40.0f); }

// One rocket is built and placed three times, so the copies cannot drift apart. The middle one
// stands 0.14 higher than its neighbours.
Drawing SmallRockets() {
    const Drawing rocket = Rocket(Hex(0xf4f7fb), Hex(0xff8a3d));
    return Join({Place(rocket, {0.24f, 0.42f}, 0.56f), Place(rocket, {0.5f, 0.56f}, 0.56f), Place(rocket, {0.76f, 0.42f}, 0.56f)});
}

Drawing Warship() {
    // Kept as a named shape because it also masks the two bands: these are boxes as wide as the
    // canvas, and the intersection gives them the hull's slanted ends.
    const Shape hull = Poly({{0.05f, 0.44f}, {0.95f, 0.47f}, {0.84f, 0.29f}, {0.15f, 0.29f}}, 0.02f);
    // The order hides the joins. The engine glow comes before the hull and shows just past the
    // stern, and the gun's barrel comes before the round turret that covers its root.
    return {
        {Ellipse({0.07f, 0.37f}, {0.05f, 0.06f}), Hex(0x7fd8ff)},
        {hull, Hex(0x8b95a7)},
        {Intersect(hull, Box({0.5f, 0.34f}, {0.5f, 0.05f})), Hex(0x6e7788)},
        {Intersect(hull, Box({0.5f, 0.4f}, {0.5f, 0.014f})), Hex(0xff8a3d)},
        {Poly({{0.2f, 0.47f}, {0.78f, 0.48f}, {0.72f, 0.55f}, {0.26f, 0.55f}}, 0.01f), Hex(0xaab3c2)},
        {Segment({0.6f, 0.6f}, {0.84f, 0.67f}, 0.022f), Hex(0x5c6678)},
        {Circle({0.6f, 0.58f}, 0.055f), Hex(0x6e7788)},
        {Box({0.4f, 0.63f}, {0.1f, 0.075f}, 0.02f), Hex(0xc9d1dc)},
        {Box({0.4f, 0.65f}, {0.075f, 0.017f}, 0.008f), Hex(0x4aa3ff)},
        {Segment({0.36f, 0.72f}, {0.36f, 0.82f}, 0.01f), Hex(0x8b95a7)},
    };
}

Drawing ElectricBomb() {
    // The neck reaches down to 0.685 and the shell's top is at 0.42 + 0.29 = 0.71, so the shell is
    // painted later and overlaps it. The bolt is a separate drawing joined last, which puts it
    // over the shell and its highlight.
    return Join({
        {
            {Circle({0.5f, 0.44f}, 0.42f), Hex(0x7fd8ff, 0.22f)},
            {Box({0.5f, 0.74f}, {0.085f, 0.055f}, 0.02f), Hex(0x8b95a7)},
            {Segment({0.5f, 0.79f}, {0.58f, 0.88f}, 0.016f), Hex(0x7fd8ff)},
            {Star({0.6f, 0.9f}, 0.06f, 0.02f, 4), Hex(0xffffff)},
            {Circle({0.5f, 0.42f}, 0.29f), Hex(0x2b3a5c)},
            {Circle({0.41f, 0.51f}, 0.075f), Hex(0xffffff, 0.22f)},
        },
        Place(Bolt(), {0.5f, 0.42f}, 0.44f),
    });
}

Drawing MeteorShower() {
    const Drawing meteor = Meteor();
    // The sizes grow from 0.4 to 0.56 in drawing order, so the largest meteor is painted last and
    // lies in front where they meet.
    return Join({Place(meteor, {0.33f, 0.72f}, 0.4f), Place(meteor, {0.66f, 0.54f}, 0.46f), Place(meteor, {0.32f, 0.3f}, 0.56f)});
}

Drawing SpaceWorm() {
    Drawing d;
    const V centres[] = {{0.17f, 0.25f}, {0.29f, 0.34f}, {0.42f, 0.43f}, {0.55f, 0.52f}};
    const float radii[] = {0.085f, 0.1f, 0.11f, 0.12f};
    // The literal 4 matches both arrays. Neighbouring centres are about 0.15 apart, less than the
    // sum of their radii, so the discs overlap into one body, with later segments on top.
    for (int i = 0; i < 4; ++i) d.push_back({Circle(centres[i], radii[i]), i % 2 ? Hex(0xb054c4) : Hex(0xc86bd6)});
    for (int i = 0; i < 4; ++i) d.push_back({Circle(centres[i] + V(-0.02f, 0.03f), radii[i] * 0.35f), Hex(0xe9a6f2, 0.7f)});
    // The head follows the body passes and covers the end of the last segment. The eyes, crest and
    // mouth are offsets from this point, so moving it carries the whole face along.
    const V head{0.7f, 0.64f};
    d.push_back({Circle(head, 0.16f), Hex(0xd47be0)});
    d.push_back({Star(head + V(0.0f, 0.14f), 0.06f, 0.025f, 3), Hex(0xff86b4)});
    for (float dx : {-0.055f, 0.055f}) {
        d.push_back({Circle(head + V(dx, 0.04f), 0.045f), Hex(0xffffff)});
        // The same 0.01 is added for both eyes, so the worm looks to the right, the way its body
        // climbs.
        d.push_back({Circle(head + V(dx + 0.01f, 0.035f), 0.022f), Hex(0x1d2028)});
    }
    d.push_back({Segment(head + V(-0.05f, -0.07f), head + V(0.06f, -0.06f), 0.014f), Hex(0x4a1f52)});
    return d;
}

Drawing Octopus() {
    Drawing d;
    const Color arm = Hex(0x8c4fd6);
    // The arms fan out because the lower ends are spaced 0.16 apart and the upper ones 0.1. The
    // first runs from x 0.3 to 0.18 and the last from 0.7 to 0.82. The curl pushes the tips
    // outward to 0.13 and 0.87, while the middle arm stays straight.
    for (int i = 0; i < 5; ++i) {
        const float top = 0.3f + 0.1f * static_cast<float>(i);
        const float bottom = 0.18f + 0.16f * static_cast<float>(i);
        const float curl = i < 2 ? -0.05f : (i > 2 ? 0.05f : 0.0f);
        d.push_back({Segment({top, 0.44f}, {bottom, 0.2f}, 0.045f), arm});
        d.push_back({Circle({bottom + curl, 0.15f}, 0.04f), arm});
    }
    // Painted after the arms, whose upper ends start inside this ellipse, so it covers where they
    // join.
    d.push_back({Ellipse({0.5f, 0.57f}, {0.26f, 0.24f}), Hex(0x9b5de5)});
    d.push_back({Circle({0.4f, 0.7f}, 0.035f), Hex(0xb98af0)});
    d.push_back({Circle({0.6f, 0.74f}, 0.026f), Hex(0xb98af0)});
    for (float x : {0.41f, 0.59f}) {
        d.push_back({Circle({x, 0.53f}, 0.058f), Hex(0xffffff)});
        d.push_back({Circle({x, 0.52f}, 0.03f), Hex(0x1d2028)});
    }
    return d;
}

Drawing Butterfly() {
    Drawing d;
    // Multiplying by side mirrors the picture about x 0.5. The angles need the factor as well, or
    // both wings would lean the same way. The upper wing centres come out at 0.32 and 0.68.
    for (float side : {-1.0f, 1.0f}) {
        const V upper{0.5f + side * 0.18f, 0.61f}, lower{0.5f + side * 0.14f, 0.34f};
        d.push_back({Turned(Ellipse(upper, {0.2f, 0.16f}), upper, side * -25.0f), Hex(0xff9f43)});
        d.push_back({Circle(upper + V(side * 0.03f, 0.03f), 0.06f), Hex(0xffe066)});
        d.push_back({Turned(Ellipse(lower, {0.13f, 0.12f}), lower, side * 20.0f), Hex(0xff6b8a)});
        d.push_back({Circle(lower, 0.035f), Hex(0xffd0dc)});
        d.push_back({Segment({0.5f, 0.68f}, {0.5f + side * 0.08f, 0.85f}, 0.012f), Hex(0x2a2230)});
        d.push_back({Circle({0.5f + side * 0.08f, 0.85f}, 0.022f), Hex(0x2a2230)});
    }
    // Painted last because the upper wings reach slightly past the middle and both feelers start
    // at y 0.68, inside the body. The corner radius equals the half width, which rounds the ends
    // fully.
    d.push_back({Box({0.5f, 0.47f}, {0.035f, 0.23f}, 0.035f), Hex(0x2a2230)});
    return d;
}

Drawing Pixie() {
    Drawing d;
    for (float side : {-1.0f, 1.0f}) {
        const V wing{0.5f + side * 0.19f, 0.6f};
        d.push_back({Turned(Ellipse(wing, {0.17f, 0.095f}), wing, side * -30.0f), Hex(0xbfe6ff, 0.9f)});
        d.push_back({Turned(Ellipse(wing, {0.12f, 0.06f}), wing, side * -30.0f), Hex(0xf4fbff)});
    }
    // The faint glow follows the wings on purpose of order: it tints their inner ends, and the
    // solid body then covers its middle.
    d.push_back({Circle({0.5f, 0.45f}, 0.23f), Hex(0xfff3a0, 0.3f)});
    d.push_back({Circle({0.5f, 0.45f}, 0.16f), Hex(0xffe98a)});
    d.push_back({Circle({0.5f, 0.59f}, 0.032f), Hex(0xff5a8a)});
    for (float x : {0.44f, 0.56f}) {
        d.push_back({Circle({x, 0.47f}, 0.024f), Hex(0x3a2040)});
        // The test on x sends the cheeks outward, to 0.41 and 0.59; a plain offset would move both
        // the same way.
        d.push_back({Circle({x + (x < 0.5f ? -0.03f : 0.03f), 0.41f}, 0.026f), Hex(0xff9ac0, 0.7f)});
    }
    d.push_back({Segment({0.46f, 0.385f}, {0.54f, 0.385f}, 0.01f), Hex(0x3a2040)});
    d.push_back({Star({0.2f, 0.25f}, 0.07f, 0.022f, 4), Hex(0xffffff)});
    d.push_back({Star({0.8f, 0.28f}, 0.055f, 0.018f, 4), Hex(0xfff3a0)});
    d.push_back({Star({0.74f, 0.86f}, 0.05f, 0.016f, 4), Hex(0xffffff)});
    return d;
}

Drawing DigMachine() {
    // The drill is also the mask for its two grooves. Their bars are 0.4 long, far taller than the
    // cone at that point, and the intersection trims them to its edges.
    const Shape drill = Poly({{0.66f, 0.57f}, {0.66f, 0.33f}, {0.95f, 0.45f}}, 0.01f);
    return {
        {Box({0.42f, 0.25f}, {0.3f, 0.085f}, 0.085f), Hex(0x2a2f3a)},
        {Circle({0.2f, 0.25f}, 0.05f), Hex(0x8b95a7)},
        {Circle({0.42f, 0.25f}, 0.05f), Hex(0x8b95a7)},
        {Circle({0.64f, 0.25f}, 0.05f), Hex(0x8b95a7)},
        {Box({0.62f, 0.45f}, {0.05f, 0.075f}, 0.01f), Hex(0x5c6678)},
        {Box({0.38f, 0.46f}, {0.26f, 0.13f}, 0.04f), Hex(0xffc83d)},
        {Box({0.38f, 0.37f}, {0.26f, 0.035f}, 0.02f), Hex(0xe0a21f)},
        {Box({0.28f, 0.64f}, {0.11f, 0.08f}, 0.03f), Hex(0xffc83d)},
        {Box({0.29f, 0.65f}, {0.07f, 0.045f}, 0.015f), Hex(0x4aa3ff)},
        {drill, Hex(0xc9d1dc)},
        {Intersect(drill, Turned(Box({0.74f, 0.45f}, {0.016f, 0.2f}), {0.74f, 0.45f}, -20.0f)), Hex(0x7c8190)},
        {Intersect(drill, Turned(Box({0.83f, 0.45f}, {0.014f, 0.2f}), {0.83f, 0.45f}, -20.0f)), Hex(0x7c8190)},
    };
}

Drawing Robot() {
    // Listed from back to front: the head covers the foot of the antenna and the upper end of the
    // neck, and the neck covers the top edge of the torso.
    return {
        {Segment({0.5f, 0.79f}, {0.5f, 0.88f}, 0.016f), Hex(0x8b95a7)},
        {Circle({0.5f, 0.9f}, 0.038f), Hex(0xff5a4a)},
        {Box({0.22f, 0.33f}, {0.05f, 0.13f}, 0.05f), Hex(0x6e7788)},
        {Box({0.78f, 0.33f}, {0.05f, 0.13f}, 0.05f), Hex(0x6e7788)},
        {Box({0.5f, 0.33f}, {0.22f, 0.16f}, 0.05f), Hex(0x8b95a7)},
        {Circle({0.5f, 0.35f}, 0.048f), Hex(0xffe14d)},
        {Box({0.5f, 0.51f}, {0.05f, 0.03f}, 0.01f), Hex(0x5c6678)},
        {Box({0.5f, 0.66f}, {0.2f, 0.14f}, 0.05f), Hex(0xaab3c2)},
        {Circle({0.43f, 0.68f}, 0.042f), Hex(0x7fe8ff)},
        {Circle({0.57f, 0.68f}, 0.042f), Hex(0x7fe8ff)},
        {Box({0.5f, 0.585f}, {0.085f, 0.018f}, 0.01f), Hex(0x5c6678)},
    };
}

Drawing SawShip() {
    // The teeth reach down to 0.74 - 0.22 = 0.52, while the ship's square reaches up to 0.34 +
    // 0.31 = 0.65. The ship is joined after the blade and so lies in front of it.
    const V hub{0.5f, 0.74f};
    return Join({
        {
            {Star(hub, 0.22f, 0.165f, 12, 0.0f), Hex(0xc9d1dc)},
            {Circle(hub, 0.13f), Hex(0xe6ebf2)},
            {Circle(hub, 0.05f), Hex(0x5c6678)},
        },
        Place(Ship(Hex(0x7c8190), Hex(0xff5a4a)), {0.5f, 0.34f}, 0.62f),
    });
}

Drawing LaserShip() {
    // The beam starts at y 0.54, within the ship's square, so it goes behind the ship. The round
    // glow at 0.55 comes last and covers the place where the two meet.
    return Join({
        {
            {Box({0.5f, 0.77f}, {0.032f, 0.23f}, 0.03f), Hex(0xff3d5a, 0.9f)},
            {Box({0.5f, 0.77f}, {0.012f, 0.22f}, 0.012f), Hex(0xffe0e6)},
        },
        Place(Ship(Hex(0x5e9cff), Hex(0xffe14d)), {0.5f, 0.33f}, 0.62f),
        {{Circle({0.5f, 0.55f}, 0.05f), Hex(0xff8aa0)}},
    });
}

Drawing Mothership() {
    // The dome is the upper half of a circle, cut flat at y 0.5. The hull ellipse is painted later
    // and rises above that cut across the dome's whole width, so the flat edge does not show. The
    // hull also overlaps the top of the light cone.
    Drawing d = {
        {Poly({{0.4f, 0.34f}, {0.6f, 0.34f}, {0.74f, 0.05f}, {0.26f, 0.05f}}), Hex(0xb8f5ff, 0.35f)},
        {Intersect(Circle({0.5f, 0.5f}, 0.17f), Box({0.5f, 0.75f}, {0.3f, 0.25f})), Hex(0x7fe8ff, 0.95f)},
        {Ellipse({0.44f, 0.6f}, {0.04f, 0.025f}), Hex(0xffffff, 0.7f)},
        {Ellipse({0.5f, 0.45f}, {0.43f, 0.13f}), Hex(0x8b95a7)},
        {Ellipse({0.5f, 0.38f}, {0.28f, 0.08f}), Hex(0x5c6678)},
    };
    // Five lights at x 0.18 to 0.82 in steps of 0.16, symmetric about the middle.
    for (int i = 0; i < 5; ++i) d.push_back({Circle({0.18f + 0.16f * static_cast<float>(i), 0.44f}, 0.026f), Hex(0xffe14d)});
    return d;
}

Drawing EnergyShip() {
    // Centre of the four orb layers, which shrink from 0.15 to 0.045 so that a later one does not
    // hide those before it. They follow the ship and glow in front of it.
    const V orb{0.5f, 0.77f};
    return Join({
        Place(Ship(Hex(0x6b7a8f), Hex(0x7fffb0)), {0.5f, 0.33f}, 0.62f),
        {
            {Circle(orb, 0.15f), Hex(0x7fffb0, 0.35f)},
            {Ring(orb, 0.125f, 0.011f), Hex(0x7fffb0)},
            {Circle(orb, 0.09f), Hex(0xb8ffd8)},
            {Circle(orb, 0.045f), Hex(0xffffff)},
        },
    });
}

Drawing ThunderShip() {
    return Join({Place(Ship(Hex(0x4a5570), Hex(0xffe14d)), {0.5f, 0.33f}, 0.62f), Place(Bolt(), {0.5f, 0.78f}, 0.42f),
                 Place(Bolt(), {0.2f, 0.68f}, 0.26f), Place(Bolt(), {0.8f, 0.68f}, 0.26f)});
}

Drawing WeaponDrawing(WeaponType weapon) {
    using W = WeaponType;
    // There is no default, so a compiler can warn when a new weapon has no picture.
    switch (weapon) {
        case W::BigRocket: return BigRocket();
        case W::Meteorite: return Meteor();
        case W::SmallRocket: return SmallRockets();
        case W::WarShip1: return Warship();
        case W::Bomb: return ElectricBomb();
        case W::MeteoriteShower: return MeteorShower();
        case W::SpaceWorm: return SpaceWorm();
        case W::BlackHole: return BlackHole();
        case W::Octopus: return Octopus();
        case W::ButterFly: return Butterfly();
        case W::Pixie: return Pixie();
        case W::DigMachine: return DigMachine();
        case W::Robot: return Robot();
        case W::ShipSaw: return SawShip();
        case W::LaserShip1: return LaserShip();
        case W::Mothership: return Mothership();
        case W::Ship6: return EnergyShip();
        case W::ThunderShip: return ThunderShip();
        case W::None: break;
    }
    // Reached for None and for values outside the enumeration: a plain grey disc, so a button
    // still shows something.
    return {{Circle({0.5f, 0.5f}, 0.3f), Hex(0x8b95a7)}};
}

// The vectors hold x, y and radius.
Drawing Craters(std::initializer_list<glm::vec3> craters) {
    Drawing d;
    for (const glm::vec3& c : craters) {
        d.push_back({Circle({c.x, c.y}, c.z), Hex(0x7e7a76)});
        // The lighter floor moves right and down by a quarter of the radius, leaving a dark
        // crescent at the upper left. For {0.4, 0.6, 0.07} it lies at (0.4175, 0.5825) with radius
        // 0.049.
        d.push_back({Circle({c.x + c.z * 0.25f, c.y - c.z * 0.25f}, c.z * 0.7f), Hex(0x95918c)});
    }
    return d;
}

// A row is the centre height and half the thickness. The bands span the full width and rely on
// Planet to keep them on the disc.
Drawing Bands(std::initializer_list<std::pair<float, float>> rows, std::initializer_list<Color> colours) {
    Drawing d;
    auto colour = colours.begin();
    for (const auto& [y, half] : rows) {
        d.push_back({Box({0.5f, y}, {0.5f, half}), *colour});
        // The last colour repeats when there are more rows than colours. With any rows at all the
        // colour list must not be empty, because the first colour is read before this test.
        if (colour + 1 != colours.end()) ++colour;
    }
    return d;
}

Drawing PlanetDrawing(int planet) {
    switch (planet) {
        case 0:  // Earth
            return Planet(Hex(0x3d86f0),
                          {{Union({Circle({0.36f, 0.58f}, 0.12f), Circle({0.45f, 0.67f}, 0.09f), Circle({0.29f, 0.47f}, 0.07f)}),
                            Hex(0x3ccf6e)},
                           {Union({Circle({0.65f, 0.37f}, 0.1f), Circle({0.72f, 0.46f}, 0.07f)}), Hex(0x2fb55c)},
                           {Ellipse({0.57f, 0.71f}, {0.13f, 0.03f}), Hex(0xffffff, 0.85f)},
                           {Ellipse({0.42f, 0.31f}, {0.11f, 0.026f}), Hex(0xffffff, 0.85f)}});
        case 1:  // Mars
            return Planet(Hex(0xd8613c), {{Ellipse({0.4f, 0.45f}, {0.13f, 0.06f}), Hex(0xa8442a)},
                                          {Ellipse({0.63f, 0.6f}, {0.08f, 0.05f}), Hex(0xa8442a)},
                                          {Ellipse({0.58f, 0.33f}, {0.06f, 0.035f}), Hex(0xb8532f)},
                                          {Ellipse({0.5f, 0.86f}, {0.15f, 0.06f}), Hex(0xfff4ee)}});
        case 2:  // Mercury
            return Planet(Hex(0xa8a4a0), Craters({{0.4f, 0.6f, 0.07f}, {0.63f, 0.42f, 0.09f}, {0.37f, 0.36f, 0.05f},
                                                  {0.64f, 0.67f, 0.04f}, {0.5f, 0.25f, 0.035f}}));
        case 3:  // Neptune
            // The spot is joined after the bands so that it lies over the one it touches;
            // Jupiter's is added the same way.
            return Planet(Hex(0x3157d5), Join({Bands({{0.64f, 0.03f}, {0.42f, 0.055f}, {0.28f, 0.02f}},
                                                     {Hex(0x4a7bff, 0.85f), Hex(0x2545a8), Hex(0x4a7bff, 0.7f)}),
                                               {{Ellipse({0.6f, 0.5f}, {0.065f, 0.03f}), Hex(0x1c3480)}}}));
        case 4:  // Jupiter
            return Planet(Hex(0xe0b98a), Join({Bands({{0.7f, 0.04f}, {0.57f, 0.03f}, {0.45f, 0.05f}, {0.32f, 0.03f}},
                                                     {Hex(0xc98d5a), Hex(0xf2dcc0), Hex(0xb8774a), Hex(0xd9a878)}),
                                               {{Ellipse({0.61f, 0.42f}, {0.075f, 0.042f}), Hex(0xc4452f)}}}));
        // Index 5 lands here, and so does any number without its own case.
        default: {  // the ringed planet
            const V c{0.5f, 0.5f};
            const Shape ring = Turned(Minus(Ellipse(c, {0.47f, 0.13f}), Ellipse(c, {0.33f, 0.075f})), c, 15.0f);
            // The box's upper edge passes through the ring's centre, and turning both by 15
            // degrees about that centre makes the cut follow the ring's long axis. It is much
            // wider than the ring, so it still covers the near half once turned.
            const Shape front = Turned(Box(c + V(0.0f, -0.5f), {1.0f, 0.5f}), c, 15.0f);
            // The ring seems to pass around the planet because it is painted twice: whole behind
            // the disc, then the near half again in front, in a lighter colour.
            return Join({{{ring, Hex(0xe8d8a8)}},
                         Place(Planet(Hex(0xe8d08a), Bands({{0.62f, 0.04f}, {0.46f, 0.05f}}, {Hex(0xd4b46a), Hex(0xc9a45c)})),
                               c, 0.8f),
                         {{Intersect(ring, front), Hex(0xf2e6c0)}}});
        }
    }
}

}  // namespace

std::shared_ptr<engine::Sprite> WeaponIcon(WeaponType weapon) {
    return Icon(kRowIconUnits, WeaponDrawing(weapon), "Weapon" + std::string(EnumName(weapon)));
}

std::shared_ptr<engine::Sprite> PlanetIcon(int planet) {
    // The index is not clamped here; PlanetDrawing picks the picture and the name carries the
    // number as given.
    return Icon(kRowIconUnits, PlanetDrawing(planet), "Planet" + std::to_string(planet));
}

}  // namespace art
