/*
 * Turns pointer events into two flags, pointer down and pointer inside, and derives the widget's
 * state from them whenever it is asked, so no stored state can go stale. The pointer handlers end
 * by repainting through UpdateVisual, and activation and deactivation maintain the list that
 * Active returns.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/ui/canvas_group.h"

namespace engine {

namespace {
std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> all;
    return all;
}
}  // namespace

const std::vector<Selectable*>& Selectable::Active() { return Registry(); }

bool Selectable::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    // Starts at the widget's own node: one enabled group with interactable off is enough, and a
    // disabled group has no say.
    for (const Node* n = node; n; n = n->Parent())
        for (const auto& c : n->Components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->Enabled() && !g->interactable) return false;
    return true;
}

Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    // Leaving with the pointer held shows Normal, and coming back shows Pressed again.
    if (pointerDown && pointerInside) return State::Pressed;
    return State::Normal;
}

void Selectable::UpdateVisual() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    switch (CurrentState()) {
        case State::Normal: g->SetStateTint(normalColor); break;
        case State::Pressed: g->SetStateTint(pressedColor); break;
        case State::Disabled: g->SetStateTint(disabledColor); break;
    }
}

void Selectable::OnPointerDown(PointerEvent&) {
    if (IsInteractable()) pointerDown = true;
    UpdateVisual();
}

void Selectable::OnPointerUp(PointerEvent&) {
    pointerDown = false;
    UpdateVisual();
}

void Selectable::OnPointerEnter(PointerEvent&) {
    pointerInside = true;
    UpdateVisual();
}

void Selectable::OnPointerExit(PointerEvent&) {
    pointerInside = false;
    UpdateVisual();
}

void Selectable::OnCreate() {
    if (!targetGraphic) targetGraphic = node->GetComponent<Graphic>();
}

void Selectable::OnActivate() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
    UpdateVisual();
}

void Selectable::OnDeactivate() {
    std::erase(Registry(), this);
    // A press does not survive deactivation, so the widget comes back unpressed.
    pointerDown = false;
    pointerInside = false;
    UpdateVisual();
}

}  // namespace engine
