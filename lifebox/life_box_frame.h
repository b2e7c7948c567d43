#pragma once
// The box's walls and picture. The box object carries this behaviour; the manager calls Fit with
// the box's corners whenever it computes them, and the four walls (still colliders on the
// "ground" layer, tagged "boundary", so neither the eraser nor a blast reaches them) and the
// drawn frame move to the new edges.

#include <array>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"

namespace engine {
class BoxCollider2D;
class Node;
}  // namespace engine

class LifeBoxFrame : public engine::Behaviour {
public:
    // The drawn frame: a slate bar along each edge, outside the box, with a lighter line at its
    // inner side.
    static constexpr float kBarWidth = 0.1f;
    static constexpr float kEdgeLine = 0.02f;
    // How far the walls reach outward from the edges (deep, so nothing fast passes through them).
    static constexpr float kWallDepth = 1.0f;

    // Sorting orders, both below the dots (which draw from 20 up).
    static constexpr int kFillSortingOrder = -20;
    static constexpr int kFrameSortingOrder = 10;

    // Builds the walls and the picture under the box object (once).
    void Build();
    // Moves the walls and the picture to the box [min, max] (world units).
    void Fit(glm::vec2 min, glm::vec2 max);

    // The walls in the order left, right, top, down.
    const std::array<engine::Node*, 4>& Walls() const { return walls; }

private:
    std::array<engine::Node*, 4> walls{};
    std::array<engine::BoxCollider2D*, 4> wallColliders{};
    engine::Node* fill = nullptr;
    std::array<engine::Node*, 4> bars{};
    std::array<engine::Node*, 4> lines{};
};
