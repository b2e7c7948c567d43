// The grid manager without a window: sizing from the boundary, resizing, clearing, the sprite
// slots (flags, damaged slot numbers, the sprites' upkeep), paused frames, the visit-order
// shuffle, the palettes, and the manager inside the game's main scene.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "engine/gfx/camera.h"
#include "engine/gfx/quad_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/window.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/data/resources.h"
#include "tests/grid/mirrored_cells.h"
#include "grid/grid_mgr.h"
#include "tests/grid/grid_cell_write.h"
#include "grid/grid_palettes.h"
#include "grid/grid_scene.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/mode_registry.h"
#include "shell/prefs_mgr.h"
#include "shell/scenes.h"
#include "shell/simple_pool.h"
#include "tests/grid/sprite_slots_hold.h"
#include "tests/shell/shell_fixture.h"

using engine::Node;

namespace {

bool InPalette(const std::vector<RGBA32>& palette, RGBA32 c) {
    return std::find(palette.begin(), palette.end(), c) != palette.end();
}

bool SameBytes(const BaseElement& a, const BaseElement& b) { return std::memcmp(&a, &b, sizeof(BaseElement)) == 0; }

// A grid on a fake boundary. The screen is 1024 x 1024 pixels and the camera shows 1024 world units
// across it, so one pixel is one world unit and every length below is exact in binary.
class GridMgrTest : public ShellTest {
protected:
    Node* boundary = nullptr;
    GridMgr* grid = nullptr;

    void SetUp() override {
        ShellTest::SetUp();
        engine::Screen::SetSizeForTests(1024, 1024);
        engine::Random::InitState(1234);
        RegisterGridContent();
        MakeCamera();
    }
    // A fresh world for the next case of a table.
    void Restart() {
        engine::World::Reset();
        SimplePool::Reset();
        MakeCamera();
    }
    static void MakeCamera() {
        Node* cam = Node::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->SetPosition({0, 0, -10});
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 512;
    }
    void TearDown() override {
        engine::Screen::SetSizeForTests(0, 0);
        ShellTest::TearDown();
    }

