/*
 * Sizes and places a node's laid-out children as equal cells. Apply first fits the node's own
 * rectangle where a fit asks for it, then chooses columns and rows from the resulting size, and
 * finally writes the children's rectangles. Activation enters the group in a shared registry,
 * which Active exposes, and deactivation takes it out.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

std::vector<GridLayoutGroup*>& Registry() {
    static std::vector<GridLayoutGroup*> all;
    return all;
}

bool LaidOut(const Node* child) { return child && child->ActiveSelf() && !child->IsDestroyed() && RectTransform::Of(child); }

// Rounds up, so a partly filled last line counts: 7 children in lines of 3 need (7 + 2) / 3 = 3
// lines.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

}  // namespace

const std::vector<GridLayoutGroup*>& GridLayoutGroup::Active() { return Registry(); }

int GridLayoutGroup::CountChildren() const {
    int n = 0;
    for (int i = 0; i < node->ChildCount(); ++i) n += LaidOut(node->GetChild(i)) ? 1 : 0;
    return n;
}

glm::ivec2 GridLayoutGroup::GridFor(int count, float width, float height) const {
    if (count <= 0) return {0, 0};
    const int fixed = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount: return {fixed, CeilDiv(count, fixed)};
        case Constraint::FixedRowCount: return {CeilDiv(count, fixed), fixed};
        case Constraint::Flexible: break;
    }
    if (startAxis == Axis::Horizontal) {
        const float step = cellSize.x + spacing.x;
        // Cells have one gap fewer than their number, so adding a gap to the free width lets a
        // division count them: 320 units with cells of 100 and gaps of 10 give 330 / 110 = 3
        // columns. The 0.001 keeps rounding error from losing a column that fits exactly.
        int cols = step > 0 ? static_cast<int>(std::floor((width - padding.left - padding.right + spacing.x + 0.001f) / step))
                            : count;
        // A rectangle narrower than one cell still gets a column, and there are no more columns
        // than children.
        cols = std::clamp(cols, 1, count);
        return {cols, CeilDiv(count, cols)};
    }
    const float step = cellSize.y + spacing.y;
    int rows = step > 0 ? static_cast<int>(std::floor((height - padding.top - padding.bottom + spacing.y + 0.001f) / step))
                        : count;
    rows = std::clamp(rows, 1, count);
    return {CeilDiv(count, rows), rows};
}

glm::ivec2 GridLayoutGroup::GridSize() const {
    const UIRect r = rectTransform->Rect();
    return GridFor(CountChildren(), r.width, r.height);
}

glm::vec2 GridLayoutGroup::PreferredSize() const {
    const int count = CountChildren();
    const UIRect r = rectTransform->Rect();
    glm::ivec2 grid = GridFor(count, r.width, r.height);
    // The preferred width cannot follow from the current width, so a near-square grid is asked
    // for: 7 children want 3 columns. The row count still comes from the current width.
    if (constraint == Constraint::Flexible && count > 0 && startAxis == Axis::Horizontal)
        grid.x = std::min(count, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))));
    auto extent = [](int cells, float cell, float gap) { return cells > 0 ? cells * cell + (cells - 1) * gap : 0.0f; };
    return {padding.left + padding.right + extent(grid.x, cellSize.x, spacing.x),
            padding.top + padding.bottom + extent(grid.y, cellSize.y, spacing.y)};
}

void GridLayoutGroup::Apply() {
    if (!rectTransform) return;
    // Width is fitted before height because the row count of a flexible, row-first grid depends on
    // the width.
    if (horizontalFit == Fit::PreferredSize) {
        const float w = PreferredSize().x;
        if (rectTransform->Rect().width != w) rectTransform->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, w);
    }
    if (verticalFit == Fit::PreferredSize) {
        const float h = PreferredSize().y;
        if (rectTransform->Rect().height != h) rectTransform->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
    }

    const int count = CountChildren();
    if (count == 0) return;
    const UIRect r = rectTransform->Rect();
    const glm::ivec2 grid = GridFor(count, r.width, r.height);
    // Cells per line along the start axis. The count is above zero here, so this is at least 1 and
    // can be divided by below.
    const int perMain = startAxis == Axis::Horizontal ? grid.x : grid.y;
    glm::ivec2 actual;
    // Alignment uses only the cells that are filled: 3 children under a fixed count of 5 columns
    // take up 3 columns, while perMain stays 5 for the indexing.
    if (startAxis == Axis::Horizontal) {
        actual.x = std::clamp(grid.x, 1, count);
        actual.y = std::clamp(grid.y, 1, CeilDiv(count, perMain));
    } else {
        actual.y = std::clamp(grid.y, 1, count);
        actual.x = std::clamp(grid.x, 1, CeilDiv(count, perMain));
    }
    const glm::vec2 required(actual.x * cellSize.x + (actual.x - 1) * spacing.x,
                             actual.y * cellSize.y + (actual.y - 1) * spacing.y);
    const glm::vec2 available(r.width - padding.left - padding.right, r.height - padding.top - padding.bottom);
    const glm::vec2 align = AlignmentFactor(childAlignment);
    const float startX = padding.left + (available.x - required.x) * align.x;
    // The alignment factor grows upwards but this offset is measured from the top, so it is
    // flipped: a lower alignment puts all the spare height above the grid.
    const float startTop = padding.top + (available.y - required.y) * (1.0f - align.y);
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

    int index = 0;
    for (int i = 0; i < node->ChildCount(); ++i) {
        Node* child = node->GetChild(i);
        if (!LaidOut(child)) continue;
        int x, y;
        if (startAxis == Axis::Horizontal) {
            x = index % perMain;
            y = index / perMain;
        } else {
            y = index % perMain;
            x = index / perMain;
        }
        ++index;
        // Mirrors within the used cells, so with 3 columns the first child goes to column 2.
        if (fromRight) x = actual.x - 1 - x;
        if (fromBottom) y = actual.y - 1 - y;
        RectTransform* rt = RectTransform::Of(child);
        const glm::vec2 pivot = rt->Pivot();
        const float left = startX + x * (cellSize.x + spacing.x);
        const float top = startTop + y * (cellSize.y + spacing.y);
        // Offset from the parent's top-left corner to the child's pivot, with y negative going
        // down: a centred pivot in a first cell of 100 by 100, without padding, lands at (50,
        // -50).
        const glm::vec2 position(left + pivot.x * cellSize.x, -(top + (1.0f - pivot.y) * cellSize.y));
        // Grids are laid out every frame, so a child already in place is not written again.
        if (rt->AnchorMin() != glm::vec2(0, 1) || rt->AnchorMax() != glm::vec2(0, 1) || rt->SizeDelta() != cellSize ||
            rt->AnchoredPosition() != position)
            rt->Set({0, 1}, {0, 1}, pivot, position, cellSize);
    }
}

void GridLayoutGroup::OnActivate() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
    Apply();
}

// The registry holds raw pointers, so an entry left behind would dangle once the group is freed.
void GridLayoutGroup::OnDeactivate() { std::erase(Registry(), this); }

}  // namespace engine
