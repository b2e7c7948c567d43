/*
 * Turns a string into one white texture at screen pixel size and draws it as a quad, over a
 * blurred copy when there is a shadow. Update does the work: it gathers the settings into a key,
 * returns early when key and text match the last run, and otherwise picks a font size, breaks and
 * measures the lines and composes them. LineCount, ShownFontSize, Texture and Draw call it first,
 * so they follow the current settings; PreferredSize measures on its own and leaves the cached
 * result alone. Measuring is in pixels, and dividing by the scale gives canvas units.
 */
#include "engine/ui/ui_text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/gfx/draw_context.h"
#include "engine/gfx/text.h"
#include "engine/gfx/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// A string that SDL_ttf cannot measure counts as 0 pixels wide, so it passes as fitting.
int Width(TTF_Font* font, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Steps over UTF-8 continuation bytes (10xxxxxx), so a cut never splits a character: from the
// start of C3 A9 it returns 2, not 1.
size_t NextCodePoint(const std::string& s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// The longest start of `word` that fits, at least one code point.
size_t FittingPrefix(TTF_Font* font, const std::string& word, int maxWidth) {
    size_t best = NextCodePoint(word, 0);
    for (size_t i = best; i < word.size();) {
        const size_t next = NextCodePoint(word, i);
        if (Width(font, word.substr(0, next)) > maxWidth) break;
        // Both move together: best is the last end that fitted, i the place the next code point is
        // sought from.
        best = i = next;
    }
    return best;
}

// Lines at '\n', and at spaces (or inside over-long words) to fit maxWidth when it is positive.
std::vector<std::string> BreakLines(TTF_Font* font, const std::string& text, int maxWidth) {
    std::vector<std::string> out;
    size_t start = 0;
    // An empty paragraph still gives a line, so "a\n" yields "a" and "".
    while (true) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        if (maxWidth <= 0) {
            out.push_back(paragraph);
        } else {
            std::string current;
            bool hasCurrent = false;
            // The bound includes the size itself, so that an empty paragraph or a trailing space
            // still yields an empty last word. Repeated spaces give empty words too, which keeps
            // them when the words are joined again.
            for (size_t ws = 0; ws <= paragraph.size();) {
                size_t we = paragraph.find(' ', ws);
                if (we == std::string::npos) we = paragraph.size();
                const std::string word = paragraph.substr(ws, we - ws);
                if (!hasCurrent) {
                    current = word;
                    hasCurrent = true;
                } else if (std::string candidate = current + " " + word; Width(font, candidate) <= maxWidth) {
                    current = std::move(candidate);
                } else {
                    // The space at the break belongs to neither line.
                    out.push_back(current);
                    current = word;
                }
                // Ends because a cut takes at least one code point and a lone code point is left
                // whole, even when it is wider than the line. The remainder stays in current, so
                // the next word can still join it.
                while (Width(font, current) > maxWidth && NextCodePoint(current, 0) < current.size()) {
                    const size_t cut = FittingPrefix(font, current, maxWidth);
                    out.push_back(current.substr(0, cut));
                    current = current.substr(cut);
                }
                ws = we + 1;
            }
            out.push_back(current);
        }
        if (end >= text.size()) break;
        start = end + 1;
    }
    return out;
}

struct Measure {
    int width = 0, height = 0, lineSkip = 0, lines = 0;
};

// The last line takes the full font height and those before it one line skip: three lines with a
// skip of 47 and a height of 48 make 2 * 47 + 48 = 142. The skip is kept at 1 or more, whatever
// the spacing.
Measure MeasureLines(TTF_Font* font, const std::vector<std::string>& lines, float lineSpacing) {
    Measure m;
    m.lines = static_cast<int>(lines.size());
    for (const auto& l : lines) m.width = std::max(m.width, Width(font, l));
    m.lineSkip = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(font) * lineSpacing)));
    m.height = m.lines > 0 ? (m.lines - 1) * m.lineSkip + TTF_FontHeight(font) : 0;
    return m;
}

