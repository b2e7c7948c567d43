#pragma once
// Smooth icons drawn in code: shapes given as signed distances in the icon's unit square (y up,
// (0, 0) its bottom-left corner, negative inside), painted in layers with soft edges.
//
//   IconCanvas c(IconCanvas::PixelsFor(120));        // an icon for 120 canvas units
//   const sdf::Shape sun = [](glm::vec2 p) { return sdf::Circle(p, {0.5f, 0.5f}, 0.3f); };
//   c.Shadow(sun, 0.025f);
//   c.Fill(sun, Color::FromRgb(0xffd24a));
//   std::shared_ptr<Sprite> icon = c.Build("Sun");
//
// PixelsFor sizes the picture for the current UI scale, so it shows one texture pixel per screen
// pixel; Build makes a sprite of 100 pixels per unit over the whole picture.

#include <glm/glm.hpp>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/gfx/color.h"

namespace engine {

struct Sprite;

namespace sdf {

using Shape = std::function<float(glm::vec2)>;

float Circle(glm::vec2 p, glm::vec2 centre, float radius);
// A box of half-size `half` with corners rounded by `radius`.
float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius);
// A stroke from a to b, `radius` thick on each side, round at its ends.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius);
// Points in order round the outline, either way.
float Polygon(glm::vec2 p, std::span<const glm::vec2> points);
float Polygon(glm::vec2 p, std::initializer_list<glm::vec2> points);
// An ellipse of half-axes `half` (an approximation, exact on the axes).
float Ellipse(glm::vec2 p, glm::vec2 centre, glm::vec2 half);
// `p` turned by `degrees` (anticlockwise) about `centre`: draw a turned shape by turning the
// point the other way.
glm::vec2 Rotate(glm::vec2 p, glm::vec2 centre, float degrees);
// The inside of any of the shapes.
Shape Union(std::vector<Shape> parts);

}  // namespace sdf

class IconCanvas {
public:
    // `zoom` below 1 draws the unit square's middle part larger (glyphs with wide margins).
    explicit IconCanvas(int size, float zoom = 1.0f);

    // Pixels for an icon `sizeUnits` canvas units wide at the current UI scale (8 to 512).
    static int PixelsFor(float sizeUnits);

    int Size() const { return n; }

    // Paints the inside of `shape` over what is there, with smooth edges.
    void Fill(const sdf::Shape& shape, Color colour);
    // Makes the inside of `shape` transparent again (holes).
    void Cut(const sdf::Shape& shape);
    // A soft dark copy `offset` lower: the drop shadow of what is painted next.
    void Shadow(const sdf::Shape& shape, float offset);

    std::shared_ptr<Sprite> Build(const std::string& name = "Icon") const;

private:
    template <class Fn>
    void Each(const sdf::Shape& shape, Fn&& blend);

    int n;
    float zoom;
    std::vector<Color> pixels;
};

}  // namespace engine
