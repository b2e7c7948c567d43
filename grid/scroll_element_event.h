#pragma once
// Forwards the element strip's pointer events to the toolbar. It sits on the strip, so it hears
// presses on the strip itself and every drag that starts anywhere in it (the element buttons
// handle presses but not drags).

#include "engine/scene/component.h"
#include "engine/ui/pointer_events.h"

class UIGameplay;

class ScrollElementEvent : public engine::Behaviour,
                           public engine::DragHandler,
                           public engine::PointerDownHandler,
                           public engine::PointerUpHandler,
                           public engine::PointerEnterHandler {
public:
    UIGameplay* uIGameplay = nullptr;

    void OnBeginDrag(engine::PointerEvent& event) override { (void)event; }
    void OnDrag(engine::PointerEvent& event) override;
    void OnEndDrag(engine::PointerEvent& event) override { (void)event; }
    void OnPointerDown(engine::PointerEvent& event) override;
    void OnPointerUp(engine::PointerEvent& event) override;

    // The strip's own press, enter and release handlers (bound here rather than in a table):
    // every press that may become a drag of the strip starts its scrolling, the press on an
    // element button included, and remembers where the tool panel stood.
    void OnInitializePotentialDrag(engine::PointerEvent& event) override;
    void OnPointerEnter(engine::PointerEvent& event) override;
};
