/*
 * Turns presses and drags along an area into a clamped number, and shows that number through the
 * anchors of a fill and a handle. Changes to the value pass through Set, which limits it, stops if
 * nothing changed, updates the visuals and then raises the event. Pointer input arrives in
 * UpdateDrag, which converts a screen point into a fraction of the area and passes it on to
 * SetNormalizedValue. OnPointerDown decides grabOffset, which the drags that follow subtract.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

float Slider::Clamp(float v) const {
    // A minimum above the maximum is accepted, but std::clamp needs its limits in order, so they
    // are sorted first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::nearbyint(v);  // ties to even
    return v;
}

void Slider::Set(float newValue, bool notify) {
    if (std::isnan(newValue)) return;
    newValue = Clamp(newValue);
    if (newValue == value) return;
    value = newValue;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value);
}

void Slider::SetValue(float newValue) { Set(newValue, true); }
void Slider::SetValueWithoutNotify(float newValue) { Set(newValue, false); }

void Slider::SetMinValue(float v) {
    if (std::isnan(v) || v == minValue) return;
    minValue = v;
    Set(value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v) || v == maxValue) return;
    maxValue = v;
    Set(value, true);
    // Needed even when the value stays, because its place in the range moves: 0.5 sits at 0.5 in
    // 0..1 but at 0.25 in 0..2.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (v == wholeNumbers) return;
    wholeNumbers = v;
    Set(value, true);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0;
    // Swapped limits work too, as both signs flip: from 10 to 0, a value of 2.5 gives -7.5 / -10 =
    // 0.75.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    if (std::isnan(normalized)) return;
    SetValue(minValue + (maxValue - minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const int axis = Horizontal() ? 0 : 1;
    const float n = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        glm::vec2 min(0.0f), max(1.0f);
        if (Reversed())
            min[axis] = 1 - n;
        else
            max[axis] = n;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect.Get()) {
        glm::vec2 min(0.0f), max(1.0f);
        min[axis] = max[axis] = Reversed() ? 1 - n : n;
        handle->SetAnchors(min, max);
    }
}

Node* Slider::DragArea() const {
    if (RectTransform* h = handleRect.Get()) return h->node->Parent();
    if (RectTransform* f = fillRect.Get()) return f->node->Parent();
    return node;
}

void Slider::UpdateDrag(glm::vec2 screen) {
    Node* area = DragArea();
    const RectTransform* rt = RectTransform::Of(area);
    if (!rt) return;
    glm::vec2 local;
    if (!rt->ScreenToLocal(screen, local)) return;
    // The offset was measured in this same local space, so the handle's centre, not the pointer,
    // decides the value.
    local -= grabOffset;
    const UIRect r = rt->Rect();
    const int axis = Horizontal() ? 0 : 1;
    // Prevents a division by zero on a collapsed area; the negated test also stops a NaN size.
    if (!(r.Size()[axis] > 0)) return;
    float n = std::clamp((local[axis] - r.Min()[axis]) / r.Size()[axis], 0.0f, 1.0f);
    if (Reversed()) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEvent& event) {
    Selectable::OnPointerDown(event);
    if (!IsInteractable()) return;
    grabOffset = glm::vec2(0.0f);
    RectTransform* handle = handleRect.Get();
    const RectTransform* area = RectTransform::Of(DragArea());
    glm::vec2 inArea, centre;
    if (handle && area && handle->ContainsScreenPoint(event.position) && area->ScreenToLocal(event.position, inArea) &&
        area->ScreenToLocal(handle->WorldCenter(), centre)) {
        grabOffset = inArea - centre;  // keep the handle where it was grabbed
        return;
    }
    UpdateDrag(event.position);
}

void Slider::OnInitializePotentialDrag(PointerEvent& event) { event.useDragThreshold = false; }

void Slider::OnDrag(PointerEvent& event) {
    if (IsInteractable()) UpdateDrag(event.position);
}

void Slider::OnActivate() {
    Selectable::OnActivate();
    UpdateVisuals();
}

}  // namespace engine