    // The play area: `width` x `height` world units centred on screen pixel (512, 512).
    void PlaceBoundary(float width, float height) {
        const float cx = 512, cy = 512;
        const glm::vec3 at[5] = {{cx, cy, 0},
                                 {cx - width / 2, cy, 0},
                                 {cx + width / 2, cy, 0},
                                 {cx, cy + height / 2, 0},
                                 {cx, cy - height / 2, 0}};
        for (int i = 0; i < 5; ++i) boundary->GetChild(i)->SetPosition(at[i]);
    }
    // A grid of `cells` x `rows` (world size cells / 50), started by one frame.
    GridMgr* MakeGrid(int cells, int rows) { return MakeGridWorld(cells / 50.0f, rows / 50.0f); }
    GridMgr* MakeGridWorld(float width, float height, int density = 50) {
        boundary = Node::Create("Boundary");
        for (const char* name : {"Center", "Left", "Right", "Top", "Bottom"}) Node::Create(name, boundary);
        PlaceBoundary(width, height);
        Node* quad = Node::Create("GridQuad");
        auto* renderer = quad->AddComponent<engine::QuadRenderer>();
        Node::Create("Cell00", quad);
        Node* root = Node::Create("GridMgr");
        root->SetActive(false);
        grid = root->AddComponent<GridMgr>();
        grid->targetRender = renderer;
        grid->trContainBonndary = boundary;
        grid->tileDensity = density;
        root->SetActive(true);
        Frame();  // before the first frame: InitMatrix
        return grid;
    }
    void Resize(int cells, int rows) {
        PlaceBoundary(cells / 50.0f, rows / 50.0f);
        grid->ResizeMatrix();
    }
    // The cell at (x, y) as a record; what the caller changes in it is stored when the
    // expression ends.
    GridCellWrite Cell(int x, int y) { return WriteCell(grid, x, y); }
    // A cell of an element with a sprite slot, as a placer leaves it.
    void PutSlotCell(int x, int y, ElementType e, int slot) {
        grid->ChangeTileElement(x, y, e);
        { const std::optional<BaseElement> held_ = grid->TileAt(x, y); if (held_) { BaseElement c_ = *held_; c_.para1 = slot; grid->SetTile(x, y, c_); } }
        if (GridMgr::IsSpriteSlot(slot)) grid->indexObjectScreens[static_cast<size_t>(slot)] = true;
    }
    static void ExpectFreshAir(const BaseElement& c, int x, int y) {
        EXPECT_EQ(c.x, x);
        EXPECT_EQ(c.y, y);
        EXPECT_EQ(c.elementType, ElementType::air) << x << "," << y;
        EXPECT_EQ(c.substanceState, SubstanceState::Gas);
        EXPECT_EQ(c.density, 1);
        EXPECT_EQ(c.temperature, 20);
        EXPECT_TRUE(InPalette(GridPalettes::Of(ElementType::air), c.color));
    }
};

// ---------------------------------------------------------------- sizing

TEST_F(GridMgrTest, GridSidesAreTheBoundaryInCellsRoundedHalfToEven) {
    const struct {
        float worldWidth;
        int density;
        int cells, rows;  // the height is always 0.25 world units
    } cases[] = {
        {0.25f, 50, 12, 12},  // 12.5 -> 12
        {0.25f, 54, 14, 14},  // 13.5 -> 14
        {0.75f, 50, 38, 12},  // 37.5 -> 38
        {1.25f, 50, 62, 12},  // 62.5 -> 62
        {0.25f, 58, 14, 14},  // 14.5 -> 14
        {0.26f, 50, 13, 12},  // 13.000001 -> 13
        {0.25f, 10, 2, 2},    // 2.5 -> 2
        {0.25f, 2, 0, 0},     // 0.5 -> 0: an empty grid
        {-0.5f, 50, 0, 12},   // edges the wrong way round: empty, not negative
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.worldWidth << " x " << c.density);
        Restart();
        MakeGridWorld(c.worldWidth, 0.25f, c.density);
        EXPECT_EQ(grid->grid_width, c.cells);
        EXPECT_EQ(grid->grid_height, c.rows);
        EXPECT_EQ(grid->maxTile, grid->grid_width * grid->grid_height);
        EXPECT_EQ(static_cast<std::size_t>(grid->cells.Size()), static_cast<size_t>(grid->maxTile));
        EXPECT_EQ(grid->mainTexture2D->width(), grid->grid_width);
        EXPECT_EQ(grid->mainTexture2D->height(), grid->grid_height);
        Frames(2);  // an empty grid steps and copies nothing, without failing
    }
}

