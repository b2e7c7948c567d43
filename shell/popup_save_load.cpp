/*
 * Lets the player pick a save slot, shows the slot thumbnails, and runs delayed saves and loads on
 * a chosen clock. SlotPickerUI keeps the selection and the slot widgets; PopupSaveLoad and
 * PopupLoad add their buttons and pick the clock. A save goes through StartSlotSave, which needs
 * no popup to stay open, while a load goes through LoadSelected, which finds its popup again after
 * the wait. A slot number is also the index of the button under "slots", so the order of those
 * children matters. The current SaveSlots is looked up at each use, and having none counts as an
 * empty slot or a failed try.
 */
#include "shell/popup_save_load.h"

#include <optional>
#include <string>

#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "services/ads_mgr.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/popup_confirm.h"
#include "shell/popup_mgr.h"
#include "shell/save_slots.h"
#include "shell/scene_mgr.h"
#include "shell/simple_pool.h"
#include "shell/sprite_mgr.h"
#include "shell/transform_ultil.h"

using engine::Node;

namespace {

// A taken slot whose thumbnail cannot be shown: the grid's dark background, no picture.
constexpr engine::Color kNoPicture = engine::Color::FromRgb(0x14161c);

GameMgr* Root() { return GameMgr::instance; }

// The toast hangs on the general canvas and not on the popup, so it stays visible when the popup
// closes.
void Toast(const char* text) {
    if (Root() && Root()->popupMgr) Root()->popupMgr->ShowPopupText(text, CanvasType::CanvasPopupGeneral);
}

void AskForInterstitial() {
    if (Root() && Root()->adsMgr)
        Root()->adsMgr->ShowAds(AdsNetwork::Mediation, AdsType::Interstitial, AdditionAdsType::General);
}

bool IsTaken(int slot) {
    SaveSlots* slots = SaveSlots::Current();
    return slots && slots->IsSlotTaken(slot);
}

bool Load(int slot) {
    SaveSlots* slots = SaveSlots::Current();
    return slots && slots->LoadStatus(slot);
}

// Without a GameMgr the action is dropped, not run at once. The real clock is DelayAction, the
// same timer that retires toasts.
void After(SaveClock clock, float seconds, std::function<void()> action) {
    GameMgr* root = Root();
    if (!root) return;
    if (clock == SaveClock::Engine)
        root->DelayActionUseCoroutine(seconds, std::move(action));
    else
        root->DelayAction(seconds, std::move(action));
}

// The popup of type T on `ref`, when it is still there.
template <class T>
T* Resolve(const engine::NodeRef& ref) {
    Node* n = Node::Resolve(ref);
    return n ? n->GetComponent<T>() : nullptr;
}

}  // namespace

void StartSlotSave(int slot, SaveClock clock, float saveDelay, float resultDelay) {
    if (!Root()) return;
    Toast(SaveLoadTexts::kSaving);
    // Both waits start now on one clock, so the save has run when the result is told.
    auto written = std::make_shared<std::optional<bool>>();
    // The shared value has three states: empty until the save has run, then true or false. Both
    // callbacks own it and capture no popup, so the popup may close in between.
    After(clock, saveDelay, [slot, written] {
        SaveSlots* slots = SaveSlots::Current();
        *written = slots && slots->SaveStatus(slot);
        // The first star reaches through the shared pointer, the second reads the optional, which
        // was filled just above.
        if (**written) AskForInterstitial();
    });
    After(clock, resultDelay, [written] {
        // A save that has not run yet would count as failed, so resultDelay must be the longer
        // wait; PopupSaveLoad passes 0.5 and 1.0.
        Toast(written->value_or(false) ? SaveLoadTexts::kSaveDone : SaveLoadTexts::kSaveFailed);
    });
}

// ------------------------------------------------------------------ the slots

