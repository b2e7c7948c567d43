#pragma once
// The base of the widgets the player presses: buttons, toggles, sliders. It keeps the press state
// and shows it on a target graphic: normal, pressed (darker, and the widget's subtree drawn at
// 96 % around its centre) or disabled. A widget that is not interactable takes the pointer (it
// is still hit and blocks what is behind it) but does nothing.

#include <vector>

#include "engine/gfx/color.h"
#include "engine/scene/node.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class Selectable : public UIBehaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
public:
    enum class State { Normal, Pressed, Disabled };

    Selectable() { uiKinds = kSelectable; }

    bool interactable = true;
    // Tinted by the state; the graphic on the same node when none is set at creation.
    CompRef<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.72f, 0.72f, 0.72f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // The widget's subtree is drawn at this scale around its centre while pressed (not hit-tested
    // smaller: the pointer keeps the full rectangle).
    float pressedScale = 0.96f;

    // interactable, active and enabled, and no enclosing canvas group says otherwise.
    bool IsInteractable() const;
    // Pressed while the pointer that pressed it is still down and over it.
    State CurrentState() const;
    // The pointer that pressed it is down and over it (interactable or not).
    bool HeldDown() const { return pointerDown && pointerInside; }
    // Shows the current state on the target graphic (the UI does this every frame and on events).
    virtual void UpdateVisual();

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnPointerEnter(PointerEvent& event) override;
    void OnPointerExit(PointerEvent& event) override;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

    // The active selectables (for the UI's frame).
    static const std::vector<Selectable*>& Active();

protected:
    bool pointerDown = false;
    bool pointerInside = false;
};

}  // namespace engine
