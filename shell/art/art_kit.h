#pragma once
// The pieces the shell's drawings are made of (used by the files of this folder only): shapes in
// an icon's unit square (y up, negative inside), ways to combine and place them, and drawings as
// layers of shapes and colours that can be placed anywhere in an icon at any size and angle.
//
//   art::Drawing sun = {{art::Circle({0.5f, 0.5f}, 0.3f), art::Hex(0xffd24a)}};
//   return art::Icon(160, art::Place(sun, {0.3f, 0.7f}, 0.5f), "Sun");

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/ui/icon_canvas.h"

namespace engine {
struct Sprite;
}

namespace art {

using engine::Color;
using engine::IconCanvas;
using Shape = engine::sdf::Shape;
using V = glm::vec2;

constexpr Color Hex(unsigned rgb, float alpha = 1.0f) { return Color::FromRgb(rgb, alpha); }

Shape Circle(V centre, float radius);
Shape Box(V centre, V half, float radius = 0.0f);
Shape Segment(V a, V b, float radius);
// `round` rounds the corners outwards.
Shape Poly(std::vector<V> points, float round = 0.0f);
Shape Ellipse(V centre, V half);
// A band `thickness` wide on each side of a circle.
Shape Ring(V centre, float radius, float thickness);
// A star of `points` tips, the first pointing at `degrees` (90: up).
Shape Star(V centre, float outer, float inner, int points, float degrees = 90.0f);

Shape Union(std::vector<Shape> parts);
Shape Minus(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Grow(Shape s, float by);
// Turned anticlockwise by `degrees` about `centre`.
Shape Turned(Shape s, V centre, float degrees);
// A shape drawn in the unit square, moved so that the square's centre is at `at`, `scale` times as
// large and turned anticlockwise by `degrees`.
Shape Placed(Shape s, V at, float scale, float degrees = 0.0f);

struct Layer {
    Shape shape;
    Color colour;
    bool cut = false;  // makes its inside transparent in place of painting
};
using Drawing = std::vector<Layer>;

Drawing Place(const Drawing& drawing, V at, float scale, float degrees = 0.0f);
// Every layer clipped to `area`.
Drawing Clip(const Drawing& drawing, const Shape& area);
Drawing Join(std::vector<Drawing> parts);
// The union of the painted layers: the drawing's outline.
Shape Outline(const Drawing& drawing);
// The layers in order, after a soft shadow of the whole outline when `shadow` is above 0.
void Paint(IconCanvas& canvas, const Drawing& drawing, float shadow = 0.025f);
// An icon for `sizeUnits` canvas units at the current UI scale.
std::shared_ptr<engine::Sprite> Icon(float sizeUnits, const Drawing& drawing, const std::string& name, float shadow = 0.025f);

// ---------------------------------------------------------------- drawings several icons share

// A rocket pointing up in the unit square.
Drawing Rocket(Color body, Color nose);
// A rock with a fiery tail, flying down to the lower left.
Drawing Meteor();
// A zigzag bolt, top to bottom.
Drawing Bolt(Color colour = Hex(0xffe14d));
// A dark hole in a bright ring of matter.
Drawing BlackHole();
// A space ship seen from above, pointing up.
Drawing Ship(Color hull, Color accent);
// A round planet lit from the upper left, `details` painted on its disc.
Drawing Planet(Color base, const Drawing& details);

}  // namespace art
