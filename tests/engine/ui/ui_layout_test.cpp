// UI layout: rectangles against their parents, the canvas scale, grid layouts.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/log.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/ui_test_fixture.h"

using namespace engine;

namespace {

// Builds rectangles and grids under a canvas and compares their corners, read back in screen
// pixels, with positions worked out by hand. RectLayout hangs children from one parent of known
// size, the canvas test changes the screen size, and GridLayout arranges seven cells. WorldBox
// reads the corners and ExpectVec compares them one axis at a time, naming the case on a mismatch.
// Setters on a rectangle are checked straight away, for it and for its children. A new screen
// size, a new sibling order and a reparented rectangle that no setter has touched are checked
// after Frame(), which brings the layout up to date.
void ExpectVec(glm::vec2 actual, glm::vec2 expected, const char* what, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// The bottom-left and top-right corners in world space (screen pixels).
glm::vec4 WorldBox(const RectTransform& rt) {
    glm::vec3 c[4];
    rt.GetWorldCorners(c);
    // Packed as x0, y0, x1, y1, so z - x is the width and w - y the height. Two opposite corners
    // describe the whole rectangle only while it is not rotated.
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

}  // namespace

class RectLayout : public UITest {
protected:
    // A 400 x 300 parent centred on the 1080 x 2520 canvas: it covers x 340..740, y 1110..1410.
    void SetUp() override {
        // The base sets the screen to 1080 x 2520 before the canvas is made. The canvas scale is
        // then 1, so the pixel numbers in these tests are canvas units too.
        UITest::SetUp();
        canvas = MakeCanvas();
        parent = MakeRect(canvas, "Parent", {0, 0}, {400, 300});
    }
    Node* canvas = nullptr;
    RectTransform* parent = nullptr;
};

TEST_F(RectLayout, AnchorsPivotAndOffsetsPlaceTheRectangleAtOnce) {
    const struct {
        const char* name;
        // sizeDelta is added to the span between the anchors. Stretched over the 400 x 300 parent,
        // {-40, -60} gives 360 x 240; where both anchors meet in a point the span is zero and
        // sizeDelta is the size itself.
        glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        glm::vec4 box;  // world x0, y0, x1, y1 expected right after setting
        // Corners measured from the anchors: offsetMin is anchored - sizeDelta x pivot, and
        // offsetMax is offsetMin + sizeDelta. In the first case that is -10 + 20 = 10 and 10 + 30
        // = 40, then 10 - 40 = -30 and 40 - 60 = -20.
        glm::vec2 offsetMin, offsetMax;
    } cases[] = {
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, 10}, {-40, -60}, {340 + 10, 1110 + 40, 740 - 30, 1410 - 20},
         {10, 40}, {-30, -20}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 20}, {740 - 55, 1410 - 25, 740 - 5, 1410 - 5}, {-55, -25},
         {-5, -5}},
        {"bottom-left corner, pivot at the centre", {0, 0}, {0, 0}, {0.5f, 0.5f}, {30, 20}, {60, 40},
         {340, 1110, 340 + 60, 1110 + 40}, {0, 0}, {60, 40}},
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {12, -8}, {100, 50}, {540 + 12 - 50, 1260 - 8 - 25, 540 + 12 + 50, 1260 - 8 + 25},
         {-38, -33}, {62, 17}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {340, 1410 - 80, 740, 1410}, {0, -80}, {0, 0}},
    };
    for (const auto& c : cases) {
        auto* rt = RectTransform::Require(Node::Create(c.name, parent->node));
        rt->Set(c.anchorMin, c.anchorMax, c.pivot, c.anchored, c.sizeDelta);
        // Read with no frame in between: Set() has to place the rectangle by itself.
        const glm::vec4 box = WorldBox(*rt);
        ExpectVec({box.x, box.y}, {c.box.x, c.box.y}, c.name);
        ExpectVec({box.z, box.w}, {c.box.z, c.box.w}, c.name);
        ExpectVec(rt->OffsetMin(), c.offsetMin, c.name);
        ExpectVec(rt->OffsetMax(), c.offsetMax, c.name);
        // The node's world position is its pivot, in screen pixels.
        const glm::vec2 pivotAt(box.x + (box.z - box.x) * c.pivot.x, box.y + (box.w - box.y) * c.pivot.y);
        ExpectVec(glm::vec2(rt->node->Position()), pivotAt, c.name);

        // The same rectangle through the offsets gives the same anchored position and size.
        auto* again = RectTransform::Require(Node::Create(c.name, parent->node));
        // Anchors and pivot go in before the offsets. The offsets are measured from the anchors,
        // and a pivot changed afterwards would keep the anchored position and shift the rectangle.
        again->SetAnchors(c.anchorMin, c.anchorMax);
        again->SetPivot(c.pivot);
        again->SetOffsetMin(c.offsetMin);
        again->SetOffsetMax(c.offsetMax);
        ExpectVec(again->AnchoredPosition(), c.anchored, c.name);
        ExpectVec(again->SizeDelta(), c.sizeDelta, c.name);
    }
}

