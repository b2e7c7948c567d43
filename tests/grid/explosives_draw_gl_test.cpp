// Lightning and explosives drawn in the game's main scene, in a headless window of the default
// size: a thunder point over methane and neon, a bomb, a grenade resting on sand, a meteor and a
// nuclear bomb are written through the grid manager's cell writer, their sprite slots taken as the
// placers take them, and the grid is stepped by the game's own frames. Frames go to
// /tmp/explosives_gl_*.png for a look; the test checks the bolt, the lit neon, each crater, the
// sprites on their cells while they fall, and each sprite gone once its cell is used up.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/data/image.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/scene/node.h"
#include "grid/grid_mgr.h"
#include "grid/grid_palettes.h"
#include "grid/sim/element_configs.h"
#include "tests/grid/grid_gl_fixture.h"
#include "tests/grid/sprite_slots_hold.h"

using engine::Color32;
using engine::Node;
using E = ElementType;

namespace {

constexpr int kWidth = GridGlTest::kWidth, kHeight = GridGlTest::kHeight, kPlayBottom = GridGlTest::kPlayBottom;
constexpr int kSandTop = 24;     // the sand floor covers rows 0 .. 24
constexpr int kMaxFrames = 420;  // the nuclear fuse is out within 300 visits

class ExplosivesDraw : public GridGlTest {
protected:
    ExplosivesDraw() : GridGlTest(12) {}
    // Draws the frame as the game does and saves it.
    static engine::Image Shot(const std::string& name) {
        engine::Image image = Draw();
        EXPECT_TRUE(engine::SavePng("/tmp/explosives_gl_" + name + ".png", image));
        return image;
    }
};

Color32 At(const engine::Image& image, int x, int y) { return GridGlTest::At(image, x, y); }

// The screen pixel under the centre of cell (x, y).
glm::ivec2 PixelOf(const GridMgr& g, int x, int y) {
    const float cellW = static_cast<float>(kWidth) / static_cast<float>(g.grid_width);
    const float cellH = static_cast<float>(kHeight - kPlayBottom) / static_cast<float>(g.grid_height);
    return {static_cast<int>((static_cast<float>(x) + 0.5f) * cellW),
            kPlayBottom + static_cast<int>((static_cast<float>(y) + 0.5f) * cellH)};
}

Color32 Shown(RGBA32 c) { return Color32(c.r, c.g, c.b, 255); }

// Pixels of colour `c` in the square of half width `r` pixels round `centre`.
int CountAround(const engine::Image& image, glm::ivec2 centre, int r, Color32 c) {
    int n = 0;
    for (int y = centre.y - r; y <= centre.y + r; ++y)
        for (int x = centre.x - r; x <= centre.x + r; ++x)
            if (x >= 0 && y >= 0 && x < image.width && y < image.height && At(image, x, y) == c) ++n;
    return n;
}

// The commonest opaque colour of a sprite: its body.
Color32 BodyColour(const engine::Sprite& sprite) {
    std::map<std::uint32_t, int> seen;
    const engine::Texture2D& t = *sprite.texture;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            const Color32 c = t.GetPixel(x, y);
            if (c.a == 255) ++seen[(std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b];
        }
    std::uint32_t best = 0;
    int most = 0;
    for (auto [rgb, n] : seen)
        if (n > most) most = n, best = rgb;
    return Color32(static_cast<std::uint8_t>(best >> 16), static_cast<std::uint8_t>(best >> 8),
                   static_cast<std::uint8_t>(best), 255);
}

bool InPalette(E e, RGBA32 c) {
    for (RGBA32 p : GridPalettes::Of(e))
        if (p == c) return true;
    return false;
}

// A cell that carries a sprite, followed from frame to frame.
struct Carrier {
    explicit Carrier(E t) : type(t) {}
    E type;
    int slot = -1;
    glm::ivec2 cell{0};  // where it is (its slot's position)
    bool gone = false;
    Color32 body;
};

struct Scene {
    Carrier bomb{E::bomb}, meteor{E::meteor}, nuclear{E::nuclearBomb};
    glm::ivec2 grenade{170, kSandTop + 1};
    int neonCells = 0;
};

// Writes a cell through the grid manager; a bomb, meteor or nuclear bomb also takes a sprite slot
// at the cell's position, as its placer does (a meteor in the right third flies DownLeft, its
// sprite turned by -45 degrees).
void Place(GridMgr& g, int x, int y, E e, Carrier* carrier = nullptr) {
    g.ChangeTileElement(x, y, e);
    if (!carrier) return;
    float angle = 0.0f;
    if (e == E::meteor) {
        { BaseElement cell_ = *g.TileAt(x, y); cell_.para3 = 0; g.SetTile(x, y, cell_); }
        angle = -45.0f;
    }
    const glm::vec2 world = g.rootPos + g.sizeTile * glm::vec2(static_cast<float>(x), static_cast<float>(y));
    carrier->slot = g.TakeSpriteSlot(x, y, world, angle);
    carrier->cell = {x, y};
}

Scene PaintScene(GridMgr& g) {
    Scene s;
    const int w = g.grid_width;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y <= kSandTop; ++y) Place(g, x, y, E::sand);
    // A closed brick box high on the left: methane above, neon below, and a thunder point under its
    // ceiling aimed down, as a parent bolt aims a branch.
    const int x0 = 8, x1 = 72, y0 = 250, y1 = 350;
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) {
            const bool wall = x == x0 || x == x1 || y == y0 || y == y1;
            if (!wall && y < 300) {
                g.ChangeTileElement(x, y, E::neon, GridPalettes::Of(E::neon)[0]);  // unlit, as the brush paints it
                ++s.neonCells;
            } else {
                Place(g, x, y, wall ? E::brick : E::methane);
            }
        }
    g.ChangeTileElement(40, y1 - 1, E::thunderPoint, GridPalettes::Of(E::air)[0]);
    { BaseElement cell_ = *g.TileAt(40, y1 - 1); cell_.para7 = static_cast<int>(GravityDirection::Down); g.SetTile(40, y1 - 1, cell_); }
    Place(g, 60, 150, E::bomb, &s.bomb);
    Place(g, s.grenade.x, s.grenade.y, E::grenade);
    Place(g, 220, 140, E::meteor, &s.meteor);
    Place(g, 180, 420, E::nuclearBomb, &s.nuclear);
    return s;
}

