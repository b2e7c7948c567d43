#pragma once
// The two yes/no popups: PopupConfirmSave asks before a slot that holds a save is overwritten
// (opened over the save and load popup, which stays open and paused), PopupConfirmClear asks
// before a mode clears everything (its opener sets what "yes" does, and every close forgets it).

#include <functional>
#include <string>

#include "engine/scene/node.h"
#include "shell/base_ui.h"

class PopupConfirmSave : public BaseUI {
public:
    // Real time from "bt_confirm" to the save, and to its result's toast.
    static constexpr float kSaveDelay = 0.5f;
    static constexpr float kSaveResultDelay = 1.0f;

    int slotSelected = 0;
    engine::UIText* txt_title = nullptr;

    // Registers itself with UIMgr.
    void OnCreate() override;
    void OnActivate() override {}
    void GetAllComponents() override;
    void SetUIEvents() override;

    // The title names the slot counting from 1.
    void SetContent(int slot);
    void SetContentToPos(glm::vec2 anchoredPosition);
    void OnClickConfirm();

    static std::string Title(int slot);
};

class PopupConfirmClear : public BaseUI {
public:
    std::function<void()> callbackConfirm;

    // Registers itself with UIMgr.
    void OnCreate() override;
    // Pauses and locks the game while shown; a close also forgets the callback.
    void OnActivate() override;
    void OnDeactivate() override;
    void SetUIEvents() override;

    void SetCallbackButtonConfirm(std::function<void()> action);
    void OnClickConfirm();
};
