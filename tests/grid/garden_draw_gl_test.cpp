// A garden drawn in the game's main scene, in a headless window of the default size: grass, flower
// and liana seeds on a bed of soil, a lotus seed over a pool with fish in it, ants in a closed box
// with a sand floor (they would nibble the plants), butterflies in the open air and a water pump in
// a brick cup, written through the grid manager's cell writer and stepped by the game's own frames.
// Frames go to /tmp/garden_gl_*.png for a look. The test checks that every plant grew (its stems,
// petals, flower rows and leaves counted on the grid and seen on the screen), that the creatures
// moved and that the pump filled its cup.
//
// To let a few hundred frames show whole plants, the seeds are written with their sprouting
// countdown run down, and the tips' lengths are held short while they grow (grass 4 cells, the
// flower's trunk 3, the lotus stem 3 above the water); everything else runs at the game's pace.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/data/image.h"
#include "grid/grid_mgr.h"
#include "grid/grid_palettes.h"
#include "tests/grid/grid_gl_fixture.h"

using engine::Color32;
using E = ElementType;

namespace {

constexpr int kWidth = GridGlTest::kWidth, kHeight = GridGlTest::kHeight, kPlayBottom = GridGlTest::kPlayBottom;
constexpr int kFrames = 1500;
constexpr int kShotEvery = 500;
constexpr int kSoilTop = 20;        // the soil bed covers rows 0 .. 20 of columns 0 .. 140
constexpr int kPoolLeft = 150, kPoolRight = 225, kWaterTop = 8;
constexpr int kCupLeft = 160, kCupRight = 220, kCupFloor = 150, kCupTop = 200;
constexpr int kAntBoxLeft = 10, kAntBoxRight = 120, kAntBoxFloor = 100, kAntBoxTop = 140;

class GardenDraw : public GridGlTest {
protected:
    GardenDraw() : GridGlTest(21) {}
    // Draws the frame as the game does, saves it, and saves the garden's strip above the toolbar
    // three times enlarged (the plants are a few pixels wide at this size).
    static engine::Image Shot(const std::string& name) {
        engine::Image image = Draw();
        EXPECT_TRUE(engine::SavePng("/tmp/garden_gl_" + name + ".png", image));
        constexpr int kZoom = 3, kStripHeight = 160;
        engine::Image strip(image.width * kZoom, kStripHeight * kZoom);
        const int top = image.height - kPlayBottom - kStripHeight;  // in rows from the image's top
        for (int y = 0; y < strip.height; ++y)
            for (int x = 0; x < strip.width; ++x)
                for (int b = 0; b < 4; ++b)
                    strip.rgba[(static_cast<std::size_t>(y) * strip.width + x) * 4 + b] =
                        image.rgba[(static_cast<std::size_t>(top + y / kZoom) * image.width + x / kZoom) * 4 + b];
        EXPECT_TRUE(engine::SavePng("/tmp/garden_gl_" + name + "_strip.png", strip));
        return image;
    }
};

// The screen pixel under the centre of cell (x, y).
glm::ivec2 PixelOf(const GridMgr& g, int x, int y) {
    const float cellW = static_cast<float>(kWidth) / static_cast<float>(g.grid_width);
    const float cellH = static_cast<float>(kHeight - kPlayBottom) / static_cast<float>(g.grid_height);
    return {static_cast<int>((static_cast<float>(x) + 0.5f) * cellW),
            kPlayBottom + static_cast<int>((static_cast<float>(y) + 0.5f) * cellH)};
}

bool InPalette(E e, RGBA32 c) {
    const auto& p = GridPalettes::Of(e);
    return std::find(p.begin(), p.end(), c) != p.end();
}

// The grown parts of the plants, told apart by their colours (every finished part is tree wood).
struct Growth {
    int grassStems = 0;   // green stems of grass and flowers
    int flowerParts = 0;  // flower heads and petals
    int lianaStems = 0;
    int lianaTips = 0;
    int lotusRows = 0;    // the lotus flower's rows (and the leaves' centres)
    int lotusLeaves = 0;
    int lotusStems = 0;
    std::vector<glm::ivec2> cells;  // every grown cell, to look at on the screen
};

Growth Measure(GridMgr& g) {
    Growth m;
    const RGBA32 greenStem = GridPalettes::Of(E::sproutGrass)[1];
    const RGBA32 lianaStem = GridPalettes::Of(E::sproutLiana)[1];
    const RGBA32 lotusStem = GridPalettes::Of(E::sproutLotus)[1];
    const RGBA32 leaf = GridPalettes::Of(E::lotusLeaf)[0];
    for (const BaseElement& c : g.cells.Records()) {
        bool grown = true;
        if (c.elementType == E::sproutLiana) {
            ++m.lianaTips;
        } else if (c.elementType == E::petal || (c.elementType == E::treeWood && InPalette(E::sproutFlower, c.color) &&
                                                 c.color != GridPalettes::Of(E::sproutFlower)[0])) {
            ++m.flowerParts;
        } else if (c.elementType != E::treeWood && c.elementType != E::lotus && c.elementType != E::lotusLeaf) {
            grown = false;
        } else if (c.color == greenStem) {
            ++m.grassStems;
        } else if (c.color == lianaStem) {
            ++m.lianaStems;
        } else if (c.color == lotusStem) {
            ++m.lotusStems;
        } else if (c.color == leaf) {
            ++m.lotusLeaves;
        } else if (InPalette(E::lotus, c.color)) {
            ++m.lotusRows;
        } else {
            grown = false;
        }
        if (grown) m.cells.push_back({c.x, c.y});
    }
    return m;
}

// Where the creatures of one kind are.
std::vector<glm::ivec2> Where(GridMgr& g, E e) {
    std::vector<glm::ivec2> at;
    for (const BaseElement& c : g.cells.Records())
        if (c.elementType == e) at.push_back({c.x, c.y});
    return at;
}

int WaterIn(GridMgr& g, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += g.TileAt(x, y)->elementType == E::water;
    return n;
}

void Rect(GridMgr& g, int x0, int y0, int x1, int y1, E e) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) g.ChangeTileElement(x, y, e);
}

