#pragma once
// A canvas: the root of a UI tree, on a root node of the scene. Its node sits at the screen's
// origin scaled by the scale factor, so one unit of the canvas is one reference pixel and world
// positions under it are screen pixels from the bottom-left. The canvas's rectangle covers the
// screen (its pivot at the bottom-left), or its render camera's viewport when it has one; it is
// laid out again when that area changes.
//
// Canvases are drawn after the world cameras in ascending sortOrder (equal orders in scene
// order); later canvases are on top of earlier ones for drawing and for input. Within a canvas,
// a node is drawn before its children and children in sibling order, so SetAsLastSibling brings
// a child to the front.

#include <glm/glm.hpp>

#include "engine/scene/node.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class Camera;

class Canvas : public UIBehaviour {
public:
    static constexpr glm::vec2 kReferenceResolution{1080.0f, 2520.0f};

    int sortOrder = 0;
    glm::vec2 referenceResolution = kReferenceResolution;
    // 0 matches the width, 1 the height, between the two blends them (logarithmically).
    float matchWidthOrHeight = 1.0f;
    // The camera the canvas is drawn for. While it is set, enabled and on an active node, the
    // canvas covers that camera's part of the screen (its viewport) in place of the whole screen.
    CompRef<Camera> renderCamera;

    // Screen pixels per canvas unit.
    float ScaleFactor() const { return scale; }
    static float ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match);
    // The scale factor of the canvas the node is under (1 when it is under none).
    static float ScaleOf(const Node* node);

    // Lays the canvas out for the current screen size when it or a setting changed (the UI calls
    // this every frame). Children follow at once.
    void Refresh();
    // The part of the screen the canvas covers: x, y of its bottom-left corner, width, height, in
    // pixels.
    glm::vec4 ScreenArea() const;

    void OnAttach() override;

private:
    glm::vec4 area{-1.0f};
    glm::vec2 laidOutReference{0.0f};
    float laidOutMatch = -1;
    float scale = 1;
};

}  // namespace engine
