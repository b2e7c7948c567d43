#include "lifebox/human_art.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include <glm/geometric.hpp>

#include "engine/gfx/color.h"
#include "engine/gfx/pixel_art.h"
#include "engine/gfx/sprite_atlas.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"

using engine::Color;

namespace human_art {

namespace {

constexpr int kW = kCanvasWidth, kH = kCanvasHeight;
// The figure's centre in grid pixels: the grid cell (x, y) covers [x - 20, x - 19) from the centre.
constexpr glm::vec2 kCentre{kW / 2.0f, kH / 2.0f};

// ------------------------------------------------------------------ the ink grid

// One ink key per pixel ('.' empty), x from the left and y from the bottom row.
class Grid {
public:
    void Clear() { std::fill(std::begin(cells), std::end(cells), '.'); }
    char At(int x, int y) const { return Inside(x, y) ? cells[Index(x, y)] : '.'; }
    void Put(int x, int y, char ink) {
        if (Inside(x, y)) cells[Index(x, y)] = ink;
    }
    void Rect(int x0, int y0, int x1, int y1, char ink) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Put(x, y, ink);
    }
    // A picture with its top-left corner at (x, yTop); its '.' pixels leave what is there.
    void Stamp(std::initializer_list<std::string_view> rows, int x, int yTop) {
        int y = yTop;
        for (std::string_view row : rows) {
            for (int i = 0; i < static_cast<int>(row.size()); ++i)
                if (row[static_cast<std::size_t>(i)] != '.') Put(x + i, y, row[static_cast<std::size_t>(i)]);
            --y;
        }
    }
    // A line of square dots `thickness` pixels wide from a to b (grid points).
    void Line(glm::ivec2 a, glm::ivec2 b, char ink, int thickness) {
        const int lo = -(thickness - 1) / 2, hi = thickness / 2;
        const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
        const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        int err = dx + dy;
        glm::ivec2 p = a;
        while (true) {
            for (int oy = lo; oy <= hi; ++oy)
                for (int ox = lo; ox <= hi; ++ox) Put(p.x + ox, p.y + oy, ink);
            if (p == b) break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                p.x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                p.y += sy;
            }
        }
    }
    // Every `from` pixel that has another `from` pixel right under it becomes `to` (closes eyes).
    void CloseEyes(char eye, char skin) {
        for (int y = kH - 1; y > 0; --y)
            for (int x = 0; x < kW; ++x)
                if (At(x, y) == eye && At(x, y - 1) == eye) Put(x, y, skin);
    }

private:
    static bool Inside(int x, int y) { return x >= 0 && y >= 0 && x < kW && y < kH; }
    static std::size_t Index(int x, int y) { return static_cast<std::size_t>(y * kW + x); }
    char cells[kW * kH];
};

glm::ivec2 Cell(glm::vec2 fromCentre) {
    const glm::vec2 g = fromCentre + kCentre;
    return {static_cast<int>(std::floor(g.x)), static_cast<int>(std::floor(g.y))};
}

// ------------------------------------------------------------------ palettes

// Ink keys: 's' skin, 'S' the far limbs' skin, 'h' hair, 't' top, 'T' the far sleeve, 'p'
// trousers, shorts or skirt, 'P' the far leg's, 'e' shoe, 'E' the far shoe, 'k' eye, 'm' mouth,
// 'u' the near sleeve, 'c' walking stick, 'x' a bright detail (collar, bow, buttons), 'g' belt.
struct Palette {
    unsigned skin, hair, top, bottom, shoe, detail;
};

