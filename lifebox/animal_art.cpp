#include "lifebox/animal_art.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/pixel_art.h"
#include "engine/gfx/sprite_atlas.h"
#include "engine/gfx/sprite.h"

using engine::Color;

namespace animal_art {

namespace {

using Legend = std::vector<std::pair<char, unsigned>>;

// A grid of ink keys to draw on ('.' is empty), top row first.
class Canvas {
public:
    Canvas(int width, int height) : w(width), h(height), rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.')) {}

    // Copies a picture in with its top-left corner at (x, y); its '.' pixels leave what is there.
    Canvas& Stamp(std::initializer_list<std::string_view> picture, int x = 0, int y = 0) {
        int row = y;
        for (std::string_view line : picture) {
            for (int i = 0; i < static_cast<int>(line.size()); ++i)
                if (line[static_cast<size_t>(i)] != '.') Put(x + i, row, line[static_cast<size_t>(i)]);
            ++row;
        }
        return *this;
    }
    Canvas& Put(int x, int y, char ink) {
        if (x >= 0 && x < w && y >= 0 && y < h) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = ink;
        return *this;
    }
    // A line of `thickness` pixels to the right of each point from (x0, y0) to (x1, y1).
    Canvas& Line(int x0, int y0, int x1, int y1, char ink, int thickness = 1) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        while (true) {
            for (int t = 0; t < thickness; ++t) Put(x0 + t, y0, ink);
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
        return *this;
    }
    // A leg from its hip (x, y) down `length` rows, `width` pixels wide, leaning `lean` pixels
    // over its length (negative: forward, to the left), with a paw of another ink at its foot.
    Canvas& Leg(int x, int y, int length, int lean, char ink, char paw, int width = 2) {
        for (int r = 0; r < length; ++r) {
            const int along = length > 1 ? (lean * r) / (length - 1) : 0;
            for (int t = 0; t < width; ++t) Put(x + along + t, y + r, r == length - 1 ? paw : ink);
        }
        return *this;
    }
    // Moves everything `dy` rows down (rows pushed out are lost).
    Canvas& Shift(int dy) {
        if (dy > 0) {
            rows.insert(rows.begin(), static_cast<size_t>(dy), std::string(static_cast<size_t>(w), '.'));
            rows.resize(static_cast<size_t>(h));
        }
        return *this;
    }