// Three box blurs of the alpha channel: close to a Gaussian.
std::shared_ptr<Texture2D> BlurredCopy(const Texture2D& source, int pad, int radius) {
    const int w = source.width() + pad * 2, h = source.height() + pad * 2;
    std::vector<float> a(static_cast<size_t>(w) * h, 0.0f), tmp(a.size());
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            a[static_cast<size_t>(y + pad) * w + (x + pad)] = source.GetPixel(x, y).a / 255.0f;
    // Each box averages 2 * radius + 1 samples, 5 for a radius of 2; samples beyond the border
    // count as 0 but still count in the average.
    const float norm = 1.0f / static_cast<float>(radius * 2 + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            float sum = 0;
            for (int x = -radius; x <= radius; ++x) sum += (x >= 0 && x < w) ? a[static_cast<size_t>(y) * w + x] : 0;
            // The sum slides along the row, one sample leaving and one entering, so the cost does
            // not grow with the radius. It has to read from a and write to tmp: in place, the
            // samples leaving would already be blurred.
            for (int x = 0; x < w; ++x) {
                tmp[static_cast<size_t>(y) * w + x] = sum * norm;
                const int out = x - radius, in = x + radius + 1;
                if (out >= 0) sum -= a[static_cast<size_t>(y) * w + out];
                if (in < w) sum += a[static_cast<size_t>(y) * w + in];
            }
        }
        // The same down the columns, from tmp back into a, where the next pass starts.
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int y = -radius; y <= radius; ++y) sum += (y >= 0 && y < h) ? tmp[static_cast<size_t>(y) * w + x] : 0;
            for (int y = 0; y < h; ++y) {
                a[static_cast<size_t>(y) * w + x] = sum * norm;
                const int out = y - radius, in = y + radius + 1;
                if (out >= 0) sum -= tmp[static_cast<size_t>(out) * w + x];
                if (in < h) sum += tmp[static_cast<size_t>(in) * w + x];
            }
        }
    }
    auto blurred = std::make_shared<Texture2D>(w, h);
    blurred->name = "UITextShadow";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Adding and subtracting floats can leave a sum slightly outside 0 to 1, which would
            // not fit the byte below.
            const float v = std::clamp(a[static_cast<size_t>(y) * w + x], 0.0f, 1.0f);
            blurred->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(v * 255.0f))});
        }
    blurred->Apply();
    return blurred;
}

}  // namespace

void UIText::Update(float scale) {
    // Written as a negation so that NaN is caught as well as zero and negative scales.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    const UIRect r = rectTransform ? rectTransform->Rect() : UIRect{};
    Key k;
    k.pixelSize = std::clamp(static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)), 1, 1024);
    k.bold = bold;
    // The 0.01 keeps a product such as 299.995 from losing a pixel to floor. With wrapping on the
    // width is at least 1, since 0 tells BreakLines not to wrap.
    k.wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(r.width * scale + 0.01f))) : 0;
    k.fitHeight = bestFit ? std::max(1, static_cast<int>(std::floor(r.height * scale + 0.01f))) : 0;
    k.lineSpacing = lineSpacing;
    k.alignment = alignment;
    // Capped at the wanted size, so a minFontSize above fontSize leaves a single size to try.
    k.minSize = bestFit ? std::clamp(static_cast<int>(std::lround(static_cast<float>(minFontSize) * scale)), 1, k.pixelSize) : 0;
    // -1 stands for no shadow, apart from 0, a shadow without blur, so switching the shadow on or
    // off changes the key.
    k.blur = shadow ? static_cast<int>(std::lround(std::max(0.0f, shadowBlur) * scale)) : -1;
    k.fitWidth = bestFit ? std::max(1, static_cast<int>(std::floor(r.width * scale + 0.01f))) : 0;
    if (k == key && text == renderedText) return;  // compared in place: nothing is copied per frame
    // Stored before anything can fail: a missing font is not asked for again until the key or the
    // text changes.
    key = k;
    renderedText = text;
    ++renders;
    // Cleared ahead of the early returns below, so that none of them leaves the previous text on
    // show.
    texture.reset();
    shadowTexture.reset();
    lines = 0;
    shownSize = fontSize;
    if (text.empty()) return;

    const int fitWidth = std::max(1, static_cast<int>(std::floor(r.width * scale + 0.01f)));
    const int fitHeight = std::max(1, static_cast<int>(std::floor(r.height * scale + 0.01f)));
    int px = k.pixelSize;
    if (bestFit) {
        // The largest size from minFontSize up that fits; the smallest when none does.
        int lo = k.minSize, hi = k.pixelSize, best = k.minSize;
        // Binary search, relying on larger sizes taking more room. Between 20 and 40, if 32 is the
        // largest that fits: 30 fits, 35 does not, 32 fits, 33 does not, and best stays 32.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            TTF_Font* f = Fonts::Get(mid, bold);
            if (!f) return;
            const Measure m = MeasureLines(f, BreakLines(f, text, k.wrapWidth), lineSpacing);
            if (m.width <= fitWidth && m.height <= fitHeight) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        px = best;
    }
    // Back to canvas units: 48 pixels at a scale of 1.5 are shown as size 32.
    shownSize = std::max(1, static_cast<int>(std::lround(px / scale)));
    TTF_Font* font = Fonts::Get(px, bold);
    if (!font) return;
    const std::vector<std::string> broken = BreakLines(font, text, k.wrapWidth);
    const Measure m = MeasureLines(font, broken, lineSpacing);
    lines = m.lines;

    std::vector<std::shared_ptr<Texture2D>> rendered;
    rendered.reserve(broken.size());
    int width = 0;
    for (const auto& line : broken) {
        // A line without a texture keeps its null entry, so that the index still gives the line's
        // row in the composed texture.
        rendered.push_back(RenderText(line, px, bold));
        if (rendered.back()) width = std::max(width, rendered.back()->width());
    }
    if (width <= 0 || m.height <= 0) return;
    auto composed = std::make_shared<Texture2D>(width, m.height);
    composed->name = "UIText";
    const float alignX = AlignmentFactor(alignment).x;
    for (size_t i = 0; i < rendered.size(); ++i) {
        const Texture2D* t = rendered[i].get();
        if (!t) continue;
        // A factor of 0.5 puts a 120-pixel line at x 40 in a texture 200 wide.
        const int x0 = static_cast<int>(std::lround((width - t->width()) * alignX));
        // With a height of 100 and a skip of 40, the second line's top is at 60, and a texture 45
        // high fills rows 15 to 59.
        const int top = m.height - static_cast<int>(i) * m.lineSkip;  // rows counted from the bottom
        for (int row = 0; row < t->height(); ++row) {
            const int y = top - t->height() + row;
            if (y < 0 || y >= m.height) continue;
            for (int x = 0; x < t->width(); ++x) {
                const Color32 p = t->GetPixel(x, row);
                // Lines set closer than their height overlap; keeping the higher alpha stops the
                // empty part of one from erasing the glyphs of another.
                if (p.a > composed->GetPixel(x0 + x, y).a) composed->SetPixel(x0 + x, y, p);
            }
        }
    }
    composed->Apply();
    texture = std::move(composed);
    if (shadow) {
        const float blur = std::max(0.0f, shadowBlur) * scale;
        shadowPad = static_cast<int>(std::ceil(blur)) + 1;
        shadowTexture = BlurredCopy(*texture, shadowPad, std::max(1, static_cast<int>(std::lround(blur / 2))));
    }
}

