/*
 * Sends pointer clicks and scripted clicks through one interactable check.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEvent&) { Click(); }

}  // namespace engine