void SlotPickerUI::GetAllComponents() {
    BaseUI::GetAllComponents();
    trSlots = Find("slots");
    // Cleared first, so that a repeated call does not double the entries.
    slotUIs.clear();
    if (!trSlots) {
        engine::Log::Error("The screen " + engine::Log::Escape(node->name) + " has no slots");
        return;
    }
    for (int i = 0; i < trSlots->ChildCount(); ++i) {
        Node* slotButton = trSlots->GetChild(i);
        if (auto* button = slotButton->GetComponent<engine::Button>())
            button->onClick.AddListener([this, i] { OnClickSlot(i); });
        ModelUISlot ui;
        if (Node* n = TransformUltil::FindTransformRecursive(slotButton, "img_preview"))
            ui.img_preview = n->GetComponent<engine::UIImage>();
        ui.go_selected = TransformUltil::FindTransformRecursive(slotButton, "selected");
        // Added for every child, even one without a button, preview or marker, so that entry i
        // always describes child i.
        slotUIs.push_back(ui);
    }
}

void SlotPickerUI::AddDelegateEvent() {
    BaseUI::AddDelegateEvent();
    if (!Root() || !Root()->gameEvents) return;
    // The bus is remembered so that unsubscribing can tell it from the bus of a later GameMgr.
    subscribedEvents = Root()->gameEvents.get();
    subscribedEvents->onSaveToSlot.Add(this, &SlotPickerUI::OnSaveSlot);
}

void SlotPickerUI::RemoveDelegateEvent() {
    // The root that owned the bus may be gone already; only a live bus is unsubscribed from.
    if (subscribedEvents && Root() && Root()->gameEvents.get() == subscribedEvents)
        subscribedEvents->onSaveToSlot.Remove(this, &SlotPickerUI::OnSaveSlot);
    // Cleared either way, so a second call does nothing.
    subscribedEvents = nullptr;
    BaseUI::RemoveDelegateEvent();
}

void SlotPickerUI::OnStart() {
    // Harmless without slots: the range check in OnClickSlot returns and indexSelected stays as it
    // was.
    OnClickSlot(0);
    SaveSlots* slots = SaveSlots::Current();
    for (int i = 0; i < static_cast<int>(slotUIs.size()); ++i) {
        const bool taken = slots && slots->IsSlotTaken(i);
        SetPreview(i, taken ? slots->LoadSpriteSave(i) : nullptr, taken);
    }
}

// All markers go off before one goes on, so at most one slot looks selected. With six slots, 0 to
// 5 are accepted and the rest ignored.
void SlotPickerUI::OnClickSlot(int slot) {
    if (slot < 0 || slot >= static_cast<int>(slotUIs.size())) return;
    indexSelected = slot;
    for (const ModelUISlot& ui : slotUIs)
        if (ui.go_selected) ui.go_selected->SetActive(false);
    if (Node* marker = slotUIs[slot].go_selected) marker->SetActive(true);
}

void SlotPickerUI::OnSaveSlot(int slot) {
    SaveSlots* slots = SaveSlots::Current();
    // Passed as taken because the event reports a save. The number may lie beyond this popup's
    // slots; SetPreview ignores it then.
    SetPreview(slot, slots ? slots->GetCurrentSpriteMatrix() : nullptr, true);
}

bool SlotPickerUI::SelectedSlotTaken() const { return IsTaken(indexSelected); }

void SlotPickerUI::SetPreview(int slot, std::shared_ptr<engine::Sprite> picture, bool taken) {
    if (slot < 0 || slot >= static_cast<int>(slotUIs.size())) return;
    engine::UIImage* image = slotUIs[slot].img_preview;
    if (!image) return;
    // Replaces whatever picture was passed for an empty slot.
    if (!taken && Root() && Root()->spriteMgr) picture = Root()->spriteMgr->sprite_newSlot;
    // The picture is moved away here, so the colour below must be chosen from image->sprite. White
    // shows the sprite in its own colours.
    image->sprite = std::move(picture);
    image->color = image->sprite ? engine::Color::White() : kNoPicture;
}

