#pragma once
// A button: onClick runs when the pointer is pressed and released on it (a drag that a scroll
// view takes over is not a click), while it is interactable.
//
//   button->onClick.AddListener([this] { OnClickPause(); });

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public PointerClickHandler {
public:
    UIEvent<> onClick;

    // Runs onClick as a click would, when interactable.
    void Click();

    void OnPointerClick(PointerEvent& event) override;
};

}  // namespace engine