int CountCells(GridMgr& g, E e) {
    int n = 0;
    for (const BaseElement& c : g.cells.Records()) n += c.elementType == e;
    return n;
}

// Cells of `e` within `r` cells of `centre`.
int CountNear(GridMgr& g, glm::ivec2 centre, int r, E e) {
    int n = 0;
    for (int y = centre.y - r; y <= centre.y + r; ++y)
        for (int x = centre.x - r; x <= centre.x + r; ++x) {
            const std::optional<BaseElement> c = g.TileAt(x, y);
            if (c && (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y) <= r * r && c->elementType == e)
                ++n;
        }
    return n;
}

// Sand pixels over the cells within `r` cells of `centre`.
int SandPixelsNear(const engine::Image& image, const GridMgr& g, glm::ivec2 centre, int r) {
    int n = 0;
    for (int y = std::max(0, centre.y - r); y <= centre.y + r; ++y)
        for (int x = centre.x - r; x <= centre.x + r; ++x) {
            if (x < 0 || x >= g.grid_width || (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y) > r * r)
                continue;
            const glm::ivec2 p = PixelOf(g, x, y);
            const Color32 shown = At(image, p.x, p.y);
            if (InPalette(E::sand, RGBA32{shown.r, shown.g, shown.b, 255})) ++n;
        }
    return n;
}

