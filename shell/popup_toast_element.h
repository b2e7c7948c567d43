#pragma once
// The element toast: a pill with one line that fades in and out on its own. Its template's
// animator state "show" does the fading, and an animation event at its end switches the toast off
// (ToastUIAnimatorEvent).

#include <string>

#include "shell/base_ui.h"

namespace engine {
class Animator;
}

class PopupToastElement : public BaseUI {
public:
    static constexpr const char* kShowState = "show";

    engine::UIText* textContent = nullptr;
    engine::Animator* m_animator = nullptr;

    void GetAllComponents() override;
    // Plays "show" from the start, then sets the text.
    void SetContent(const std::string& _content);
    // Switches the toast off (back to the pool it was shown from).
    void AutoDisable();
};
