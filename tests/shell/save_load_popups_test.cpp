// The save and load popups and the clear confirmation over slots of the test's own: the thumbnails
// and the selection, the pause while they are shown, saving into an empty or a taken slot on
// their clocks, loading, what the player is told when a save or a load fails, and the clear
// confirmation's action that no close leaves behind.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "services/ads_mgr.h"
#include "recording_ads.h"
#include "shell/game_events.h"
#include "shell/general_variables.h"
#include "shell/mode_registry.h"
#include "shell/popup_confirm.h"
#include "shell/popup_mgr.h"
#include "shell/popup_save_load.h"
#include "shell/popup_text.h"
#include "shell/save_slots.h"
#include "shell/scene_mgr.h"
#include "shell/sprite_mgr.h"
#include "shell/ui_mgr.h"
#include "started_game_fixture.h"

using engine::Node;

namespace {

std::shared_ptr<engine::Sprite> Picture(const char* name) {
    auto sprite = engine::Sprite::FromTexture(std::make_shared<engine::Texture2D>(9, 16));
    sprite->name = name;
    return sprite;
}

// Slots held in memory. A save that works takes the slot and raises the save event, as the grid's does.
class FakeSlots : public SaveSlots {
public:
    // Kept apart from the thumbnails, so a slot can be taken and still have no picture.
    std::set<int> taken;
    std::map<int, std::shared_ptr<engine::Sprite>> thumbnails;
    // One sprite for the whole test, so finding this same pointer on a slot proves that the save
    // put it there.
    std::shared_ptr<engine::Sprite> live = Picture("live");
    bool saveWorks = true;
    bool loadWorks = true;
    // Attempts, not successes: a save or load that fails is listed too.
    std::vector<int> saves, loads;
    // Game and real seconds since start at each save and load.
    std::vector<float> saveTimes, loadTimes;

    // The attempt is noted before the outcome is decided. A failed save returns before it takes
    // the slot or raises the event, so listeners hear nothing and the old thumbnail stays.
    bool SaveStatus(int slot) override {
        saves.push_back(slot);
        saveTimes.push_back(engine::Time::realtimeSinceStartup());
        if (!saveWorks) return false;
        taken.insert(slot);
        // Raised after the slot is marked as taken, so a listener that asks IsSlotTaken already
        // gets true.
        GameMgr::instance->gameEvents->onSaveToSlot.Raise(slot);
        return true;
    }
    // Does not look at `taken`: keeping an empty slot from being loaded is the popup's job, and
    // `loads` shows whether it did.
    bool LoadStatus(int slot) override {
        loads.push_back(slot);
        loadTimes.push_back(engine::Time::realtimeSinceStartup());
        return loadWorks;
    }
    // Null means there is no picture. It does not say the slot is empty; IsSlotTaken answers that.
    std::shared_ptr<engine::Sprite> LoadSpriteSave(int slot) override {
        auto it = thumbnails.find(slot);
        return it == thumbnails.end() ? nullptr : it->second;
    }
    std::shared_ptr<engine::Sprite> GetCurrentSpriteMatrix() override { return live; }
    bool IsSlotTaken(int slot) override { return taken.count(slot) > 0; }
};

// A frame is 1/90 s, so 45 of them make 0.5 s. Tests stop a frame before and a frame after such a
// mark rather than on it, where rounding would decide.
constexpr int kHalfSecond = 45;  // frames

class SaveLoadPopupsTest : public StartedGameTest {
protected:
    FakeSlots slots;
    // Modes entered since SetUp finished, in order.
    std::vector<std::string> entered;

    void BeforeStart() override {
        // Hands over the address of a member, so it has to be taken back before the fixture goes.
        SaveSlots::Install(&slots);
        ModeRegistry::Clear();
        ModeRegistry::Register(GameMode::Quarn, {[this] { entered.push_back("Quarn"); }, [] {}});
    }
    // The popups live on the gameplay canvases, which are on in the mode.
    RecordingAds* ads = nullptr;

    void SetUp() override {
        StartedGameTest::SetUp();
        ads = RecordingAds::Install(*root->adsMgr);
        root->sceneMgr->LoadGameplayQuarn();
        Frame();
        // Drops the entry just made by SetUp, so a test that expects one "Quarn" means the one its
        // own load caused.
        entered.clear();
    }
    void TearDown() override {
        // The slots and the mode's entry action both point into this fixture, so both are taken
        // out before it is destroyed.
        SaveSlots::Install(nullptr);
        ModeRegistry::Clear();
        StartedGameTest::TearDown();
    }