    std::shared_ptr<engine::Sprite> Paint(const Legend& legend, const std::string& name) const {
        std::vector<std::string_view> views(rows.begin(), rows.end());
        return engine::SpriteAtlas::Shared().Add(engine::PixelArt::PaintLegend(views, legend, kPixelsPerUnit, name));
    }

private:
    int w, h;
    std::vector<std::string> rows;
};

template <class Draw>
Frames Clip(int count, const Legend& legend, const std::string& name, Draw draw) {
    Frames out;
    for (int i = 0; i < count; ++i) out.push_back(draw(i).Paint(legend, name + std::to_string(i)));
    return out;
}

// ------------------------------------------------------------------ dogs

// 'b' fur, 'd' the darker fur of the ears and the far legs, 'w' muzzle and chest, 'k' eye and
// nose, 'c' collar, 't' tongue, 'p' paws.
constexpr int kDogW = 24, kDogH = 18;

Canvas DogBody(bool tongue, int tailUp) {
    Canvas c(kDogW, kDogH);
    // The tail first, so the body covers its root.
    c.Line(20, 7, 22, 7 - 2 - tailUp, 'b', 2);
    c.Line(22, 7 - 2 - tailUp, 23, 7 - 4 - tailUp, 'b', 1);
    c.Stamp({
        "..bbbb..................",
        ".bbbbbbd................",
        ".bkbbbdd................",
        "bbbbbbddd...............",
        "bbbbbbddd...............",
        "kwwbbbbdd...............",
        ".wwwbbbbbbbbbbbbbbbbbb..",
        "...wcccbbbbbbbbbbbbbbbb.",
        "....wwbbbbbbbbbbbbbbbbb.",
        "....wwbbbbbbbbbbbbbbbbb.",
        ".....wwbbbbbbbbbbbbbbbd.",
        "......wwbbbbbbbbbbbbbdd.",
        "........dddddddddddddd..",
    });
    // A saddle: darker brown on the brown dog, a black patch on the white one.
    c.Stamp({"ddddd.", "dddddd", ".dddd."}, 12, 6);
    if (tongue) c.Put(2, 7, 't').Put(2, 8, 't');
    return c;
}

// Legs under the body: near front, far front, near back, far back.
void DogLegs(Canvas& c, int top, int nf, int ff, int nb, int fb) {
    c.Leg(10, top, 5, ff, 'd', 'd');
    c.Leg(20, top, 5, fb, 'd', 'd');
    c.Leg(7, top, 5, nf, 'b', 'p');
    c.Leg(17, top, 5, nb, 'b', 'p');
}

Legend DogLegend(DogCoat coat) {
    if (coat == DogCoat::Brown)
        return {{'b', 0xb8773a}, {'d', 0x8a5426}, {'w', 0xf2e2c8}, {'k', 0x1c1e27},
                {'c', 0xe0423a}, {'t', 0xf07a8a}, {'p', 0xf2e2c8}};
    return {{'b', 0xf4f1ea}, {'d', 0x2e3140}, {'w', 0xffffff}, {'k', 0x1c1e27},
            {'c', 0x3d86f0}, {'t', 0xf07a8a}, {'p', 0xd8d4cc}};
}

Frames PaintDogIdle(DogCoat coat) {
    return Clip(2, DogLegend(coat), coat == DogCoat::Brown ? "DogIdle" : "Dog2Idle", [](int i) {
        Canvas c = DogBody(false, i);
        DogLegs(c, 12, 0, 0, 0, 0);
        return c;
    });
}

Frames PaintDogRun(DogCoat coat) {
    // A trot: the diagonal pairs swing together, the body bobbing between strides.
    static constexpr int kLean[4][4] = {{-3, 3, 3, -3}, {0, 0, 0, 0}, {3, -3, -3, 3}, {0, 0, 0, 0}};
    return Clip(4, DogLegend(coat), coat == DogCoat::Brown ? "DogRun" : "Dog2Run", [](int i) {
        const int bob = (i % 2 == 1) ? 0 : 1;
        Canvas c = DogBody(true, 1 - bob);
        DogLegs(c, 12, kLean[i][0], kLean[i][1], kLean[i][2], kLean[i][3]);
        c.Shift(bob);
        return c;
    });
}

// ------------------------------------------------------------------ cats

// 'o' fur, 's' stripes, 'i' inner ears and nose, 'e' eyes, 'w' muzzle and belly, 'd' far legs.
constexpr int kCatW = 24, kCatH = 16;

Canvas CatBody(int tailSway) {
    Canvas c(kCatW, kCatH);
    // A long tail curling up behind.
    c.Line(20, 7, 22, 4, 'o', 2);
    c.Line(22, 4, 22 + (tailSway > 0 ? 1 : 0), 0, 'o', 2);
    c.Put(22 + (tailSway > 0 ? 1 : 0), 0, 's');
    c.Stamp({
        "o...o...................",
        "oi.oio..................",
        "ooooooo.................",
        "oeoooos.................",
        "ooooooo.................",
        "iwwoooo.................",
        ".wwoooooooooooooooooooo.",
        "..wwoosooosooosoooooooo.",
        "...wwosooosooosoooooooo.",
        "....wooooooooooooooooo..",
        ".....wwwwwwwwwwwwwwooo..",
    });
    return c;
}

void CatLegs(Canvas& c, int top, int nf, int ff, int nb, int fb) {
    c.Leg(9, top, 5, ff, 'd', 'd');
    c.Leg(19, top, 5, fb, 'd', 'd');
    c.Leg(6, top, 5, nf, 'o', 'w');
    c.Leg(16, top, 5, nb, 'o', 'w');
}

const Legend kCatLegend = {{'o', 0xf0a040}, {'s', 0xb8661e}, {'i', 0xf7a0b0}, {'e', 0x5fd36a},
                           {'w', 0xfff4e0}, {'d', 0xc07a2a}};

// ------------------------------------------------------------------ chickens

// 'w' feathers, 'g' the wing, 'r' comb and wattle, 'y' beak and legs, 'k' eye.
constexpr int kHenW = 16, kHenH = 19;

Canvas HenBody(int peck) {
    Canvas c(kHenW, kHenH);
    c.Stamp({
                "...rr...........",
                "..rrr...........",
                "..wwww..........",
                ".wkwww..........",
                "yywwww..........",
                "..rwww..........",
                "..wwwww.....w...",
                "..wwwwwww..ww...",
                "...wwwwwwwwwww..",
                "...wwwwwwwwwww..",
                "...wwwwwwwwwww..",
                "....wwwwwwwwww..",
                ".....wwwwwwww...",
                "......wwwwww....",
            },
            0, 0);
    if (peck) {
        // The head dips: move the top rows one pixel down and left.
        Canvas dipped(kHenW, kHenH);
        dipped.Stamp({
                         "................",
                         "..rr............",
                         ".rrr............",
                         ".wwww...........",
                         "wkwwww..........",
                         "yywwww......w...",
                         "..rwwww....ww...",
                         "..wwwwwwwwwww...",
                         "...wwwwwwwwwww..",
                         "...wwwwwwwwwww..",
                         "...wwwwwwwwwww..",
                         "....wwwwwwwwww..",
                         ".....wwwwwwww...",
                         "......wwwwww....",
                     },
                     0, 0);
        c = dipped;
    }
    return c;
}

void HenWing(Canvas& c, int pose) {
    // 0 folded, 1 raised, 2 spread level, 3 swept down.
    switch (pose) {
        case 0: c.Stamp({"gggg", "ggggg", ".ggg"}, 6, 9); break;
        case 1: c.Stamp({"......gg", ".....ggg", "....ggg.", "...gggg.", "..gggg..", ".ggggg.."}, 5, 2); break;
        case 2: c.Stamp({"ggggggg", ".ggggggg", "..gggg"}, 5, 8); break;
        default: c.Stamp({"ggggg", ".gggg", "..ggg", "..gg", "...g"}, 6, 10); break;
    }
}

void HenLegs(Canvas& c, int nearLean, int farLean) {
    c.Leg(9, 14, 5, farLean, 'y', 'y', 1);
    c.Leg(7, 14, 5, nearLean, 'y', 'y', 1);
    // Toes.
    c.Put(7 + nearLean - 1, 18, 'y');
    c.Put(9 + farLean - 1, 18, 'y');
}

const Legend kHenLegend = {{'w', 0xfbfbf4}, {'g', 0xcbc2a8}, {'r', 0xe8322e}, {'y', 0xffb829}, {'k', 0x1c1e27}};

// ------------------------------------------------------------------ dinosaurs

// A green tyrant lizard: 'g' skin, 'l' the lighter belly, 'd' the darker back and far leg, 'k'
// eye, 'w' teeth and the eye's white, 'm' the mouth's inside, 'c' claws.
constexpr int kDinoW = 34, kDinoH = 30;

void DinoHead(Canvas& c, int x, int y, int jaw) {
    // The upper jaw and skull; the lower jaw hangs `jaw` pixels open under it.
    c.Stamp({
                "....dddddddd....",
                "..dggggggggggd..",
                ".ggggwkggggggggg",
                "gggggkkgggggggg.",
                "ggggggggggggggg.",
                "gggggggggggggg..",
                "wgwgwgwggggggg..",
            },
            x, y);
    for (int r = 0; r < jaw; ++r) c.Stamp({"..mmmmmmmmgg"}, x + 1, y + 7 + r);
    c.Stamp({
                ".wgwgwgggggg..",
                "..llllllgggg..",
                "....llllggg...",
            },
            x + 1, y + 7 + jaw);
}

Canvas DinoBody(int legA, int legB, int tail, int jaw, int lunge) {
    Canvas c(kDinoW, kDinoH);
    // Tail, body and neck (behind the head).
    c.Stamp({
                ".......ggggg......................",
                "......gggggggg....................",
                ".....gggggggggggg.................",
                ".....gggggggggggggggg.............",
                "....ggggggggggggggggggggg.........",
                "....lllgggggggggggggggggggggg.....",
                "....llllggggggggggggggggggggggggg.",
                ".....llllllgggggggggggggggggg.....",
                "......llllllllggggggggggg.........",
                ".......lllllllllggggggg...........",
                "........llllllllgggggg............",
            },
            0, 10 + tail * 0);
    // The tail's tip lifts and drops.
    c.Line(29, 16, 33, 15 - tail, 'g', 1);
    // Little arms.
    c.Stamp({"gg", ".gc", "..c"}, 6, 16);
    // Legs: a thick thigh, then the shin and a clawed foot.
    auto leg = [&c](int x, int lean, char ink) {
        c.Leg(x, 20, 4, 0, ink, ink, 4);
        c.Leg(x + 1, 24, 5, lean, ink, ink, 3);
        c.Put(x + lean, 28, 'c').Put(x + lean - 1, 28, 'c');
    };
    leg(16, legB, 'd');
    leg(11, legA, 'g');
    DinoHead(c, 0 - lunge, 2 + (lunge > 0 ? 2 : 0), jaw);
    return c;
}

const Legend kDinoLegend = {{'g', 0x4caf50}, {'l', 0xb8e08a}, {'d', 0x2f7d3a}, {'k', 0x1c1e27},
                            {'w', 0xffffff}, {'m', 0xb02a3a}, {'c', 0xf2ead8}};

// ------------------------------------------------------------------ tigers

// 'o' orange fur, 's' black stripes, 'w' white muzzle, chest and belly, 'e' eyes, 'n' nose,
// 'd' far legs, 'm' the open mouth, 'c' claws.
constexpr int kTigerW = 32, kTigerH = 16;

Canvas TigerBody(int tail, bool mouthOpen) {
    Canvas c(kTigerW, kTigerH);
    // A ringed tail curving up behind.
    c.Line(27, 6, 30, 3 + tail, 'o', 2);
    c.Line(30, 3 + tail, 31, 0 + tail, 'o', 1);
    c.Put(31, 0 + tail, 's').Put(29, 4 + tail, 's').Put(30, 2 + tail, 's');
    c.Stamp({
        "..oo...oo.......................",
        "..oooooooo......................",
        ".oosoosooo......................",
        ".oeoooooosoooooooooooooooooo....",
        "oooooooooooooooooooooooooooooo..",
        "nwwoooooooooooooooooooooooooooo.",
        "wwwwoooooooooooooooooooooooooo..",
        ".wwwwooooooooooooooooooooooooo..",
        "..wwwwwooooooooooooooooooooooo..",
        "....wwwwwwwwwwwwwwwwwwwwwwwooo..",
    });
    // Stripes down the flank, each a little wavy.
    for (int x : {10, 14, 18, 22, 26})
        c.Put(x, 3, 's').Put(x, 4, 's').Put(x + 1, 5, 's').Put(x + 1, 6, 's').Put(x, 7, 's').Put(x, 8, 's');
    if (mouthOpen) c.Stamp({"wmmm", "mmmm", "wmmw", ".www"}, 0, 5);
    return c;
}

void TigerLegs(Canvas& c, int nf, int ff, int nb, int fb, int raise) {
    c.Leg(10, 10, 6, ff, 'd', 'd', 3);
    c.Leg(25, 10, 6, fb, 'd', 'd', 3);
    if (raise > 0) {
        // A front paw swiped forward and up, claws out.
        c.Line(6, 10, 2, 10 - raise, 'o', 3);
        c.Put(1, 10 - raise, 'c').Put(1, 11 - raise, 'c').Put(2, 9 - raise, 'c');
    } else {
        c.Leg(6, 10, 6, nf, 'o', 'w', 3);
    }
    c.Leg(21, 10, 6, nb, 'o', 'w', 3);
}

const Legend kTigerLegend = {{'o', 0xf28a1e}, {'s', 0x2a1e18}, {'w', 0xfdf6ea}, {'e', 0x9be83a}, {'n', 0xe86a7a},
                             {'d', 0xc4681a}, {'m', 0xb02a3a}, {'c', 0xfdf6ea}};

// ------------------------------------------------------------------ birds and ladybirds

// A bluebird: 'b' back, 'l' breast, 'y' beak, 'k' eye, 'w' wing, 't' tail.
constexpr int kBirdW = 18, kBirdH = 14;

Canvas BirdBody(int wing) {
    Canvas c(kBirdW, kBirdH);
    c.Stamp({
                "..bbbb............",
                ".bkbbbb...........",
                "yybbbbbb..........",
                "..lbbbbbbbbbbtt...",
                "..llbbbbbbbbbttttt",
                "...llllbbbbbtttt..",
                "....lllllbbbb.....",
            },
            0, 5);
    switch (wing) {
        case 0: c.Stamp({"........ww", ".......www", "......wwww", ".....wwwww", "....wwwww."}, 2, 1); break;
        case 1: c.Stamp({"wwwwwwww", ".wwwwwwww", "..wwwww"}, 4, 7); break;
        default: c.Stamp({"wwwwww", ".wwwww", "..wwww", "...www", "....ww"}, 5, 9); break;
    }
    return c;
}

const Legend kBirdLegend = {{'b', 0x3d86f0}, {'l', 0xffc47a}, {'y', 0xffb829}, {'k', 0x1c1e27},
                            {'w', 0x2354a8}, {'t', 0x2c66c0}};

// A ladybird from the side: 'r' shell, 'k' spots and head, 'w' eye, 'f' the fluttering wings.
constexpr int kBugW = 13, kBugH = 11;

Canvas BugBody(bool wingsUp) {
    Canvas c(kBugW, kBugH);
    if (wingsUp)
        c.Stamp({"....ff.ff....", "...fff.fff...", "....ff.ff...."}, 0, 0);
    else
        c.Stamp({".......fff...", "......ffff..."}, 0, 1);
    c.Stamp({
                "....rrrrr....",
                "...rrkrrrrr..",
                ".kkrrrrrkrrr.",
                "kwkrkrrrrrrr.",
                "kkkrrrrkrrrr.",
                ".kkrrrrrrrk..",
                "..k.k..k.k...",
            },
            0, 3);
    return c;
}

const Legend kBugLegend = {{'r', 0xe8322e}, {'k', 0x1c1e27}, {'w', 0xffffff}, {'f', 0xd8e8f4}};

// ------------------------------------------------------------------ fish

// A gold fish: 'o' body, 'y' the lighter belly, 'f' fins and tail, 'k' eye, 'w' the eye's white.
constexpr int kFishW = 17, kFishH = 11;

Canvas FishBody(int tail) {
    Canvas c(kFishW, kFishH);
    static constexpr std::string_view kTails[3][7] = {
        {"ff...", ".ff..", "..fff", "..fff", "..fff", ".ff..", "ff..."},
        {".....", "fff..", ".ffff", "..fff", ".ffff", "fff..", "....."},
        {"f....", "ff...", ".ffff", "..fff", ".ffff", "ff...", "f...."},
    };
    const auto& t = kTails[tail % 3];
    c.Stamp({t[0], t[1], t[2], t[3], t[4], t[5], t[6]}, 12, 2);
    c.Stamp({
                ".....fff.........",
                "...oooooo........",
                "..ooooooooo......",
                ".owkoooooooo.....",
                "ooooooooooooo....",
                "ooyyyoooooooo....",
                ".yyyyyyoooooo....",
                "..yyyyyyooo......",
                "....ff...........",
            },
            0, 1);
    return c;
}

const Legend kFishLegend = {{'o', 0xff8a1e}, {'y', 0xffc45a}, {'f', 0xffd27a}, {'k', 0x1c1e27}, {'w', 0xffffff}};

// A shark: 'g' grey back, 'w' white belly, 'k' eye, 'l' gills, 'd' darker fins.
constexpr int kSharkW = 38, kSharkH = 16;

Canvas SharkBody(int tail) {
    Canvas c(kSharkW, kSharkH);
    static constexpr std::string_view kTails[3][9] = {
        {"....dd", "...ddd", "..ddd.", ".ddd..", "dddd..", ".ddd..", "..ddd.", "...ddd", "....dd"},
        {".....d", "....dd", "...ddd", "..ddd.", "dddd..", "..ddd.", "...ddd", "....dd", "......"},
        {"......", "....dd", "...ddd", "..ddd.", "dddd..", "..ddd.", "...ddd", "....dd", ".....d"},
    };
    const auto& t = kTails[tail % 3];
    c.Stamp({t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]}, 31, 2 + (tail == 1 ? -1 : 0));
    c.Stamp({
                "...............dd.....................",
                "..............ddd.....................",
                ".............dddd.....................",
                "........ggggggggggggggg...............",
                "....gggggggggggggggggggggggg..........",
                "..ggkgggggglglglgggggggggggggg........",
                ".gggggggggglglglgggggggggggggggg......",
                "ggggggggggglglglggggggggggggggggg.....",
                "gwwwwwwwwwwwwwwwwwwwwwwwwwwgggg.......",
                ".wwwwwwwwwwwwwwwwwwwwwwwww............",
                "...wwwwwwwwwddwwwwwwwww...............",
                "...........ddd........................",
                "..........dd..........................",
            },
            0, 1);
    return c;
}

const Legend kSharkLegend = {{'g', 0x7f93a8}, {'w', 0xeef2f6}, {'k', 0x1c1e27}, {'l', 0x5d6f82}, {'d', 0x63778c},
                             {'m', 0xb02a3a}, {'t', 0xffffff}};

// The jaws, as wide as the shark's head: drawn over it so that only the mouth changes.
Canvas SharkJawsPicture(int open) {
    Canvas c(kSharkW, kSharkH);
    if (open == 0) {
        c.Stamp({"gtmtmtm", ".mmmmmm", "gtwtwtw"}, 0, 8);
    } else {
        c.Stamp({"tmtmtmt", "mmmmmmm", "mmmmmmm", "twtwtwt"}, 0, 8);
    }
    return c;
}

// Bubbles of poison rising: 'g' bubble, 'h' its shine.
Canvas Bubbles(int frame) {
    Canvas c(9, 10);
    const int y = 6 - 2 * frame;
    c.Stamp({".gg.", "ghgg", "gggg", ".gg."}, 0, y + 2);
    c.Stamp({"gg", "hg"}, 5, y);
    c.Stamp({"g"}, 7, (y + 5) % 10);
    return c;
}

const Legend kBubbleLegend = {{'g', 0x7ed321}, {'h', 0xe2ffb0}};

}  // namespace