constexpr Palette kMen[] = {
    {0xf1c29a, 0x4a3020, 0x3d86f0, 0x2e3a5c, 0x3a2a20, 0xffffff},
    {0xc98a5e, 0x1e1a18, 0x3fb37a, 0x5a4a3a, 0x2a2424, 0xf2f2f2},
    {0x8a5a3c, 0x141212, 0xe8a23a, 0x34405a, 0x2a2424, 0xffffff},
};
constexpr Palette kWomen[] = {
    {0xf1c29a, 0xc0602a, 0xe0487a, 0xf1c29a, 0xb02040, 0xffd24a},
    {0xc98a5e, 0x2a2020, 0x9b59d0, 0xc98a5e, 0x4a2a6a, 0xff8aa8},
    {0x8a5a3c, 0x1e1a18, 0x2fb8b0, 0x8a5a3c, 0x1f6f6a, 0xffffff},
};
constexpr Palette kChildren[] = {
    {0xf1c29a, 0x8a5a2a, 0xffc83d, 0x3f7fd0, 0xe0423a, 0xffffff},
    {0xc98a5e, 0x2a2020, 0xff7a5a, 0x3a4a6a, 0x2a2a2a, 0xffffff},
};
constexpr Palette kOldMen[] = {
    {0xeab898, 0xe2e2e6, 0x8a6a4a, 0x5a5a64, 0x2a2424, 0xd8c8a0},
    {0xb47e58, 0xd8d8dc, 0x5f7a54, 0x4a4a54, 0x2a2424, 0xd8c8a0},
};
constexpr Palette kOldWomen[] = {
    {0xeab898, 0xececf0, 0x8a5a9a, 0x6a4a7a, 0x3a2a30, 0xf0e0b0},
    {0xb47e58, 0xe4e4e8, 0x4a7aa0, 0x3a5a7a, 0x2a2a30, 0xf0e0b0},
};

struct Palettes {
    const Palette* list;
    int count;
};

Palettes PalettesOf(Figure figure) {
    switch (figure) {
        case Figure::Man: return {kMen, static_cast<int>(std::size(kMen))};
        case Figure::Woman: return {kWomen, static_cast<int>(std::size(kWomen))};
        case Figure::Child: return {kChildren, static_cast<int>(std::size(kChildren))};
        case Figure::OldMan: return {kOldMen, static_cast<int>(std::size(kOldMen))};
        case Figure::OldWoman: return {kOldWomen, static_cast<int>(std::size(kOldWomen))};
    }
    return {kMen, 1};
}

constexpr unsigned kEye = 0x1c1e27;
constexpr unsigned kMouth = 0xb04848;
constexpr unsigned kBelt = 0x3a2a20;
constexpr unsigned kCane = 0x9a6232;
// A poisoned person's skin.
constexpr unsigned kIllSkin = 0x9fd06c;
// The far limbs are this much darker.
constexpr float kFarShade = 0.25f;
// The near sleeve, over the body of the same cloth, a little darker so that the arm reads.
constexpr float kSleeveShade = 0.12f;

Color Far(Color c) { return Color::Lerp(c, Color::Black(), kFarShade); }

Color InkColour(char key, const Palette& p, bool ill) {
    const Color skin = Color::FromRgb(ill ? kIllSkin : p.skin);
    switch (key) {
        case 's': return skin;
        case 'S': return Far(skin);
        case 'h': return Color::FromRgb(p.hair);
        case 't': return Color::FromRgb(p.top);
        case 'T': return Far(Color::FromRgb(p.top));
        case 'u': return Color::Lerp(Color::FromRgb(p.top), Color::Black(), kSleeveShade);
        // Women's legs are bare: their "bottom" is the skin.
        case 'p': return p.bottom == p.skin ? skin : Color::FromRgb(p.bottom);
        case 'P': return Far(p.bottom == p.skin ? skin : Color::FromRgb(p.bottom));
        case 'e': return Color::FromRgb(p.shoe);
        case 'E': return Far(Color::FromRgb(p.shoe));
        case 'k': return Color::FromRgb(kEye);
        case 'm': return Color::FromRgb(kMouth);
        case 'c': return Color::FromRgb(kCane);
        case 'x': return Color::FromRgb(p.detail);
        case 'g': return Color::FromRgb(kBelt);
        default: return Color::Clear();
    }
}

// ------------------------------------------------------------------ skeletons

// In pixels from the centre; a joint at x + 0.5 sits in the middle of its pixel column.
constexpr Skeleton kAdult{{0.5f, -9.5f}, {0.5f, 4.5f}, 7.0f, 7.0f, 5.5f, 5.5f, {0, -14}, {0, -11}, -25.0f, 19.0f, 8.0f};
constexpr Skeleton kChild{{0.5f, -15.5f}, {0.5f, -5.5f}, 4.0f, 4.0f, 3.5f, 3.5f, {0, -8}, {0, -7}, -25.0f, 6.0f, 7.0f};
constexpr Skeleton kOld{{0.5f, -9.5f}, {-0.5f, 3.5f}, 7.0f, 7.0f, 5.5f, 5.5f, {0, -14}, {0, -11}, -25.0f, 17.0f, 8.0f};

