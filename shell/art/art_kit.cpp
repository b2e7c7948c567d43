/*
 * Builds pictures from signed distance functions: a shape is a closure that takes a point and
 * returns its distance to the edge, negative inside. Combinators wrap such closures in new ones,
 * and moving or turning a shape works by mapping the queried point backwards. The closures hold
 * their parameters by value, so a shape can outlive the code that made it. Drawings stack coloured
 * shapes in paint order, and Icon paints such a stack on a canvas and builds the sprite.
 */
#include "shell/art/art_kit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/gfx/sprite.h"

namespace art {

namespace sdf = engine::sdf;

Shape Circle(V centre, float radius) {
    return [=](V p) { return sdf::Circle(p, centre, radius); };
}

Shape Box(V centre, V half, float radius) {
    return [=](V p) { return sdf::Box(p, centre, half, radius); };
}

Shape Segment(V a, V b, float radius) {
    return [=](V p) { return sdf::Segment(p, a, b, radius); };
}

Shape Poly(std::vector<V> points, float round) {
    // Subtracting from the distance moves the edge outwards: with a round of 0.02, a point 0.02
    // outside the polygon lies exactly on the new edge.
    return [points = std::move(points), round](V p) { return sdf::Polygon(p, points) - round; };
}

Shape Ellipse(V centre, V half) {
    return [=](V p) { return sdf::Ellipse(p, centre, half); };
}

Shape Ring(V centre, float radius, float thickness) {
    // The absolute value measures the distance to the circle's line from either side. Radius 0.21
    // and thickness 0.012 give a band from 0.198 to 0.222.
    return [=](V p) { return std::abs(sdf::Circle(p, centre, radius)) - thickness; };
}

Shape Star(V centre, float outer, float inner, int points, float degrees) {
    std::vector<V> v;
    // At least two tips, which also keeps the angle step below from dividing by zero.
    const int tips = std::max(points, 2);
    for (int i = 0; i < tips * 2; ++i) {
        // Corners alternate between tip and notch, so the step is half the angle between two tips.
        // Ten tips give 20 corners, 18 degrees apart.
        const float a = glm::radians(degrees) + static_cast<float>(i) * std::numbers::pi_v<float> / static_cast<float>(tips);
        const float r = i % 2 == 0 ? outer : inner;
        v.push_back(centre + r * V(std::cos(a), std::sin(a)));
    }
    return Poly(std::move(v));
}

Shape Union(std::vector<Shape> parts) { return sdf::Union(std::move(parts)); }

Shape Minus(Shape a, Shape b) {
    // The negated distance of b is negative outside b, so the larger value is negative only for
    // points inside a and outside b.
    return [a = std::move(a), b = std::move(b)](V p) { return std::max(a(p), -b(p)); };
}

Shape Intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](V p) { return std::max(a(p), b(p)); };
}

Shape Grow(Shape s, float by) {
    // A negative amount shrinks the shape, which is how rims and inner cores are made.
    return [s = std::move(s), by](V p) { return s(p) - by; };
}

Shape Turned(Shape s, V centre, float degrees) {
    // The point is turned the opposite way, which makes the shape itself appear turned by plus
    // degrees.
    return [s = std::move(s), centre, degrees](V p) { return s(sdf::Rotate(p, centre, -degrees)); };
}

Shape Placed(Shape s, V at, float scale, float degrees) {
    // Written as a negation so that NaN is replaced as well as zero and negative scales, by which
    // the closure would otherwise divide.
    if (!(scale > 0)) scale = 1.0f;
    return [s = std::move(s), at, scale, degrees](V p) {
        const V q = degrees != 0.0f ? sdf::Rotate(p, at, -degrees) : p;
        // Adding 0.5 maps the target position back to the unit square's centre, and multiplying by
        // the scale turns the distance back into icon units. With at (0.3, 0.7) and scale 0.5, the
        // point (0.4, 0.7) is looked up at (0.7, 0.5); a centred circle of radius 0.3 gives -0.1
        // there, returned as -0.05.
        return s((q - at) / scale + V(0.5f)) * scale;
    };
}

Drawing Place(const Drawing& drawing, V at, float scale, float degrees) {
    Drawing out;
    out.reserve(drawing.size());
    for (const Layer& l : drawing) out.push_back({Placed(l.shape, at, scale, degrees), l.colour, l.cut});
    return out;
}

Drawing Clip(const Drawing& drawing, const Shape& area) {
    Drawing out;
    out.reserve(drawing.size());
    // Cut layers keep their full shape, so a cut that reaches beyond the area still erases there.
    for (const Layer& l : drawing) out.push_back({l.cut ? l.shape : Intersect(l.shape, area), l.colour, l.cut});
    return out;
}