const Frames& DogIdle(DogCoat coat) {
    static const Frames brown = PaintDogIdle(DogCoat::Brown), patched = PaintDogIdle(DogCoat::Patched);
    return coat == DogCoat::Brown ? brown : patched;
}

const Frames& DogRun(DogCoat coat) {
    static const Frames brown = PaintDogRun(DogCoat::Brown), patched = PaintDogRun(DogCoat::Patched);
    return coat == DogCoat::Brown ? brown : patched;
}

const Frames& CatIdle() {
    static const Frames frames = Clip(2, kCatLegend, "CatIdle", [](int i) {
        Canvas c = CatBody(i);
        CatLegs(c, 11, 0, 0, 0, 0);
        return c;
    });
    return frames;
}

const Frames& CatRun() {
    static constexpr int kLean[4][4] = {{-3, 2, 3, -2}, {-1, 0, 1, 0}, {3, -2, -3, 2}, {1, 0, -1, 0}};
    static const Frames frames = Clip(4, kCatLegend, "CatRun", [](int i) {
        Canvas c = CatBody(i % 2);
        CatLegs(c, 11, kLean[i][0], kLean[i][1], kLean[i][2], kLean[i][3]);
        return c;
    });
    return frames;
}

const Frames& ChickenIdle() {
    static const Frames frames = Clip(2, kHenLegend, "ChickenIdle", [](int i) {
        Canvas c = HenBody(i);
        HenWing(c, 0);
        HenLegs(c, 0, 0);
        return c;
    });
    return frames;
}

