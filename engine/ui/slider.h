#pragma once
// A slider: a value between a minimum and a maximum, optionally whole numbers only, chosen by
// pressing or dragging along its handle's area.
//
// Setting the value in code (SetValue, and a new range or whole-number setting that moves it)
// raises onValueChanged when the value changes, as dragging does; SetValueWithoutNotify changes
// it quietly. Whole numbers round to the nearest, a half going to the even neighbour (2.5 gives
// 2, 3.5 gives 4), after clamping to the range.
//
// The fill rectangle is anchored from the start of the slider to the value and the handle at the
// value; their other settings (offsets, size) are the template's. Presses and drags are read in
// the handle's parent rectangle (or the fill's parent when there is no handle); pressing the
// handle itself grabs it where it is instead of jumping.

#include "engine/scene/node.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public DragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    CompRef<RectTransform> fillRect;
    CompRef<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    float MinValue() const { return minValue; }
    float MaxValue() const { return maxValue; }
    bool WholeNumbers() const { return wholeNumbers; }
    void SetMinValue(float value);
    void SetMaxValue(float value);
    void SetWholeNumbers(bool value);

    float Value() const { return value; }
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    // 0 at the minimum, 1 at the maximum (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    // Places the fill and the handle for the current value.
    void UpdateVisuals();

    void OnPointerDown(PointerEvent& event) override;
    void OnInitializePotentialDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnActivate() override;

private:
    float Clamp(float v) const;
    void Set(float newValue, bool notify);
    void UpdateDrag(glm::vec2 screen);
    Node* DragArea() const;
    bool Horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
    bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

    float minValue = 0, maxValue = 1, value = 0;
    bool wholeNumbers = false;
    glm::vec2 grabOffset{0.0f};
};

}  // namespace engine