TEST_F(GridMgrTest, QuadCoversThePlayAreaAndCellZeroMarksItsBottomLeftCell) {
    MakeGridWorld(0.5f, 0.25f);  // 25 x 12 cells
    ASSERT_EQ(grid->grid_width, 25);
    ASSERT_EQ(grid->grid_height, 12);
    Node* quad = grid->targetRender->node;
    EXPECT_EQ(quad->LocalScale(), glm::vec3(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(quad->Position(), glm::vec3(0, 0, 0));  // screen pixel (512, 512) is the world origin
    EXPECT_EQ(grid->targetRender->texture, grid->mainTexture2D);
    EXPECT_NEAR(grid->rootPos.x, -0.25f + 0.25f / 25, 1e-6f);
    EXPECT_NEAR(grid->rootPos.y, -0.125f + 0.125f / 12, 1e-6f);
    EXPECT_EQ(quad->GetChild(0)->Position().x, grid->rootPos.x);
    EXPECT_EQ(grid->shuffleindexs.size(), 300u);
}

TEST_F(GridMgrTest, ACellNamingNoElementOrStateIsRefusedWithALoggedErrorAndTheSlotKeepsItsCell) {
    MakeGrid(6, 6);
    grid->ChangeTileElement(2, 3, ElementType::sand);
    const BaseElement before = *grid->TileAt(2, 3);
    for (auto [element, state] : {std::pair{EnumCount<ElementType>, 0}, std::pair{256 + 3, 0}, std::pair{-1, 0},
                                  std::pair{static_cast<int>(ElementType::water), EnumCount<SubstanceState>}}) {
        engine::LogCapture log;
        BaseElement bad = before;
        bad.elementType = static_cast<ElementType>(element);
        bad.substanceState = static_cast<SubstanceState>(state);
        EXPECT_FALSE(grid->SetTile(2, 3, bad));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << element << "," << state;
        EXPECT_TRUE(log.Contains("cell (2, 3) not stored"));
        EXPECT_TRUE(SameRecord(*grid->TileAt(2, 3), before)) << element << "," << state;
    }
    // Outside the grid nothing is stored or read.
    EXPECT_FALSE(grid->SetTile(6, 0, before));
    EXPECT_FALSE(grid->SetTile(0, -1, before));
    EXPECT_FALSE(grid->TileAt(-1, 0).has_value());
}

TEST_F(GridMgrTest, ABoundaryWithoutItsFiveChildrenIsLoggedAndKeepsTheGrid) {
    MakeGrid(8, 6);
    Node::Destroy(boundary->GetChild(4));
    engine::World::Get().RunEndOfFrame();
    engine::LogCapture log;
    grid->ChangeTileElement(2, 2, ElementType::sand);
    grid->ResizeMatrix();
    EXPECT_TRUE(log.Contains("boundary needs five children"));
    EXPECT_EQ(grid->grid_width, 8);
    EXPECT_EQ(grid->grid_height, 6);
    EXPECT_EQ(Cell(2, 2).elementType, ElementType::sand);
}

// ---------------------------------------------------------------- resizing and clearing

TEST_F(GridMgrTest, GrowAndShrinkKeepCellsInPlaceAndFillTheRestWithAir) {
    MakeGrid(10, 8);
    std::map<std::pair<int, int>, BaseElement> before;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 8; ++y) {
            grid->ChangeTileElement(x, y, (x + y) % 2 ? ElementType::sand : ElementType::water);
            { const std::optional<BaseElement> held_ = grid->TileAt(x, y); if (held_) { BaseElement c_ = *held_; c_.para8 = 1000 + x + 100 * y; grid->SetTile(x, y, c_); } }  // a mark that only this cell carries
            before[{x, y}] = Cell(x, y);
        }

    Resize(14, 11);
    ASSERT_EQ(grid->grid_width, 14);
    ASSERT_EQ(grid->grid_height, 11);
    ASSERT_EQ(static_cast<std::size_t>(grid->cells.Size()), 154u);
    for (int x = 0; x < 14; ++x)
        for (int y = 0; y < 11; ++y) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            if (x < 10 && y < 8)
                EXPECT_TRUE(SameBytes(Cell(x, y), before[{x, y}]));
            else
                ExpectFreshAir(Cell(x, y), x, y);
        }
    EXPECT_EQ(grid->shuffleindexs.size(), 154u);

    Resize(6, 5);
    ASSERT_EQ(static_cast<std::size_t>(grid->cells.Size()), 30u);
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 5; ++y) EXPECT_TRUE(SameBytes(Cell(x, y), before[{x, y}])) << x << "," << y;
    EXPECT_FALSE(grid->TileAt(6, 0).has_value());
    EXPECT_FALSE(grid->TileAt(0, 5).has_value());
    EXPECT_EQ(grid->mainTexture2D->width(), 6);
}

TEST_F(GridMgrTest, ClearingAndShrinkingGiveTheSlotsOfTheirBombsBack) {
    MakeGrid(12, 10);
    PutSlotCell(2, 3, ElementType::bomb, 5);
    PutSlotCell(9, 1, ElementType::meteor, 7);
    PutSlotCell(4, 8, ElementType::nuclearBomb, 29);
    grid->indexObjectScreens[10] = true;  // a slot whose cell is elsewhere (not on this grid)

    // Shrinking to 8 x 8 drops the meteor and the nuclear bomb; the bomb stays with its flag.
    Resize(8, 8);
    EXPECT_TRUE(grid->indexObjectScreens[5]);
    EXPECT_FALSE(grid->indexObjectScreens[7]);
    EXPECT_FALSE(grid->indexObjectScreens[29]);
    EXPECT_TRUE(grid->indexObjectScreens[10]);

    grid->ChangeTileElement(1, 1, ElementType::sand);
    grid->ClearMatrix();
    EXPECT_FALSE(grid->indexObjectScreens[5]);
    EXPECT_TRUE(grid->indexObjectScreens[10]);
    for (const BaseElement& c : grid->cells.Records()) {
        EXPECT_EQ(c.elementType, ElementType::air);
        EXPECT_TRUE(InPalette(GridPalettes::Of(ElementType::air), c.color));
    }
}