TEST_F(ExplosivesDraw, BoltLitNeonCratersAndSpritesThatRideOnTheirCellsUntilTheyAreUsedUp) {
    GridMgr* grid = EnterGridMode();
    ASSERT_NE(grid, nullptr);
    GridMgr& g = *grid;
    ASSERT_EQ(g.grid_width, 231);
    ASSERT_EQ(g.grid_height, 428);

    Scene s = PaintScene(g);
    ASSERT_EQ(s.bomb.slot, 0);
    ASSERT_EQ(s.meteor.slot, 1);
    ASSERT_EQ(s.nuclear.slot, 2);
    const auto hold = [&g] {
        return SpriteSlotsHold(g.cells.Records().data(), g.grid_width, g.grid_height, g.indexObjectScreens.data(),
                               g.posXobjects.data(), g.posYobjects.data());
    };
    ASSERT_TRUE(hold());
    ASSERT_EQ(CountCells(g, E::neon), s.neonCells);
    Carrier* carriers[] = {&s.bomb, &s.meteor, &s.nuclear};
    for (Carrier* c : carriers) {
        Node* sprite = Node::Resolve(g.listBombObjects[static_cast<size_t>(c->slot)]);
        ASSERT_NE(sprite, nullptr) << EnumName(c->type);
        c->body = BodyColour(*sprite->GetComponent<engine::SpriteRenderer>()->sprite);
    }

    bool litNeonSeen = false, grenadeGone = false;
    int nuclearFrame = -1;
    for (int frame = 1; frame <= kMaxFrames; ++frame) {
        Frame();
        ASSERT_TRUE(hold()) << "frame " << frame;

        // The bolt is drawn on the thunder point's first visit: thunder cells in the box, shown in
        // their colours.
        if (frame == 1) {
            ASSERT_NE(g.TileAt(40, 349)->elementType, E::thunderPoint) << "the origin is used up";
            const engine::Image image = Shot("bolt");
            int thunder = 0, shown = 0;
            for (int y = 251; y < 350; ++y)
                for (int x = 9; x < 72; ++x) {
                    const BaseElement c = *g.TileAt(x, y);
                    if (c.elementType != E::thunder) continue;
                    ++thunder;
                    const glm::ivec2 p = PixelOf(g, x, y);
                    shown += At(image, p.x, p.y) == Shown(c.color);
                }
            EXPECT_EQ(CountCells(g, E::thunder), thunder) << "the bolt stays in its box";
            EXPECT_GE(thunder, 40);
            EXPECT_GE(shown, thunder * 9 / 10);
        }

        // Neon next to the bolt lights up (its second palette colour) and is drawn so.
        if (!litNeonSeen) {
            int lit = 0, shown = 0;
            std::vector<glm::ivec2> litCells;
            for (int y = 251; y < 300; ++y)
                for (int x = 9; x < 72; ++x) {
                    const BaseElement c = *g.TileAt(x, y);
                    if (c.elementType == E::neon && c.color == GridPalettes::Of(E::neon)[1]) litCells.push_back({x, y});
                }
            if (!litCells.empty()) {
                litNeonSeen = true;
                const engine::Image image = Shot("neon");
                for (glm::ivec2 cell : litCells) {
                    ++lit;
                    const glm::ivec2 p = PixelOf(g, cell.x, cell.y);
                    shown += At(image, p.x, p.y) == Shown(g.TileAt(cell.x, cell.y)->color);
                }
                EXPECT_GE(lit, 3) << "frame " << frame;
                EXPECT_GE(shown, lit * 9 / 10);
            }
        }

        // While they fall, each sprite sits on its cell.
        if (frame == 20) {
            const engine::Image image = Shot("falling");
            for (Carrier* c : carriers) {
                SCOPED_TRACE(EnumName(c->type));
                ASSERT_FALSE(c->gone);
                const int slot = c->slot;
                const glm::ivec2 cell{g.posXobjects[static_cast<size_t>(slot)], g.posYobjects[static_cast<size_t>(slot)]};
                EXPECT_NE(cell, c->cell) << "it has moved";
                ASSERT_EQ(g.TileAt(cell.x, cell.y)->elementType, c->type);
                const Node* sprite = Node::Resolve(g.listBombObjects[static_cast<size_t>(slot)]);
                ASSERT_NE(sprite, nullptr);
                EXPECT_NEAR(sprite->Position().x, g.rootPos.x + g.sizeTile * static_cast<float>(cell.x), 1e-4f);
                EXPECT_NEAR(sprite->Position().y, g.rootPos.y + g.sizeTile * static_cast<float>(cell.y), 1e-4f);
                EXPECT_GE(CountAround(image, PixelOf(g, cell.x, cell.y), 8, c->body), 6);
            }
        }

        // A carrier that is used up: its sprite goes back to the pool in the same frame and is
        // no longer drawn where it was; a bomb or meteor leaves a crater without sand.
        for (Carrier* c : carriers) {
            if (c->gone) continue;
            const auto slot = static_cast<size_t>(c->slot);
            if (g.indexObjectScreens[slot]) {
                c->cell = {g.posXobjects[slot], g.posYobjects[slot]};
                continue;
            }
            c->gone = true;
            c->cell = {g.posXobjects[slot], g.posYobjects[slot]};  // where it was used up
            SCOPED_TRACE(EnumName(c->type));
            EXPECT_EQ(Node::Resolve(g.listBombObjects[slot]), nullptr);
            const std::string name = std::string(EnumName(c->type));
            const engine::Image image = Shot(name + "_gone");
            EXPECT_EQ(CountAround(image, PixelOf(g, c->cell.x, c->cell.y), 12, c->body), 0);
            if (c->type == E::nuclearBomb) {
                nuclearFrame = frame;
                continue;
            }
            if (c->type == E::bomb)
                EXPECT_EQ(c->cell.y, kSandTop + 1) << "it blasted on landing";
            else
                EXPECT_EQ(c->cell.y, kSandTop - MeteorConfig::maxLengthStopFly) << "it blasted in the sand";
            EXPECT_LE(CountNear(g, c->cell, 8, E::sand), 4);
            EXPECT_LE(SandPixelsNear(image, g, c->cell, 8), 4);
        }
        if (!grenadeGone && g.TileAt(s.grenade.x, s.grenade.y)->elementType != E::grenade) {
            grenadeGone = true;
            EXPECT_EQ(CountCells(g, E::grenade), 0) << "it blasted where it rested";
            EXPECT_EQ(frame, GrenadeConfig::DelayExplosion + 1) << "resting, its fuse burns once a frame";
            const engine::Image image = Shot("grenade_gone");
            EXPECT_LE(CountNear(g, s.grenade, 6, E::sand), 3);
            EXPECT_LE(SandPixelsNear(image, g, s.grenade, 6), 3);
        }
        if (nuclearFrame > 0) break;
    }
    ASSERT_TRUE(litNeonSeen);
    ASSERT_TRUE(grenadeGone);
    ASSERT_TRUE(s.bomb.gone && s.meteor.gone);
    ASSERT_GT(nuclearFrame, 0) << "the nuclear fuse ran out";

    // The nuclear flash covers the whole grid; it ends within its time and leaves ash behind.
    EXPECT_EQ(CountCells(g, E::simpleColor), g.maxTile);
    for (int k = 0; k < 8; ++k) Frame();
    Shot("after");
    EXPECT_EQ(CountCells(g, E::simpleColor), 0);
    EXPECT_GT(CountCells(g, E::ash), 0);
    for (bool alive : g.indexObjectScreens) EXPECT_FALSE(alive);
    ASSERT_TRUE(hold());
}

}  // namespace