    // Shown as the toolbar shows it, with its first frame run.
    template <class T>
    T* Show(PopupName name, CanvasType canvas = CanvasType::CanvasPopupGameplay) {
        // The frame that follows is needed: the popup reads its thumbnails on its first frame, not
        // inside ShowPopup.
        Node* n = root->popupMgr->ShowPopup(name, canvas);
        Frame();
        return n ? n->GetComponent<T>() : nullptr;
    }
    // A missing button ends this helper only, with its name in the message; the test itself
    // carries on.
    static void Press(BaseUI* ui, const char* button) {
        engine::Button* b = ui->FindButton(button);
        ASSERT_NE(b, nullptr) << button;
        b->Click();
    }
    // Accepts null as not shown, and looks at the node's own flag alone: a popup on a canvas that
    // is off still counts as shown.
    static bool Shown(const BaseUI* ui) { return ui && ui->node->ActiveSelf(); }
    // The text toasts showing now.
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        Node* canvas = root->popupMgr->trCanvasPopupGeneral;
        for (int i = 0; i < canvas->ChildCount(); ++i) {
            Node* n = canvas->GetChild(i);
            auto* t = n->GetComponent<PopupText>();
            // A toast that is switched off may still be a child of the canvas, so being there is
            // not enough.
            if (t && n->ActiveSelf() && t->txt_content) out.push_back(t->txt_content->text);
        }
        return out;
    }
    // Asks whether this text is among the toasts. Comparing Toasts() with a list is stricter: it
    // also fails on any other toast.
    bool Toasting(const std::string& text) {
        for (const std::string& t : Toasts())
            if (t == text) return true;
        return false;
    }
    // Whole frames of 1/90 s.
    static void Run(int frames) { Frames(frames); }
    // All three must agree: the time scale, the pause flag and the gameplay lock.
    bool Paused() const {
        return engine::Time::timeScale() == 0.0f && root->generalVariables->isPauseGame && root->generalVariables->isLockGameplay;
    }
    // Not the plain opposite of Paused: if just one of the three is left over, both answer false,
    // so a half-finished resume fails either check.
    bool Running() const {
        return engine::Time::timeScale() == 1.0f && !root->generalVariables->isPauseGame && !root->generalVariables->isLockGameplay;
    }
    int Interstitials() const { return ads->interstitials; }
    // A save into the empty or confirmed `slot` asked for just now: "Saving" at once, the save
    // half a second later with its interstitial and the grid's picture on the slot of `popup`,
    // "Save done!" at the second.
    void ExpectSaveOnTime(int slot, const SlotPickerUI* popup) {
        // The whole list is compared, so no other toast may be showing. The checks below also need
        // a test with no save and no interstitial before this call.
        EXPECT_EQ(Toasts(), std::vector<std::string>{"Saving"});
        // Frame 44, one short of the half second.
        Run(kHalfSecond - 1);
        EXPECT_TRUE(slots.saves.empty());
        // Frame 46, one past it: the save, the ad request and the new thumbnail must all be there.
        Run(2);
        EXPECT_EQ(slots.saves, std::vector<int>{slot});
        EXPECT_EQ(Interstitials(), 1);
        EXPECT_EQ(popup->slotUIs[slot].img_preview->sprite, slots.live);
        // 46 and 43 make frame 89, one short of the full second; the two frames after that reach
        // 91.
        Run(kHalfSecond - 2);
        EXPECT_FALSE(Toasting("Save done!"));
        Run(2);
        EXPECT_TRUE(Toasting("Save done!"));
    }
    // One flag per slot, in slot order. A slot without a marker reads as not selected, so a
    // missing marker cannot pass for the selection.
    static std::vector<bool> Markers(const SlotPickerUI* ui) {
        std::vector<bool> out;
        for (const auto& s : ui->slotUIs) out.push_back(s.go_selected && s.go_selected->ActiveSelf());
        return out;
    }
};

// ---------------------------------------------------------------- slots, thumbnails, selection