// ------------------------------------------------------------------ limbs

// Knees bend forward (to the left), elbows back.
constexpr float kKneeBend = -1.0f;
constexpr float kElbowBend = 1.0f;

void DrawLeg(Grid& g, const Skeleton& s, glm::vec2 target, char leg, char shoe, int thickness) {
    const auto [knee, foot] = SolveChain(s.hip, target, s.thigh, s.shin, kKneeBend);
    const glm::ivec2 h = Cell(s.hip), k = Cell(knee), f = Cell(foot);
    g.Line(h, k, leg, thickness);
    g.Line(k, f, leg, thickness);
    // The shoe points forward; its sole is the row under the ankle.
    g.Rect(f.x - 2, f.y - 1, f.x + 1, f.y, shoe);
}

void DrawArm(Grid& g, const Skeleton& s, glm::vec2 target, char sleeve, char skin, int thickness) {
    const auto [elbow, hand] = SolveChain(s.shoulder, target, s.upperArm, s.forearm, kElbowBend);
    const glm::ivec2 sh = Cell(s.shoulder), e = Cell(elbow), h = Cell(hand);
    g.Line(sh, e, sleeve, thickness);
    g.Line(e, h, skin, thickness);
    g.Rect(h.x - 1, h.y - 1, h.x, h.y, skin);
}

// The walking stick, held in the near hand, its foot on the ground ahead.
void DrawCane(Grid& g, const Skeleton& s, glm::vec2 hand) {
    const auto [elbow, end] = SolveChain(s.shoulder, hand, s.upperArm, s.forearm, kElbowBend);
    (void)elbow;
    const glm::ivec2 h = Cell(end);
    const glm::ivec2 ground = Cell({end.x - 3.0f, s.soleY + 0.5f});
    g.Line({h.x - 1, h.y + 2}, ground, 'c', 1);
    g.Put(h.x, h.y + 3, 'c');
    g.Put(h.x - 1, h.y + 3, 'c');
}

// ------------------------------------------------------------------ bodies and heads (facing left)

void ManBody(Grid& g) {
    g.Rect(17, 14, 23, 17, 'p');
    g.Rect(17, 17, 23, 17, 'g');
    g.Rect(17, 18, 23, 30, 't');
    g.Rect(18, 31, 22, 31, 't');
    g.Rect(17, 29, 18, 30, 'x');  // the collar
    g.Rect(19, 32, 20, 32, 's');
}

// Long hair down her back, behind everything.
void WomanHair(Grid& g) {
    g.Rect(22, 28, 25, 40, 'h');
    g.Rect(23, 27, 25, 27, 'h');
}

// The dress, wider towards its hem.
void WomanBody(Grid& g) {
    g.Rect(17, 24, 23, 31, 't');
    g.Rect(16, 18, 24, 23, 't');
    g.Rect(15, 12, 25, 17, 't');
    g.Rect(15, 12, 25, 12, 'x');
    g.Rect(18, 31, 22, 31, 't');
    g.Rect(19, 32, 20, 32, 's');
}

void ChildBody(Grid& g) {
    g.Rect(17, 8, 22, 11, 'p');  // the shorts
    g.Rect(17, 12, 22, 20, 't');
    g.Rect(18, 21, 21, 21, 't');
}

// The old stoop: the back bends forward and the head hangs lower and further ahead.
void OldBody(Grid& g) {
    g.Rect(17, 14, 23, 17, 'p');
    g.Rect(17, 18, 23, 24, 't');
    g.Rect(16, 25, 22, 30, 't');
    g.Rect(17, 31, 21, 31, 't');
    g.Rect(18, 32, 19, 32, 's');
}

void OldManBody(Grid& g) {
    OldBody(g);
    g.Rect(17, 20, 17, 20, 'x');  // buttons
    g.Rect(17, 23, 17, 23, 'x');
}

void OldWomanBody(Grid& g) {
    OldBody(g);
    // The skirt under her shawl.
    g.Rect(16, 12, 24, 19, 'p');
    g.Rect(16, 20, 23, 20, 'x');
}

// A grown-up's face under the hair's top rows, with the nose ahead.
void AdultHead(Grid& g, std::initializer_list<std::string_view> hair) {
    g.Stamp(hair, 15, 44);
    g.Stamp(
        {
            "sssssshhhh",
            "sksssshhhh",
            "skssssshhh",
            "ssssssssh.",
            "sssssssss.",
            ".msssssss.",
            "..ssssss..",
            "...ssss...",
        },
        15, 40);
    g.Put(14, 37, 's');
}

