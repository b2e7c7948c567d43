#pragma once
// The text toast: a pill with one line, retired by the popup manager after a short while.

#include <string>

#include "shell/base_ui.h"

class PopupText : public BaseUI {
public:
    engine::UIText* txt_content = nullptr;

    void GetAllComponents() override;
    void SetContent(const std::string& _content);
    void Despawn();
    // Counts the showings of this instance (each SetContent is a new one).
    int Showing() const { return showing; }

private:
    int showing = 0;
};