Drawing Join(std::vector<Drawing> parts) {
    Drawing out;
    // Later parts are painted over earlier ones, so callers list them from back to front.
    for (Drawing& d : parts) out.insert(out.end(), d.begin(), d.end());
    return out;
}

Shape Outline(const Drawing& drawing) {
    std::vector<Shape> painted;
    // Layers at half opacity or less are left out, so faint glows and shading cast no shadow. Cut
    // layers are not subtracted from the outline either.
    for (const Layer& l : drawing)
        if (!l.cut && l.colour.a > 0.5f) painted.push_back(l.shape);
    return Union(std::move(painted));
}

void Paint(IconCanvas& canvas, const Drawing& drawing, float shadow) {
    // The shadow goes first so that it lies beneath the layers.
    if (shadow > 0) canvas.Shadow(Outline(drawing), shadow);
    for (const Layer& l : drawing) {
        if (l.cut)
            canvas.Cut(l.shape);
        else
            canvas.Fill(l.shape, l.colour);
    }
}

std::shared_ptr<engine::Sprite> Icon(float sizeUnits, const Drawing& drawing, const std::string& name, float shadow) {
    IconCanvas canvas(IconCanvas::PixelsFor(sizeUnits));
    Paint(canvas, drawing, shadow);
    return canvas.Build(name);
}

// ---------------------------------------------------------------- shared drawings

namespace {
// The blend also moves the alpha towards the opaque black, so the original alpha is put back.
Color Darker(Color c, float t) { return Color::LerpUnclamped(c, Hex(0x000000), t).WithAlpha(c.a); }
Color Lighter(Color c, float t) { return Color::LerpUnclamped(c, Hex(0xffffff), t).WithAlpha(c.a); }
}  // namespace

Drawing Rocket(Color body, Color nose) {
    const Shape hull = Box({0.5f, 0.45f}, {0.1f, 0.23f}, 0.04f);
    // Flames and fins come first so that the hull hides their roots. The nose is the part of a
    // tall ellipse above y 0.66; it ends at 0.92 and overlaps the hull's top.
    return {
        {Poly({{0.43f, 0.23f}, {0.57f, 0.23f}, {0.5f, 0.04f}}, 0.02f), Hex(0xff8a3d)},
        {Poly({{0.465f, 0.23f}, {0.535f, 0.23f}, {0.5f, 0.12f}}, 0.01f), Hex(0xffe066)},
        {Poly({{0.41f, 0.42f}, {0.41f, 0.24f}, {0.27f, 0.17f}, {0.28f, 0.3f}}, 0.015f), nose},
        {Poly({{0.59f, 0.42f}, {0.59f, 0.24f}, {0.73f, 0.17f}, {0.72f, 0.3f}}, 0.015f), nose},
        {hull, body},
        {Intersect(hull, Box({0.56f, 0.45f}, {0.04f, 0.3f})), Darker(body, 0.18f)},
        {Intersect(Ellipse({0.5f, 0.6f}, {0.1f, 0.32f}), Box({0.5f, 0.85f}, {0.2f, 0.19f})), nose},
        {Intersect(hull, Box({0.5f, 0.31f}, {0.12f, 0.025f})), nose},
        {Circle({0.5f, 0.51f}, 0.065f), Hex(0xc9d1dc)},
        {Circle({0.5f, 0.51f}, 0.048f), Hex(0x2f6fd6)},
        {Circle({0.485f, 0.525f}, 0.016f), Hex(0xffffff, 0.9f)},
    };
}

Drawing Meteor() {
    const V c{0.36f, 0.36f};
    const float r = 0.17f;
    // One radius offset per corner, so the table must hold as many entries as the loop has steps.
    // Corner 1 sits at 50 degrees with radius 0.17 * 1.12 = 0.1904.
    static constexpr float kJitter[] = {0.0f, 0.12f, -0.08f, 0.1f, -0.05f, 0.08f, -0.1f, 0.06f, 0.03f};
    std::vector<V> rock;
    for (int k = 0; k < 9; ++k) {
        const float a = glm::radians(40.0f * static_cast<float>(k) + 10.0f);
        rock.push_back(c + r * (1.0f + kJitter[k]) * V(std::cos(a), std::sin(a)));
    }
    const Shape body = Poly(rock, 0.012f);
    // The tail is painted before the rock. Subtracting a circle shifted to the upper right leaves
    // a dark crescent on the rock's lower left.
    return {
        {Poly({{0.24f, 0.48f}, {0.48f, 0.24f}, {0.92f, 0.92f}}, 0.02f), Hex(0xff6a1a, 0.9f)},
        {Poly({{0.29f, 0.43f}, {0.43f, 0.29f}, {0.76f, 0.76f}}, 0.015f), Hex(0xffd23f)},
        {body, Hex(0x8d7b6a)},
        {Minus(body, Circle(c + V(0.05f, 0.05f), r)), Hex(0x5e5046, 0.85f)},
        {Circle(c + V(0.045f, -0.03f), 0.036f), Hex(0x6e5f52)},
        {Circle(c + V(-0.06f, 0.05f), 0.026f), Hex(0x6e5f52)},
        {Circle(c + V(0.02f, 0.09f), 0.018f), Hex(0x6e5f52)},
    };
}