TEST_F(RectLayout, ChildrenFollowWhenTheParentChangesAndReadBackExactly) {
    auto* fill = RectTransform::Require(Node::Create("Fill", parent->node));
    fill->Stretch();
    auto* corner = RectTransform::Require(Node::Create("Corner", fill->node));
    // Anchors and pivot all sit at the top right with no offset, so this node's position is the
    // top-right corner of Fill. It is two levels below the parent, so it moves only if a change
    // passes through Fill.
    corner->Set({1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});

    parent->SetSizeDelta({600, 200});  // now x 240..840, y 1160..1360
    EXPECT_EQ(fill->Size(), glm::vec2(600, 200));
    ExpectVec(glm::vec2(corner->node->Position()), {840, 1360}, "corner follows at once");
    parent->SetAnchoredPosition({100, 0});
    ExpectVec(glm::vec2(corner->node->Position()), {940, 1360}, "and moves with it");
    EXPECT_EQ(parent->AnchoredPosition(), glm::vec2(100, 0));

    // A new pivot keeps the anchored position, so the rectangle moves.
    parent->SetPivot({0, 0});
    // The pivot point stays at 540 + 100 = 640, 1260. It was the centre of the 600 x 200 rectangle
    // and is now its bottom-left corner.
    const glm::vec4 box = WorldBox(*parent);
    ExpectVec({box.x, box.y}, {640, 1260}, "pivot: bottom-left");
    ExpectVec({box.z, box.w}, {1240, 1460}, "pivot: top-right");
    ExpectVec(glm::vec2(corner->node->Position()), {1240, 1460}, "corner after the pivot");

    // Moving the node by other means moves the rectangle; the anchored position says so.
    parent->node->SetPosition({700, 1300, 0});
    // The anchored position is worked back from the node: its position minus the anchor point,
    // here the canvas centre at 540, 1260.
    ExpectVec(parent->AnchoredPosition(), {700 - 540, 1300 - 1260}, "moved node");
    ExpectVec(glm::vec2(corner->node->Position()), {700 + 600, 1300 + 200}, "children move with the node");
}

TEST_F(RectLayout, ReparentingTakesTheNewParentsSizeAndKeepsTheLocalPlace) {
    auto* other = MakeRect(canvas, "Other", {0, 0}, {100, 100});
    auto* fill = RectTransform::Require(Node::Create("Fill", parent->node));
    fill->Stretch();
    auto* child = RectTransform::Require(Node::Create("Child", fill->node));
    // With zero anchors, pivot and position, the child's node marks the bottom-left corner of
    // Fill.
    child->Set({0, 0}, {0, 0}, {0, 0}, {0, 0}, {5, 5});

    // Passing false keeps the local values, so Fill is still stretched with no margins and takes
    // its size from the new parent.
    fill->node->SetParent(other->node, false);
    EXPECT_EQ(fill->Size(), glm::vec2(100, 100));
    // The value is the one it already has, but calling a setter lays out the children without
    // waiting for a frame. The corner of Other is 540 - 50 = 490, 1260 - 50 = 1210.
    fill->SetOffsetMin({0, 0});
    ExpectVec(glm::vec2(child->node->Position()), {490, 1210}, "the child sits in the new parent's corner");

    // Reparented and never touched: the next frame's layout catches up.
    fill->node->SetParent(parent->node, false);
    Frame();
    ExpectVec(glm::vec2(child->node->Position()), {340, 1110}, "after a frame");
}