TEST_F(GridMgrTest, ADamagedSlotNumberIsNeverUsedAsAnIndex) {
    for (int damaged : {999, -1, 30, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(damaged);
        Restart();
        MakeGrid(8, 8);
        grid->indexObjectScreens.fill(true);
        grid->posXobjects.fill(0x5a5a5a5a);
        grid->posYobjects.fill(0x5a5a5a5a);
        PutSlotCell(1, 1, ElementType::bomb, damaged);
        PutSlotCell(6, 6, ElementType::meteor, damaged);
        PutSlotCell(2, 7, ElementType::nuclearBomb, damaged);
        Resize(5, 5);  // drops the meteor and the nuclear bomb
        grid->ClearMatrix();
        Frames(2);
        for (int i = 0; i < GridMgr::kMaxObjectScreenLayer; ++i) {
            EXPECT_TRUE(grid->indexObjectScreens[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(grid->posXobjects[static_cast<size_t>(i)], 0x5a5a5a5a);
            EXPECT_EQ(grid->posYobjects[static_cast<size_t>(i)], 0x5a5a5a5a);
        }
    }
}

TEST_F(GridMgrTest, ChangingATileKeepsItsPlaceSeedAndHeatCountdown) {
    MakeGrid(6, 6);
    BaseElement set = *grid->TileAt(3, 2);
    set.rdSeed = 77;
    set.paraConductivity = 5;
    grid->SetTile(3, 2, set);
    grid->ChangeTileElement(3, 2, ElementType::water);
    const BaseElement c = *grid->TileAt(3, 2);
    EXPECT_EQ(c.elementType, ElementType::water);
    EXPECT_TRUE(InPalette(GridPalettes::Of(ElementType::water), c.color));
    EXPECT_EQ(c.x, 3);
    EXPECT_EQ(c.y, 2);
    EXPECT_EQ(c.rdSeed, 77);
    EXPECT_EQ(c.paraConductivity, 5);
    grid->ChangeTileElement(3, 2, ElementType::brick, RGBA32{1, 2, 3, 4});
    EXPECT_EQ(grid->TileAt(3, 2)->color, (RGBA32{1, 2, 3, 4}));
    EXPECT_EQ(grid->TileAt(3, 2)->elementType, ElementType::brick);
    // Outside the grid nothing happens (callers check first; a slip must not write anywhere).
    for (auto [x, y] : {std::pair{-1, 0}, {6, 0}, {0, 6}, {0, -1}}) {
        grid->ChangeTileElement(x, y, ElementType::sand);
        grid->CreateNewTileElement(x, y, ElementType::sand);
    }
    EXPECT_EQ(std::ranges::count_if(grid->cells.Records(),
                            [](const BaseElement& e) { return e.elementType == ElementType::sand; }),
              0);
}

// ---------------------------------------------------------------- frames

TEST_F(GridMgrTest, PausedFramesDoNotStepButStillShowTheCellsTheToolsChanged) {
    MakeGrid(10, 10);
    const int frameNumber = grid->rdValueCache;
    EXPECT_GE(frameNumber, 1);
    EXPECT_LE(frameNumber, 99999);

    // A sprite whose slot was given back is returned only by an unpaused frame.
    RegisterGridContent();
    engine::Prefab* bomb = engine::Resources::Load("Elements/BombPrefab");
    Node* sprite = SimplePool::Spawn(bomb, glm::vec3(0), glm::quat(1, 0, 0, 0));
    grid->listBombObjects[4] = sprite->Ref();
    grid->indexObjectScreens[4] = false;

    grid->OnPauseGame();
    grid->ChangeTileElement(3, 4, ElementType::sand, RGBA32{200, 180, 100, 255});
    const std::vector<BaseElement> cells = grid->cells.Records();
    Frames(3);
    EXPECT_EQ(grid->rdValueCache, frameNumber);  // no frame number drawn: no step ran
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(grid->cells.Size()));
    const std::vector<BaseElement> now = grid->cells.Records();
    EXPECT_TRUE(std::equal(cells.begin(), cells.end(), now.begin(), SameRecord));
    EXPECT_EQ(grid->mainTexture2D->GetPixel(3, 4), engine::Color32(200, 180, 100, 255));
    for (int i = 0; i < grid->maxTile; ++i) {
        const RGBA32 c = grid->cells.Get(static_cast<int>(i)).color;
        ASSERT_EQ(grid->mainTexture2D->GetPixel(i % 10, i / 10), engine::Color32(c.r, c.g, c.b, c.a)) << i;
    }
    EXPECT_TRUE(sprite->ActiveSelf());

    grid->OnResumeGame();
    Frame();
    EXPECT_NE(grid->rdValueCache, frameNumber);
    EXPECT_FALSE(sprite->ActiveSelf());
    EXPECT_EQ(engine::Node::Resolve(grid->listBombObjects[4]), nullptr);
}

// A step on several threads writes the colours itself; a frame after it, running or paused,
// still shows every cell as it is.
TEST_F(GridMgrTest, TheTextureShowsTheCellsAfterStepsOnThreadsAndAfterPausedFrames) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: every step runs in order";
    MakeGrid(60, 40);
    for (int y = 20; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            grid->ChangeTileElement(x, y, (x + y) % 3 == 0 ? ElementType::water : ElementType::sand);
    const auto expectShown = [&](const char* when) {
        for (int i = 0; i < grid->maxTile; ++i) {
            const RGBA32 c = grid->cells.Get(i).color;
            ASSERT_EQ(grid->mainTexture2D->GetPixel(i % 60, i / 60), engine::Color32(c.r, c.g, c.b, c.a))
                << when << ", cell " << i;
        }
    };
    for (int frame = 0; frame < 40 && grid->StepsOnThreads() < 2; ++frame) {
        Frame();
        expectShown("running");
    }
    ASSERT_GE(grid->StepsOnThreads(), 2);
    const int onThreads = grid->StepsOnThreads();
    grid->OnPauseGame();
    grid->ChangeTileElement(5, 30, ElementType::brick, RGBA32{9, 8, 7, 255});
    Frame();
    EXPECT_EQ(grid->StepsOnThreads(), onThreads);
    EXPECT_EQ(grid->mainTexture2D->GetPixel(5, 30), engine::Color32(9, 8, 7, 255));
    expectShown("paused");
}

TEST_F(GridMgrTest, SpritesRideOnTheirCellsUntilTheirSlotIsGivenBackAndThenGoBackToThePool) {
    MakeGrid(20, 20);
    RegisterGridContent();
    engine::Prefab* meteor = engine::Resources::Load("Elements/MeteorPrefab");
    ASSERT_NE(meteor, nullptr);
    Node* sprite = SimplePool::Spawn(meteor, glm::vec3(0), glm::quat(1, 0, 0, 0));
    grid->listBombObjects[3] = sprite->Ref();
    grid->indexObjectScreens[3] = true;
    grid->posXobjects[3] = 4;
    grid->posYobjects[3] = 6;
    Frame();
    EXPECT_NEAR(sprite->Position().x, grid->rootPos.x + 0.02f * 4, 1e-6f);
    EXPECT_NEAR(sprite->Position().y, grid->rootPos.y + 0.02f * 6, 1e-6f);
    EXPECT_TRUE(sprite->ActiveSelf());

    // A meteor cell on the slot, cleared: the sprite leaves at the end of the next frame's step.
    PutSlotCell(4, 6, ElementType::meteor, 3);
    grid->ClearMatrix();
    EXPECT_TRUE(sprite->ActiveSelf());
    Frame();
    EXPECT_FALSE(sprite->ActiveSelf());
    EXPECT_EQ(engine::Node::Resolve(grid->listBombObjects[3]), nullptr);
    // The pool hands the same sprite out again for the next placement.
    EXPECT_EQ(SimplePool::Spawn(meteor, glm::vec3(0), glm::quat(1, 0, 0, 0)), sprite);
}

// Slots are taken as the placers take them: the first one whose sprite is gone or inactive, with
// the slot's position set to the cell at once. The 31st cell carries -1 and no sprite; a slot
// whose cell was erased is free again once the frame has returned its sprite.
TEST_F(GridMgrTest, TakingSpriteSlotsGivesTheFirstFreeOneAndNoneToThe31stCell) {
    MakeGrid(40, 40);
    grid->OnPauseGame();
    const auto hold = [this] {
        return SpriteSlotsHold(grid->cells.Records().data(), grid->grid_width, grid->grid_height,
                               grid->indexObjectScreens.data(), grid->posXobjects.data(), grid->posYobjects.data());
    };
    for (int i = 0; i <= GridMgr::kMaxObjectScreenLayer; ++i) {
        grid->ChangeTileElement(i % 40, 30 + i / 40, ElementType::bomb);
        { const std::optional<BaseElement> held_ = grid->TileAt(i % 40, 30 + i / 40); if (held_) { BaseElement c_ = *held_; c_.para1 = 5; grid->SetTile(i % 40, 30 + i / 40, c_); } }  // what the cell held before
        const glm::vec2 at = grid->rootPos + glm::vec2(0.02f * static_cast<float>(i), 0.6f);
        const int slot = grid->TakeSpriteSlot(i % 40, 30 + i / 40, at);
        if (i < GridMgr::kMaxObjectScreenLayer) {
            ASSERT_EQ(slot, i);
            const Node* sprite = Node::Resolve(grid->listBombObjects[static_cast<size_t>(i)]);
            ASSERT_NE(sprite, nullptr);
            EXPECT_NEAR(sprite->Position().x, at.x, 1e-6f);
            EXPECT_EQ(grid->posXobjects[static_cast<size_t>(i)], i % 40);
        } else {
            EXPECT_EQ(slot, -1);
        }
        EXPECT_EQ(Cell(i % 40, 30 + i / 40).para1, slot);
        ASSERT_TRUE(hold());
    }
    // Not a sprite-carrying cell, or outside: nothing is taken.
    EXPECT_EQ(grid->TakeSpriteSlot(0, 0, {0, 0}), -1);
    EXPECT_EQ(grid->TakeSpriteSlot(-1, 0, {0, 0}), -1);
    EXPECT_EQ(Cell(0, 0).para1, 0);

    grid->EraserCell(4, 30);
    grid->ChangeTileElement(4, 31, ElementType::nuclearBomb);
    EXPECT_EQ(grid->TakeSpriteSlot(4, 31, {0, 0}), -1);  // slot 4's sprite is still out
    grid->OnResumeGame();
    Frame();  // returns it
    ASSERT_TRUE(hold());
    grid->OnPauseGame();
    grid->ChangeTileElement(4, 31, ElementType::nuclearBomb);  // a fresh one: the first waited a visit
    ASSERT_EQ(grid->TakeSpriteSlot(4, 31, {0, 0}), 4);
    ASSERT_TRUE(hold());

    // A nuclear bomb waits two visits before it first moves; its sprite is on its cell meanwhile.
    grid->OnResumeGame();
    Frame();
    const Node* nuclear = Node::Resolve(grid->listBombObjects[4]);
    ASSERT_NE(nuclear, nullptr);
    EXPECT_EQ(Cell(4, 31).elementType, ElementType::nuclearBomb);
    EXPECT_NEAR(nuclear->Position().x, grid->rootPos.x + 0.02f * 4, 1e-6f);
    EXPECT_NEAR(nuclear->Position().y, grid->rootPos.y + 0.02f * 31, 1e-6f);
    ASSERT_TRUE(hold());
}

TEST_F(GridMgrTest, AMeteorsSpriteIsTurnedAboutTheViewAxis) {
    MakeGrid(20, 20);
    grid->ChangeTileElement(5, 5, ElementType::meteor);
    ASSERT_EQ(grid->TakeSpriteSlot(5, 5, grid->rootPos, -45.0f), 0);
    const Node* sprite = Node::Resolve(grid->listBombObjects[0]);
    ASSERT_NE(sprite, nullptr);
    EXPECT_NEAR(sprite->EulerAngles().z, 315.0f, 1e-3f);
    EXPECT_NEAR(sprite->EulerAngles().x, 0.0f, 1e-3f);
}

// ---------------------------------------------------------------- visit order

TEST(GridShuffle, IsAPermutationTheSameForASeedAndUniform) {
    for (int n : {0, 1, 2, 17, 1000}) {
        std::vector<std::int32_t> order;
        engine::Random::InitState(99);
        GridMgr::ShuffleIndexs(order, n);
        ASSERT_EQ(order.size(), static_cast<size_t>(n));
        std::vector<std::int32_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i) ASSERT_EQ(sorted[static_cast<size_t>(i)], i);
        std::vector<std::int32_t> again;
        engine::Random::InitState(99);
        GridMgr::ShuffleIndexs(again, n);
        EXPECT_EQ(again, order);
    }
    std::vector<std::int32_t> a, b;
    engine::Random::InitState(1);
    GridMgr::ShuffleIndexs(a, 1000);
    engine::Random::InitState(2);
    GridMgr::ShuffleIndexs(b, 1000);
    EXPECT_NE(a, b);

    // Every order of three is equally likely (a cyclic-only or biased shuffle misses or favours some).
    std::map<std::vector<std::int32_t>, int> seen;
    engine::Random::InitState(7);
    std::vector<std::int32_t> three;
    for (int i = 0; i < 6000; ++i) {
        GridMgr::ShuffleIndexs(three, 3);
        ++seen[three];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, 1000, 150);
}

// ---------------------------------------------------------------- palettes

TEST(GridPalettes, EveryElementHasOneAndTheFixedEntriesTheRulesReadExist) {
    for (int i = 0; i < GridPalettes::kElementCount; ++i) {
        const auto& p = GridPalettes::Of(static_cast<ElementType>(i));
        ASSERT_FALSE(p.empty()) << EnumName(static_cast<ElementType>(i));
        for (RGBA32 c : p) EXPECT_EQ(c.a, 255) << EnumName(static_cast<ElementType>(i));
    }
    using E = ElementType;
    const struct {
        E element;
        size_t atLeast;
    } minimum[] = {
        {E::diamond, 25}, {E::metal, 25},       {E::brick, 48},       {E::lotusSeed, 2},    {E::lava, 4},
        {E::soil, 3},     {E::thunder, 3},      {E::sproutFlower, 6}, {E::sproutGrass, 2},  {E::sproutLiana, 2},
        {E::sproutLotus, 2}, {E::neon, 2},      {E::Nitrogen, 2},     {E::lotus, 99},       {E::fireWork, 5},
    };
    for (const auto& m : minimum) EXPECT_GE(GridPalettes::Of(m.element).size(), m.atLeast) << EnumName(m.element);
    // Out of range: the air palette, not a crash.
    EXPECT_EQ(&GridPalettes::Of(static_cast<E>(500)), &GridPalettes::Of(E::air));

    // The background stays dark and calm: air within #14161c .. #1b1e26.
    for (RGBA32 c : GridPalettes::Of(E::air)) {
        EXPECT_TRUE(c.r >= 0x14 && c.r <= 0x1b && c.g >= 0x16 && c.g <= 0x1e && c.b >= 0x1c && c.b <= 0x26);
    }
    // All pumps look alike.
    EXPECT_EQ(GridPalettes::Of(E::pumpLava), GridPalettes::Of(E::pumpWater));
}

// ---------------------------------------------------------------- in the game's main scene

class GridInMainScene : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        engine::Random::InitState(5);
        RegisterShellContent();
        RegisterGridContent();
        engine::World::Get().LoadScene(kMainSceneName);
        Frame();
    }
    void TearDown() override {
        ModeRegistry::Clear();
        ShellTest::TearDown();
    }
};