TEST_F(SaveLoadPopupsTest, SlotsShowTheirThumbnailsTheEmptySlotPictureOrNoPictureAndOneSelection) {
    // Covers three kinds of slot at once: 1 is taken with a picture, 4 is taken without one, and
    // the other four are empty.
    slots.taken = {1, 4};
    slots.thumbnails[1] = Picture("slot 1");  // slot 4 is taken but its thumbnail is missing or damaged
    auto* popup = Show<PopupSaveLoad>(PopupName::PopupSaveLoad);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->slotUIs.size(), 6u);
    ASSERT_NE(popup->rectContent, nullptr);
    const auto newSlot = root->spriteMgr->sprite_newSlot;
    ASSERT_NE(newSlot, nullptr);
    for (int i = 0; i < 6; ++i) {
        engine::UIImage* image = popup->slotUIs[i].img_preview;
        ASSERT_NE(image, nullptr) << i;
        // Slot 1 expects its own picture, slot 4 none, and 0, 2, 3 and 5 the shared picture for an
        // empty slot.
        const auto expected = i == 1 ? slots.thumbnails[1] : i == 4 ? nullptr : newSlot;
        EXPECT_EQ(image->sprite, expected) << i;
        // No picture is a plain dark frame, never a white block.
        EXPECT_EQ(image->color == engine::Color::White(), expected != nullptr) << i;
        EXPECT_NE(popup->slotUIs[i].go_selected, nullptr);
        // The slots are numbered from 1 on screen.
        const engine::UIText* number = engine::UIFactory::LabelOf(popup->trSlots->GetChild(i)->GetComponent<engine::Button>());
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text, std::to_string(i + 1));
    }
    EXPECT_EQ(popup->indexSelected, 0);
    EXPECT_EQ(Markers(popup), (std::vector<bool>{true, false, false, false, false, false}));

    // A tap on a slot button selects it; the selection outlives closing and reopening.
    popup->trSlots->GetChild(4)->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(popup->indexSelected, 4);
    EXPECT_EQ(Markers(popup), (std::vector<bool>{false, false, false, false, true, false}));
    // Six slots have the indexes 0 to 5, so 6 is the first one past the end. Both calls must leave
    // the selection where it was.
    popup->OnClickSlot(6);  // no such slot
    popup->OnClickSlot(-1);
    EXPECT_EQ(popup->indexSelected, 4);
    Press(popup, "bt_close");
    EXPECT_FALSE(Shown(popup));
    // Changed behind the popup's back with no save event, so a popup that read the slots again on
    // reopening would show this name.
    slots.thumbnails[1] = Picture("changed on disk");
    auto* again = Show<PopupSaveLoad>(PopupName::PopupSaveLoad);
    // The same object is shown again, which is how the selection and the thumbnails survive the
    // close.
    EXPECT_EQ(again, popup);
    EXPECT_EQ(again->indexSelected, 4);
    EXPECT_EQ(Markers(again), (std::vector<bool>{false, false, false, false, true, false}));
    // Thumbnails are read on the first frame only; saves keep them current afterwards.
    EXPECT_EQ(again->slotUIs[1].img_preview->sprite->name, "slot 1");
}

TEST_F(SaveLoadPopupsTest, TheSaveLoadPopupPausesAndLocksWhileShownAndCloseResumes) {
    // Starts from a running game, or the pause checked below could be left over from SetUp.
    ASSERT_TRUE(Running());
    int pauses = 0;
    int resumes = 0;
    // The address of the counter is the key by which the listener is removed at the end, before
    // the counter goes out of scope.
    root->gameEvents->onPauseGame.Add(&pauses, [&pauses] { ++pauses; });
    root->gameEvents->onResumeGame.Add(&resumes, [&resumes] { ++resumes; });
    auto* popup = Show<PopupSaveLoad>(PopupName::PopupSaveLoad);
    EXPECT_TRUE(Paused());
    EXPECT_EQ(pauses, 1);
    Press(popup, "bt_close");
    EXPECT_FALSE(Shown(popup));
    EXPECT_TRUE(Running());
    EXPECT_EQ(resumes, 1);
    root->gameEvents->onPauseGame.Remove(&pauses);
    root->gameEvents->onResumeGame.Remove(&resumes);
}

// ---------------------------------------------------------------- saving

TEST_F(SaveLoadPopupsTest, SavingIntoAnEmptySlotClosesAtOnceSavesHalfASecondLaterAndSaysDoneAtOneSecond) {
    auto* popup = Show<PopupSaveLoad>(PopupName::PopupSaveLoad);
    popup->OnClickSlot(2);
    Press(popup, "bt_save");
    EXPECT_FALSE(Shown(popup));
    // Closing resumes the game at once, so the delay of the save runs with the time scale at 1.
    EXPECT_TRUE(Running());
    // The closed popup still hears the save and shows the new thumbnail on its next showing.
    ExpectSaveOnTime(2, popup);
    EXPECT_FALSE(Toasting("Save failed!"));
}

