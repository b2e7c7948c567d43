#include "shell/popup_confirm.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "shell/game_mgr.h"
#include "shell/popup_save_load.h"
#include "shell/simple_pool.h"
#include "shell/ui_mgr.h"

using engine::Node;

namespace {
GameMgr* Root() { return GameMgr::instance; }
}  // namespace

// ------------------------------------------------------------------ PopupConfirmSave

void PopupConfirmSave::OnCreate() {
    BaseUI::OnCreate();
    if (Root() && Root()->uiMgr) Root()->uiMgr->popupConfirmSave = this;
}

void PopupConfirmSave::GetAllComponents() {
    BaseUI::GetAllComponents();
    txt_title = FindText("txt_title");
}

void PopupConfirmSave::SetUIEvents() {
    BaseUI::SetUIEvents();
    Node* self = node;
    Bind("bt_confirm", [this] { OnClickConfirm(); });
    Bind("bt_cancel", [self] { SimplePool::Despawn(self); });
}

std::string PopupConfirmSave::Title(int slot) { return "Save To Slot " + std::to_string(slot + 1) + "?"; }

void PopupConfirmSave::SetContent(int slot) {
    slotSelected = slot;
    if (txt_title) txt_title->text = Title(slot);
}

void PopupConfirmSave::SetContentToPos(glm::vec2 anchoredPosition) {
    if (rectContent) rectContent->SetAnchoredPosition(anchoredPosition);
}

void PopupConfirmSave::OnClickConfirm() {
    // The save and load popup under this one holds engine time at zero: the waits are real time.
    StartSlotSave(slotSelected, SaveClock::Real, kSaveDelay, kSaveResultDelay);
    SimplePool::Despawn(node);
}

// ------------------------------------------------------------------ PopupConfirmClear

void PopupConfirmClear::OnCreate() {
    BaseUI::OnCreate();
    if (Root() && Root()->uiMgr) Root()->uiMgr->popupConfirmClear = this;
}

void PopupConfirmClear::OnActivate() { PauseGameplay(); }

void PopupConfirmClear::OnDeactivate() {
    // The opener sets the action again on every showing; none survives a close.
    callbackConfirm = nullptr;
    ResumeGameplay();
}

void PopupConfirmClear::SetUIEvents() {
    BaseUI::SetUIEvents();
    Node* self = node;
    Bind("bt_confirm", [this] { OnClickConfirm(); });
    Bind("bt_cancel", [self] { SimplePool::Despawn(self); });
}

void PopupConfirmClear::SetCallbackButtonConfirm(std::function<void()> action) { callbackConfirm = std::move(action); }

void PopupConfirmClear::OnClickConfirm() {
    if (callbackConfirm) {
        // The action may show another popup or close this one; it runs from its own copy.
        std::function<void()> action = callbackConfirm;
        action();
    }
    SimplePool::Despawn(node);
}
