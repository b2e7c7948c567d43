#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging, with inertia after the
// release and, at the ends, an elastic pull back or a hard stop. Put a RectMask on the viewport
// to clip the content to it. The content's position is its anchored position in its parent's
// rectangle (normally the viewport); its size is the content's rectangle (set it, or let a grid
// layout with a preferred-size fit set it).
//
// A drag that starts on a button inside the view scrolls the view once the pointer has moved the
// drag threshold, and the button then gets no click. The motion runs in real time, so it goes on
// while the game is paused.

#include <glm/glm.hpp>

#include <vector>

#include "engine/scene/node.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

class ScrollRect : public UIBehaviour, public DragHandler {
public:
    enum class MovementType {
        Unrestricted,  // no ends
        Elastic,       // may be pulled past an end and springs back
        Clamped,       // stops at the ends
    };

    CompRef<RectTransform> content;
    // The visible area; the scroll view's own rectangle when none is set.
    CompRef<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Seconds to spring back from past an end (roughly).
    float elasticity = 0.1f;
    bool inertia = true;
    // The share of the speed left after one second of gliding.
    float decelerationRate = 0.135f;
    // Canvas units (of the content's parent) per second; settable, for a fling in code.
    glm::vec2 velocity{0.0f};
    // The normalized position after every change.
    UIEvent<glm::vec2> onValueChanged;

    bool IsDragging() const { return dragging; }
    void StopMovement() { velocity = glm::vec2(0.0f); }
    // 0 shows the content's left (bottom) end, 1 its right (top) end; 0 on an axis whose content
    // fits the viewport.
    glm::vec2 NormalizedPosition();
    void SetNormalizedPosition(glm::vec2 value);
    float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);

    // One frame of motion (inertia, springing back); the UI calls it every frame.
    void Step(float deltaSeconds);

    void OnInitializePotentialDrag(PointerEvent& event) override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;
    void OnActivate() override;
    void OnDeactivate() override;

    // The active scroll views (for the UI's frame).
    static const std::vector<ScrollRect*>& Active();

private:
    struct Bounds {
        glm::vec2 min{0.0f}, max{0.0f};
    };
    // In the content's parent's units.
    bool ComputeBounds(Bounds& view, Bounds& contentBounds) const;
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentPosition(glm::vec2 position);
    bool PointerInContentParent(glm::vec2 screen, glm::vec2& local) const;
    RectTransform* View() const;

    bool dragging = false;
    glm::vec2 pointerStart{0.0f};
    glm::vec2 contentStart{0.0f};
    glm::vec2 previousPosition{0.0f};
    bool hasPrevious = false;
};

}  // namespace engine