TEST_F(SaveLoadPopupsTest, TheEmptySlotSaveWaitsOnEngineTimeAPauseHoldsIt) {
    auto* popup = Show<PopupSaveLoad>(PopupName::PopupSaveLoad);
    // Nothing was tapped, so this saves into slot 0, the selection a new popup starts with.
    Press(popup, "bt_save");
    Run(10);
    root->gameEvents->onPauseGame.Raise();
    // 135 frames, three times the delay. If the pause did not hold the clock, the save would be
    // long done.
    Run(3 * kHalfSecond);
    EXPECT_TRUE(slots.saves.empty());
    EXPECT_FALSE(Toasting("Save done!"));
    root->gameEvents->onResumeGame.Raise();
    // 10 frames before the pause and 34 now make 44 that count, so the save must still be waiting;
    // two more carry it past 45.
    Run(kHalfSecond - 10 - 1);
    EXPECT_TRUE(slots.saves.empty());
    Run(2);
    EXPECT_EQ(slots.saves, std::vector<int>{0});
}

TEST_F(SaveLoadPopupsTest, AFailedSaveSaysSoWhenDoneWouldHaveBeenSaidAndAsksForNoAd) {
    slots.saveWorks = false;
    auto* popup = Show<PopupSaveLoad>(PopupName::PopupSaveLoad);
    Press(popup, "bt_save");
    // 46 frames: the attempt is made on the usual clock, and its failure is not announced yet.
    Run(kHalfSecond + 1);
    EXPECT_EQ(slots.saves, std::vector<int>{0});
    // Frame 89, just short of the second. The next two frames bring the message, at the moment a
    // good save would have said it was done.
    Run(kHalfSecond - 2);
    EXPECT_FALSE(Toasting("Save failed!"));
    Run(2);
    EXPECT_TRUE(Toasting("Save failed!"));
    // Looks on every frame for two more seconds, because a toast that came and went between two
    // checks would be missed.
    for (int frame = 0; frame < 4 * kHalfSecond; ++frame) {
        EXPECT_FALSE(Toasting("Save done!")) << frame;
        Run(1);
    }
    EXPECT_EQ(Interstitials(), 0);
    // Without a save event nothing replaces the picture the slot had.
    EXPECT_NE(popup->slotUIs[0].img_preview->sprite, slots.live);
}

TEST_F(SaveLoadPopupsTest, ATakenSlotAsksFirstCancelChangesNothingConfirmOverwritesWhileThePopupStaysOpen) {
    slots.taken = {2};
    slots.thumbnails[2] = Picture("old save");
    auto* popup = Show<PopupSaveLoad>(PopupName::PopupSaveLoad);
    popup->OnClickSlot(2);

    Press(popup, "bt_save");
    auto* confirm = root->popupMgr->Current<PopupConfirmSave>(PopupName::PopupConfirmSave);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(root->uiMgr->popupConfirmSave, confirm);
    EXPECT_TRUE(Shown(confirm));
    EXPECT_EQ(confirm->slotSelected, 2);
    ASSERT_NE(confirm->txt_title, nullptr);
    // The index 2 is shown as slot 3, as on the slot buttons, which count from 1.
    EXPECT_EQ(confirm->txt_title->text, "Save To Slot 3?");
    EXPECT_EQ(confirm->rectContent->AnchoredPosition(), popup->rectContent->AnchoredPosition());
    // In front of the save and load popup, which stays open and paused.
    Node* canvas = root->popupMgr->trCanvasPopupGameplay;
    // Later siblings are drawn over earlier ones, so the last child is the one in front.
    EXPECT_EQ(canvas->GetChild(canvas->ChildCount() - 1), confirm->node);
    EXPECT_TRUE(Shown(popup));
    EXPECT_TRUE(Toasts().empty());

    Press(confirm, "bt_cancel");
    EXPECT_FALSE(Shown(confirm));
    // 180 frames, twice the time a save takes from press to "Save done!", so a save that cancel
    // had failed to stop would show.
    Run(4 * kHalfSecond);
    EXPECT_TRUE(slots.saves.empty());
    EXPECT_TRUE(Toasts().empty());
    EXPECT_TRUE(Shown(popup));
    EXPECT_TRUE(Paused());
    EXPECT_EQ(popup->slotUIs[2].img_preview->sprite->name, "old save");

    // Confirmed: the save runs on real time, under the paused popup.
    Press(popup, "bt_save");
    confirm = root->popupMgr->Current<PopupConfirmSave>(PopupName::PopupConfirmSave);
    Press(confirm, "bt_confirm");
    EXPECT_FALSE(Shown(confirm));
    // The same frame counts hold here with the time scale at zero, which is what tells this clock
    // from that of a save into an empty slot.
    ExpectSaveOnTime(2, popup);
    EXPECT_TRUE(Shown(popup));
    EXPECT_TRUE(Paused());
}