// Measures at the rounded pixel size that Update starts from, then divides by the scale. Best fit
// plays no part here.
glm::vec2 UIText::PreferredSize() {
    const float scale = Canvas::ScaleOf(node);
    if (text.empty()) return glm::vec2(0.0f);
    const int px = std::clamp(static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)), 1, 1024);
    TTF_Font* font = Fonts::Get(px, bold);
    if (!font) return glm::vec2(0.0f);
    const Measure m = MeasureLines(font, BreakLines(font, text, 0), lineSpacing);
    return glm::vec2(m.width, m.height) / scale;
}

int UIText::LineCount() {
    Update(Canvas::ScaleOf(node));
    return lines;
}

int UIText::ShownFontSize() {
    Update(Canvas::ScaleOf(node));
    return shownSize;
}

// The reference is to the member, which a later Update may replace; copy the pointer to keep this
// texture.
const std::shared_ptr<Texture2D>& UIText::Texture() {
    Update(Canvas::ScaleOf(node));
    return texture;
}

void UIText::Draw(UIDrawArgs& args) {
    const float scale = args.canvasScale > 0 ? args.canvasScale : 1.0f;
    Update(scale);
    if (!texture || !rectTransform) return;
    const Color c = DrawColor(args.alpha);
    if (c.a <= 0) return;
    const UIRect r = rectTransform->Rect();
    const glm::vec2 size = glm::vec2(texture->width(), texture->height()) / scale;
    const glm::vec2 align = AlignmentFactor(alignment);
    // Text larger than the rectangle gives a negative difference: 140 in a width of 100, centred,
    // starts 20 to the left of it.
    glm::vec2 min(r.x + (r.width - size.x) * align.x, r.y + (r.height - size.y) * align.y);
    const glm::mat4 model = Model(args);
    // One texture pixel per screen pixel: put the quad on whole pixels when nothing turns it.
    if (model[0][1] == 0 && model[1][0] == 0 && model[0][0] > 0 && model[1][1] > 0) {
        const glm::vec4 w = model * glm::vec4(min, 0, 1);
        // min lies in the space before the model, so the correction is divided by the model's
        // scale: a corner at 100.3 with a scale of 1.5 moves by -0.3 / 1.5 = -0.2.
        min.x += (std::round(w.x) - w.x) / model[0][0];
        min.y += (std::round(w.y) - w.y) / model[1][1];
    }
    // Drawn first to lie beneath the text, and faded along with it.
    if (shadow && shadowTexture) {
        Color sc = shadowColor;
        sc.a *= c.a;
        // Moving back by the pad puts the copy's unpadded corner at the text's corner plus the
        // offset. The pad is in texture pixels, hence the division.
        const glm::vec2 smin = min + shadowOffset - glm::vec2(static_cast<float>(shadowPad) / scale);
        const glm::vec2 ssize = glm::vec2(shadowTexture->width(), shadowTexture->height()) / scale;
        args.context.DrawQuad(model, smin, smin + ssize, shadowTexture.get(), {0, 0, 1, 1}, sc);
    }
    args.context.DrawQuad(model, min, min + size, texture.get(), {0, 0, 1, 1}, c);
}

}  // namespace engine