const Frames& ChickenRun() {
    static constexpr int kLean[4][2] = {{-2, 2}, {0, 0}, {2, -2}, {0, 0}};
    static const Frames frames = Clip(4, kHenLegend, "ChickenRun", [](int i) {
        Canvas c = HenBody(0);
        HenWing(c, i % 2 == 0 ? 0 : 2);
        HenLegs(c, kLean[i][0], kLean[i][1]);
        return c;
    });
    return frames;
}

const Frames& ChickenFly() {
    static const Frames frames = Clip(3, kHenLegend, "ChickenFly", [](int i) {
        Canvas c = HenBody(0);
        HenWing(c, i == 0 ? 1 : (i == 1 ? 2 : 3));
        // Legs tucked up.
        HenLegs(c, 2, 2);
        return c;
    });
    return frames;
}

const Frames& DinosaurIdle() {
    static const Frames frames = Clip(2, kDinoLegend, "DinosaurIdle", [](int i) { return DinoBody(0, 0, i, 0, 0); });
    return frames;
}

const Frames& DinosaurWalk() {
    static constexpr int kLegs[4][2] = {{-3, 3}, {0, 0}, {3, -3}, {0, 0}};
    static const Frames frames =
        Clip(4, kDinoLegend, "DinosaurWalk", [](int i) { return DinoBody(kLegs[i][0], kLegs[i][1], i % 2, 0, 0); });
    return frames;
}