TEST_F(RectLayout, NonNumbersAreRefusedWithOneError) {
    auto* rt = MakeRect(canvas, "Box", {10, 20}, {30, 40});
    LogCapture log;
    rt->SetSizeDelta({NAN, 5});
    rt->SetAnchoredPosition({INFINITY, 0});
    // One error for each refused call. A single bad component rejects the whole vector, so the
    // valid 5 and 0 passed along with them are dropped too.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(rt->SizeDelta(), glm::vec2(30, 40));
    EXPECT_EQ(rt->AnchoredPosition(), glm::vec2(10, 20));
}

// ---------------------------------------------------------------- the canvas

TEST_F(UITest, CanvasScalesByHeightAndFollowsTheScreen) {
    const struct {
        int w, h;
        // Screen height over the reference height of 2520; the width plays no part, even when the
        // screen is wider than it is high.
        float scale;
    } cases[] = {{540, 1170, 1170.0f / 2520.0f}, {1080, 2520, 1.0f}, {1170, 540, 540.0f / 2520.0f}};
    Node* canvasNode = MakeCanvas();
    auto* wide = MakeRect(canvasNode, "Reference width", {0, 0}, {1080, 100});
    auto* fill = RectTransform::Require(Node::Create("Fill", canvasNode));
    fill->Stretch();
    for (const auto& c : cases) {
        Screen::SetSizeForTests(c.w, c.h);
        // The canvas takes up the new screen size during a frame, so the scale is read only after
        // one.
        Frame();
        const Canvas* canvas = canvasNode->GetComponent<Canvas>();
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(UI::ScaleFactor(), c.scale);
        // The height stays 2520 units at any of these sizes and the width varies: 540 pixels at
        // scale 0.4643 are about 1163 units.
        EXPECT_NEAR(RectTransform::Of(canvasNode)->Size().y, 2520, 1e-3);
        // A stretched rectangle covers the screen in pixels; a 1080-unit one is 1080 x scale wide.
        const glm::vec4 box = WorldBox(*fill);
        ExpectVec({box.x, box.y}, {0, 0}, "fill from the origin");
        ExpectVec({box.z, box.w}, {static_cast<float>(c.w), static_cast<float>(c.h)}, "fill to the far corner", 1e-2f);
        const glm::vec4 w = WorldBox(*wide);
        // At 540 x 1170 this is 1080 x 0.4643, about 501 pixels; at 1170 x 540 it is about 231.
        EXPECT_NEAR(w.z - w.x, 1080 * c.scale, 1e-2) << c.w << "x" << c.h;
        EXPECT_NEAR((w.x + w.z) / 2, c.w / 2.0f, 1e-2);
    }
    EXPECT_NEAR(1170.0f / 2520.0f, 0.4642857f, 1e-6);
}

// ---------------------------------------------------------------- grid layout

class GridLayout : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Node* canvas = MakeCanvas();
        // 340 wide, 200 high, top-left corner at canvas (370, 1360).
        grid = MakeRect(canvas, "Grid", {0, 0}, {340, 200})->node->AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 50};
        grid->spacing = {10, 5};
        grid->padding.left = 7;
        grid->padding.top = 3;
        // The order of creation is the sibling order, which is the order the grid fills in.
        for (int i = 0; i < 7; ++i) cells[i] = RectTransform::Require(Node::Create("cell" + std::to_string(i), grid->node));
    }
    // The top-left corner of a cell, relative to the grid's top-left corner (y down).
    glm::vec2 TopLeftOf(int i) const {
        const glm::vec4 box = WorldBox(*cells[i]);
        // World y runs upwards, so it is subtracted from the top edge. The fixed 370 and 1360 hold
        // only while the grid keeps its 340 x 200 size at the canvas centre.
        return {box.x - 370, 1360 - box.w};
    }
    GridLayoutGroup* grid = nullptr;
    RectTransform* cells[7] = {};
};

