// The grid's painting tools: the pointer-to-cell conversion, the stroke (stamps, the walk of a
// long move, leaving and re-entering the grid), the loose brush's chances and the cells it may
// fill, the solid brush and the eraser overwriting everything and giving sprite slots back, the
// tool chosen for each element with the pump switch off and on, the pump toggle, the brush sizes
// read from damaged preferences, and the placers (their paces in game time, the cells they may
// fill, their colours, the meteor's heading by thirds, the sprite slots and the thunder point's
// press) and the auto-play (its opening, a soak with the grid's invariants checked every frame,
// and its stop), driven through the engine's pointer and frames.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/camera.h"
#include "engine/gfx/quad_renderer.h"
#include "engine/gfx/window.h"
#include "engine/scene/input.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/data/prefs.h"
#include "engine/scene/random.h"
#include "grid/grid_mgr.h"
#include "grid/grid_scene.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/mode_registry.h"
#include "shell/popup_pause.h"
#include "shell/prefs_mgr.h"
#include "shell/scenes.h"
#include "tests/grid/grid_tools_fixture.h"
#include "tests/grid/sprite_slots_hold.h"
#include "tests/shell/shell_fixture.h"

using engine::Input;
using engine::Node;
using E = ElementType;
using Tool = GridMgr::Tool;
using ToolChoice = GridMgr::ToolChoice;
using CellSet = std::set<std::pair<int, int>>;

namespace {

bool SameBytes(const BaseElement& a, const BaseElement& b) { return std::memcmp(&a, &b, sizeof(BaseElement)) == 0; }

std::string Describe(ToolChoice c) {
    return std::to_string(static_cast<int>(c.tool)) + "/" + std::string(EnumName(c.element));
}

// The number of log lines that report exactly this analytics event.
int AnalyticsEvents(const engine::LogCapture& log, const std::string& name) {
    return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(),
                                          [&](const auto& line) { return line.text == "Analytics event " + name; }));
}

// ---------------------------------------------------------------- pointer to cell

TEST_F(GridToolsTest, APointerCountsStrictlyRightOfAndAboveCellZeroAndRoundsHalfToEven) {
    MakeGrid(16, 16);
    // Exact binary values: a quarter of a world unit is half a cell.
    grid->rootPos = {10.0f, 20.0f};
    grid->sizeTile = 0.5f;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        glm::vec2 p;
        bool counts;
        glm::ivec2 cell;
    } cases[] = {
        {{10.25f, 20.25f}, true, {0, 0}},  // 0.5 -> 0
        {{10.75f, 20.75f}, true, {2, 2}},  // 1.5 -> 2
        {{11.25f, 21.25f}, true, {2, 2}},  // 2.5 -> 2
        {{11.75f, 21.75f}, true, {4, 4}},  // 3.5 -> 4
        {{11.2f, 20.6f}, true, {2, 1}},    // 2.4, 1.2
        {{10.001f, 20.001f}, true, {0, 0}},
        {{10.0f, 25.0f}, false, {}},  // on the centre's column: not strictly right of it
        {{15.0f, 20.0f}, false, {}},  // on its row
        {{9.9f, 25.0f}, false, {}},
        {{15.0f, 19.0f}, false, {}},
        {{nan, 25.0f}, false, {}},
        {{15.0f, nan}, false, {}},
        // Far off the grid a cell is still given, kept to the limit (the stamps there are dropped).
        {{inf, 21.0f}, true, {GridMgr::kMaxPointerCell, 2}},
        {{1e30f, 1e30f}, true, {GridMgr::kMaxPointerCell, GridMgr::kMaxPointerCell}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        glm::ivec2 cell{-7, -7};
        EXPECT_EQ(grid->PointerToCell(c.p, cell), c.counts);
        if (c.counts) {
            EXPECT_EQ(cell, c.cell);
        }
    }
    glm::ivec2 cell;
    grid->sizeTile = 0.0f;
    EXPECT_FALSE(grid->PointerToCell({12, 22}, cell));
}

TEST_F(GridToolsTest, TheRealPointerGoesThroughTheMainCameraAndTiesGoToTheEvenCell) {
    MakeGrid(64, 64);
    grid->SelectElement(E::diamond);
    ASSERT_EQ(grid->RunningTool(), (ToolChoice{Tool::SolidBrush, E::diamond}));
    // Half way between the centres of cells 2 and 3, then 3 and 4 (and 5 and 6 upwards).
    Press(PixelOf(2, 5, {0.5f, 0.5f}));
    EXPECT_EQ(CellsOf(E::diamond), (CellSet{{2, 6}}));
    Release();
    FillWith(E::air);
    Press(PixelOf(3, 5, {0.5f, 0.0f}));
    EXPECT_EQ(CellsOf(E::diamond), (CellSet{{4, 5}}));
}

// ---------------------------------------------------------------- the stroke

TEST_F(GridToolsTest, AShortMoveStampsThePointerAndALongOneWalksUpToItWithoutIt) {
    MakeGrid(64, 64);
    const struct {
        glm::ivec2 from, to;
        CellSet erased;
    } cases[] = {
        {{10, 10}, {10, 10}, {{10, 10}}},
        {{10, 10}, {13, 10}, {{13, 10}}},  // d = 3: a short move, the cells between stay
        {{10, 10}, {12, 12}, {{12, 12}}},  // d = 2.83
        {{10, 10}, {14, 10}, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},  // d = 4: m = 0 .. 3
        // d = sqrt(34) = 5.83: m = 0 .. 5, (5 / d * m, 3 / d * m) rounded; m = 3 and 4 meet at (13, 12).
        {{10, 10}, {15, 13}, {{10, 10}, {11, 11}, {12, 11}, {13, 12}, {14, 13}}},
        {{20, 20}, {14, 20}, {{20, 20}, {19, 20}, {18, 20}, {17, 20}, {16, 20}, {15, 20}}},  // backwards
        {{60, 10}, {70, 10}, {{60, 10}, {61, 10}, {62, 10}, {63, 10}}},  // off the right edge: dropped
        {{0, 0}, {4, 3}, {{0, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}}},      // d = 5: (0.8 m, 0.6 m)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
        FillWith(E::diamond);
        grid->StrokeTo({Tool::Eraser, E::air}, c.from, c.to);
        EXPECT_EQ(CellsOf(E::air), c.erased);
    }
    EXPECT_EQ(GridMgr::StrokeDistance({10, 10}, {15, 13}), std::sqrt(34.0f));
}

