// The prompt popups as the player meets them: the rating prompt of the third launch and its two
// buttons, the update notice with the configuration's texts and link, the notice before an
// interstitial, and the confirmation with an OK action.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/prefs.h"
#include "engine/data/settings.h"
#include "engine/platform/open_url.h"
#include "engine/scene/time.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_text.h"
#include "recording_ads.h"
#include "services/remote_config_mgr.h"
#include "shell/game_config.h"
#include "shell/game_events.h"
#include "shell/general_variables.h"
#include "shell/popup_mgr.h"
#include "shell/popup_prompts.h"
#include "shell/prefs_mgr.h"
#include "shell/scene_mgr.h"
#include "shell/ui_mgr.h"
#include "started_game_fixture.h"

using engine::Node;

namespace {

// Runs a started game for each test, presses popup buttons by name and checks what follows: the
// canvas, the texts, the stored preferences, the links opened and the interstitials asked for.
// Launch count, store link and URL recorder are prepared before the game starts, while the ad
// adapter is swapped in afterwards because it goes into the running root's ad manager. Links then
// land in `opened` and ad requests in the counters of `ads`, so a test reads both after moving
// time on with Frames. The launch fixtures differ from this one in the stored launch count alone.
class PromptPopupsTest : public StartedGameTest {
protected:
    std::vector<std::string> opened;
    // Not owned: the ad manager holds the adapter through a unique_ptr, so this pointer is good
    // only while that entry stays in place.
    RecordingAds* ads = nullptr;
    // Pasted unescaped into the JSON below, so it must hold no quote or backslash.
    std::string storeLink = "https://store.example/details?id=quarn";

    void BeforeStart() override {
        // The count stored here is that of earlier launches, so 2 makes the launch under test the
        // third.
        engine::Prefs::SetInt("sessionplay", launchBefore);
        // An ofstream creates the file but not its directory, so the directory has to come first.
        std::filesystem::create_directories(dir / "config");
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Load reads it.
        std::ofstream(dir / "config" / "settings.json") << "{\"LINK_RATE_ANDROID\": \"" + storeLink + "\"}";
        engine::Settings::Load((dir / "config" / "settings.json").string());
        engine::OpenUrl::SetOpenerForTests([this](const std::string& url) { opened.push_back(url); });
    }
    void SetUp() override {
        StartedGameTest::SetUp();
        ads = RecordingAds::Install(*root->adsMgr);
    }
    void TearDown() override {
        // The recorder captures this fixture, so it has to go before the fixture is destroyed.
        engine::OpenUrl::SetOpenerForTests(nullptr);
        StartedGameTest::TearDown();
    }

    // Read in BeforeStart, so a derived fixture sets it in its constructor; setting it in a test
    // body would be too late.
    int launchBefore = 0;

    // Returns null both when there is no such popup and when its node or a parent is off, so one
    // null check covers "not on screen".
    template <class T>
    T* Shown(PopupName name) {
        T* popup = root->popupMgr->Current<T>(name);
        return popup && popup->node->ActiveInHierarchy() ? popup : nullptr;
    }
    // The assertion leaves only this helper when the button is missing; the test goes on with the
    // failure recorded.
    static void Press(BaseUI* ui, const char* button) {
        engine::Button* b = ui->FindButton(button);
        ASSERT_NE(b, nullptr) << button;
        b->Click();
    }
    // A missing text gives "(none)", so the comparison fails with a readable value instead of a
    // null access.
    static std::string Text(BaseUI* ui, const char* name) {
        engine::UIText* t = ui->FindText(name);
        return t ? t->text : "(none)";
    }
};

class ThirdLaunchTest : public PromptPopupsTest {
protected:
    ThirdLaunchTest() { launchBefore = 2; }
};

TEST_F(ThirdLaunchTest, TheRatingPromptShowsOnTheHomeScreenAndItsButtonsRecordTheAnswer) {
    Frames(2);
    PopupRate* rate = Shown<PopupRate>(PopupName::PopupRate);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->node->Parent(), root->popupMgr->trCanvasPopupGeneral);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);  // it does not pause

    // "Not now" counts one dismissal and closes.
    Press(rate, "bt_back");
    EXPECT_EQ(Shown<PopupRate>(PopupName::PopupRate), nullptr);
    // Both answers are kept apart: a dismissal raises the count but does not mark the game as
    // rated.
    EXPECT_EQ(root->prefsMgr->DislikeGame(), 1);
    EXPECT_FALSE(root->prefsMgr->IsRateGame());
    EXPECT_TRUE(opened.empty());

    // "Rate" remembers it and opens the store page.
    rate = root->popupMgr->ShowPopup(PopupName::PopupRate, CanvasType::CanvasPopupGeneral)->GetComponent<PopupRate>();
    // Shown by hand this time, so the launch count plays no part in the second half of the test.
    Press(rate, "bt_rate");
    EXPECT_EQ(Shown<PopupRate>(PopupName::PopupRate), nullptr);
    EXPECT_TRUE(root->prefsMgr->IsRateGame());
    // Still the one dismissal from before: rating neither adds to the count nor resets it.
    EXPECT_EQ(root->prefsMgr->DislikeGame(), 1);
    EXPECT_EQ(opened, std::vector<std::string>{storeLink});
}

