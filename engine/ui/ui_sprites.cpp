/*
 * Paints rounded rectangles into textures on the CPU and keeps them in one shared cache.
 * RoundedRect looks up or creates an entry, Draw paints it at the current scale, and
 * ApplyRoundedRect sets up an image to slice the result. A new scale repaints the entries inside
 * their existing Sprite objects, which is how images already holding one get the new picture.
 */
#include "engine/ui/ui_sprites.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_image.h"

namespace engine {

namespace {

// Texture pixels per canvas unit are the scale; at 100 pixels per unit that is one texture pixel
// per screen pixel (see UIImage's borders).
constexpr float kReferencePixelsPerUnit = 100.0f;
// The slice border reaches this far past the corner so the stretched middle is flat.
constexpr float kBorderMargin = 2.0f;

// The first four fields are the cache key, stored after RoundedRect has clamped them.
struct Entry {
    float radius;
    Color fill;
    Color edge;
    float edgeWidth;
    std::shared_ptr<Sprite> sprite;
};

struct State {
    float scale = 0;  // 0: not set yet, taken from the screen
    std::vector<Entry> entries;
};

State& S() {
    static State s;
    return s;
}

// Worked out from the screen on first use, then kept until SetScale or Clear changes it.
float CurrentScale() {
    State& s = S();
    if (s.scale <= 0)
        s.scale = Canvas::ScaleFactorFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                                         Canvas::kReferenceResolution, 1.0f);
    return s.scale;
}

// t runs from 0 for the edge to 1 for the fill. An opaque edge halfway to a clear fill gives alpha
// 0.5 with the edge's own red, green and blue.
Color Mix(const Color& edge, const Color& fill, float t) {
    // Weighted by alpha, so a clear fill does not darken the edge's inner rim.
    const float a = edge.a * (1 - t) + fill.a * t;
    if (a <= 0) return Color::Clear();
    const float we = edge.a * (1 - t) / a, wf = fill.a * t / a;
    return {edge.r * we + fill.r * wf, edge.g * we + fill.g * wf, edge.b * we + fill.b * wf, a};
}

void Draw(Entry& e, float scale) {
    const float border = UISprites::RoundedBorder(e.radius, e.edgeWidth);
    // One extra texel per side lies beyond the slice border. Radius 24 and edge 4 at scale 2 give
    // a border of 26, a half of 53 and a texture of 106, with two flat texels in the middle to
    // stretch.
    const int half = static_cast<int>(std::ceil(border * scale)) + 1;
    const int size = half * 2;
    const float radius = std::max(0.0f, e.radius) * scale;
    // An edge that is wanted never gets thinner than one texel, so it stays visible at small
    // scales.
    const float edgeTexels = e.edgeWidth > 0 ? std::max(1.0f, e.edgeWidth * scale) : 0.0f;
    auto texture = std::make_shared<Texture2D>(size, size);
    texture->name = "UIRoundedRect";
    const float centre = size * 0.5f;
    const float inner = centre - radius;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Signed distance from the texel's centre to the rounded outline (negative inside).
            const float qx = std::abs(x + 0.5f - centre) - inner;
            const float qy = std::abs(y + 0.5f - centre) - inner;
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            const float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
            // Fades over one texel across the outline: full at half a texel inside, none at half a
            // texel outside.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            // The same one-texel fade, placed at the inner rim: with an edge of 8 texels, a depth
            // of 7.5 is all edge and 8.5 all fill.
            const float t = edgeTexels > 0 ? std::clamp(-d - edgeTexels + 0.5f, 0.0f, 1.0f) : 1.0f;
            Color c = Mix(e.edge, e.fill, t);
            c.a *= coverage;
            texture->SetPixel(x, y, c.ToColor32());
        }
    texture->Apply();
    // The Sprite is reused on a repaint; replacing it would leave images holding the old picture.
    if (!e.sprite) e.sprite = std::make_shared<Sprite>();
    e.sprite->texture = std::move(texture);
    e.sprite->rect = {0, 0, static_cast<float>(size), static_cast<float>(size)};
    e.sprite->pivot = {0.5f, 0.5f};
    // UIImage divides this by 100 to get texels per canvas unit, which gives back the scale.
    e.sprite->pixelsPerUnit = kReferencePixelsPerUnit * scale;
    e.sprite->name = "UIRoundedRect";
}

}  // namespace

// Draw sizes the texture with this and ApplyRoundedRect sets the image's border with it, so the
// two agree.
float UISprites::RoundedBorder(float radius, float edgeWidth) {
    return std::max(std::max(radius, 0.0f), std::max(edgeWidth, 0.0f)) + kBorderMargin;
}

std::shared_ptr<Sprite> UISprites::RoundedRect(float radius, Color fill, Color edge, float edgeWidth) {
    // A value that is not a number never equals itself, so it would miss the cache on every call.
    // Infinite values also become 0, not the upper limit.
    if (!std::isfinite(radius)) radius = 0;
    if (!std::isfinite(edgeWidth)) edgeWidth = 0;
    radius = std::clamp(radius, 0.0f, 1024.0f);
    edgeWidth = std::clamp(edgeWidth, 0.0f, 1024.0f);
    State& s = S();
    for (auto& e : s.entries)
        if (e.radius == radius && e.fill == fill && e.edge == edge && e.edgeWidth == edgeWidth) return e.sprite;
    Entry e{radius, fill, edge, edgeWidth, nullptr};
    Draw(e, CurrentScale());
    s.entries.push_back(e);
    return e.sprite;
}

void UISprites::ApplyRoundedRect(UIImage& image, float radius, Color fill, Color edge, float edgeWidth) {
    image.sprite = RoundedRect(radius, fill, edge, edgeWidth);
    image.type = UIImage::Type::Sliced;
    // Repeats RoundedRect's clean-up of its arguments so that the border fits the sprite actually
    // made.
    image.border = glm::vec4(RoundedBorder(std::clamp(std::isfinite(radius) ? radius : 0.0f, 0.0f, 1024.0f),
                                           std::clamp(std::isfinite(edgeWidth) ? edgeWidth : 0.0f, 0.0f, 1024.0f)));
    image.fillCenter = true;
    // The colours are already in the texture, and a white tint leaves them as they are.
    image.color = Color::White();
}

void UISprites::SetScale(float screenPixelsPerUnit) {
    if (!(screenPixelsPerUnit > 0) || !std::isfinite(screenPixelsPerUnit)) return;
    State& s = S();
    if (s.scale == screenPixelsPerUnit) return;
    s.scale = screenPixelsPerUnit;
    for (auto& e : s.entries) Draw(e, s.scale);
}

float UISprites::Scale() { return CurrentScale(); }

void UISprites::Clear() {
    State& s = S();
    s.entries.clear();
    // Zero makes the next use take the scale from the screen again. Sprites dropped from the cache
    // are no longer repainted by SetScale.
    s.scale = 0;
}

}  // namespace engine