TEST_F(GridToolsTest, StampSizesFollowTheToolAndTheMove) {
    MakeGrid(64, 64);
    const struct {
        const char* name;
        ToolChoice tool;
        int brush, eraser;
        glm::ivec2 from, to;
        CellSet changed;
    } cases[] = {
        // The loose brush: brushSize around the pointer, brushSize + 1 around each walk point.
        {"loose short", {Tool::LooseBrush, E::sand}, 2, 4, {20, 20}, {20, 22}, Rect(18, 20, 22, 24)},
        {"loose long", {Tool::LooseBrush, E::sand}, 2, 4, {20, 20}, {20, 30}, Rect(17, 17, 23, 32)},
        {"solid short", {Tool::SolidBrush, E::diamond}, 2, 4, {20, 20}, {20, 22}, Rect(18, 20, 22, 24)},
        {"solid long", {Tool::SolidBrush, E::diamond}, 2, 4, {20, 20}, {20, 30}, Rect(18, 18, 22, 31)},
        {"eraser short", {Tool::Eraser, E::air}, 2, 4, {20, 20}, {20, 22}, Rect(16, 18, 24, 26)},
        {"eraser long", {Tool::Eraser, E::air}, 2, 4, {20, 20}, {20, 30}, Rect(16, 16, 24, 33)},
        // At the corner only the cells inside are painted.
        {"solid at the corner", {Tool::SolidBrush, E::diamond}, 3, 4, {1, 1}, {1, 1}, Rect(0, 0, 4, 4)},
        {"loose at the far corner", {Tool::LooseBrush, E::sand}, 3, 4, {62, 63}, {62, 63}, Rect(59, 60, 63, 63)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool erasing = c.tool.tool == Tool::Eraser;
        FillWith(erasing ? E::diamond : E::air);
        grid->brushSize = c.brush;
        grid->eraserSize = c.eraser;
        // The loose brush paints a cell by chance: enough strokes fill every cell it reaches.
        for (int i = 0; i < 400; ++i) grid->StrokeTo(c.tool, c.from, c.to);
        EXPECT_EQ(CellsNot(erasing ? E::diamond : E::air), c.changed);
    }
    // A square of any size visits only the grid's cells (and does not take forever).
    FillWith(E::air);
    grid->brushSize = INT_MAX;
    grid->StrokeTo({Tool::SolidBrush, E::wood}, {0, 0}, {63, 63});
    EXPECT_EQ(CellsOf(E::wood).size(), 64u * 64u);
}

TEST_F(GridToolsTest, APressMoveLeaveAndReEnterDrawsTheStrokeTheRulesDescribe) {
    MakeGrid(64, 64);
    grid->SelectElement(E::diamond);
    Press(PixelOf(10, 10));
    EXPECT_EQ(CellsOf(E::diamond), (CellSet{{10, 10}}));
    MoveTo(PixelOf(12, 10));  // short: only the pointer's square, (11, 10) stays air
    MoveTo(PixelOf(20, 10));  // long: the walk from (12, 10) up to, not including, (20, 10)
    CellSet expected{{10, 10}, {12, 10}, {13, 10}, {14, 10}, {15, 10}, {16, 10}, {17, 10}, {18, 10}, {19, 10}};
    EXPECT_EQ(CellsOf(E::diamond), expected);

    // Left of the grid the pointer does not count: nothing is painted, and the last cell reached,
    // (20, 10), is where the stroke goes on from.
    MoveTo({grid->rootPos.x + 512 - 3.0f, PixelOf(0, 40).y});
    MoveTo({grid->rootPos.x + 512, PixelOf(0, 40).y});  // on the centre's column: still outside
    EXPECT_EQ(CellsOf(E::diamond), expected);
    MoveTo(PixelOf(20, 30));  // re-entering: the line from (20, 10), without (20, 30)
    for (int y = 10; y < 30; ++y) expected.insert({20, y});
    EXPECT_EQ(CellsOf(E::diamond), expected);
    MoveTo(PixelOf(20, 30));  // resting stamps the pointer's cell
    expected.insert({20, 30});
    EXPECT_EQ(CellsOf(E::diamond), expected);

    // Released, the pointer paints nothing; a new press starts a new stroke where it goes down.
    Release();
    MoveTo(PixelOf(40, 40));
    EXPECT_EQ(CellsOf(E::diamond), expected);
    Press(PixelOf(50, 50));
    expected.insert({50, 50});
    EXPECT_EQ(CellsOf(E::diamond), expected);
}

TEST_F(GridToolsTest, AHoldWithoutAPressSinceTheToolStartedStrokesFromCellZero) {
    MakeGrid(64, 64);
    Press(PixelOf(4, 3));  // held before the tool starts
    Input::BeginFrame();   // this frame's press is over, the button is still held
    grid->SelectElement(E::diamond);  // the tool's first step runs at once
    EXPECT_EQ(CellsOf(E::diamond), (CellSet{{0, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}}));
    Frame();
    EXPECT_EQ(CellsOf(E::diamond).count({4, 3}), 1u);
}

TEST_F(GridToolsTest, TheSyntheticPointerPressesWithoutStampingAndHoldsWithStamps) {
    MakeGrid(64, 64);
    grid->SelectElement(E::diamond);
    grid->fakeMousePos = {grid->rootPos.x + 30, grid->rootPos.y + 30};
    grid->isMouseDown = true;
    Frames(3);
    EXPECT_TRUE(CellsOf(E::diamond).empty());
    grid->isMouseEnter = true;
    Frame();
    EXPECT_EQ(CellsOf(E::diamond), (CellSet{{30, 30}}));
    // The press set (30, 30) as the previous cell: a hold elsewhere walks from there.
    grid->isMouseDown = false;
    grid->fakeMousePos = {grid->rootPos.x + 30, grid->rootPos.y + 35};
    Frame();
    EXPECT_EQ(CellsOf(E::diamond), (CellSet{{30, 30}, {30, 31}, {30, 32}, {30, 33}, {30, 34}}));
}

// ---------------------------------------------------------------- the loose brush

enum class Colour { Random, First, FirstTwo };
struct LooseRow {
    E element;
    double chance;    // per gas cell and stamp
    bool fillsLiquid;  // Sodium also fills liquid cells
    Colour colour;
};
const LooseRow kLooseRows[] = {
    {E::water, 0.05, false, Colour::Random},      {E::acid, 0.05, false, Colour::Random},
    {E::sand, 0.05, false, Colour::Random},       {E::gunpowder, 0.05, false, Colour::Random},
    {E::petrol, 0.05, false, Colour::Random},     {E::fireworkPowder, 0.05, false, Colour::Random},
    {E::liquidNitrogen, 0.05, false, Colour::Random},
    {E::fire, 0.10, false, Colour::Random},       {E::snow, 0.10, false, Colour::Random},
    {E::methane, 0.10, false, Colour::Random},    {E::flame, 0.10, false, Colour::Random},
    {E::soil, 0.05, false, Colour::First},        {E::lava, 0.05, false, Colour::FirstTwo},
    {E::neon, 0.10, false, Colour::First},        {E::ant, 1.0 / 120, false, Colour::Random},
    {E::Sodium, 1.0 / 200, true, Colour::Random}, {E::fish, 1.0 / 200, false, Colour::Random},
    {E::butterfly, 1.0 / 300, false, Colour::Random},
};

TEST_F(GridToolsTest, TheLooseBrushPaintsGasCellsWithItsElementsChanceAndColours) {
    MakeGrid(400, 400);
    for (const LooseRow& row : kLooseRows) {
        SCOPED_TRACE(EnumName(row.element));
        grid->ClearMatrix();
        grid->Stamp({Tool::LooseBrush, row.element}, 200, 200, 200);  // every cell once
        const double n = 400.0 * 400.0;
        const double mean = n * row.chance;
        const double sigma = std::sqrt(n * row.chance * (1 - row.chance));
        const std::vector<RGBA32>& palette = grid->PaletteOf(row.element);
        int painted = 0;
        std::set<int> entries;  // palette entries seen
        for (const BaseElement& c : grid->cells.Records()) {
            if (c.elementType != row.element) continue;
            ++painted;
            const auto at = std::find(palette.begin(), palette.end(), c.color);
            ASSERT_NE(at, palette.end());
            entries.insert(static_cast<int>(at - palette.begin()));
        }
        EXPECT_NEAR(painted, mean, 5 * sigma);
        switch (row.colour) {
            case Colour::Random: EXPECT_EQ(entries.size() > 1, palette.size() > 1) << entries.size(); break;
            case Colour::First: EXPECT_EQ(entries, (std::set<int>{0})); break;
            case Colour::FirstTwo: EXPECT_EQ(entries, (std::set<int>{0, 1})); break;
        }
    }
}

TEST_F(GridToolsTest, TheLooseBrushNeverOverwritesMatterThatIsNotGas) {
    MakeGrid(40, 40);
    // Columns of air, water (liquid), sand (powder), diamond (solid) and lit neon (a gas).
    const E columns[5] = {E::air, E::water, E::sand, E::diamond, E::neon};
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y) {
            const E e = columns[x % 5];
            grid->ChangeTileElement(x, y, e, e == E::neon ? grid->PaletteOf(E::neon)[1] : grid->RandomColorOf(e));
            { const std::optional<BaseElement> held_ = grid->TileAt(x, y); if (held_) { BaseElement c_ = *held_; c_.para8 = 7000 + x + 100 * y; grid->SetTile(x, y, c_); } }
        }
    const std::vector<BaseElement> start = grid->cells.Records();
    for (const LooseRow& row : kLooseRows) {
        SCOPED_TRACE(EnumName(row.element));
        grid->cells.SetRecords(start);
        for (int i = 0; i < 200; ++i) grid->Stamp({Tool::LooseBrush, row.element}, 20, 20, 25);
        std::map<E, int> paintedOver;  // by the element the cell held
        for (std::size_t i = 0; i < start.size(); ++i) {
            const BaseElement& before = start[i];
            const BaseElement& after = grid->cells.Get(static_cast<int>(i));
            const bool fits = before.substanceState == SubstanceState::Gas ||
                              (row.fillsLiquid && before.substanceState == SubstanceState::Liquid);
            const bool allowed = fits && !(row.element == E::neon && before.elementType == E::neon);
            if (SameBytes(before, after)) continue;
            EXPECT_TRUE(allowed) << EnumName(before.elementType) << " at " << before.x << "," << before.y;
            EXPECT_EQ(after.elementType, row.element);
            EXPECT_EQ(after.x, before.x);
            EXPECT_EQ(after.y, before.y);
            ++paintedOver[before.elementType];
        }
        EXPECT_GT(paintedOver[E::air], 0);
        EXPECT_EQ(paintedOver[E::neon] > 0, row.element != E::neon);
        EXPECT_EQ(paintedOver[E::water] > 0, row.fillsLiquid);
    }
}