const Frames& DinosaurRoar() {
    static constexpr int kJaw[4] = {2, 4, 4, 2};
    static const Frames frames = Clip(4, kDinoLegend, "DinosaurRoar", [](int i) { return DinoBody(0, 0, 2, kJaw[i], 0); });
    return frames;
}

const Frames& DinosaurAttack() {
    // Lean in with the jaws open, snap them shut (the bite), draw back.
    static constexpr int kJaw[4] = {3, 4, 0, 0};
    static constexpr int kLunge[4] = {0, 2, 2, 0};
    static const Frames frames =
        Clip(4, kDinoLegend, "DinosaurAttack", [](int i) { return DinoBody(-2, 2, 1, kJaw[i], kLunge[i]); });
    return frames;
}

const Frames& TigerIdle() {
    static const Frames frames = Clip(2, kTigerLegend, "TigerIdle", [](int i) {
        Canvas c = TigerBody(i, false);
        TigerLegs(c, 0, 0, 0, 0, 0);
        return c;
    });
    return frames;
}

const Frames& TigerRun() {
    static constexpr int kLean[4][4] = {{-4, 3, 4, -3}, {-1, 0, 1, 0}, {4, -3, -4, 3}, {1, 0, -1, 0}};
    static const Frames frames = Clip(4, kTigerLegend, "TigerRun", [](int i) {
        Canvas c = TigerBody(i % 2, false);
        TigerLegs(c, kLean[i][0], kLean[i][1], kLean[i][2], kLean[i][3], 0);
        return c;
    });
    return frames;
}

