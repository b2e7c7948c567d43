#pragma once
// The rectangle of a UI node. Its place and size are given relative to the parent's rectangle:
// two anchors (fractions of the parent's rectangle), a pivot (a fraction of its own rectangle,
// the node's local origin), the pivot's offset from the anchors' reference point
// (anchoredPosition) and the size beyond the anchors' span (sizeDelta). offsetMin and offsetMax,
// the lower-left and upper-right corners relative to the lower-left and upper-right anchors, are
// another way to say the same.
//
// Layout is applied at once: every setter writes the node's local position before it returns,
// and children whose rectangles depend on this one follow. The node's own local position is the
// truth for where the rectangle is, so moving the node by other means (a tween of its position,
// SetPosition) moves the rectangle, and the anchored position read afterwards says so. The node's
// local scale and rotation apply around the pivot. Under a canvas, world positions are screen
// pixels from the bottom-left.
//
// Adding a RectTransform to a node puts the node at anchored position (0, 0): centred in its
// parent with the default anchors. A RectTransform whose parent has none lays out against an empty rectangle at the parent's
// origin (its size is then sizeDelta alone).

#include <glm/glm.hpp>

#include <cstdint>

#include "engine/scene/component.h"

namespace engine {

class Node;

struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;

    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    glm::vec2 Size() const { return {width, height}; }
    // Edges included.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    // The node's RectTransform, or nullptr.
    static RectTransform* Of(const Node* node);
    // The node's RectTransform, added when it has none.
    static RectTransform* Require(Node* node);

    glm::vec2 AnchorMin() const { return anchorMin; }
    glm::vec2 AnchorMax() const { return anchorMax; }
    glm::vec2 Pivot() const { return pivot; }
    glm::vec2 SizeDelta() const { return sizeDelta; }
    glm::vec2 AnchoredPosition() const;
    // With the node's local z.
    glm::vec3 AnchoredPosition3D() const;
    glm::vec2 OffsetMin() const;
    glm::vec2 OffsetMax() const;

    // Each keeps the anchored position and size delta (so a new pivot moves the rectangle).
    void SetAnchorMin(glm::vec2 value);
    void SetAnchorMax(glm::vec2 value);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 value);
    void SetAnchoredPosition(glm::vec2 value);
    void SetAnchoredPosition3D(glm::vec3 value);
    void SetSizeDelta(glm::vec2 value);
    // Moves one corner; the other stays where it is.
    void SetOffsetMin(glm::vec2 value);
    void SetOffsetMax(glm::vec2 value);
    // Everything at once.
    void Set(glm::vec2 newAnchorMin, glm::vec2 newAnchorMax, glm::vec2 newPivot, glm::vec2 newAnchoredPosition,
             glm::vec2 newSizeDelta);
    // The size along one axis becomes `size`, whatever the anchors span.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Fills the parent: anchors (0, 0) and (1, 1), offsets zero.
    void Stretch();

    // The rectangle in local units, its origin at the pivot.
    UIRect Rect() const;
    glm::vec2 Size() const { return Rect().Size(); }
    // Bottom-left, top-left, top-right, bottom-right, in world space.
    void GetWorldCorners(glm::vec3 (&corners)[4]) const;
    // The rectangle's centre in world space (screen pixels under a canvas).
    glm::vec2 WorldCenter() const;
    // The local point drawn at a screen point (false when the node is scaled to nothing).
    bool ScreenToLocal(glm::vec2 screen, glm::vec2& local) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;

    // Brings the layout up to date with the parent (after a reparent, say). Getters and setters do
    // this themselves, and the UI does it for every node each frame.
    void Refresh() const;

    void OnAttach() override;

private:
    enum class Mode { Place, Shift, Keep };
    void Relayout(Node* parentNode, const RectTransform* parentRt, Mode mode, bool pivotChanged) const;
    void Cascade() const;
    glm::vec2 CurrentAnchored() const;
    void WriteLocal(glm::vec2 xy) const;

    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, sizeDelta{100.0f, 100.0f};

    // Layout state: what the local position was computed from.
    mutable Node* layoutParent = nullptr;
    mutable const RectTransform* parentRect = nullptr;
    mutable std::uint32_t parentVersion = 0;
    mutable std::uint64_t epoch = 0;
    mutable bool laidOut = false;
    mutable glm::vec2 refPoint{0.0f};   // the anchors' reference point in the parent's units
    mutable glm::vec2 size{0.0f};
    mutable glm::vec2 anchored{0.0f};   // valid while the node's local xy is still writtenLocal
    mutable glm::vec2 writtenLocal{0.0f};
    mutable std::uint32_t version = 1;  // changes whenever Rect() changes
};

// The point of the node's local xy plane drawn at a screen point (pixel-space drawing looks
// straight down z). False when the node is scaled to nothing.
bool ScreenToNodeLocal(const Node& node, glm::vec2 screen, glm::vec2& local);

}  // namespace engine
