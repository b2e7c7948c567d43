/*
 * Builds the box's four still walls and its drawn frame once, then fits them to whatever corners
 * the caller gives. Fit calls Build on demand, so either may come first; the nodes and colliders
 * are kept in arrays ordered left, right, top, down, and later fits only move and resize them.
 * Walls get their size through their colliders, the picture through node scales, and the physics
 * shapes are synchronised last.
 */
#include "lifebox/life_box_frame.h"

#include <memory>

#include "engine/gfx/color.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/layers.h"
#include "engine/scene/node.h"
#include "shell/game_config.h"

using engine::Node;

namespace {

const engine::Color kFill = engine::Color::FromHex("#1b1e26");
const engine::Color kBar = engine::Color::FromHex("#262a35");
const engine::Color kLine = engine::Color::FromHex("#4a5163");

// A plain rectangle: a white pixel stretched by the node's scale and tinted.
Node* Rectangle(Node* parent, const char* name, engine::Color color, int sortingOrder) {
    // Made on first use and shared by all nine rectangles, so the white texture is not asked for
    // while the program's statics are being initialised.
    static const std::shared_ptr<engine::Sprite> pixel = engine::Sprite::FromTexture(engine::Texture2D::White(), 1.0f);
    Node* n = Node::Create(name, parent);
    auto* renderer = n->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = pixel;
    renderer->color = color;
    renderer->sortingOrder = sortingOrder;
    return n;
}

void PlaceRectangle(Node* n, glm::vec2 min, glm::vec2 max) {
    if (!n) return;
    n->SetPosition({(min + max) * 0.5f, 0.0f});
    // The position is a world one but the size a local scale, so the rectangle matches [min, max]
    // only while its parents keep unit scale.
    n->SetLocalScale({max.x - min.x, max.y - min.y, 1.0f});
}

}  // namespace

void LifeBoxFrame::Build() {
    // The first wall doubles as the built flag; a second pass would leave a duplicate set of
    // colliders under the box.
    if (walls[0]) return;
    LayermaskMgr::DefineGameLayers();
    const int groundLayer = engine::Layers::NameToLayer(LayermaskMgr::Layer_Ground);
    Node* wallRoot = Node::Create("walls", node);
    static const char* const kWallNames[4] = {"wallLeft", "wallRight", "wallTop", "wallDown"};
    for (int i = 0; i < 4; ++i) {
        Node* wall = Node::Create(kWallNames[i], wallRoot);
        wall->tag = Tags::Tag_Boundary;
        wall->layer = groundLayer;
        wallColliders[static_cast<size_t>(i)] = wall->AddComponent<engine::BoxCollider2D>();
        walls[static_cast<size_t>(i)] = wall;
    }
    Node* picture = Node::Create("picture", node);
    fill = Rectangle(picture, "fill", kFill, kFillSortingOrder);
    static const char* const kBarNames[4] = {"barLeft", "barRight", "barTop", "barDown"};
    static const char* const kLineNames[4] = {"lineLeft", "lineRight", "lineTop", "lineDown"};
    for (int i = 0; i < 4; ++i) {
        bars[static_cast<size_t>(i)] = Rectangle(picture, kBarNames[i], kBar, kFrameSortingOrder);
        lines[static_cast<size_t>(i)] = Rectangle(picture, kLineNames[i], kLine, kFrameSortingOrder + 1);
    }
}

void LifeBoxFrame::Fit(glm::vec2 min, glm::vec2 max) {
    if (!walls[0]) Build();
    // Each wall covers its edge's whole length and the corners beyond it.
    const float d = kWallDepth;
    // With d = 1, a box from (-2, -4) to (2, 3) gets a left wall from (-3, -5) to (-2, 4): centre
    // (-2.5, -0.5), size 1 by 9.
    const glm::vec2 wallMin[4] = {{min.x - d, min.y - d}, {max.x, min.y - d}, {min.x - d, max.y}, {min.x - d, min.y - d}};
    const glm::vec2 wallMax[4] = {{min.x, max.y + d}, {max.x + d, max.y + d}, {max.x + d, max.y + d}, {max.x + d, min.y}};
    for (size_t i = 0; i < 4; ++i) {
        walls[i]->SetPosition({(wallMin[i] + wallMax[i]) * 0.5f, 0.0f});
        wallColliders[i]->SetSize(wallMax[i] - wallMin[i]);
    }

    PlaceRectangle(fill, min, max);
    const float b = kBarWidth, l = kEdgeLine;
    PlaceRectangle(bars[0], {min.x - b, min.y - b}, {min.x, max.y + b});
    PlaceRectangle(bars[1], {max.x, min.y - b}, {max.x + b, max.y + b});
    PlaceRectangle(bars[2], {min.x - b, max.y}, {max.x + b, max.y + b});
    PlaceRectangle(bars[3], {min.x - b, min.y - b}, {max.x + b, min.y});
    // The lines start at the same edges as the bars and sort one order above them, so they cover
    // the inner 0.02 of each 0.1 wide bar.
    PlaceRectangle(lines[0], {min.x - l, min.y - l}, {min.x, max.y + l});
    PlaceRectangle(lines[1], {max.x, min.y - l}, {max.x + l, max.y + l});
    PlaceRectangle(lines[2], {min.x - l, max.y}, {max.x + l, max.y + l});
    PlaceRectangle(lines[3], {min.x - l, min.y - l}, {max.x + l, min.y});
    // Still shapes follow their nodes at the next step; the tools' probes need them now.
    engine::Physics2D::SyncTransforms();
}