void PaintGarden(GridMgr& g) {
    Rect(g, 0, 0, 140, kSoilTop, E::soil);
    const auto seed = [&g](int x, int y, E e) {
        g.ChangeTileElement(x, y, e);
        { BaseElement cell_ = *g.TileAt(x, y); cell_.para2 = 1; g.SetTile(x, y, cell_); }
    };
    for (int x : {12, 24, 36}) seed(x, kSoilTop + 1, E::grassSeed);
    for (int x : {55, 75}) seed(x, kSoilTop + 1, E::flowerSeed);
    for (int x : {100, 125}) seed(x, kSoilTop + 1, E::lianaSeed);

    // The pool: a brick basin, water up to row 8, the lotus seed dropped in from above, three fish.
    Rect(g, kPoolLeft, 0, kPoolRight, 0, E::brick);
    Rect(g, kPoolLeft, 0, kPoolLeft, 30, E::brick);
    Rect(g, kPoolRight, 0, kPoolRight, 30, E::brick);
    Rect(g, kPoolLeft + 1, 1, kPoolRight - 1, kWaterTop, E::water);
    seed(188, kWaterTop + 4, E::lotusSeed);
    for (int x : {160, 175, 212}) g.ChangeTileElement(x, 4, E::fish);

    // The water pump in a brick cup.
    Rect(g, kCupLeft, kCupFloor, kCupRight, kCupFloor, E::brick);
    Rect(g, kCupLeft, kCupFloor, kCupLeft, kCupTop, E::brick);
    Rect(g, kCupRight, kCupFloor, kCupRight, kCupTop, E::brick);
    g.ChangeTileElement(190, kCupFloor + 1, E::pumpWater);

    // Ants in a closed brick box with a sand floor.
    Rect(g, kAntBoxLeft, kAntBoxFloor, kAntBoxRight, kAntBoxFloor, E::brick);
    Rect(g, kAntBoxLeft, kAntBoxTop, kAntBoxRight, kAntBoxTop, E::brick);
    Rect(g, kAntBoxLeft, kAntBoxFloor, kAntBoxLeft, kAntBoxTop, E::brick);
    Rect(g, kAntBoxRight, kAntBoxFloor, kAntBoxRight, kAntBoxTop, E::brick);
    Rect(g, kAntBoxLeft + 1, kAntBoxFloor + 1, kAntBoxRight - 1, kAntBoxFloor + 3, E::sand);
    for (int x : {30, 60, 90}) g.ChangeTileElement(x, kAntBoxFloor + 4, E::ant);

    for (glm::ivec2 p : {glm::ivec2{60, 300}, glm::ivec2{120, 330}, glm::ivec2{190, 360}})
        g.ChangeTileElement(p.x, p.y, E::butterfly);
}