TEST_F(GridLayout, CellsFillRowsInSiblingOrderSkippingInactiveChildren) {
    cells[1]->node->SetActive(false);
    // Lays the cells out now instead of at the next frame.
    grid->Apply();
    // Three columns fit 340 - 7: (100 + 10) x 3 - 10 = 320.
    EXPECT_EQ(grid->GridSize(), glm::ivec2(3, 2));
    // Indexed by cell number; the entry for the inactive cell 1 is a filler that is not compared.
    // Cell 2 takes its place at 7 + 110 = 117, and the second row starts at 3 + 50 + 5 = 58.
    const glm::vec2 expected[] = {{7, 3}, {0, 0}, {117, 3}, {227, 3}, {7, 58}, {117, 58}, {227, 58}};
    for (int i : {0, 2, 3, 4, 5, 6}) ExpectVec(TopLeftOf(i), expected[i], cells[i]->node->name.c_str());
    EXPECT_EQ(cells[0]->Size(), glm::vec2(100, 50));

    // A new order shows at the next frame.
    cells[6]->node->SetAsFirstSibling();
    Frame();
    ExpectVec(TopLeftOf(6), {7, 3}, "moved first");
    ExpectVec(TopLeftOf(0), {117, 3}, "pushed along");
}

TEST_F(GridLayout, ConstraintsCornersAndFitToContent) {
    const struct {
        const char* name;
        GridLayoutGroup::Constraint constraint;
        int count;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        // Columns, then rows. Seven cells in two columns need four rows, the last one half empty.
        glm::ivec2 grid;
        // In two columns cell 6 opens the fourth row, at 3 + 3 x 55 = 168. Filled by columns from
        // the lower left with two rows, it opens the fourth column, at 7 + 3 x 110 = 337, in the
        // bottom row at y 58.
        glm::vec2 first, last;  // cells 0 and 6
    } cases[] = {
        {"one row", GridLayoutGroup::Constraint::FixedRowCount, 1, GridLayoutGroup::Corner::UpperLeft,
         GridLayoutGroup::Axis::Horizontal, {7, 1}, {7, 3}, {667, 3}},
        {"two columns", GridLayoutGroup::Constraint::FixedColumnCount, 2, GridLayoutGroup::Corner::UpperLeft,
         GridLayoutGroup::Axis::Horizontal, {2, 4}, {7, 3}, {7, 168}},
        {"from the upper right", GridLayoutGroup::Constraint::FixedColumnCount, 2, GridLayoutGroup::Corner::UpperRight,
         GridLayoutGroup::Axis::Horizontal, {2, 4}, {117, 3}, {117, 168}},
        {"columns first from the lower left", GridLayoutGroup::Constraint::FixedRowCount, 2,
         GridLayoutGroup::Corner::LowerLeft, GridLayoutGroup::Axis::Vertical, {4, 2}, {7, 58}, {337, 58}},
    };
    for (const auto& c : cases) {
        // One grid runs through all the cases, so every setting that differs between them is
        // written again before Apply().
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        grid->startCorner = c.corner;
        grid->startAxis = c.axis;
        grid->horizontalFit = GridLayoutGroup::Fit::PreferredSize;
        grid->verticalFit = GridLayoutGroup::Fit::PreferredSize;
        grid->Apply();
        EXPECT_EQ(grid->GridSize(), c.grid) << c.name;
        // Sized to hold the cells: padding, cells, spacing (the grid grows around its centre).
        const glm::vec2 size(7 + c.grid.x * 100 + (c.grid.x - 1) * 10, 3 + c.grid.y * 50 + (c.grid.y - 1) * 5);
        ExpectVec(RectTransform::Of(grid->node)->Size(), size, c.name);
        const glm::vec4 box = WorldBox(*RectTransform::Of(grid->node));
        // Measured from the grid's current box, because fitting to the content moves its top-left
        // corner and the constants in TopLeftOf no longer apply.
        auto topLeft = [&](int i) {
            const glm::vec4 b = WorldBox(*cells[i]);
            return glm::vec2(b.x - box.x, box.w - b.w);
        };
        ExpectVec(topLeft(0), c.first, c.name);
        ExpectVec(topLeft(6), c.last, c.name);
    }
}