TEST_F(SaveLoadPopupsTest, AFailedOverwriteSaysSoAndKeepsTheOldThumbnail) {
    slots.taken = {0};
    slots.thumbnails[0] = Picture("old save");
    slots.saveWorks = false;
    auto* popup = Show<PopupSaveLoad>(PopupName::PopupSaveLoad);
    Press(popup, "bt_save");
    Press(root->popupMgr->Current<PopupConfirmSave>(PopupName::PopupConfirmSave), "bt_confirm");
    // 91 frames, one past the second, so the outcome has been announced.
    Run(2 * kHalfSecond + 1);
    EXPECT_EQ(slots.saves, std::vector<int>{0});
    EXPECT_TRUE(Toasting("Save failed!"));
    EXPECT_FALSE(Toasting("Save done!"));
    EXPECT_EQ(Interstitials(), 0);
    // The old picture stays because the failed save raised no event.
    EXPECT_EQ(popup->slotUIs[0].img_preview->sprite->name, "old save");
}

// ---------------------------------------------------------------- loading

TEST_F(SaveLoadPopupsTest, LoadingAnEmptySlotSaysSoAndLeavesThePopupOpen) {
    slots.taken = {0};
    auto* popup = Show<PopupSaveLoad>(PopupName::PopupSaveLoad);
    popup->OnClickSlot(5);
    Press(popup, "bt_load");
    // Told at once and alone: no "Loading" comes first.
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Slot is empty."});
    // A full second, twice the delay of a load, to show that none was started.
    Run(2 * kHalfSecond);
    EXPECT_TRUE(slots.loads.empty());
    EXPECT_TRUE(Shown(popup));
    EXPECT_TRUE(Paused());
}

TEST_F(SaveLoadPopupsTest, LoadingATakenSlotWaitsHalfARealSecondThenLoadsAndCloses) {
    slots.taken = {3};
    auto* popup = Show<PopupSaveLoad>(PopupName::PopupSaveLoad);
    popup->OnClickSlot(3);
    Press(popup, "bt_load");
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Loading"});
    // A second tap while the first waits asks for nothing more.
    Press(popup, "bt_load");
    // Slot 3 is taken, so a save would normally ask for confirmation; while a load is pending the
    // press has no effect.
    Press(popup, "bt_save");
    EXPECT_TRUE(popup->LoadPending());
    Run(kHalfSecond - 1);
    EXPECT_TRUE(slots.loads.empty());
    EXPECT_TRUE(Paused());
    Run(2);
    EXPECT_EQ(slots.loads, std::vector<int>{3});
    EXPECT_TRUE(slots.saves.empty());
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_FALSE(Shown(popup));
    // The load closes the popup, and closing it lifts the pause that was still on a moment before.
    EXPECT_TRUE(Running());
    // Two more seconds, enough for a load queued by the second tap to show itself.
    Run(4 * kHalfSecond);
    EXPECT_EQ(slots.loads.size(), 1u);
}

TEST_F(SaveLoadPopupsTest, AFailedLoadSaysSoAndLeavesThePopupOpenAndPaused) {
    slots.taken = {1};
    slots.loadWorks = false;
    auto* popup = Show<PopupSaveLoad>(PopupName::PopupSaveLoad);
    popup->OnClickSlot(1);
    Press(popup, "bt_load");
    Run(kHalfSecond + 1);
    EXPECT_EQ(slots.loads, std::vector<int>{1});
    EXPECT_TRUE(Toasting("Could not load this slot."));
    // The interstitial follows a load that worked, not the attempt.
    EXPECT_EQ(Interstitials(), 0);
    EXPECT_TRUE(Shown(popup));
    EXPECT_TRUE(Paused());
    // The player may try again.
    EXPECT_FALSE(popup->LoadPending());
    slots.loadWorks = true;
    Press(popup, "bt_load");
    Run(kHalfSecond + 1);
    // Both attempts are listed, the failed one and the retry, and the second closes the popup.
    EXPECT_EQ(slots.loads, (std::vector<int>{1, 1}));
    EXPECT_FALSE(Shown(popup));
}