// ---------------------------------------------------------------- solid brush and eraser

TEST_F(GridToolsTest, TheSolidBrushAndTheEraserOverwriteEverythingAndGiveSpriteSlotsBack) {
    MakeGrid(64, 64);
    const std::vector<RGBA32>& pump = grid->PaletteOf(E::pumpWater);
    const struct {
        ToolChoice tool;
        // The colour the cell at (x, y) must get; empty for any colour of the element's palette.
        std::function<RGBA32(int x, int y)> colour;
    } cases[] = {
        {{Tool::SolidBrush, E::diamond}, [&](int x, int y) { return grid->PaletteOf(E::diamond)[x % 5 + y % 5 * 5]; }},
        {{Tool::SolidBrush, E::metal}, [&](int x, int y) { return grid->PaletteOf(E::metal)[x % 5 + y % 5 * 5]; }},
        {{Tool::SolidBrush, E::brick}, [&](int x, int y) { return grid->PaletteOf(E::brick)[x % 6 + y % 8 * 6]; }},
        {{Tool::SolidBrush, E::tnt}, [&](int, int) { return grid->PaletteOf(E::tnt)[0]; }},
        {{Tool::SolidBrush, E::wood}, nullptr},
        {{Tool::SolidBrush, E::glass}, nullptr},
        {{Tool::SolidBrush, E::pumpSand}, [&](int, int) { return pump[0]; }},
        {{Tool::SolidBrush, E::pumpThunder}, [&](int, int) { return pump[0]; }},
        {{Tool::Eraser, E::air}, [&](int, int) { return grid->PaletteOf(E::air)[0]; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EnumName(c.tool.element));
        // Every kind of matter under the square, three bombs with sprite slots, one with a damaged
        // slot number, and one bomb outside the square.
        const E kinds[] = {E::air, E::water, E::sand, E::diamond, E::fire, E::lava, E::ant, E::metal};
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 64; ++y) grid->ChangeTileElement(x, y, kinds[(x + 3 * y) % 8]);
        grid->indexObjectScreens.fill(false);
        PutSlotCell(12, 12, E::bomb, 3);
        PutSlotCell(20, 14, E::meteor, 4);
        PutSlotCell(28, 28, E::nuclearBomb, 5);
        PutSlotCell(15, 25, E::bomb, 99);
        PutSlotCell(50, 50, E::bomb, 7);
        const std::vector<BaseElement> start = grid->cells.Records();
        grid->brushSize = 10;
        grid->eraserSize = 10;
        grid->StrokeTo(c.tool, {20, 20}, {20, 20});
        const E painted = c.tool.tool == Tool::Eraser ? E::air : c.tool.element;
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 64; ++y) {
                const BaseElement after = Cell(x, y);
                const std::size_t i = static_cast<std::size_t>(x + y * 64);
                if (x < 10 || x > 30 || y < 10 || y > 30) {
                    EXPECT_TRUE(SameBytes(after, start[i])) << x << "," << y;
                    continue;
                }
                ASSERT_EQ(after.elementType, painted) << x << "," << y;
                if (c.colour) {
                    ASSERT_EQ(after.color, c.colour(x, y)) << x << "," << y;
                } else {
                    const auto& palette = grid->PaletteOf(painted);
                    ASSERT_NE(std::find(palette.begin(), palette.end(), after.color), palette.end());
                }
            }
        EXPECT_FALSE(grid->indexObjectScreens[3]);
        EXPECT_FALSE(grid->indexObjectScreens[4]);
        EXPECT_FALSE(grid->indexObjectScreens[5]);
        EXPECT_TRUE(grid->indexObjectScreens[7]);  // outside the square
    }
}

