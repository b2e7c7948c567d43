/*
 * Turns the settings of the circle, box, polygon and capsule colliders into geometry in the body's
 * frame that Box2D will accept. A setter stores its value and calls Rebuild; BuildShape then works
 * from the stored values and the matrix it is given, and returns an empty text or the reason no
 * shape can be made. Circles, and capsules no longer than they are wide, go through Circle.
 * Everything else hands its transformed corners to ConvexHull, which merges, orders and checks
 * them, so corner order and mirroring need no care before it.
 */
#include "engine/physics2d/shape_colliders2d.h"

#include "engine/physics2d/physics_world2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Box2D merges corners closer than this and needs a hull of some area; a shape that does not
// pass here would stop the program inside Box2D. The shapes here are in scene units, Box2D's
// slop in its own (kMetersPerUnit of them to a scene unit).
constexpr float kWeldDistance = 0.5f * b2_linearSlop / kMetersPerUnit;
constexpr float kMinArea = 1e-6f;

glm::vec2 Apply(const glm::mat4& m, const glm::vec2& p) { return glm::vec2(m * glm::vec4(p, 0.0f, 1.0f)); }
// With w at 0 the matrix's translation drops out; Apply uses 1 and keeps it.
glm::vec2 ApplyDirection(const glm::mat4& m, const glm::vec2& d) { return glm::vec2(m * glm::vec4(d, 0.0f, 0.0f)); }

// |scale x| and |scale y| of a frame.
glm::vec2 ScaleOf(const glm::mat4& m) {
    // Column lengths ignore rotation and sign: columns (0, 2) and (-3, 0) give the scale (2, 3).
    return {glm::length(glm::vec2(m[0][0], m[0][1])), glm::length(glm::vec2(m[1][0], m[1][1]))};
}

bool Finite(const glm::vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Positive when b lies left of the line from o to a, zero when it is on the line: o (0, 0), a (1,
// 0), b (1, 1) gives 1.
float Cross(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of the points, counter-clockwise, as Box2D will accept it.
std::string ConvexHull(std::vector<glm::vec2> points, Shape2D& out) {
    // This must come before the sort, whose comparison gives no valid order once a NaN is among
    // the points.
    for (const auto& p : points)
        if (!Finite(p)) return "a corner is not a number";
    std::vector<glm::vec2> welded;
    for (const auto& p : points) {
        bool unique = true;
        for (const auto& q : welded)
            if (glm::dot(p - q, p - q) < kWeldDistance * kWeldDistance) unique = false;
        if (unique) welded.push_back(p);
    }
    // Counted after welding, so three corners of which two nearly coincide are turned down here.
    if (welded.size() < 3) return "it is smaller than the simulation can hold";
    std::sort(welded.begin(), welded.end(), [](const glm::vec2& a, const glm::vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    // Monotone chain; points on an edge are left out.
    std::vector<glm::vec2> hull(2 * welded.size());
    std::size_t k = 0;
    // The lower chain runs left to right and drops the last corner while it does not make a left
    // turn.
    for (std::size_t i = 0; i < welded.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], welded[i]) <= 0) --k;
        hull[k++] = welded[i];
    }
    // The upper chain runs back right to left. `lower` keeps it from popping the finished lower
    // chain.
    for (std::size_t i = welded.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], welded[i - 1]) <= 0) --k;
        hull[k++] = welded[i - 1];
    }
    // The upper chain ends on the point the lower one began with, so that repeat is cut. For a
    // unit square k ends at 5 and 4 corners stay.
    hull.resize(k - 1);
    if (hull.size() < 3) return "its corners lie on a line";
    if (hull.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return "its hull has more than 8 corners";
    float area = 0;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const glm::vec2& a = hull[i];
        const glm::vec2& b = hull[(i + 1) % hull.size()];
        area += a.x * b.y - a.y * b.x;
    }
    // The loop summed twice the signed area, hence the half. Written as a negated test so that a
    // NaN area is refused too.
    if (!(area * 0.5f > kMinArea)) return "it is smaller than the simulation can hold";
    out.kind = Shape2D::Kind::Polygon;
    out.count = static_cast<int>(hull.size());
    std::copy(hull.begin(), hull.end(), out.vertices.begin());
    return {};
}

std::string Circle(const glm::mat4& toBody, const glm::vec2& center, float radius, Shape2D& out) {
    const glm::vec2 scale = ScaleOf(toBody);
    // A circle stays a circle under uneven scale: radius 0.5 at scale (2, 3) becomes 1.5.
    const float r = radius * std::max(scale.x, scale.y);
    if (!(r > 0) || !std::isfinite(r)) return "its radius is not positive";
    out.kind = Shape2D::Kind::Circle;
    out.center = Apply(toBody, center);
    out.radius = r;
    return Finite(out.center) ? std::string() : "its centre is not a number";
}

}  // namespace