TEST_F(SaveLoadPopupsTest, TheLoadOnlyPopupNeitherPausesNorLocksLoadsOnEngineTimeThenEntersTheMode) {
    slots.taken = {1};
    // This popup belongs to the home screen, so the gameplay that SetUp entered is left first.
    root->sceneMgr->LoadSceneHome();
    auto* popup = Show<PopupLoad>(PopupName::PopupLoad, CanvasType::CanvasPopupHome);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->slotUIs.size(), 6u);
    EXPECT_TRUE(Running());

    Press(popup, "bt_load");  // slot 0 is selected and empty
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Slot is empty."});
    popup->OnClickSlot(1);
    Press(popup, "bt_load");
    EXPECT_TRUE(Toasting("Loading"));
    // The popup does not pause by itself, so the pause is raised by hand to show that its delay
    // follows engine time.
    root->gameEvents->onPauseGame.Raise();
    Run(3 * kHalfSecond);
    EXPECT_TRUE(slots.loads.empty());
    root->gameEvents->onResumeGame.Raise();
    // None of the 135 paused frames count, and 46 running ones carry the load past its half
    // second.
    Run(kHalfSecond + 1);
    EXPECT_EQ(slots.loads, std::vector<int>{1});
    // SetUp emptied the list, so this single entry comes from the load.
    EXPECT_EQ(entered, std::vector<std::string>{"Quarn"});
    EXPECT_EQ(root->generalVariables->currentGameMode, GameMode::Quarn);
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_FALSE(Shown(popup));

    // A failed load stays where it is; back closes.
    slots.loadWorks = false;
    root->sceneMgr->LoadSceneHome();
    popup = Show<PopupLoad>(PopupName::PopupLoad, CanvasType::CanvasPopupHome);
    // Slot 1 is still selected from before. With the empty slot 0 the answer would be "Slot is
    // empty." instead.
    Press(popup, "bt_load");
    Run(kHalfSecond + 1);
    EXPECT_TRUE(Toasting("Could not load this slot."));
    // Still the one entry from the first load: the mode is entered only after a load that worked.
    EXPECT_EQ(entered.size(), 1u);
    EXPECT_TRUE(Shown(popup));
    Press(popup, "bt_back");
    EXPECT_FALSE(Shown(popup));
}

// ---------------------------------------------------------------- clearing

TEST_F(SaveLoadPopupsTest, ClearRunsItsActionOnlyOnYesPausesWhileShownAndNoCloseLeavesTheActionBehind) {
    int cleared = 0;
    // Opens the confirmation as a caller would, showing it first and then giving it an action.
    // Without the action it stands for a caller that sets none, which is where a leftover from an
    // earlier showing would run.
    auto open = [&](bool withAction) {
        Node* n = root->popupMgr->ShowPopup(PopupName::PopupConfirmClear, CanvasType::CanvasPopupGameplay);
        auto* confirm = n ? n->GetComponent<PopupConfirmClear>() : nullptr;
        EXPECT_EQ(root->uiMgr->popupConfirmClear, confirm);
        if (withAction && confirm) confirm->SetCallbackButtonConfirm([&cleared] { ++cleared; });
        return confirm;
    };

    PopupConfirmClear* confirm = open(true);
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(Paused());
    Press(confirm, "bt_cancel");
    EXPECT_FALSE(Shown(confirm));
    EXPECT_TRUE(Running());
    EXPECT_EQ(cleared, 0);
    // Cancel drops the action as well as skipping it.
    EXPECT_FALSE(confirm->callbackConfirm);

    // Opened again by someone who sets no action: yes does nothing but close.
    confirm = open(false);
    Press(confirm, "bt_confirm");
    // Still zero, although the first showing had an action: it did not carry over into this one.
    EXPECT_EQ(cleared, 0);
    EXPECT_FALSE(Shown(confirm));

    confirm = open(true);
    Press(confirm, "bt_confirm");
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(Shown(confirm));
    EXPECT_TRUE(Running());
    // Yes clears the action after running it, so no way of closing keeps one for the next showing.
    EXPECT_FALSE(confirm->callbackConfirm);
}

}  // namespace