class FourthLaunchTest : public PromptPopupsTest {
protected:
    FourthLaunchTest() { launchBefore = 3; }
};

// Three earlier launches, one more than in the test above: the prompt belongs to the third launch
// and does not come back just because the count has passed it.
TEST_F(FourthLaunchTest, NoRatingPromptOnTheFourthLaunch) {
    Frames(2);
    EXPECT_EQ(Shown<PopupRate>(PopupName::PopupRate), nullptr);
}

TEST_F(PromptPopupsTest, TheUpdateNoticeSaysWhatTheConfigurationSaysAndOpensOnlyAnHttpsLink) {
    // A reference to the manager's own configuration, so the edits here and the whole assignment
    // further down reach the popup.
    auto& c = root->remoteConfigMgr->Android_config;
    c.update_mode = 1;
    c.update_is_ads = 0;
    // One above the running version, so the configuration announces a newer build.
    c.version_code = GameConfig::GAME_VERSION_CODE + 1;
    c.update_tile = "Version 6";
    c.update_message = "Now with more sand.";
    c.update_action = "Get it";
    c.update_link = "https://store.example/new";
    root->sceneMgr->LoadSceneHome();
    // At 90 frames a second this is a little over two seconds, in which the home scene brings the
    // notice up without being asked.
    Frames(185);
    PopupUpdateApp* update = Shown<PopupUpdateApp>(PopupName::PopupUpdateApp);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->node->Parent(), root->popupMgr->trCanvasPopupGeneral);
    EXPECT_EQ(Text(update, "txt_title"), "Version 6");
    EXPECT_EQ(Text(update, "txt_content"), "Now with more sand.");
    EXPECT_EQ(Text(update, "txt_action"), "Get it");
    EXPECT_EQ(update->link_action, "https://store.example/new");
    Press(update, "bt_action");
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/new"});
    EXPECT_EQ(Shown<PopupUpdateApp>(PopupName::PopupUpdateApp), nullptr);

    // Texts the configuration leaves empty show the popup's own; a link that is not https is not
    // opened, and the popup still closes.
    struct Case {
        const char* link;
        bool opens;
    };
    // Assigned through the reference: this replaces the live configuration, and the texts set
    // above are gone for the cases that follow.
    c = RemoteConfigMgr::DefaultAndroidConfig();
    // Four refusals and one acceptance. The fourth link is https but holds a space, so the scheme
    // alone is not enough.
    for (const Case k : {Case{"http://store.example/new", false}, Case{"javascript:alert(1)", false}, Case{"", false},
                         Case{"https://store.example/x y", false}, Case{"https://store.example/ok", true}}) {
        SCOPED_TRACE(k.link);
        c.update_link = k.link;
        // Emptied per case, so the size checked below counts this case's link alone.
        opened.clear();
        // Opened directly, with no wait on the home screen. Each showing has to pick up the link
        // just set.
        update = root->popupMgr->ShowPopup(PopupName::PopupUpdateApp, CanvasType::CanvasPopupGeneral)->GetComponent<PopupUpdateApp>();
        EXPECT_EQ(Text(update, "txt_title"), PopupUpdateApp::kDefaultTitle);
        EXPECT_EQ(Text(update, "txt_content"), PopupUpdateApp::kDefaultContent);
        EXPECT_EQ(Text(update, "txt_action"), PopupUpdateApp::kDefaultAction);
        Press(update, "bt_action");
        EXPECT_EQ(opened.size(), k.opens ? 1u : 0u);
        EXPECT_EQ(Shown<PopupUpdateApp>(PopupName::PopupUpdateApp), nullptr);
    }
    update = root->popupMgr->ShowPopup(PopupName::PopupUpdateApp, CanvasType::CanvasPopupGeneral)->GetComponent<PopupUpdateApp>();
    Press(update, "bt_close");
    EXPECT_EQ(Shown<PopupUpdateApp>(PopupName::PopupUpdateApp), nullptr);
}

