#pragma once
// Lays out the node's active children (those with a RectTransform) in a grid of equal cells, in
// sibling order: each child is anchored to the top-left corner and given the cell size. With a
// preferred-size fit the node's own rectangle is sized to hold the grid (a scroll view's content).
//
// The UI lays grids out every frame before input and drawing; call Apply() to read the children's
// positions at once after adding, removing or reordering children.

#include <glm/glm.hpp>

#include <vector>

#include "engine/ui/alignment.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class GridLayoutGroup : public UIBehaviour {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };  // fill rows first, or columns first
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    enum class Fit { Unconstrained, PreferredSize };
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    Padding padding;
    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    // Where the grid sits in the rectangle when it does not fill it.
    Alignment childAlignment = Alignment::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  // columns or rows for the fixed constraints (at least 1)
    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;

    // Lays the children out now (and sizes the node when a fit says so).
    void Apply();
    // Columns and rows for the current children and rectangle.
    glm::ivec2 GridSize() const;
    // The size that holds the grid: padding, cells and spacing.
    glm::vec2 PreferredSize() const;

    void OnActivate() override;
    void OnDeactivate() override;

    // The active grids (for the UI's frame).
    static const std::vector<GridLayoutGroup*>& Active();

private:
    int CountChildren() const;
    glm::ivec2 GridFor(int count, float width, float height) const;
};

}  // namespace engine
