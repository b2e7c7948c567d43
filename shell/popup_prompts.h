#pragma once
// The small popups that prompt the player, each closing itself by going back to the pool:
// - PopupDelayShowAds: "an ad is coming" after a pick in a mode toolbar; 1.5 s of game time
//   later (it waits while the game is paused) it asks for an interstitial and goes.
// - PopupRate: asks for a rating; "bt_rate" opens the store page, "bt_back" counts a dismissal.
// - PopupUpdateApp: the update notice of the server app-configuration; "bt_action" opens its link.
// - PopupChangeWeapon: a text and an OK action, pausing and locking the game while shown.
// None of the first three pauses the game. Links open only when they are https addresses
// (engine::OpenUrl).

#include <functional>
#include <string>

#include "engine/scene/routine.h"
#include "shell/base_ui.h"

class PopupDelayShowAds : public BaseUI {
public:
    engine::UIText* txt_content = nullptr;

    void OnActivate() override;
    void GetAllComponents() override;

private:
    engine::Routine ieShowAds();
};

class PopupRate : public BaseUI {
public:
    void GetAllComponents() override;

    void OnClickBack();
    void OnClickRate();
};

class PopupUpdateApp : public BaseUI {
public:
    // What the popup says while the configuration leaves a text empty.
    static constexpr const char* kDefaultTitle = "Update available";
    static constexpr const char* kDefaultContent = "A new version of the game is ready.";
    static constexpr const char* kDefaultAction = "Update";

    engine::UIText* txt_title = nullptr;
    engine::UIText* txt_content = nullptr;
    engine::UIText* txt_action = nullptr;
    std::string link_action;

    void OnActivate() override;
    void GetAllComponents() override;
    // The texts and the link from the Android record of the server app-configuration.
    void SetContent();

    void OnClickAction();
};

class PopupChangeWeapon : public BaseUI {
public:
    engine::UIText* txt_content = nullptr;
    std::function<void()> callbackButtonOk;

    // Registers itself with UIMgr.
    void OnCreate() override;
    void GetAllComponents() override;
    void SetUIEvents() override;
    void OnActivate() override;
    void OnDeactivate() override;

    void SetContentPopup(const std::string& content, std::function<void()> callbackok);
    void OnClickOk();
};
