#pragma once
// Pointer events of the UI. A behaviour receives them by also deriving from the handler
// interfaces it wants:
//
//   class StripEvents : public Behaviour, public PointerDownHandler, public DragHandler { ... };
//
// Each event goes to the first node, from the topmost raycast target under the pointer up
// through its ancestors, that has an active, enabled component handling it; every such
// component of that node receives it. See ui.h for the order of events.

#include <glm/glm.hpp>

namespace engine {

class Node;

struct PointerEvent {
    int pointerId = 0;           // 0: the mouse, which stands for the single touch
    glm::vec2 position{0};       // screen pixels from the bottom-left
    glm::vec2 delta{0};          // since the previous frame
    glm::vec2 pressPosition{0};  // where the press began
    Node* hit = nullptr;         // the topmost raycast target under the pointer now, or nullptr
    Node* pressTarget = nullptr; // the node that received the press, or nullptr
    bool dragging = false;
    // A drag handler may clear this in OnInitializePotentialDrag to begin dragging at once.
    bool useDragThreshold = true;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& event) = 0;
};

// Sent to the node that received the press when the pointer is released, or when a drag that a
// different node handles begins.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEvent& event) = 0;
};

// Pressed and released on the same node, without a drag in between.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEvent& event) = 0;
};

// The pointer came over the node or one of its descendants, or left them.
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEvent& event) = 0;
};

class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEvent& event) = 0;
};

// A drag begins when the pointer has moved the drag threshold from the press (at once when the
// handler cleared useDragThreshold), then OnDrag runs on every frame the pointer moves, and
// OnEndDrag at the release.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEvent& event) { (void)event; }
    virtual void OnBeginDrag(PointerEvent& event) { (void)event; }
    virtual void OnDrag(PointerEvent& event) = 0;
    virtual void OnEndDrag(PointerEvent& event) { (void)event; }
};

}  // namespace engine
