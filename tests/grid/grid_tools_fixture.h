#pragma once
// The grid manager on a fake play-area boundary, for tests that drive its tools and save slots.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/gfx/camera.h"
#include "engine/gfx/quad_renderer.h"
#include "engine/gfx/window.h"
#include "engine/scene/input.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "grid/grid_mgr.h"
#include "tests/grid/grid_cell_write.h"
#include "grid/grid_scene.h"
#include "tests/shell/shell_fixture.h"

// A grid on a fake boundary in which one cell is one world unit and one screen pixel: the screen
// is 1024 x 1024 pixels, the camera shows 1024 world units across it (pixel p is world p - 512),
// the density is one cell per world unit and sizeTile is 1. With even sides every cell centre
// lies on a half pixel, so a pointer half way between two centres is an exact tie. The
// simulation step is held, so painted cells stay where the tools put them.
class GridToolsTest : public ShellTest {
public:
    using E = ElementType;
    using CellSet = std::set<std::pair<int, int>>;
    using Input = engine::Input;
    using Node = engine::Node;

protected:
    Node* boundary = nullptr;
    GridMgr* grid = nullptr;

    void SetUp() override {
        ShellTest::SetUp();
        engine::Screen::SetSizeForTests(1024, 1024);
        engine::Random::InitState(4321);
        Input::Reset();
        RegisterGridContent();
        Node* cam = Node::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->SetPosition({0, 0, -10});
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 512;
    }
    void TearDown() override {
        Input::Reset();
        engine::Screen::SetSizeForTests(0, 0);
        ShellTest::TearDown();
    }

    GridMgr* MakeGrid(int width, int height) {
        boundary = Node::Create("Boundary");
        for (const char* name : {"Center", "Left", "Right", "Top", "Bottom"}) Node::Create(name, boundary);
        SetBoundarySize(width, height);
        Node* quad = Node::Create("GridQuad");
        auto* renderer = quad->AddComponent<engine::QuadRenderer>();
        Node::Create("Cell00", quad);
        Node* root = Node::Create("GridMgr");
        root->SetActive(false);
        grid = root->AddComponent<GridMgr>();
        grid->targetRender = renderer;
        grid->trContainBonndary = boundary;
        grid->tileDensity = 1;
        root->SetActive(true);
        Frame();
        grid->sizeTile = 1.0f;
        grid->_isPause = true;
        grid->brushSize = 0;
        grid->eraserSize = 0;
        EXPECT_EQ(grid->grid_width, width);
        EXPECT_EQ(grid->grid_height, height);
        return grid;
    }

    // The boundary's children laid out for a grid of width x height cells around the screen's centre.
    void SetBoundarySize(int width, int height) {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const glm::vec3 at[5] = {{512, 512, 0}, {512 - w / 2, 512, 0}, {512 + w / 2, 512, 0}, {512, 512 + h / 2, 0}, {512, 512 - h / 2, 0}};
        for (int i = 0; i < 5; ++i) boundary->GetChild(i)->SetPosition(at[i]);
    }

    // The screen pixel of a cell's centre (plus an offset in cells).
    glm::vec2 PixelOf(int x, int y, glm::vec2 offset = {0, 0}) const {
        return {grid->rootPos.x + static_cast<float>(x) + offset.x + 512, grid->rootPos.y + static_cast<float>(y) + offset.y + 512};
    }
    // One frame of the game loop with the pointer's events of that frame.
    void Press(glm::vec2 pixel) {
        Input::BeginFrame();
        Input::PointerDown(pixel);
        Frame();
    }
    void MoveTo(glm::vec2 pixel) {
        Input::BeginFrame();
        Input::PointerMove(pixel);
        Frame();
    }
    void Release() {
        Input::BeginFrame();
        Input::PointerUp();
        Frame();
    }

    void FillWith(E e) {
        for (int x = 0; x < grid->grid_width; ++x)
            for (int y = 0; y < grid->grid_height; ++y) grid->ChangeTileElement(x, y, e);
    }
    CellSet CellsOf(E e) const {
        CellSet out;
        for (const BaseElement& c : grid->cells.Records())
            if (c.elementType == e) out.insert({c.x, c.y});
        return out;
    }
    CellSet CellsNot(E e) const {
        CellSet out;
        for (const BaseElement& c : grid->cells.Records())
            if (c.elementType != e) out.insert({c.x, c.y});
        return out;
    }
    static CellSet Rect(int x0, int y0, int x1, int y1) {
        CellSet out;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) out.insert({x, y});
        return out;
    }
    // The cell at (x, y) as a record; what the caller changes in it is stored when the
    // expression ends.
    GridCellWrite Cell(int x, int y) { return WriteCell(grid, x, y); }
    // A cell of an element with a sprite slot, as a placer leaves it.
    void PutSlotCell(int x, int y, E e, int slot) {
        grid->ChangeTileElement(x, y, e);
        { const std::optional<BaseElement> held_ = grid->TileAt(x, y); if (held_) { BaseElement c_ = *held_; c_.para1 = slot; grid->SetTile(x, y, c_); } }
        if (GridMgr::IsSpriteSlot(slot)) grid->indexObjectScreens[static_cast<size_t>(slot)] = true;
    }
};