// Holds the growing tips short (see the file comment).
void HoldTipsShort(GridMgr& g) {
    std::vector<BaseElement> records = g.cells.Records();
    for (BaseElement& c : records) {
        if (c.elementType == E::sproutGrass) c.para1 = std::min(c.para1, 4);
        if (c.elementType == E::sproutFlower) c.para1 = std::min(c.para1, 3);
        if (c.elementType == E::sproutLotus) c.para1 = std::min(c.para1, 3);
    }
    g.cells.SetRecords(records);
}

// Share (in %) of the cells drawn in their own colour.
int ShownPercent(const engine::Image& image, GridMgr& g, const std::vector<glm::ivec2>& cells) {
    if (cells.empty()) return 0;
    int shown = 0;
    for (glm::ivec2 cell : cells) {
        const RGBA32 c = g.TileAt(cell.x, cell.y)->color;
        const glm::ivec2 p = PixelOf(g, cell.x, cell.y);
        shown += GridGlTest::At(image, p.x, p.y) == Color32(c.r, c.g, c.b, 255);
    }
    return shown * 100 / static_cast<int>(cells.size());
}

int Moved(const std::vector<glm::ivec2>& before, const std::vector<glm::ivec2>& after) {
    int moved = 0;
    for (glm::ivec2 p : before) moved += std::find(after.begin(), after.end(), p) == after.end();
    return moved;
}

TEST_F(GardenDraw, PlantsGrowAndCreaturesMove) {
    GridMgr* grid = EnterGridMode();
    ASSERT_NE(grid, nullptr);
    GridMgr& g = *grid;
    ASSERT_EQ(g.grid_width, 231);
    ASSERT_EQ(g.grid_height, 428);

    PaintGarden(g);
    const std::vector<glm::ivec2> ants = Where(g, E::ant), fish = Where(g, E::fish),
                                  butterflies = Where(g, E::butterfly);
    ASSERT_EQ(ants.size(), 3u);
    ASSERT_EQ(fish.size(), 3u);
    ASSERT_EQ(butterflies.size(), 3u);
    const int cupWater = WaterIn(g, kCupLeft + 1, kCupFloor + 1, kCupRight - 1, kCupTop);
    Shot("start");

    std::vector<Growth> growth;
    for (int frame = 1; frame <= kFrames; ++frame) {
        HoldTipsShort(g);
        Frame();
        if (frame % kShotEvery != 0) continue;
        Growth m = Measure(g);
        const engine::Image image = Shot("frame" + std::to_string(frame));
        EXPECT_GE(ShownPercent(image, g, m.cells), 90) << "frame " << frame;
        growth.push_back(std::move(m));
    }
    ASSERT_EQ(growth.size(), 3u);
    for (std::size_t k = 1; k < growth.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(growth[k].lianaStems, growth[k - 1].lianaStems);
        EXPECT_GE(growth[k].lotusRows + growth[k].lotusLeaves, growth[k - 1].lotusRows + growth[k - 1].lotusLeaves);
    }
    const Growth& end = growth.back();
    EXPECT_EQ(Where(g, E::sproutGrass).size(), 0u) << "every grass tip is finished";
    EXPECT_GE(end.grassStems, 3 * 4);
    EXPECT_GE(end.flowerParts, 2 * 8 + 20) << "two heads whose petals spread";
    EXPECT_GE(end.lianaStems, 40);
    EXPECT_GE(end.lianaTips, 3) << "at least one branch";
    EXPECT_GE(end.lotusStems, 20) << "a flower stem and its leaf stems through the water";
    EXPECT_GE(end.lotusRows, 30) << "several rows of the flower";
    EXPECT_GE(end.lotusLeaves, 40) << "two leaves";

    // The creatures moved and are all alive; the pump filled part of its cup.
    EXPECT_EQ(Where(g, E::ant).size(), 3u);
    EXPECT_EQ(Where(g, E::fish).size(), 3u);
    EXPECT_EQ(Where(g, E::butterfly).size(), 3u);
    EXPECT_EQ(Moved(ants, Where(g, E::ant)), 3);
    EXPECT_EQ(Moved(fish, Where(g, E::fish)), 3);
    EXPECT_EQ(Moved(butterflies, Where(g, E::butterfly)), 3);
    EXPECT_GT(WaterIn(g, kCupLeft + 1, kCupFloor + 1, kCupRight - 1, kCupTop), cupWater + 50);

    std::printf("grass %d flower %d liana %d/%d lotus rows %d leaves %d stems %d cup %d\n", end.grassStems,
                end.flowerParts, end.lianaStems, end.lianaTips, end.lotusRows, end.lotusLeaves, end.lotusStems,
                WaterIn(g, kCupLeft + 1, kCupFloor + 1, kCupRight - 1, kCupTop));
}

}  // namespace
