/*
 * Paints icons into a pixel array by sampling signed-distance shapes at pixel centres. The shared
 * Each loop turns distance into coverage and hands it to Fill or Cut, which work on what earlier
 * calls left, so call order is layer order. Build copies the pixels into a new texture and sprite
 * and leaves the canvas as it was.
 */
#include "engine/ui/icon_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/ui/ui.h"

namespace engine {

namespace sdf {

float Circle(glm::vec2 p, glm::vec2 centre, float radius) { return glm::length(p - centre) - radius; }

float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
    // Shrinking the box by the radius and taking the radius off the distance afterwards rounds the
    // corners without changing the overall size.
    const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float along = glm::dot(ba, ba);
    // Clamping to the segment's ends makes them round; when a and b coincide the result is a
    // circle.
    const float h = along > 0 ? std::clamp(glm::dot(pa, ba) / along, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h) - radius;
}

float Polygon(glm::vec2 p, std::span<const glm::vec2> v) {
    const std::size_t n = v.size();
    if (n < 3) return 1e9f;
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const glm::vec2 e = v[j] - v[i], w = p - v[i];
        const float ee = glm::dot(e, e);
        const glm::vec2 b = w - e * (ee > 0 ? std::clamp(glm::dot(w, e) / ee, 0.0f, 1.0f) : 0.0f);
        // Distances stay squared until the end, so one square root serves the whole outline.
        d = std::min(d, glm::dot(b, b));
        // The sign flips at each edge crossed on one side of p along its horizontal line, so an
        // odd number of crossings means inside. Pairing >= with < keeps a vertex level with p from
        // counting twice.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float Polygon(glm::vec2 p, std::initializer_list<glm::vec2> points) {
    return Polygon(p, std::span<const glm::vec2>(points.begin(), points.size()));
}

float Ellipse(glm::vec2 p, glm::vec2 centre, glm::vec2 half) {
    const glm::vec2 q = (p - centre) / half;
    // The distance in the stretched square, scaled back by the nearer half-axis.
    return (glm::length(q) - 1.0f) * std::min(half.x, half.y);
}

glm::vec2 Rotate(glm::vec2 p, glm::vec2 centre, float degrees) {
    const float a = glm::radians(degrees);
    const glm::vec2 d = p - centre;
    return centre + glm::vec2(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
}

Shape Union(std::vector<Shape> parts) {
    return [parts = std::move(parts)](glm::vec2 p) {
        float d = 1e9f;
        for (const Shape& s : parts) d = std::min(d, s(p));
        return d;
    };
}

}  // namespace sdf

// The member n is declared before pixels, so it is already raised to at least 4 when the array is
// sized from it.
IconCanvas::IconCanvas(int size, float zoom)
    : n(std::max(size, 4)), zoom(zoom), pixels(static_cast<std::size_t>(n * n), Color::Clear()) {}

int IconCanvas::PixelsFor(float sizeUnits) {
    const float scale = UI::ScaleFactor();
    const float pixels = sizeUnits * (scale > 0 ? scale : 0.5f);
    if (!std::isfinite(pixels)) return 8;
    return std::clamp(static_cast<int>(std::lround(pixels)), 8, 512);
}

template <class Fn>
void IconCanvas::Each(const sdf::Shape& shape, Fn&& blend) {
    const float pixel = zoom / static_cast<float>(n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Zoom scales about the centre: at 0.5 the picture spans 0.25 to 0.75 of the unit
            // square.
            const glm::vec2 p = glm::vec2(0.5f) + (glm::vec2(x + 0.5f, y + 0.5f) / static_cast<float>(n) - 0.5f) * zoom;
            const float d = shape(p) / pixel;  // in pixels
            // A pixel centre on the edge is half covered; coverage reaches 1 half a pixel inside
            // and 0 half a pixel outside.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0) blend(pixels[static_cast<std::size_t>(x + y * n)], coverage);
        }
}

void IconCanvas::Fill(const sdf::Shape& shape, Color colour) {
    Each(shape, [&](Color& dst, float coverage) {
        const float a = colour.a * coverage;
        const float out = a + dst.a * (1 - a);
        if (out <= 0) return;
        // Stored colours are not multiplied by alpha, so the blend is divided by the new alpha:
        // half-opaque red over a clear pixel stays full red at alpha 0.5. The return above avoids
        // dividing by zero.
        dst = {(colour.r * a + dst.r * dst.a * (1 - a)) / out, (colour.g * a + dst.g * dst.a * (1 - a)) / out,
               (colour.b * a + dst.b * dst.a * (1 - a)) / out, out};
    });
}

void IconCanvas::Cut(const sdf::Shape& shape) {
    Each(shape, [](Color& dst, float coverage) { dst.a *= 1 - coverage; });
}

void IconCanvas::Shadow(const sdf::Shape& shape, float offset) {
    // Sampling higher up moves the copy down, and subtracting 0.01 widens it slightly all round.
    Fill([&](glm::vec2 p) { return shape(p + glm::vec2(0, offset)) - 0.01f; }, Color::FromRgb(0x000000, 0.35f));
}

std::shared_ptr<Sprite> IconCanvas::Build(const std::string& name) const {
    auto texture = std::make_shared<Texture2D>(n, n);
    texture->name = name;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) texture->SetPixel(x, y, pixels[static_cast<std::size_t>(x + y * n)].ToColor32());
    texture->Apply();
    auto sprite = Sprite::FromTexture(texture, 100);
    sprite->name = name;
    return sprite;
}

}  // namespace engine
