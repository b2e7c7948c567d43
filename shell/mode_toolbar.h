#pragma once
// The toolbar of a mode whose own toolbar has not been built yet: a top bar with the mode's name
// and the pause button, so that every mode can be entered and left.

#include "shell/base_ui.h"
#include "shell/enums.h"

class ModeToolbar : public BaseUI {
public:
    GameMode mode = GameMode::Quarn;

    void OnActivate() override;
    void SetUIEvents() override;
};
