/*
 * Passes the element strip's pointer events on to the toolbar and ignores them while uIGameplay is
 * null; for a potential drag, the toolbar is told of the press before the start of the drag.
 */
#include "grid/scroll_element_event.h"

#include "grid/ui_gameplay.h"

void ScrollElementEvent::OnDrag(engine::PointerEvent&) {
    if (uIGameplay) uIGameplay->DragScrollview();
}

void ScrollElementEvent::OnPointerDown(engine::PointerEvent&) {
    if (uIGameplay) uIGameplay->BeginDragScrollview();
}

void ScrollElementEvent::OnPointerUp(engine::PointerEvent&) {
    if (uIGameplay) uIGameplay->PointerUpScrollview();
}

void ScrollElementEvent::OnInitializePotentialDrag(engine::PointerEvent&) {
    if (!uIGameplay) return;
    uIGameplay->PointerDownScrollview();
    uIGameplay->BeginDragScrollview();
}

void ScrollElementEvent::OnPointerEnter(engine::PointerEvent&) {
    if (uIGameplay) uIGameplay->PointerEnterScrollview();
}