// ---------------------------------------------------------------- the tool choice

TEST_F(GridToolsTest, EachElementGetsItsToolWithThePumpSwitchOffAndOn) {
    MakeGrid(16, 16);
    const ToolChoice none{};
    std::map<E, std::pair<ToolChoice, ToolChoice>> table;  // element -> (pump off, pump on)
    const std::pair<E, E> pumped[] = {
        {E::water, E::pumpWater},   {E::fire, E::pumpFire},       {E::acid, E::pumpAcid},
        {E::sand, E::pumpSand},     {E::snow, E::pumpSnow},       {E::gunpowder, E::pumpGunpowder},
        {E::petrol, E::pumpPetrol}, {E::methane, E::pumpMethane}, {E::soil, E::pumpSoil},
        {E::lava, E::pumpLava},     {E::fireworkPowder, E::pumpFireworkPowder},
        {E::neon, E::pumpNeon},     {E::flame, E::pumpFlame},
    };
    for (auto [e, pump] : pumped) table[e] = {{Tool::LooseBrush, e}, {Tool::SolidBrush, pump}};
    table[E::thunder] = {{Tool::ThunderPointPlacer, E::thunderPoint}, {Tool::SolidBrush, E::pumpThunder}};
    for (E e : {E::ant, E::Sodium, E::fish, E::butterfly, E::liquidNitrogen}) table[e] = {{Tool::LooseBrush, e}, {Tool::LooseBrush, e}};
    for (E e : {E::diamond, E::wood, E::brick, E::ice, E::blackHole, E::metal, E::candleWick, E::tnt, E::coal, E::glass})
        table[e] = {{Tool::SolidBrush, e}, {Tool::SolidBrush, e}};
    for (E e : {E::grassSeed, E::flowerSeed, E::lianaSeed, E::lotusSeed}) table[e] = {{Tool::SeedPlacer, e}, {Tool::SeedPlacer, e}};
    table[E::bomb] = {{Tool::BombPlacer, E::bomb}, {Tool::BombPlacer, E::bomb}};
    table[E::meteor] = {{Tool::MeteorPlacer, E::meteor}, {Tool::MeteorPlacer, E::meteor}};
    table[E::nuclearBomb] = {{Tool::NuclearBombPlacer, E::nuclearBomb}, {Tool::NuclearBombPlacer, E::nuclearBomb}};
    table[E::grenade] = {{Tool::GrenadePlacer, E::grenade}, {Tool::GrenadePlacer, E::grenade}};
    ASSERT_EQ(table.size(), 37u);  // the toolbar's elements

    for (int i = 0; i < EnumCount<E>; ++i) {
        const E e = static_cast<E>(i);
        const auto it = table.find(e);
        for (bool pumpOn : {false, true}) {
            SCOPED_TRACE(testing::Message() << EnumName(e) << (pumpOn ? " pump on" : " pump off"));
            const ToolChoice expected = it == table.end() ? none : pumpOn ? it->second.second : it->second.first;
            EXPECT_EQ(GridMgr::ToolFor(e, pumpOn), expected) << Describe(GridMgr::ToolFor(e, pumpOn));
            EXPECT_EQ(GridMgr::IsPumpable(e), table.count(e) && table[e].first != table[e].second);

            // Selecting it reports it, stops the tool that ran and starts its own.
            grid->Eraser();
            grid->_isPumpOn = pumpOn;
            engine::LogCapture log;
            grid->SelectElement(e);
            EXPECT_EQ(AnalyticsEvents(log, std::string(EnumName(e))), 1);
            EXPECT_EQ(grid->elementSelected, e);
            EXPECT_EQ(grid->RunningTool(), expected) << Describe(grid->RunningTool());
            EXPECT_EQ(engine::World::Get().Routines().Count(), expected == none ? 0 : 1);
        }
    }
}

