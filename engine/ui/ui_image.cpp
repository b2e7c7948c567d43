/*
 * Turns an image's settings into textured quads over its node's rectangle. Draw first settles the
 * rectangle, colour and texture area, then takes one of three ways out: a grid of up to nine quads
 * for sliced images, a cut-down part for filled ones, or a single quad. Radial fills go through
 * DrawRadial, which writes to the batch itself. SetFillAmount keeps the amount within [0, 1], and
 * the fill code counts on that.
 */
#include "engine/ui/ui_image.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/draw_context.h"
#include "engine/gfx/quad_batch.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Canvas units per texture pixel are 100 / pixelsPerUnit, as for sprites in the world at 100.
constexpr float kReferencePixelsPerUnit = 100.0f;

// What to sample: uv holds the lowest u and v, then the highest u and v, and v grows with the
// rectangle's y.
struct Source {
    Texture2D* texture = nullptr;  // nullptr: plain colour
    glm::vec4 uv{0, 0, 1, 1};
};

glm::vec3 ToWorld(const glm::mat4& model, glm::vec2 p) { return glm::vec3(model * glm::vec4(p, 0, 1)); }

// The points of the unit square's boundary seen from its centre at `degrees` (counter-clockwise
// from +x), in [-1, 1] on each axis.
glm::vec2 SquarePoint(float degrees) {
    // Dividing by the larger component pushes a point of the unit circle out to the square: 45
    // degrees gives (1, 1), 30 degrees about (1, 0.58). The divisor is never below about 0.7, so
    // it cannot be zero.
    const float r = glm::radians(degrees);
    const glm::vec2 d(std::cos(r), std::sin(r));
    const float m = std::max(std::abs(d.x), std::abs(d.y));
    return d / m;
}

// Covers the swept part with triangles that share the centre. The rim is split at each corner of
// the rectangle it passes, because a straight line between two rim points follows the outline only
// along one side.
void DrawRadial(DrawContext& dc, const glm::mat4& model, const UIRect& r, const Source& src, float amount, int origin,
                bool clockwise, Color32 color) {
    static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    const float start = kStart[std::clamp(origin, 0, 3)];
    // Angles grow counter-clockwise, so a clockwise sweep subtracts.
    const float sign = clockwise ? -1.0f : 1.0f;
    const float sweep = amount * 360.0f;

    // The fan's rim: the start, the square's corners passed on the way, the end.
    float angles[6];
    int count = 0;
    angles[count++] = start;
    // The square's corners lie every 90 degrees from 45; take them in sweep order.
    const float firstCorner = std::fmod((45.0f - start) * sign + 720.0f, 90.0f);
    // From the bottom, clockwise, at amount 0.5, the sweep is 180 and corners are met at 45 and
    // 135, so the rim is -90, -135, -225, -270. Stopping at five entries keeps the last slot for
    // the end; four corners and both ends fill all six.
    for (float rel = firstCorner > 0 ? firstCorner : 90.0f; rel < sweep && count < 5; rel += 90.0f)
        angles[count++] = start + sign * rel;
    angles[count++] = start + sign * sweep;

    const glm::vec2 centre = r.Center();
    const glm::vec2 half = r.Size() * 0.5f;
    const glm::vec2 uvCentre((src.uv.x + src.uv.z) * 0.5f, (src.uv.y + src.uv.w) * 0.5f);
    const glm::vec2 uvHalf((src.uv.z - src.uv.x) * 0.5f, (src.uv.w - src.uv.y) * 0.5f);
    const unsigned id = src.texture ? src.texture->GlId() : Texture2D::White()->GlId();
    const glm::vec3 c = ToWorld(model, centre);
    for (int i = 0; i + 1 < count; ++i) {
        const glm::vec2 a = SquarePoint(angles[i]);
        const glm::vec2 b = SquarePoint(angles[i + 1]);
        const glm::vec3 end = ToWorld(model, centre + b * half);
        // The batch takes four corners, so the last one is repeated and the quad collapses into a
        // triangle.
        const glm::vec3 corners3[4] = {c, ToWorld(model, centre + a * half), end, end};
        // The same rim points scale both the rectangle and the texture area, so the picture stays
        // still while the sweep grows.
        const glm::vec2 uvs[4] = {uvCentre, uvCentre + a * uvHalf, uvCentre + b * uvHalf, uvCentre + b * uvHalf};
        dc.Batch().AddCorners(corners3, uvs, id, color);
    }
}

}  // namespace