TEST_F(PromptPopupsTest, TheAdNoticeAsksForTheInterstitialAfterOneAndAHalfSecondsOfGameTimeAndGoes) {
    root->sceneMgr->LoadGameplayQuarn();
    Node* n = root->popupMgr->ShowPopup(PopupName::PopupDelayShowAds, CanvasType::CanvasPopupGameplay);
    ASSERT_NE(n, nullptr);
    auto* notice = n->GetComponent<PopupDelayShowAds>();
    ASSERT_NE(notice->txt_content, nullptr);
    EXPECT_FALSE(notice->txt_content->text.empty());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Paused, it waits.
    Frames(45);
    engine::Time::SetTimeScale(0);
    // 300 frames are 3.3 real seconds, more than twice the wait, yet at time scale zero none of it
    // counts.
    Frames(300);
    EXPECT_EQ(ads->interstitials, 0);
    EXPECT_TRUE(n->ActiveSelf());
    engine::Time::SetTimeScale(1);
    // 45 frames before the pause and 89 now make 134, one short of the 135 that 1.5 seconds take.
    Frames(89);
    EXPECT_EQ(ads->interstitials, 0);
    // Up to 136 frames, one past the mark, which leaves room for rounding in the summed frame
    // times.
    Frames(2);
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_FALSE(n->ActiveSelf());
    // Shown again, it counts afresh.
    root->popupMgr->ShowPopup(PopupName::PopupDelayShowAds, CanvasType::CanvasPopupGameplay);
    // The same 136 frames from a new start: time left from the first showing is not needed to
    // reach the second request.
    Frames(136);
    EXPECT_EQ(ads->interstitials, 2);
}

TEST_F(PromptPopupsTest, TheConfirmationPausesWhileShownAndOkRunsItsActionThenAsksForAnInterstitial) {
    root->sceneMgr->LoadGameplayQuarn();
    int pauses = 0, resumes = 0, oks = 0;
    // The counter's address is the listener's key, and Remove at the end of the test takes the
    // same address.
    root->gameEvents->onPauseGame.Add(&pauses, [&] { ++pauses; });
    root->gameEvents->onResumeGame.Add(&resumes, [&] { ++resumes; });
    Node* n = root->popupMgr->ShowPopup(PopupName::PopupChangeWeapon, CanvasType::CanvasPopupGameplay);
    ASSERT_NE(n, nullptr);
    PopupChangeWeapon* popup = root->uiMgr->popupChangeWeapon;
    ASSERT_EQ(popup, n->GetComponent<PopupChangeWeapon>());
    EXPECT_TRUE(root->generalVariables->isLockGameplay);
    EXPECT_EQ(pauses, 1);
    popup->SetContentPopup("Swap the rocket for the bomb?", [&] {
        ++oks;
        // Checked inside the action itself; after the press both have happened and their order
        // could no longer be told.
        EXPECT_EQ(ads->interstitials, 0);  // the action comes first
    });
    EXPECT_EQ(Text(popup, "txt_content"), "Swap the rocket for the bomb?");
    Press(popup, "bt_ok");
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_FALSE(n->ActiveSelf());
    EXPECT_FALSE(root->generalVariables->isLockGameplay);
    EXPECT_EQ(resumes, 1);
    // The action is dropped once it has run, so the next showing cannot repeat it.
    EXPECT_EQ(popup->callbackButtonOk, nullptr);

    // Cancel runs nothing, and a later showing has no action left over.
    root->popupMgr->ShowPopup(PopupName::PopupChangeWeapon, CanvasType::CanvasPopupGameplay);
    popup->SetContentPopup("Again?", [&] { ++oks; });
    Press(popup, "bt_cancel");
    root->popupMgr->ShowPopup(PopupName::PopupChangeWeapon, CanvasType::CanvasPopupGameplay);
    Press(popup, "bt_ok");
    EXPECT_EQ(oks, 1);
    // One from the first OK and one from the last, which asks even without an action; cancel asked
    // for none.
    EXPECT_EQ(ads->interstitials, 2);
    // Three showings, each closed by a button, so pauses and resumes balance.
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ(resumes, 3);
    // The listeners refer to local counters, so they must be gone before those go out of scope and
    // the fixture's TearDown runs.
    root->gameEvents->onPauseGame.Remove(&pauses);
    root->gameEvents->onResumeGame.Remove(&resumes);
}

}  // namespace