void ManHead(Grid& g) { AdultHead(g, {"...hhhhh..", ".hhhhhhhhh", "hhhhhhhhhh", "ssshhhhhhh"}); }

void WomanHead(Grid& g) {
    AdultHead(g, {"..hhhhhh..", ".hhhhhhhhh", "hhhhhhhhhh", "hhshhhhhhh"});
    g.Stamp({"xx", "xx"}, 23, 45);  // a bow in her hair
}

void ChildHead(Grid& g) {
    g.Stamp(
        {
            "..hhhhh..",
            ".hhhhhhhh",
            "hhhhhhhhh",
            "shhhhhhhh",
            "ssssshhhh",
            "sksssshhh",
            "sksssssh.",
            "sssssssss",
            ".msssss..",
            "..sssss..",
        },
        15, 31);
}

void OldManHead(Grid& g) {
    g.Stamp(
        {
            "...ssss...",
            ".sssssshh.",
            "ssssssshhh",
            "sksssssshh",
            "skssssshhh",
            "sssssssshh",
            "hhhsssssh.",
            ".ssssssss.",
            "..ssssss..",
            "...ssss...",
        },
        13, 42);
    g.Put(12, 37, 's');
}

void OldWomanHead(Grid& g) {
    g.Stamp(
        {
            ".....hhh..",
            "....hhhhh.",
            "..hhhhhhh.",
            ".hhhhhhhhh",
            "sshhhhhhhh",
            "sksssshhh.",
            "skssssshh.",
            "sssssssss.",
            ".msssssss.",
            "..ssssss..",
            "...ssss...",
        },
        13, 43);
    g.Put(12, 37, 's');
}

// How a figure is drawn: its bones, its legs' inks and thickness, its pictures.
struct Drawing {
    const Skeleton& skeleton;
    int legThickness;
    char farLeg, nearLeg;   // the inks of the legs (trousers, or skin below a dress or shorts)
    void (*behind)(Grid&);  // drawn before the limbs, or nullptr
    void (*body)(Grid&);
    void (*head)(Grid&);
    bool cane;
};

const Drawing& DrawingOf(Figure figure) {
    static const Drawing kMan{kAdult, 3, 'P', 'p', nullptr, ManBody, ManHead, false};
    static const Drawing kWoman{kAdult, 2, 'P', 'p', WomanHair, WomanBody, WomanHead, false};
    static const Drawing kKid{kChild, 2, 'S', 's', nullptr, ChildBody, ChildHead, false};
    static const Drawing kOldMan{kOld, 3, 'P', 'p', nullptr, OldManBody, OldManHead, true};
    static const Drawing kOldWoman{kOld, 2, 'P', 'p', nullptr, OldWomanBody, OldWomanHead, true};
    switch (figure) {
        case Figure::Woman: return kWoman;
        case Figure::Child: return kKid;
        case Figure::OldMan: return kOldMan;
        case Figure::OldWoman: return kOldWoman;
        default: return kMan;
    }
}

// Back to front: the far arm and leg, the near leg, the body, the head, the near arm (and the
// stick it holds).
void Draw(Grid& g, Figure figure, const Pose& pose) {
    const Drawing& d = DrawingOf(figure);
    const Skeleton& s = d.skeleton;
    g.Clear();
    if (d.behind) d.behind(g);
    DrawArm(g, s, pose.hands[1], 'T', 'S', 2);
    DrawLeg(g, s, pose.feet[1], d.farLeg, 'E', d.legThickness);
    DrawLeg(g, s, pose.feet[0], d.nearLeg, 'e', d.legThickness);
    d.body(g);
    d.head(g);
    if (pose.eyesClosed) g.CloseEyes('k', 's');
    DrawArm(g, s, pose.hands[0], 'u', 's', 2);
    if (d.cane) DrawCane(g, s, pose.hands[0]);
}

