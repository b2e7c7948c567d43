// The grid drawn in the game's main scene, in a headless window of the default size: the mode is
// entered the way the home screen enters it, cells are painted, and the frame is read back. The
// picture goes to /tmp/grid_gl.png for a look; the test checks that the grid quad covers exactly
// the play area and that each cell is drawn in its own colour.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/data/image.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "grid/grid_mgr.h"
#include "grid/grid_palettes.h"
#include "shell/simple_pool.h"
#include "tests/grid/grid_gl_fixture.h"

using engine::Color32;
using engine::Node;

namespace {

class GridDraw : public GridGlTest {
protected:
    GridDraw() : GridGlTest(11) {}
};

// A small landscape: sand dunes, a pool of water, a brick wall, a diamond, metal, lava, fire,
// snow, a few plants and a bomb with its sprite.
void PaintScene(GridMgr& g) {
    using E = ElementType;
    const int w = g.grid_width;
    auto paint = [&g](int x, int y, E e) {
        if (g.TileAt(x, y)) g.ChangeTileElement(x, y, e);
    };
    auto tile = [&g](int x, int y, E e, int index) {
        const auto& p = GridPalettes::Of(e);
        if (g.TileAt(x, y)) g.ChangeTileElement(x, y, e, p[static_cast<size_t>(index) % p.size()]);
    };
    for (int x = 0; x < w; ++x) {
        const int dune = 30 + static_cast<int>(18 * std::sin(x * 0.035) + 6 * std::sin(x * 0.11));
        for (int y = 0; y < dune; ++y) paint(x, y, y < 8 ? E::soil : E::sand);
        if (x > 60 && x < 150)
            for (int y = dune; y < 44; ++y) paint(x, y, E::water);
    }
    for (int x = 160; x < 215; ++x)
        for (int y = 40; y < 88; ++y) tile(x, y, E::brick, (x % 6) + (y % 8) * 6);
    for (int x = 20; x < 45; ++x)
        for (int y = 120; y < 145; ++y) tile(x, y, E::diamond, (x % 5) + (y % 5) * 5);
    for (int x = 90; x < 200; ++x)
        for (int y = 200; y < 206; ++y) tile(x, y, E::metal, (x % 5) + (y % 5) * 5);
    for (int x = 100; x < 130; ++x)
        for (int y = 206; y < 214; ++y) paint(x, y, E::lava);
    for (int x = 104; x < 126; ++x)
        for (int y = 214; y < 222; ++y)
            if ((x * 7 + y * 3) % 5 < 3) paint(x, y, E::fire);
    for (int x = 140; x < 190; ++x)
        for (int y = 206; y < 212; ++y) paint(x, y, E::snow);
    for (int x = 30; x < 200; x += 17)
        for (int y = 0; y < 12; ++y) paint(x, 45 + y, y < 9 ? E::treeWood : E::sproutFlower);
    for (int x = 5; x < 60; ++x)
        for (int y = 300; y < 330; ++y)
            if ((x + y) % 3) paint(x, y, E::acid);
    // A bomb riding on its cell.
    const int bx = 70, by = 380;
    g.ChangeTileElement(bx, by, E::bomb);
    { BaseElement cell_ = *g.TileAt(bx, by); cell_.para1 = 0; g.SetTile(bx, by, cell_); }
    g.indexObjectScreens[0] = true;
    g.posXobjects[0] = bx;
    g.posYobjects[0] = by;
    g.listBombObjects[0] = SimplePool::Spawn(g.dictPrefabElements[E::bomb], glm::vec3(0), glm::quat(1, 0, 0, 0))->Ref();
}

TEST_F(GridDraw, TheGridFillsThePlayAreaWithCrispCells) {
    GridMgr* grid = EnterGridMode();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->grid_width, 231);
    ASSERT_EQ(grid->grid_height, 428);

    PaintScene(*grid);
    grid->OnPauseGame();  // the picture as painted, whatever the rules do by now
    Frame();
    engine::Image shot = Draw();
    ASSERT_TRUE(engine::SavePng("/tmp/grid_gl.png", shot));

    // Without the interface on top: a one-cell frame in a colour of its own round the grid shows
    // where the quad's edges fall, and each pixel inside shows the cell under its centre.
    for (const char* canvas : {"CanvasHome", "CanvasPopupHome", "CanvasGameplay", "CanvasPopupGameplay", "CanvasPopupGeneral"})
        if (Node* n = engine::World::Get().FindRoot(canvas)) n->SetActive(false);
    if (Node* sprite = Node::Resolve(grid->listBombObjects[0])) sprite->SetActive(false);
    const RGBA32 edge{255, 0, 255, 255};
    for (int x = 0; x < grid->grid_width; ++x) {
        grid->ChangeTileElement(x, 0, ElementType::brick, edge);
        grid->ChangeTileElement(x, grid->grid_height - 1, ElementType::brick, edge);
    }
    for (int y = 0; y < grid->grid_height; ++y) {
        grid->ChangeTileElement(0, y, ElementType::brick, edge);
        grid->ChangeTileElement(grid->grid_width - 1, y, ElementType::brick, edge);
    }
    Frame();
    engine::Image bare = Draw();
    const Color32 magenta(255, 0, 255, 255);
    EXPECT_EQ(At(bare, kWidth / 2, kPlayBottom), magenta);
    EXPECT_NE(At(bare, kWidth / 2, kPlayBottom - 1), magenta);
    EXPECT_EQ(At(bare, kWidth / 2, kHeight - 1), magenta);
    EXPECT_EQ(At(bare, 0, 600), magenta);
    EXPECT_EQ(At(bare, kWidth - 1, 600), magenta);
    // Inside, pixel (px, py) shows the cell under its centre, exactly its colour.
    const float cellW = static_cast<float>(kWidth) / grid->grid_width;
    const float cellH = static_cast<float>(kHeight - kPlayBottom) / grid->grid_height;
    int checked = 0;
    for (int py = kPlayBottom + 7; py < kHeight - 4; py += 37)
        for (int px = 5; px < kWidth - 4; px += 29) {
            const int cx = static_cast<int>((px + 0.5f) / cellW);
            const int cy = static_cast<int>((py - kPlayBottom + 0.5f) / cellH);
            const RGBA32 c = grid->TileAt(cx, cy)->color;
            ASSERT_EQ(At(bare, px, py), Color32(c.r, c.g, c.b, 255)) << px << "," << py << " cell " << cx << "," << cy;
            ++checked;
        }
    EXPECT_GT(checked, 400);
}

}  // namespace
