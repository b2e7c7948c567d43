#pragma once
// The falling-sand mode's save slots on screen. PopupSaveLoad (opened by the mode's toolbar) shows
// the slots of its template with their thumbnails and saves into the selected slot or loads from
// it; it pauses and locks the game while it is shown. PopupLoad is its load-only variant that
// enters the mode after loading (nothing opens it). The slots are the direct children of
// "slots", each a button with an "img_preview" and a "selected" marker below it.
//
// The player hears how each try went: "Save done!" only after a save that was written, "Save
// failed!" otherwise; a slot that cannot be loaded says so and leaves the grid as it was.

#include <functional>
#include <memory>
#include <vector>

#include "shell/base_ui.h"

namespace engine {
class Node;
class UIImage;
struct Sprite;
}  // namespace engine

class GameEvents;

// The texts of the save and load toasts.
struct SaveLoadTexts {
    static constexpr const char* kSaving = "Saving";
    static constexpr const char* kSaveDone = "Save done!";
    static constexpr const char* kSaveFailed = "Save failed!";
    static constexpr const char* kLoading = "Loading";
    static constexpr const char* kLoadFailed = "Could not load this slot.";
    static constexpr const char* kSlotEmpty = "Slot is empty.";
};

// The clock a delayed save or load runs on: engine time (held at zero while the game is paused)
// or real time.
enum class SaveClock { Engine, Real };

// What both slot popups share: the slot buttons, their thumbnails, the selection, and the
// thumbnail of a slot just saved.
class SlotPickerUI : public BaseUI {
public:
    struct ModelUISlot {
        engine::UIImage* img_preview = nullptr;
        engine::Node* go_selected = nullptr;
    };

    engine::Node* trSlots = nullptr;
    std::vector<ModelUISlot> slotUIs;
    int indexSelected = 0;

    // The first frame: the first slot selected, every slot's thumbnail read.
    void OnStart() override;
    void GetAllComponents() override;
    void AddDelegateEvent() override;
    void RemoveDelegateEvent() override;

    void OnClickSlot(int slot);
    // The handler of GameEvents::onSaveToSlot: the slot shows the grid's picture as it stands.
    void OnSaveSlot(int slot);

    // A load asked for and not yet done: the save and load buttons wait for it.
    bool LoadPending() const { return loadPending; }

protected:
    bool SelectedSlotTaken() const;
    // "bt_load": an empty slot says so. A taken one says "Loading" and is loaded `delay` later on
    // `clock`; a load that worked asks for an interstitial, runs `loaded` and closes the popup,
    // one that failed is told and leaves the popup open.
    void LoadSelected(SaveClock clock, float delay, std::function<void()> loaded);
    // The slot's thumbnail: the picture, or the empty-slot picture for a slot that holds nothing.
    // A taken slot without a picture shows a plain dark frame.
    void SetPreview(int slot, std::shared_ptr<engine::Sprite> picture, bool taken);

    bool loadPending = false;

private:
    GameEvents* subscribedEvents = nullptr;
};

class PopupSaveLoad : public SlotPickerUI {
public:
    // Engine time from "bt_save" on an empty slot to the save, and to its result's toast.
    static constexpr float kSaveDelay = 0.5f;
    static constexpr float kSaveResultDelay = 1.0f;
    // Real time from "bt_load" to the load (this popup holds engine time at zero).
    static constexpr float kLoadDelay = 0.5f;

    void OnActivate() override;
    void OnDeactivate() override;
    void SetUIEvents() override;

    void OnClickSave();
    void OnClickLoad();
};

class PopupLoad : public SlotPickerUI {
public:
    // Engine time from "bt_load" to the load.
    static constexpr float kLoadDelay = 0.5f;

    void SetUIEvents() override;
    void OnClickLoad();
};

// Saves the grid into `slot` as both popups do: the toast "Saving" now, the save `saveDelay`
// later (with an interstitial after a save that was written), and at `resultDelay` (from now, on
// the same clock, so after the save) "Save done!" or "Save failed!".
void StartSlotSave(int slot, SaveClock clock, float saveDelay, float resultDelay);