// The check for not-a-number comes first because clamp would hand such a value back unchanged.
void UIImage::SetFillAmount(float value) { fillAmount = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

void UIImage::SetNativeSize() {
    if (!sprite || !rectTransform || !(sprite->pixelsPerUnit > 0)) return;
    // A sprite 200 pixels wide at 50 pixels per unit becomes 400 canvas units wide.
    rectTransform->SetSizeDelta(glm::vec2(sprite->rect.z, sprite->rect.w) * (kReferencePixelsPerUnit / sprite->pixelsPerUnit));
}

void UIImage::Draw(UIDrawArgs& args) {
    if (!rectTransform) return;
    UIRect r = rectTransform->Rect();
    // Written as a negated test so that a size that is not a number is rejected along with zero
    // and negative ones.
    if (!(r.width > 0) || !(r.height > 0)) return;
    const Color c = DrawColor(args.alpha);
    if (c.a <= 0) return;
    Source src;
    if (sprite) {
        if (!sprite->texture) return;  // a sprite without a picture shows nothing
        src.texture = sprite->texture.get();
        src.uv = sprite->UvRect();
    }
    const glm::mat4 model = Model(args);
    DrawContext& dc = args.context;

    // Shrinks the longer side and shares out the spare room by the pivot. A square sprite in a 300
    // x 100 rectangle becomes 100 wide, and a pivot of 0.5 moves it right by 100. This comes
    // before filling, so a fill amount applies to the reduced rectangle.
    if (preserveAspect && sprite && type != Type::Sliced && sprite->rect.z > 0 && sprite->rect.w > 0) {
        const float aspect = sprite->rect.z / sprite->rect.w;
        const glm::vec2 pivot = rectTransform->Pivot();
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        }
    }

    // A sliced image with no positive border falls through to the single quad at the end.
    if (type == Type::Sliced && (border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0)) {
        glm::vec4 b = glm::max(border, glm::vec4(0.0f));
        // Texture size of the borders, in uv.
        glm::vec4 ub(0.0f);
        if (src.texture && sprite->pixelsPerUnit > 0 && src.texture->width() > 0 && src.texture->height() > 0) {
            const float texels = sprite->pixelsPerUnit / kReferencePixelsPerUnit;
            // Converts border widths to texels and then to a share of the whole texture. At 200
            // pixels per unit a border of 26 covers 52 texels, or about 0.41 of a texture 128
            // wide.
            ub = b * texels / glm::vec4(src.texture->width(), src.texture->height(), src.texture->width(), src.texture->height());
        }
        // Only the drawn widths shrink; the texture borders above were taken from the full ones,
        // so a corner is squeezed whole, not cropped. Borders of 30 and 30 in a width of 40 become
        // 20 each, which leaves no middle column.
        if (b.x + b.z > r.width) {
            const float f = r.width / (b.x + b.z);
            b.x *= f;
            b.z *= f;
        }
        if (b.y + b.w > r.height) {
            const float f = r.height / (b.y + b.w);
            b.y *= f;
            b.w *= f;
        }
        const float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
        const float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
        const float us[4] = {src.uv.x, src.uv.x + ub.x, src.uv.z - ub.z, src.uv.z};
        const float vs[4] = {src.uv.y, src.uv.y + ub.y, src.uv.w - ub.w, src.uv.w};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter) continue;
                // Skips cells without area, such as those of a side with no border or a middle
                // used up by shrinking.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                dc.DrawQuad(model, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, src.texture, {us[i], vs[j], us[i + 1], vs[j + 1]},
                            c);
            }
        return;
    }

    // A full amount needs no cutting and goes on to the single quad, for radial fills too.
    if (type == Type::Filled && fillAmount < 1.0f) {
        if (fillAmount <= 0.0f) return;
        glm::vec4 uv = src.uv;
        // Horizontal and vertical fills cut the rectangle and texture area by the same share, so
        // the picture is cropped, not squeezed. At amount 0.25 from the right, a width of 200
        // starts 150 further along and u runs from 0.75 to 1. An origin other than right or top
        // counts as left or bottom.
        switch (fillMethod) {
            case FillMethod::Horizontal: {
                const float w = r.width * fillAmount;
                const float du = (uv.z - uv.x) * fillAmount;
                if (fillOrigin == kOriginRight) {
                    r.x += r.width - w;
                    uv.x = uv.z - du;
                } else {
                    uv.z = uv.x + du;
                }
                r.width = w;
                break;
            }
            case FillMethod::Vertical: {
                const float h = r.height * fillAmount;
                const float dv = (uv.w - uv.y) * fillAmount;
                if (fillOrigin == kOriginTop) {
                    r.y += r.height - h;
                    uv.y = uv.w - dv;
                } else {
                    uv.w = uv.y + dv;
                }
                r.height = h;
                break;
            }
            case FillMethod::Radial360:
                DrawRadial(dc, model, r, src, fillAmount, fillOrigin, fillClockwise, c.ToColor32());
                return;
        }
        dc.DrawQuad(model, r.Min(), r.Max(), src.texture, uv, c);
        return;
    }

    dc.DrawQuad(model, r.Min(), r.Max(), src.texture, src.uv, c);
}

}  // namespace engine
