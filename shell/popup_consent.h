#pragma once
// The consent popup: asks, over everything else, whether ads may be personalised. It is modal:
// its scrim takes every touch and play stays locked while it shows. "bt_accept" and
// "bt_decline" answer and close it.

#include <functional>

#include "shell/base_ui.h"

class PopupConsent : public BaseUI {
public:
    static constexpr const char* kTemplatePath = "UI/PopupConsent";

    // Shows the popup on the general popup canvas, in front; `answered` gets the choice once.
    // False when there is no root, canvas or template to show it with.
    static bool Present(std::function<void(bool accepted)> answered);

    std::function<void(bool accepted)> answered;

    void SetUIEvents() override;
    void OnActivate() override;
    void OnUpdate() override;
    void OnDeactivate() override;

    void Answer(bool accepted);
};