void CircleCollider2D::SetRadius(float value) {
    radius = value;
    Rebuild();
}

std::string CircleCollider2D::BuildShape(const glm::mat4& toBody, Shape2D& out) const {
    return Circle(toBody, Offset(), radius, out);
}

void BoxCollider2D::SetSize(const glm::vec2& value) {
    size = value;
    Rebuild();
}

std::string BoxCollider2D::BuildShape(const glm::mat4& toBody, Shape2D& out) const {
    if (!(size.x > 0) || !(size.y > 0) || !Finite(size)) return "its size is not positive";
    const glm::vec2 h = size * 0.5f;
    const glm::vec2 o = Offset();
    // Corners are moved one by one, so a box turned against its body keeps its true outline. A
    // mirroring matrix reverses their order, and the hull puts it right.
    return ConvexHull({Apply(toBody, o + glm::vec2(-h.x, -h.y)), Apply(toBody, o + glm::vec2(h.x, -h.y)),
                       Apply(toBody, o + glm::vec2(h.x, h.y)), Apply(toBody, o + glm::vec2(-h.x, h.y))},
                      out);
}

void PolygonCollider2D::SetPoints(std::vector<glm::vec2> value) {
    points = std::move(value);
    Rebuild();
}

std::string PolygonCollider2D::BuildShape(const glm::mat4& toBody, Shape2D& out) const {
    // An empty text therefore does not promise corners: count is 0 here.
    if (points.empty()) {  // not given yet: no shape, and nothing to report
        out.kind = Shape2D::Kind::Polygon;
        out.count = 0;
        return {};
    }
    if (points.size() < 3) return "it has fewer than 3 corners";
    std::vector<glm::vec2> moved;
    moved.reserve(points.size());
    for (const auto& p : points) moved.push_back(Apply(toBody, Offset() + p));
    return ConvexHull(std::move(moved), out);
}

void CapsuleCollider2D::SetSize(const glm::vec2& value) {
    size = value;
    Rebuild();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D value) {
    direction = value;
    Rebuild();
}

std::string CapsuleCollider2D::BuildShape(const glm::mat4& toBody, Shape2D& out) const {
    if (!(size.x > 0) || !(size.y > 0) || !Finite(size)) return "its size is not positive";
    const glm::vec2 scale = ScaleOf(toBody);
    // The scales are divisors further down, so zero has to stop here.
    if (!(scale.x > 0) || !(scale.y > 0)) return "its node is scaled to nothing";
    const bool vertical = direction == CapsuleDirection2D::Vertical;
    // In world units: the length along the axis and the width across it.
    const float length = vertical ? size.y * scale.y : size.x * scale.x;
    const float width = vertical ? size.x * scale.x : size.y * scale.y;
    const float r = width * 0.5f;
    // Circle multiplies by the larger scale again, so it is divided out first. Size (0.5, 1) at
    // scale (3, 1) has length 1 and width 1.5: r is 0.75, 0.25 is passed, and the result is 0.75.
    if (length <= width) return Circle(toBody, Offset(), r / std::max(scale.x, scale.y), out);

    // The centres of the round ends, in the node's frame, then in the body's.
    const float halfCore = (length * 0.5f - r) / (vertical ? scale.y : scale.x);
    const glm::vec2 axisLocal = vertical ? glm::vec2(0, 1) : glm::vec2(1, 0);
    // halfCore is in node units because Apply scales it again. Size (0.5, 1) at scale (1, 2) gives
    // r 0.25 and halfCore 0.375; the centre lands 0.75 out, and adding r reaches 1, half the
    // length.
    const glm::vec2 top = Apply(toBody, Offset() + axisLocal * halfCore);
    const glm::vec2 bottom = Apply(toBody, Offset() - axisLocal * halfCore);
    const glm::vec2 u = glm::normalize(ApplyDirection(toBody, axisLocal));
    const glm::vec2 n(u.y, -u.x);
    std::vector<glm::vec2> corners;
    constexpr float kStep = std::numbers::pi_v<float> / 3.0f;
    // Angles 0, 60, 120 and 180 degrees sweep from n over the tip to -n; the bottom end takes the
    // opposite points. Four steps on two ends make 8 corners, the most ConvexHull lets through.
    for (int k = 0; k <= 3; ++k) {
        const float a = kStep * static_cast<float>(k);
        corners.push_back(top + r * (std::cos(a) * n + std::sin(a) * u));
        corners.push_back(bottom - r * (std::cos(a) * n + std::sin(a) * u));
    }
    return ConvexHull(std::move(corners), out);
}

}  // namespace engine