TEST_F(GridInMainScene, TheDefaultWindowGivesThePhoneGridAndTheManagerAnswersTheBus) {
    GridMgr* grid = GridMgr::instance;
    ASSERT_NE(grid, nullptr);
    GameMgr* root = GameMgr::instance;
    ASSERT_NE(root, nullptr);
    // 540 x 1170 pixels: 4.615 x 8.556 world units above the 364-unit bottom margin.
    EXPECT_EQ(grid->grid_width, 231);
    EXPECT_EQ(grid->grid_height, 428);
    EXPECT_EQ(grid->targetRender->node->Parent(), root->quarnObject);
    for (auto [element, path] : {std::pair{ElementType::bomb, "Elements/BombPrefab"},
                                 {ElementType::meteor, "Elements/MeteorPrefab"},
                                 {ElementType::nuclearBomb, "Elements/NuclearBombPrefab"}}) {
        EXPECT_NE(grid->dictPrefabElements[element], nullptr);
        EXPECT_EQ(grid->dictPrefabElements[element], engine::Resources::Load(path));
    }
    EXPECT_EQ(grid->brushSize, root->prefsMgr->BrushSize());
    EXPECT_EQ(grid->eraserSize, root->prefsMgr->EraserSize());

    root->gameEvents->onPauseGame.Raise();
    EXPECT_TRUE(grid->_isPause);
    root->gameEvents->onResumeGame.Raise();
    EXPECT_FALSE(grid->_isPause);
    root->gameEvents->onBrushSizeChange.Raise(6);
    root->gameEvents->onEraserSizeChange.Raise(8);
    root->gameEvents->onPumpChange.Raise(true);
    EXPECT_EQ(grid->brushSize, 6);
    EXPECT_EQ(grid->eraserSize, 8);
    EXPECT_TRUE(grid->_isPumpOn);

    // A resize reads the sizes from the preferences again and switches the pump off.
    root->prefsMgr->SetBrushSize(7);
    root->prefsMgr->SetEraserSize(9);
    grid->ResizeMatrix();
    EXPECT_EQ(grid->brushSize, 7);
    EXPECT_EQ(grid->eraserSize, 9);
    EXPECT_FALSE(grid->_isPumpOn);
    EXPECT_EQ(grid->grid_width, 231);

    // Destroyed, the manager leaves the bus.
    const int before = root->gameEvents->onPauseGame.Count();
    Node::Destroy(grid->node);
    engine::World::Get().RunEndOfFrame();
    EXPECT_EQ(root->gameEvents->onPauseGame.Count(), before - 1);
    EXPECT_EQ(root->gameEvents->onPumpChange.Count(), 0);
    EXPECT_EQ(GridMgr::instance, nullptr);
}