void SlotPickerUI::LoadSelected(SaveClock clock, float delay, std::function<void()> loaded) {
    // One load at a time: further clicks are ignored until the running one has finished.
    if (!Root() || loadPending) return;
    if (!SelectedSlotTaken()) {
        Toast(SaveLoadTexts::kSlotEmpty);
        return;
    }
    Toast(SaveLoadTexts::kLoading);
    loadPending = true;
    // Copied now, so selecting another slot during the wait does not change which one is loaded.
    const int slot = indexSelected;
    const engine::NodeRef self = node->Ref();
    After(clock, delay, [self, slot, loaded = std::move(loaded)] {
        auto* popup = Resolve<SlotPickerUI>(self);
        // Released before the outcome is known, so that after a failed load the buttons work
        // again.
        if (popup) popup->loadPending = false;
        if (!Load(slot)) {
            // The grid is as it was; the popup stays open for another slot.
            Toast(SaveLoadTexts::kLoadFailed);
            return;
        }
        // The load goes through even if the popup was closed or destroyed during the wait; only
        // the closing step needs it.
        AskForInterstitial();
        if (loaded) loaded();
        // A blocking popup resumes the game as it closes (one closed meanwhile has resumed it).
        if (popup && popup->node->ActiveSelf()) SimplePool::Despawn(popup->node);
    });
}

// ------------------------------------------------------------------ PopupSaveLoad

void PopupSaveLoad::OnActivate() { PauseGameplay(); }

void PopupSaveLoad::OnDeactivate() { ResumeGameplay(); }

void PopupSaveLoad::SetUIEvents() {
    SlotPickerUI::SetUIEvents();
    Node* self = node;
    Bind("bt_close", [self] { SimplePool::Despawn(self); });
    Bind("bt_save", [this] { OnClickSave(); });
    Bind("bt_load", [this] { OnClickLoad(); });
}

void PopupSaveLoad::OnClickSave() {
    GameMgr* root = Root();
    // A save is refused while a load is pending, so the grid is not saved and replaced at the same
    // time.
    if (!root || loadPending) return;
    if (SelectedSlotTaken()) {
        // Overwriting asks first; this popup stays open under the question.
        Node* shown = root->popupMgr->ShowPopup(PopupName::PopupConfirmSave, CanvasType::CanvasPopupGameplay);
        if (auto* confirm = shown ? shown->GetComponent<PopupConfirmSave>() : nullptr) {
            // The question receives the slot number and so does not depend on a later selection
            // here; it is also placed where this popup's content sits.
            confirm->SetContent(indexSelected);
            if (rectContent) confirm->SetContentToPos(rectContent->AnchoredPosition());
        }
        return;
    }
    // The waits are on engine time, which this popup holds still: they begin to count once it is
    // despawned just below, the save after 0.5 s and its result after 1 s.
    StartSlotSave(indexSelected, SaveClock::Engine, kSaveDelay, kSaveResultDelay);
    // Closing resumes the game, so the engine-time waits run.
    SimplePool::Despawn(node);
}

// Engine time would not advance while this popup is shown, so the wait uses the real clock. There
// is nothing further to run after the load.
void PopupSaveLoad::OnClickLoad() { LoadSelected(SaveClock::Real, kLoadDelay, nullptr); }

// ------------------------------------------------------------------ PopupLoad

void PopupLoad::SetUIEvents() {
    SlotPickerUI::SetUIEvents();
    Node* self = node;
    Bind("bt_back", [self] { SimplePool::Despawn(self); });
    Bind("bt_load", [this] { OnClickLoad(); });
}

void PopupLoad::OnClickLoad() {
    // The mode's scene is entered only after the slot has loaded, and before the popup is
    // despawned. An empty slot or a failed load never gets here.
    LoadSelected(SaveClock::Engine, kLoadDelay, [] {
        if (Root()) Root()->sceneMgr->LoadGameplayQuarn();
    });
}