Drawing Bolt(Color colour) {
    const Shape bolt = Poly({{0.56f, 0.94f}, {0.3f, 0.5f}, {0.47f, 0.5f}, {0.36f, 0.06f}, {0.72f, 0.58f}, {0.54f, 0.58f},
                             {0.72f, 0.94f}},
                            0.015f);
    // The second layer is the same bolt shrunk by 0.035, so the given colour stays visible as a
    // rim around a lighter core.
    return {{bolt, colour}, {Grow(bolt, -0.035f), Lighter(colour, 0.55f)}};
}

Drawing BlackHole() {
    const V c{0.5f, 0.5f};
    const Shape disc = Turned(Minus(Ellipse(c, {0.45f, 0.15f}), Ellipse(c, {0.27f, 0.075f})), c, 18.0f);
    // Reaches up to the centre's height and is tilted by the same 18 degrees as the disc, so its
    // top edge follows the disc's long axis.
    const Shape lowerHalf = Turned(Box(c + V(0.0f, -0.5f), {1.0f, 0.5f}), c, 18.0f);
    // The disc's lower half is painted again after the dark circle, so the matter seems to pass
    // behind the hole and then in front of it.
    return {
        {Circle(c, 0.42f), Hex(0xb77cff, 0.22f)},
        {Circle(c, 0.3f), Hex(0x8a4fff, 0.35f)},
        {disc, Hex(0xd9a7ff)},
        {Circle(c, 0.205f), Hex(0x05040a)},
        {Ring(c, 0.21f, 0.012f), Hex(0xf0e0ff)},
        {Intersect(disc, lowerHalf), Hex(0xf3d0ff)},
    };
}

Drawing Ship(Color hull, Color accent) {
    // Painted from the wings up to the cockpit. The second hull polygon covers only x from 0.5
    // rightwards, which shades one side.
    return {
        {Poly({{0.5f, 0.64f}, {0.87f, 0.27f}, {0.85f, 0.18f}, {0.5f, 0.3f}, {0.15f, 0.18f}, {0.13f, 0.27f}}, 0.02f),
         Darker(hull, 0.22f)},
        {Segment({0.76f, 0.27f}, {0.84f, 0.21f}, 0.022f), accent},
        {Segment({0.24f, 0.27f}, {0.16f, 0.21f}, 0.022f), accent},
        {Box({0.43f, 0.15f}, {0.035f, 0.05f}, 0.015f), Hex(0x2a2f3a)},
        {Box({0.57f, 0.15f}, {0.035f, 0.05f}, 0.015f), Hex(0x2a2f3a)},
        {Circle({0.43f, 0.09f}, 0.03f), Hex(0xffb347)},
        {Circle({0.57f, 0.09f}, 0.03f), Hex(0xffb347)},
        {Poly({{0.5f, 0.93f}, {0.6f, 0.55f}, {0.58f, 0.17f}, {0.42f, 0.17f}, {0.4f, 0.55f}}, 0.02f), hull},
        {Poly({{0.5f, 0.93f}, {0.6f, 0.55f}, {0.58f, 0.17f}, {0.5f, 0.17f}}, 0.0f), Darker(hull, 0.12f)},
        {Ellipse({0.5f, 0.6f}, {0.045f, 0.1f}), accent},
        {Ellipse({0.49f, 0.63f}, {0.014f, 0.04f}), Hex(0xffffff, 0.8f)},
    };
}

Drawing Planet(Color base, const Drawing& details) {
    const V c{0.5f, 0.5f};
    const float r = 0.36f;
    const Shape disc = Circle(c, r);
    Drawing d = {{disc, base}};
    // Clipping lets callers draw details past the planet's edge.
    const Drawing clipped = Clip(details, disc);
    d.insert(d.end(), clipped.begin(), clipped.end());
    // Added after the details so that they are shaded too. The subtracted disc is shifted to the
    // upper left, leaving the crescent at the lower right.
    d.push_back({Minus(disc, Circle(c + V(-0.09f, 0.09f), r)), Hex(0x000000, 0.32f)});
    d.push_back({Intersect(disc, Ellipse(c + V(-0.15f, 0.16f), {0.1f, 0.06f})), Hex(0xffffff, 0.22f)});
    return d;
}

}  // namespace art