TEST_F(GridInMainScene, EnteringShowsTheGridAndLeavingClearsIt) {
    GridMgr* grid = GridMgr::instance;
    GameMgr* root = GameMgr::instance;
    ASSERT_TRUE(grid && root);
    EXPECT_FALSE(root->quarnObject->ActiveSelf());
    root->mainCamera->node->SetLocalPosition({3, 4, -50});

    engine::LogCapture log;
    ModeRegistry::Enter(GameMode::Quarn);
    EXPECT_TRUE(log.Contains("enter quarn"));
    EXPECT_TRUE(root->quarnObject->ActiveSelf());
    EXPECT_TRUE(grid->targetRender->node->ActiveInHierarchy());
    EXPECT_EQ(root->mainCamera->node->LocalPosition(), glm::vec3(0, 0, -10));
    EXPECT_TRUE(root->mainCamera->orthographic);

    grid->ChangeTileElement(5, 5, ElementType::bomb);
    { BaseElement cell_ = *grid->TileAt(5, 5); cell_.para1 = 2; grid->SetTile(5, 5, cell_); }
    grid->indexObjectScreens[2] = true;
    grid->ChangeTileElement(6, 5, ElementType::sand);
    grid->OnPauseGame();
    grid->_isPumpOn = true;
    grid->elementSelected = ElementType::sand;
    ModeRegistry::Leave(GameMode::Quarn);
    EXPECT_FALSE(grid->indexObjectScreens[2]);
    EXPECT_EQ(grid->TileAt(5, 5)->elementType, ElementType::air);
    EXPECT_EQ(grid->TileAt(6, 5)->elementType, ElementType::air);
    EXPECT_FALSE(grid->_isPause);
    EXPECT_FALSE(grid->_isPumpOn);
    EXPECT_EQ(grid->elementSelected, ElementType::air);
}

}  // namespace