// The grid into the texture: lit from above and outlined as PixelArt paints, mirrored when the
// figure faces right.
void Fill(const Grid& g, const Palette& palette, bool ill, bool mirror, engine::Texture2D& texture) {
    const int tw = kW + 2, th = kH + 2;
    if (texture.width() != tw || texture.height() != th) texture.Resize(tw, th);
    auto filled = [&g](int x, int y) { return g.At(x, y) != '.'; };
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            const int gx = mirror ? kW - tx : tx - 1, gy = ty - 1;
            engine::Color32 out(0, 0, 0, 0);
            if (filled(gx, gy)) {
                out = engine::PixelArt::Lit(InkColour(g.At(gx, gy), palette, ill), !filled(gx, gy + 1), !filled(gx, gy - 1))
                          .ToColor32();
            } else {
                const glm::ivec2 around[4] = {{gx - 1, gy}, {gx + 1, gy}, {gx, gy - 1}, {gx, gy + 1}};
                for (const glm::ivec2& n : around)
                    if (filled(n.x, n.y)) {
                        out = engine::PixelArt::Rim(InkColour(g.At(n.x, n.y), palette, ill)).ToColor32();
                        break;
                    }
            }
            texture.SetPixel(tx, ty, out);
        }
    texture.Apply();
}

}  // namespace

const Skeleton& SkeletonOf(Figure figure) {
    switch (figure) {
        case Figure::Child: return kChild;
        case Figure::OldMan:
        case Figure::OldWoman: return kOld;
        default: return kAdult;
    }
}

Pose RestPose(Figure figure) {
    const Skeleton& s = SkeletonOf(figure);
    Pose pose;
    pose.feet = {s.hip + s.footRest, s.hip + s.footRest};
    pose.hands = {s.shoulder + s.handRest, s.shoulder + s.handRest};
    return pose;
}

int Variants(Figure figure) { return PalettesOf(figure).count; }

std::array<glm::vec2, 2> SolveChain(glm::vec2 joint, glm::vec2 target, float first, float second, float bend) {
    const float reach = first + second;
    const float shortest = std::abs(first - second) + 0.01f;
    glm::vec2 toTarget = target - joint;
    float d = glm::length(toTarget);
    const glm::vec2 dir = d > 1e-4f ? toTarget / d : glm::vec2(0.0f, -1.0f);
    d = std::clamp(d, shortest, reach);
    const float along = (first * first - second * second + d * d) / (2.0f * d);
    const float out = std::sqrt(std::max(0.0f, first * first - along * along));
    const glm::vec2 normal{-dir.y, dir.x};
    return {joint + dir * along + normal * (out * bend), joint + dir * d};
}

void Paint(Figure figure, int variant, const Pose& pose, engine::Texture2D& texture) {
    static Grid grid;
    Draw(grid, figure, pose);
    const Palettes palettes = PalettesOf(figure);
    const int v = ((variant % palettes.count) + palettes.count) % palettes.count;
    Fill(grid, palettes.list[v], pose.ill, !pose.facingLeft, texture);
}

std::shared_ptr<engine::Sprite> Icon(Figure figure) {
    static std::shared_ptr<engine::Sprite> icons[5];
    std::shared_ptr<engine::Sprite>& icon = icons[static_cast<int>(figure)];
    if (!icon) {
        auto texture = std::make_shared<engine::Texture2D>(kW + 2, kH + 2);
        static constexpr const char* kNames[] = {"HumanMan", "HumanWoman", "HumanChild", "HumanOldMan", "HumanOldWoman"};
        texture->name = kNames[static_cast<int>(figure)];
        Paint(figure, 0, RestPose(figure), *texture);
        // Cut to the figure, so that a button fits the person and not the empty canvas round it.
        glm::ivec2 lo(texture->width(), texture->height()), hi(-1, -1);
        for (int y = 0; y < texture->height(); ++y)
            for (int x = 0; x < texture->width(); ++x)
                if (texture->GetPixel(x, y).a > 0) {
                    lo = glm::min(lo, glm::ivec2(x, y));
                    hi = glm::max(hi, glm::ivec2(x, y));
                }
        const glm::vec4 rect = hi.x < 0 ? glm::vec4(0, 0, texture->width(), texture->height())
                                        : glm::vec4(lo.x, lo.y, hi.x - lo.x + 1, hi.y - lo.y + 1);
        auto cut = engine::Sprite::Create(texture, rect, {0.5f, 0.5f}, kPixelsPerUnit);
        cut->name = texture->name;
        icon = engine::SpriteAtlas::Shared().Add(cut);
    }
    return icon;
}

}  // namespace human_art