TEST_F(GridToolsTest, ThePumpSwitchChangesTheToolOfPumpableElementsOnly) {
    MakeGrid(16, 16);
    engine::LogCapture log;
    grid->SelectElement(E::sand);
    grid->OnPumpChange(true);
    EXPECT_TRUE(grid->_isPumpOn);
    EXPECT_EQ(grid->RunningTool(), (ToolChoice{Tool::SolidBrush, E::pumpSand}));
    EXPECT_EQ(grid->elementSelected, E::sand);
    EXPECT_EQ(AnalyticsEvents(log, "sand"), 1);  // switching pumps on selects nothing
    grid->OnPumpChange(false);                  // off selects the element again
    EXPECT_EQ(grid->RunningTool(), (ToolChoice{Tool::LooseBrush, E::sand}));
    EXPECT_EQ(AnalyticsEvents(log, "sand"), 2);

    // A non-pumpable element keeps its running tool (the same routine) when pumps go on.
    grid->SelectElement(E::diamond);
    const engine::RoutineHandle diamond = grid->toolRoutine;
    grid->OnPumpChange(true);
    EXPECT_EQ(grid->toolRoutine, diamond);
    EXPECT_TRUE(engine::World::Get().Routines().IsRunning(diamond));
    EXPECT_EQ(grid->RunningTool(), (ToolChoice{Tool::SolidBrush, E::diamond}));
    // Selecting the same element again restarts its tool and reports it again.
    grid->SelectElement(E::diamond);
    EXPECT_NE(grid->toolRoutine, diamond);
    EXPECT_FALSE(engine::World::Get().Routines().IsRunning(diamond));
    EXPECT_EQ(AnalyticsEvents(log, "diamond"), 2);

    // Thunder: the thunder-point placer with pumps off, its pump with pumps on.
    grid->OnPumpChange(false);
    grid->SelectElement(E::thunder);
    EXPECT_EQ(grid->RunningTool(), (ToolChoice{Tool::ThunderPointPlacer, E::thunderPoint}));
    grid->OnPumpChange(true);
    EXPECT_EQ(grid->RunningTool(), (ToolChoice{Tool::SolidBrush, E::pumpThunder}));

    // The eraser keeps the chosen element: pumps on afterwards switch to that element's pump.
    grid->OnPumpChange(false);
    grid->SelectElement(E::water);
    grid->Eraser();
    EXPECT_EQ(grid->RunningTool(), (ToolChoice{Tool::Eraser, E::air}));
    grid->OnPumpChange(true);
    EXPECT_EQ(grid->RunningTool(), (ToolChoice{Tool::SolidBrush, E::pumpWater}));

    // Leaving the mode selects air: reported, nothing runs.
    grid->BackToHome();
    EXPECT_EQ(AnalyticsEvents(log, "air"), 1);
    EXPECT_EQ(grid->RunningTool(), ToolChoice{});
    EXPECT_EQ(engine::World::Get().Routines().Count(), 0);
}

// ---------------------------------------------------------------- the placers

class GridPlacersTest : public GridToolsTest {
protected:
    // Holds the real pointer on cell (x, y) for `frames` frames (the first one presses), taking
    // every placed cell away again as soon as it appears (as if it had fallen on): the frames in
    // which something was placed there.
    std::vector<int> PlacementFrames(int x, int y, int frames) {
        std::vector<int> placed;
        for (int f = 0; f < frames; ++f) {
            Input::BeginFrame();
            if (f == 0) Input::PointerDown(PixelOf(x, y));
            Frame();
            const BaseElement c = *grid->TileAt(x, y);
            if (c.elementType != E::air) {
                placed.push_back(f);
                grid->ReleaseSpriteSlotOf(c);
                grid->ChangeTileElement(x, y, E::air, grid->PaletteOf(E::air)[0]);
            }
        }
        return placed;
    }
};

TEST_F(GridPlacersTest, EachPlacerKeepsItsPaceInGameTime) {
    MakeGrid(30, 30);
    const struct {
        E element;
        Tool tool;
        std::vector<int> frames;  // frames of 1/90 s in which a cell appears over 300 frames
    } cases[] = {
        // Seeds and grenades try once per pace from the moment they were chosen, whether or not
        // they placed: 0.1 s is 9 frames, 0.28 s is 25.2 frames, so every 26th.
        {E::grassSeed, Tool::SeedPlacer, {8, 17, 26, 35, 44, 53, 62, 71, 80, 89, 98, 107, 116, 125, 134, 143, 152, 161,
                                          170, 179, 188, 197, 206, 215, 224, 233, 242, 251, 260, 269, 278, 287, 296}},
        {E::grenade, Tool::GrenadePlacer, {25, 51, 77, 103, 129, 155, 181, 207, 233, 259, 285}},
        // The sprite placers try every frame and rest their pace and one frame after a placement.
        {E::bomb, Tool::BombPlacer, {0, 46, 92, 138, 184, 230, 276}},
        {E::meteor, Tool::MeteorPlacer, {0, 28, 56, 84, 112, 140, 168, 196, 224, 252, 280}},
        {E::nuclearBomb, Tool::NuclearBombPlacer, {0, 136, 272}},
        {E::thunder, Tool::ThunderPointPlacer, {0}},  // once per press
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EnumName(c.element));
        FillWith(E::air);
        grid->SelectElement(c.element);
        ASSERT_EQ(grid->RunningTool().tool, c.tool);
        const std::vector<int> frames = PlacementFrames(15, 15, 300);
        EXPECT_EQ(frames, c.frames);
        Release();
    }
}

TEST_F(GridPlacersTest, ThePacesStandStillWhileTheGameTimeIsStopped) {
    MakeGrid(30, 30);
    grid->SelectElement(E::bomb);
    EXPECT_EQ(PlacementFrames(15, 15, 10), (std::vector<int>{0}));
    engine::Time::SetTimeScale(0.0f);
    for (int f = 0; f < 200; ++f) MoveTo(PixelOf(15, 15));
    EXPECT_EQ(Cell(15, 15).elementType, E::air);
    engine::Time::SetTimeScale(1.0f);
    // 9 of the 46 frames of rest had passed before the stop; the other 37 follow it.
    EXPECT_EQ(PlacementFrames(15, 15, 60), (std::vector<int>{36}));
}

TEST_F(GridPlacersTest, SeedsAndGrenadesGoOnlyIntoGasWithTheirFixedColour) {
    MakeGrid(30, 30);
    const E grounds[] = {E::air, E::methane, E::water, E::sand, E::diamond, E::bomb};
    for (E e : {E::grassSeed, E::flowerSeed, E::lianaSeed, E::lotusSeed, E::grenade}) {
        SCOPED_TRACE(EnumName(e));
        const std::vector<RGBA32>& palette = grid->PaletteOf(e);
        const RGBA32 colour = e == E::lotusSeed ? palette.at(1) : palette.at(0);
        for (int i = 0; i < static_cast<int>(std::size(grounds)); ++i) {
            SCOPED_TRACE(EnumName(grounds[i]));
            grid->ChangeTileElement(3 + i, 7, grounds[i]);
            const BaseElement before = Cell(3 + i, 7);
            const bool gas = before.substanceState == SubstanceState::Gas;
            grid->isMouseEnter = true;
            grid->fakeMousePos = {grid->rootPos.x + 3.0f + static_cast<float>(i), grid->rootPos.y + 7.0f};
            EXPECT_EQ(grid->PlaceLooseSeed(e), gas);
            const BaseElement after = Cell(3 + i, 7);
            if (gas) {
                EXPECT_EQ(after.elementType, e);
                EXPECT_EQ(after.color, colour);
            } else {
                EXPECT_TRUE(SameBytes(after, before));
            }
        }
    }
    // Nothing without a hold, on the origin's column or outside the grid.
    FillWith(E::air);
    grid->isMouseEnter = false;
    grid->fakeMousePos = {grid->rootPos.x + 3.0f, grid->rootPos.y + 3.0f};
    EXPECT_FALSE(grid->PlaceLooseSeed(E::grassSeed));
    grid->isMouseEnter = true;
    for (glm::vec2 off : {glm::vec2{0.0f, 3.0f}, glm::vec2{3.0f, 0.0f}, glm::vec2{30.0f, 3.0f}, glm::vec2{3.0f, 30.0f}}) {
        grid->fakeMousePos = grid->rootPos + off;
        EXPECT_FALSE(grid->PlaceLooseSeed(E::grassSeed)) << off.x << "," << off.y;
    }
    EXPECT_EQ(CellsNot(E::air), CellSet{});
}