const Frames& TigerAttack() {
    static constexpr int kRaise[3] = {3, 5, 0};
    static const Frames frames = Clip(3, kTigerLegend, "TigerAttack", [](int i) {
        Canvas c = TigerBody(2, i < 2);
        TigerLegs(c, -3, 0, 2, 0, kRaise[i]);
        return c;
    });
    return frames;
}

const Frames& BirdFly() {
    static const Frames frames = Clip(3, kBirdLegend, "BirdFly", [](int i) { return BirdBody(i); });
    return frames;
}

const Frames& LadybugFly() {
    static const Frames frames = Clip(2, kBugLegend, "LadybugFly", [](int i) { return BugBody(i == 0); });
    return frames;
}

const Frames& GoldfishSwim() {
    static const Frames frames = Clip(3, kFishLegend, "GoldfishSwim", [](int i) { return FishBody(i); });
    return frames;
}

const Frames& SharkSwim() {
    static const Frames frames = Clip(3, kSharkLegend, "SharkSwim", [](int i) { return SharkBody(i); });
    return frames;
}

const Frames& SharkJaws() {
    static const Frames frames = Clip(2, kSharkLegend, "SharkJaws", [](int i) { return SharkJawsPicture(i); });
    return frames;
}

const Frames& Toxicosis() {
    static const Frames frames = Clip(3, kBubbleLegend, "Toxicosis", [](int i) { return Bubbles(i); });
    return frames;
}

}  // namespace animal_art