TEST_F(GridPlacersTest, AMeteorsTurnAndFlightFollowTheThirdOfTheGrid) {
    MakeGrid(30, 30);  // thirds end at 10 and 20.000001
    const struct {
        int x;
        float eulerZ;
        int para3;
    } cases[] = {
        {1, 45.0f, 2}, {10, 45.0f, 2}, {11, 0.0f, 1}, {20, 0.0f, 1}, {21, 315.0f, 0}, {29, 315.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        grid->isMouseEnter = true;
        grid->fakeMousePos = {grid->rootPos.x + static_cast<float>(c.x), grid->rootPos.y + 12.0f};
        ASSERT_TRUE(grid->PlaceSpriteElement(E::meteor));
        const BaseElement m = Cell(c.x, 12);
        EXPECT_EQ(m.elementType, E::meteor);
        EXPECT_EQ(m.para3, c.para3);
        ASSERT_TRUE(GridMgr::IsSpriteSlot(m.para1));
        const Node* sprite = Node::Resolve(grid->listBombObjects[static_cast<size_t>(m.para1)]);
        ASSERT_NE(sprite, nullptr);
        EXPECT_NEAR(sprite->EulerAngles().z, c.eulerZ, 1e-3f);
        EXPECT_NEAR(sprite->Position().x, grid->fakeMousePos.x, 1e-6f);
    }
    // Bombs and nuclear bombs are not turned.
    grid->fakeMousePos = {grid->rootPos.x + 25.0f, grid->rootPos.y + 20.0f};
    ASSERT_TRUE(grid->PlaceSpriteElement(E::nuclearBomb));
    const Node* nuclear = Node::Resolve(grid->listBombObjects[static_cast<size_t>(Cell(25, 20).para1)]);
    ASSERT_NE(nuclear, nullptr);
    EXPECT_NEAR(nuclear->EulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(GridPlacersTest, ThirtyBombsTakeTheSlotsAndTheThirtyFirstGoesDownWithoutOne) {
    MakeGrid(40, 40);
    const auto hold = [this] {
        return SpriteSlotsHold(grid->cells.Records().data(), grid->grid_width, grid->grid_height,
                               grid->indexObjectScreens.data(), grid->posXobjects.data(), grid->posYobjects.data());
    };
    grid->isMouseEnter = true;
    for (int i = 0; i <= GridMgr::kMaxObjectScreenLayer; ++i) {
        const E e = i % 3 == 0 ? E::bomb : i % 3 == 1 ? E::meteor : E::nuclearBomb;
        grid->fakeMousePos = {grid->rootPos.x + static_cast<float>(i + 1), grid->rootPos.y + 9.0f};
        ASSERT_TRUE(grid->PlaceSpriteElement(e));
        const BaseElement c = Cell(i + 1, 9);
        EXPECT_EQ(c.elementType, e);
        EXPECT_EQ(c.para1, i < GridMgr::kMaxObjectScreenLayer ? i : -1) << i;
        if (i < GridMgr::kMaxObjectScreenLayer) {
            EXPECT_EQ(grid->posXobjects[static_cast<size_t>(i)], i + 1);
            EXPECT_EQ(grid->posYobjects[static_cast<size_t>(i)], 9);
        }
        ASSERT_TRUE(hold());
    }
    EXPECT_EQ(std::count(grid->indexObjectScreens.begin(), grid->indexObjectScreens.end(), true), 30);
    // Where a bomb already is (not a gas) nothing more goes down.
    grid->fakeMousePos = {grid->rootPos.x + 31.0f, grid->rootPos.y + 9.0f};
    EXPECT_FALSE(grid->PlaceSpriteElement(E::bomb));
    // The slotless bomb is erased without touching any slot.
    grid->EraserCell(31, 9);
    EXPECT_EQ(std::count(grid->indexObjectScreens.begin(), grid->indexObjectScreens.end(), true), 30);
    ASSERT_TRUE(hold());
}

TEST_F(GridPlacersTest, AThunderPointGoesOntoAnyCellOncePerPressOrEveryFrameOfTheSyntheticPress) {
    MakeGrid(30, 30);
    grid->SelectElement(E::thunder);
    grid->ChangeTileElement(4, 4, E::diamond);
    PutSlotCell(6, 4, E::bomb, 3);
    Press(PixelOf(4, 4));
    EXPECT_EQ(Cell(4, 4).elementType, E::thunderPoint);
    EXPECT_EQ(Cell(4, 4).color, grid->PaletteOf(E::air)[0]);
    MoveTo(PixelOf(6, 4));  // held, not pressed: nothing
    EXPECT_EQ(Cell(6, 4).elementType, E::bomb);
    Release();
    Press(PixelOf(6, 4));
    EXPECT_EQ(Cell(6, 4).elementType, E::thunderPoint);
    EXPECT_FALSE(grid->indexObjectScreens[3]);
    Release();
    // A slotless bomb is replaced without touching the slots.
    PutSlotCell(8, 4, E::bomb, -1);
    grid->indexObjectScreens[0] = true;
    Press(PixelOf(8, 4));
    EXPECT_EQ(Cell(8, 4).elementType, E::thunderPoint);
    EXPECT_TRUE(grid->indexObjectScreens[0]);
    Release();

    grid->isMouseDown = true;
    grid->fakeMousePos = {grid->rootPos.x + 12.0f, grid->rootPos.y + 12.0f};
    int placed = 0;
    for (int f = 0; f < 5; ++f) {
        Frame();
        if (Cell(12, 12).elementType == E::thunderPoint) ++placed;
        grid->ChangeTileElement(12, 12, E::air);
    }
    EXPECT_EQ(placed, 5);
    grid->isMouseDown = false;
    Frame();
    EXPECT_EQ(Cell(12, 12).elementType, E::air);
}

// ---------------------------------------------------------------- in the game's main scene

class GridToolsInMainScene : public ShellTest {
protected:
    GridMgr* grid = nullptr;
    GameMgr* root = nullptr;

    void Load() {
        engine::Random::InitState(9);
        Input::Reset();
        RegisterShellContent();
        RegisterGridContent();
        engine::World::Get().LoadScene(kMainSceneName);
        Frame();
        grid = GridMgr::instance;
        root = GameMgr::instance;
        ASSERT_TRUE(grid && root);
        ModeRegistry::Enter(GameMode::Quarn);
        grid->_isPause = true;
    }
    void TearDown() override {
        Input::Reset();
        ModeRegistry::Clear();
        ShellTest::TearDown();
    }
    glm::vec2 PixelOf(int x, int y) const {
        const glm::vec3 world{grid->rootPos.x + grid->sizeTile * static_cast<float>(x),
                              grid->rootPos.y + grid->sizeTile * static_cast<float>(y), 0.0f};
        const glm::vec3 screen = root->mainCamera->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    void Step(glm::vec2 pixel, bool press) {
        Input::BeginFrame();
        if (press)
            Input::PointerDown(pixel);
        else
            Input::PointerMove(pixel);
        Frame();
    }
    int Count(E e) const {
        return static_cast<int>(std::ranges::count_if(grid->cells.Records(),
                                              [e](const BaseElement& c) { return c.elementType == e; }));
    }
};

TEST_F(GridToolsInMainScene, DamagedStoredSizesAreClampedToTheSettingsRange) {
    engine::Prefs::SetInt("BrushSize", 1000000);
    engine::Prefs::SetInt("EraserSize", -3);
    engine::LogCapture log;
    Load();
    EXPECT_EQ(grid->brushSize, PopupSetting::kBrushMax);
    EXPECT_EQ(grid->eraserSize, PopupSetting::kEraserMin);
    EXPECT_TRUE(log.Contains("brush size 1000000 is outside 1 .. 10"));
    EXPECT_TRUE(log.Contains("eraser size -3 is outside 1 .. 15"));

    // A stroke paints a square of the clamped size, not a million cells around.
    grid->SelectElement(E::diamond);
    Step(PixelOf(100, 200), true);
    EXPECT_EQ(Count(E::diamond), (2 * PopupSetting::kBrushMax + 1) * (2 * PopupSetting::kBrushMax + 1));

    // Read again on a resize; raised by the settings; in range they stay as they are.
    root->prefsMgr->SetBrushSize(0);
    root->prefsMgr->SetEraserSize(99);
    grid->ResizeMatrix();
    EXPECT_EQ(grid->brushSize, PopupSetting::kBrushMin);
    EXPECT_EQ(grid->eraserSize, PopupSetting::kEraserMax);
    root->gameEvents->onBrushSizeChange.Raise(INT_MIN);
    root->gameEvents->onEraserSizeChange.Raise(INT_MAX);
    EXPECT_EQ(grid->brushSize, PopupSetting::kBrushMin);
    EXPECT_EQ(grid->eraserSize, PopupSetting::kEraserMax);
    root->gameEvents->onBrushSizeChange.Raise(6);
    root->gameEvents->onEraserSizeChange.Raise(12);
    EXPECT_EQ(grid->brushSize, 6);
    EXPECT_EQ(grid->eraserSize, 12);
}

TEST_F(GridToolsInMainScene, AStrokeOfSandPaintsTheGridAndTheGameplayLockHoldsItBack) {
    Load();
    grid->brushSize = 3;
    grid->SelectElement(E::sand);
    // A popup holds the gameplay lock: the pointer is ignored, the tool keeps running.
    root->generalVariables->isLockGameplay = true;
    Step(PixelOf(20, 100), true);
    for (int x = 30; x <= 200; x += 10) Step(PixelOf(x, 100), false);
    EXPECT_EQ(Count(E::sand), 0);
    EXPECT_EQ(grid->RunningTool(), (ToolChoice{Tool::LooseBrush, E::sand}));

    // Unlocked, a new press and drag paints along the drag.
    root->generalVariables->isLockGameplay = false;
    Input::BeginFrame();
    Input::PointerUp();
    Step(PixelOf(20, 100), true);
    for (int i = 0; i < 20; ++i)
        for (int x = 20; x <= 200; x += 10) Step(PixelOf(x, 100), false);
    const int sand = Count(E::sand);
    EXPECT_GT(sand, 300);
    for (const BaseElement& c : grid->cells.Records())
        if (c.elementType == E::sand) {
            EXPECT_NEAR(c.y, 100, 4);
            EXPECT_GE(c.x, 16);
            EXPECT_LE(c.x, 204);
        }

    // The toolbar's pump switch goes through the bus.
    root->gameEvents->onPumpChange.Raise(true);
    EXPECT_EQ(grid->RunningTool(), (ToolChoice{Tool::SolidBrush, E::pumpSand}));
    root->gameEvents->onPumpChange.Raise(false);
    EXPECT_EQ(grid->RunningTool(), (ToolChoice{Tool::LooseBrush, E::sand}));
}

}  // namespace

// The grid's invariants: every record sits at its own slot, no element is out of range, and every
// live sprite slot rides on a bomb-family cell that names it.
::testing::AssertionResult GridHolds(const GridMgr& g) {
    for (int i = 0; i < g.maxTile; ++i) {
        const BaseElement& c = g.cells.Get(static_cast<int>(i));
        if (c.x != i % g.grid_width || c.y != i / g.grid_width)
            return ::testing::AssertionFailure() << "record " << i << " says (" << c.x << ", " << c.y << ")";
        const int e = static_cast<int>(c.elementType);
        if (e < 0 || e >= EnumCount<E>) return ::testing::AssertionFailure() << "record " << i << " holds element " << e;
    }
    return SpriteSlotsHold(g.cells.Records().data(), g.grid_width, g.grid_height, g.indexObjectScreens.data(),
                           g.posXobjects.data(), g.posYobjects.data());
}

// QUARN_SOAK_FRAMES=N runs the auto-play for N frames instead of 3000 (the counts below are
// pinned for 3000 only; the grid's invariants are checked after every frame either way).
int SoakFrames() {
    const char* v = std::getenv("QUARN_SOAK_FRAMES");
    if (!v || !*v) return 3000;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return (*end == '\0' && n > 0 && n <= 100000000) ? static_cast<int>(n) : 3000;
}

TEST_F(GridToolsInMainScene, TheAutoPlayPlaysThousandsOfStepsKeepingTheGridWholeAndStopsClean) {
    const int frames = SoakFrames();
    Load();
    grid->_isPause = false;
    grid->StartAutoPlayHome();
    ASSERT_NE(grid->corouAutoplay, 0u);
    EXPECT_TRUE(root->generalVariables->isLockGameplay);
    const engine::RoutineHandle autoplay = grid->corouAutoplay;
    std::set<int> toolsSeen;
    int changed = 0, rubbedOut = 0;
    size_t queued = 0;
    for (int f = 0; f < frames; ++f) {
        Frame();
        ASSERT_TRUE(GridHolds(*grid)) << "frame " << f;
        ASSERT_TRUE(engine::World::Get().Routines().IsRunning(autoplay)) << "frame " << f;
        ASSERT_LE(grid->autoPlayPoints.size(), GridMgr::kAutoPlayQueue);
        if (grid->autoPlayPoints.size() < queued) ++rubbedOut;  // the oldest start point was erased
        queued = grid->autoPlayPoints.size();
        toolsSeen.insert(static_cast<int>(grid->RunningTool().tool));
        if (f % 100 == 99) changed = std::max(changed, static_cast<int>(grid->maxTile) - Count(E::air));
    }
    EXPECT_EQ(grid->brushSize, 5);
    EXPECT_EQ(grid->eraserSize, 10);
    EXPECT_EQ(grid->autoPlayOpening, GridMgr::kAutoPlayOpeningDots);
    if (frames == 3000) {
        // A cycle lasts 0.55 .. 0.65 s, the rub-out 0.15 s more: about 40 cycles in 33 s, the last
        // 25 or so of them with a rub-out.
        EXPECT_GE(rubbedOut, 15);
        EXPECT_LE(rubbedOut, 40);
        EXPECT_GT(changed, 0);
        EXPECT_GE(toolsSeen.size(), 6u);  // strokes, the eraser and placers all had their turn
    }

    grid->elementSelected = E::sand;
    grid->StopAutoPlayHome();
    EXPECT_FALSE(engine::World::Get().Routines().IsRunning(autoplay));
    EXPECT_EQ(grid->corouAutoplay, 0u);
    EXPECT_FALSE(root->generalVariables->isLockGameplay);
    EXPECT_FALSE(grid->isMouseDown || grid->isMouseEnter || grid->isMouseUp);
    EXPECT_FALSE(grid->_isPumpOn);
    EXPECT_EQ(Count(E::air), grid->maxTile);
    EXPECT_EQ(grid->RunningTool(), (ToolChoice{Tool::LooseBrush, E::sand}));  // pumps off re-selects
    Frames(60);
    EXPECT_EQ(Count(E::air), grid->maxTile);
}

TEST(AutoPlayOpening, HalfFireAQuarterLightningAQuarterMethane) {
    const std::pair<int, E> table[] = {{0, E::fire},     {49, E::fire},     {50, E::thunder},
                                       {74, E::thunder}, {75, E::methane}, {99, E::methane}};
    for (const auto& [r, e] : table) EXPECT_EQ(GridMgr::AutoPlayOpeningElement(r), e) << "draw " << r;
}

TEST_F(GridToolsInMainScene, TheAutoPlayOpensWithSixDotsAndLocksTheRealPointerOut) {
    Load();
    grid->brushSize = 2;
    grid->StartAutoPlayHome();
    const engine::Node* quad = grid->targetRender->node;
    const glm::vec2 centre{quad->Position().x, quad->Position().y};
    const glm::vec2 half{quad->LocalScale().x / 2.0f, quad->LocalScale().y / 2.0f};
    Frames(8);  // 0.1 s passes in the ninth frame
    EXPECT_EQ(grid->brushSize, 2);
    EXPECT_FALSE(grid->isMouseDown);
    std::vector<std::pair<E, glm::vec2>> dots;
    for (int f = 0; f < 120 && grid->autoPlayOpening < GridMgr::kAutoPlayOpeningDots; ++f) {
        const int before = grid->autoPlayOpening;
        const bool pressed = grid->isMouseDown;
        Frame();
        if (grid->isMouseDown && grid->isMouseEnter && (!pressed || grid->autoPlayOpening != before))
            dots.push_back({grid->elementSelected, grid->fakeMousePos});
    }
    EXPECT_EQ(grid->brushSize, 5);
    EXPECT_EQ(grid->eraserSize, 10);
    ASSERT_EQ(dots.size(), 6u);
    for (const auto& [e, p] : dots) {
        SCOPED_TRACE(EnumName(e));
        EXPECT_TRUE(e == E::fire || e == E::thunder || e == E::methane);
        EXPECT_LE(std::fabs(p.x - centre.x), half.x);
        EXPECT_LE(std::fabs(p.y - centre.y), half.y);
    }
    // The real pointer paints nothing while the auto-play holds the lock.
    // (Game time stands still, so the auto-play chooses nothing else meanwhile.)
    grid->_isPause = true;
    engine::Time::SetTimeScale(0.0f);
    grid->SelectElement(E::diamond);
    grid->isMouseDown = grid->isMouseEnter = false;
    Step(PixelOf(20, 20), true);
    EXPECT_EQ(Count(E::diamond), 0);
    EXPECT_NE(grid->corouAutoplay, 0u);
    EXPECT_TRUE(engine::World::Get().Routines().IsRunning(grid->corouAutoplay));
    EXPECT_EQ(grid->RunningTool(), (ToolChoice{Tool::SolidBrush, E::diamond}));
    engine::Time::SetTimeScale(1.0f);
    grid->StopAutoPlayHome();
    // Now the real pointer paints again.
    Step(PixelOf(20, 20), true);
    EXPECT_GT(Count(E::diamond), 0);
}

TEST_F(GridToolsInMainScene, TheAutoPlayEndsWithTheGridItPlaysOn) {
    Load();
    grid->StartAutoPlayHome();
    Frames(20);
    const engine::RoutineHandle autoplay = grid->corouAutoplay;
    ASSERT_TRUE(engine::World::Get().Routines().IsRunning(autoplay));
    engine::LogCapture log;
    Node::Destroy(grid->node);
    Frames(120);  // the root keeps running; nothing reaches the destroyed manager
    EXPECT_FALSE(engine::World::Get().Routines().IsRunning(autoplay));
    for (const auto& line : log.lines) EXPECT_EQ(line.text.find("routine stopped"), std::string::npos) << line.text;
}
