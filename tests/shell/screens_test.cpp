/*
 * Runs the shell from its loading scene to the home screen with four stub game modes, then drives
 * loaders, popups and buttons and checks what they change. The stubs append a line to `calls` when
 * a mode is entered or left, and a recording ad adapter keeps banner and interstitial state, so
 * tests compare records instead of playing a mode. `SetUp` must finish start-up before a test
 * touches `root`, since the managers are reached through it. Time moves only when a test asks for
 * frames of 1/90 s, so delays are checked by counting frames on both sides of the limit.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/scene/input.h"
#include "engine/scene/log.h"
#include "engine/data/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "services/ads_mgr.h"
#include "services/remote_config_mgr.h"
#include "shell/base_ui.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/mode_registry.h"
#include "shell/popup_mgr.h"
#include "shell/popup_pause.h"
#include "shell/prefs_mgr.h"
#include "shell/scene_mgr.h"
#include "shell/scenes.h"
#include "shell/ui_home.h"
#include "shell/ui_mgr.h"
#include "recording_ads.h"
#include "shell_fixture.h"

using engine::Node;

namespace {

// Stands in for a popup whose screen comes with a later mode: counts its showings.
struct ShowingCounter : engine::Behaviour {
    // The template's build sets this right after adding the component, so the first activation has
    // to come after the build; `OnActivate` dereferences it unchecked.
    int* showings = nullptr;
    void OnActivate() override { ++*showings; }
};

class ScreensTest : public ShellTest {
protected:
    // The rate prompt test starts the shell again for each launch and points this at the new
    // manager; helpers read it at call time, so they follow along.
    GameMgr* root = nullptr;
    // Lines written by the stub modes, oldest first. Tests clear it before the step they check,
    // because earlier loads leave lines behind.
    std::vector<std::string> calls;
    // A list, not a vector: the catalogue keeps the address of each template, and adding to a list
    // never moves the elements already in it.
    std::list<engine::Prefab> standIns;

    // The current root's ad adapter, a recording one from the first ask on.
    RecordingAds* Ads() {
        // The cast gives null both for no adapter and for one of another type, and either leads to
        // an install. Later calls find the recorder already there, so its counts are kept.
        auto* ads = dynamic_cast<RecordingAds*>(root->adsMgr->Adapter(AdsNetwork::Mediation));
        return ads ? ads : RecordingAds::Install(*root->adsMgr);
    }

    // Gives the current root's catalogue a template of the test's own for `name`; every showing
    // of it adds one to `showings`. The resources' templates are left as they are.
    void StandIn(PopupName name, int& showings) {
        // The template is stored in the fixture first, because the catalogue is given a pointer to
        // it.
        engine::Prefab& prefab = standIns.emplace_back();
        prefab.path = "Tests/" + std::string(EnumName(name));
        prefab.name = std::string(EnumName(name));
        // The counter is captured by reference, so the caller's variable must live as long as the
        // popup can be shown.
        prefab.build = [&showings](Node* r) {
            engine::RectTransform::Require(r)->Stretch();
            r->AddComponent<ShowingCounter>()->showings = &showings;
        };
        root->popupMgr->uiPrefabs[name].uiPrefab = &prefab;
    }
    // The server configuration's update fields; the rest as built in.
    void SetUpdateConfig(int updateMode, int updateIsAds, int versionCode) {
        // Written straight into the live configuration, so it has to be called before the home
        // screen whose decision is being tested.
        auto& c = root->remoteConfigMgr->Android_config;
        c.update_mode = updateMode;
        c.update_is_ads = updateIsAds;
        c.version_code = versionCode;
    }
    // The canvas the last showing of a stand-in went to.
    Node* CanvasOfLast(PopupName name) {
        // Looks for the counter component, so it finds only popups registered through `StandIn`;
        // it gives null if there is no current one.
        auto* counter = root->popupMgr->Current<ShowingCounter>(name);
        return counter ? counter->node->Parent() : nullptr;
    }

    // The base set-up comes first because it resets the world and the preferences that start-up
    // then uses. Stub modes and templates are registered before the loading scene is loaded, and
    // the recorder is installed last, once there is a root to put it on.
    void SetUp() override {
        ShellTest::SetUp();
        engine::Application::ResetQuit();
        ModeRegistry::Clear();
        for (GameMode m : {GameMode::Quarn, GameMode::PlanetDestroy, GameMode::LifeBox, GameMode::CityDestroy}) {
            std::string name(EnumName(m));
            // Both callbacks copy `name`, since the loop variable is gone by the time a mode is
            // entered.
            ModeRegistry::Register(m, {[this, name] { Enter(name); }, [this, name] { calls.push_back("leave " + name); }});
        }
        RegisterShellContent();
        // The grid mode's own toolbar lives with the grid; the shell's tests stand a plain one in.
        if (!engine::Resources::HasTemplate("UI/UIGameplay"))
            engine::Resources::RegisterTemplate("UI/UIGameplay", [](Node* r) {
                engine::RectTransform::Require(r)->Stretch();
                r->AddComponent<BaseUI>();
            });
        engine::World::Get().LoadScene(kLoadingSceneName);
        // 145 frames are about 1.6 s of game time, enough for start-up to complete, which is
        // asserted below before a test relies on it.
        Frames(55 + 90);
        root = GameMgr::instance;
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(root->StartupCompleted());
        Ads();
    }
    void TearDown() override {
        ModeRegistry::Clear();
        engine::Application::ResetQuit();
        ShellTest::TearDown();
    }
    // What the mode's entry sees of the state the loader set before calling it.
    void Enter(const std::string& name) {
        // Suffixes are added for state found at the moment of entry. For example, a free board
        // with the banner up and the home canvas hidden gives "enter Quarn banner"; a lock still
        // held would add " locked" and fail the comparison.
        calls.push_back("enter " + name + (Ads()->bannerShown ? " banner" : " no-banner") +
                        (root->generalVariables->isLockGameplay ? " locked" : "") +
                        (root->popupMgr->trCanvasHome->ActiveSelf() ? " home-canvas" : ""));
    }
    // Null means the popup manager has no current `BaseUI` under that name, which is how the tests
    // check that a screen is gone.
    Node* Shown(PopupName name) { return root->popupMgr->Current<BaseUI>(name) ? root->popupMgr->Current<BaseUI>(name)->node : nullptr; }
    void PressEscape() {
        // The fixture's `Frame` does not touch input, so the press is begun, given one frame to be
        // seen, and then ended here. Without the last two calls the key would still be down at the
        // next press.
        engine::Input::KeyDown(engine::Key::Escape);
        Frame();
        engine::Input::BeginFrame();
        engine::Input::KeyUp(engine::Key::Escape);
    }
};

// The stub entry is compared right after the loader returns, with no frame in between, so the
// loader has to call it directly.
TEST_F(ScreensTest, EachLoaderShowsItsToolbarAndCallsTheModeEntryLast) {
    struct Case {
        void (SceneMgr::*loader)();
        PopupName toolbar;
        GameMode mode;
        const char* expected;
    };
    // The city mode is the one expected to start without a banner. The toolbar names do not follow
    // the mode names: `PlanetDestroy` goes with `UIGameplayOrbisk` and `LifeBox` with
    // `UIGameplayMirel`.
    const Case cases[] = {
        {&SceneMgr::LoadGameplayQuarn, PopupName::UIGameplay, GameMode::Quarn, "enter Quarn banner"},
        {&SceneMgr::LoadGameplayPlanetDestroy, PopupName::UIGameplayOrbisk, GameMode::PlanetDestroy, "enter PlanetDestroy banner"},
        {&SceneMgr::LoadGameplayMirel, PopupName::UIGameplayMirel, GameMode::LifeBox, "enter LifeBox banner"},
        {&SceneMgr::LoadGameplayCityDestroy, PopupName::UIGameplayCityDestroy, GameMode::CityDestroy, "enter CityDestroy no-banner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        calls.clear();
        // Locked on purpose: the expected lines have no " locked", so the loader must release the
        // lock before it calls the entry.
        root->generalVariables->isLockGameplay = true;
        (root->sceneMgr.get()->*c.loader)();
        EXPECT_EQ(calls, std::vector<std::string>{c.expected});
        EXPECT_EQ(root->generalVariables->currentGameMode, c.mode);
        EXPECT_FALSE(root->generalVariables->isInSceneHome);
        ASSERT_NE(Shown(c.toolbar), nullptr);
        EXPECT_TRUE(Shown(c.toolbar)->ActiveInHierarchy());
        EXPECT_EQ(Shown(c.toolbar)->Parent(), root->popupMgr->trCanvasGameplay);
        EXPECT_EQ(Shown(PopupName::UIHome), nullptr);
        // Going home between cases gives the next loader the same starting point and checks that
        // the banner, the toolbar and the gameplay canvas are put away.
        root->sceneMgr->LoadSceneHome();
        EXPECT_FALSE(Ads()->bannerShown);
        EXPECT_EQ(Shown(c.toolbar), nullptr);
        ASSERT_NE(Shown(PopupName::UIHome), nullptr);
        EXPECT_TRUE(root->popupMgr->trCanvasHome->ActiveSelf());
        EXPECT_FALSE(root->popupMgr->trCanvasGameplay->ActiveSelf());
    }
}

TEST_F(ScreensTest, UpdatePromptTwoSecondsAfterHomeWhenTheServerAsksAndStillHome) {
    int showings = 0;
    StandIn(PopupName::PopupUpdateApp, showings);
    struct Case {
        int updateMode, updateIsAds, versionCode;
        bool prompt;
        const char* what;
    };
    // The running version is 5.
    const Case cases[] = {
        {1, 1, 0, true, "an update with ads, whatever the version"},
        {1, 0, 6, true, "a newer version"},
        {1, 0, 5, false, "the running version"},
        {1, 0, 4, false, "an older version"},
        {1, 2, 9, false, "another ads value, even with a newer version"},
        {0, 1, 9, false, "update mode off"},
        {0, 0, 9, false, "update mode off, a newer version"},
        {2, 1, 9, false, "another update mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUpdateConfig(c.updateMode, c.updateIsAds, c.versionCode);
        // Hidden before the counter is zeroed, so that a popup left open by the previous row can
        // be activated, and counted, again.
        root->popupMgr->HidePopUp(PopupName::PopupUpdateApp);
        showings = 0;
        root->sceneMgr->LoadSceneHome();
        // The two waits close in on the limit: nothing may show after 175 frames, and after 185
        // frames (2.06 s) the decision must have been made.
        Frames(175);  // 1.94 s
        EXPECT_EQ(showings, 0);
        Frames(10);
        EXPECT_EQ(showings, c.prompt ? 1 : 0);
        if (c.prompt) {
            EXPECT_EQ(CanvasOfLast(PopupName::PopupUpdateApp), root->popupMgr->trCanvasPopupGeneral);
        }
    }

    // The delay counts game time.
    SetUpdateConfig(1, 1, 0);
    root->popupMgr->HidePopUp(PopupName::PopupUpdateApp);
    showings = 0;
    root->sceneMgr->LoadSceneHome();
    engine::Time::SetTimeScale(0);
    // Three real seconds at scale 0 add nothing to the delay, so the full two seconds are still to
    // run once the scale is back at 1.
    Frames(270);
    EXPECT_EQ(showings, 0);
    engine::Time::SetTimeScale(1);
    Frames(185);
    EXPECT_EQ(showings, 1);

    // A mode entered during the delay cancels the prompt, and no later home screen of the run asks.
    root->popupMgr->HidePopUp(PopupName::PopupUpdateApp);
    showings = 0;
    root->sceneMgr->LoadSceneHome();
    // One second at home, then 1.33 s in the mode, passes the original two seconds; the 200 frames
    // after the return (2.22 s) would cover a complete new delay. The count must stay 0 through
    // both.
    Frames(90);
    root->sceneMgr->LoadGameplayQuarn();
    Frames(120);
    root->sceneMgr->LoadSceneHome();
    Frames(200);
    EXPECT_EQ(showings, 0);
}

TEST_F(ScreensTest, PopupsOnPopupCanvasesComeToTheFront) {
    root->sceneMgr->LoadGameplayQuarn();
    Node* setting = root->popupMgr->ShowPopup(PopupName::PopupSetting, CanvasType::CanvasPopupGameplay);
    Node* pause = root->popupMgr->ShowPopup(PopupName::PopupPause, CanvasType::CanvasPopupGameplay);
    Node* canvas = root->popupMgr->trCanvasPopupGameplay;
    // Later children are in front, so the popup shown last must be the last child, with the one
    // shown before it directly behind.
    EXPECT_EQ(canvas->GetChild(canvas->ChildCount() - 1), pause);
    EXPECT_EQ(canvas->GetChild(canvas->ChildCount() - 2), setting);
    // Canvases draw in their fixed order: home, popup home, gameplay, popup gameplay, general.
    EXPECT_EQ(root->popupMgr->ShowPopup(PopupName::PopupVideoNotAvailable, CanvasType::CanvasPopupGeneral), nullptr);
    root->popupMgr->HidePopUp(PopupName::PopupVideoNotAvailable);  // no row: nothing
    root->popupMgr->HidePopUp(PopupName::PopupRate);                // never shown: nothing
}

TEST_F(ScreensTest, FooterRisesAboveALoadedBanner) {
    // Both results fit a lift of 150 * 2520 / height + 5: at height 2520 that is 150 + 5 = 155,
    // and at 1260 it is 300 + 5 = 305. The lift is added to the footer's own position, hence 40 +
    // 155.
    EXPECT_FLOAT_EQ(FooterLiftedY(40, 150, 0, 2520), 40 + 155);
    EXPECT_FLOAT_EQ(FooterLiftedY(0, 150, 0, 1260), 305);
    EXPECT_FLOAT_EQ(FooterLiftedY(12, 150, 0, 0), 12);  // a screen of no height cannot divide
}

TEST_F(ScreensTest, ToastsLiveOneAndAHalfRealSecondsEvenWhilePaused) {
    // With game time stopped, toasts can only expire if their timers run on real time.
    engine::Time::SetTimeScale(0);
    root->popupMgr->ShowPopupText("Saving", CanvasType::CanvasPopupGeneral);
    // The toast just shown is picked up as the canvas's last child, so this has to be read before
    // anything else is shown there.
    Node* first = root->popupMgr->trCanvasPopupGeneral->GetChild(root->popupMgr->trCanvasPopupGeneral->ChildCount() - 1);
    Frames(68);  // 0.76 s
    root->popupMgr->ShowPopupText("Save done!", CanvasType::CanvasPopupGeneral);
    Node* second = root->popupMgr->trCanvasPopupGeneral->GetChild(root->popupMgr->trCanvasPopupGeneral->ChildCount() - 1);
    EXPECT_NE(first, second);
    // 68 + 67 = 135 frames, exactly 1.5 s for the first toast, while the second has lived only 67
    // frames (0.74 s).
    Frames(67);  // 1.5 s after the first
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_TRUE(second->ActiveSelf());
    // The first instance is reused for a third toast; the second toast's timer must not retire it
    // early, nor may the first timer's leftovers.
    root->popupMgr->ShowPopupText("Loading", CanvasType::CanvasPopupGeneral);
    // This node was inactive a moment ago, so finding it active shows that the third toast took it
    // over.
    EXPECT_TRUE(first->ActiveSelf());
    // The second toast is now 137 frames old (1.52 s) and gone; the third is at 70 frames (0.78
    // s). After the next 70 it has had 140 frames (1.56 s) and must be gone too.
    Frames(70);
    EXPECT_FALSE(second->ActiveSelf());
    EXPECT_TRUE(first->ActiveSelf());  // the third toast has 0.7 s to go
    Frames(70);
    EXPECT_FALSE(first->ActiveSelf());
}

TEST_F(ScreensTest, BackKeyQuitsFromHomeAfterAFifthOfASecondAndNeverInAMode) {
    root->sceneMgr->LoadSceneHome();
    PressEscape();
    EXPECT_FALSE(engine::Application::QuitRequested());  // inside the first 0.2 s
    // 20 frames are 0.22 s, just past the limit.
    Frames(20);
    PressEscape();
    EXPECT_TRUE(engine::Application::QuitRequested());
    // The quit request stays set until it is reset, so without this the check inside the mode
    // would see the earlier one.
    engine::Application::ResetQuit();
    root->sceneMgr->LoadGameplayPlanetDestroy();
    // A third of a second, longer than the home screen's waiting time, so the refusal below cannot
    // come from that delay.
    Frames(30);
    PressEscape();
    EXPECT_FALSE(engine::Application::QuitRequested());
}

TEST_F(ScreensTest, RatePromptOnlyOnTheThirdAndFifthLaunch) {
    struct Case {
        const char* what;
        bool rated;
        int dislikes;
        std::vector<int> asked;  // prompts shown in launches 1 to 6
    };
    // The prompt needs a player who has not rated and has closed it fewer than two times; then
    // launches 3 and 5 ask. One closing therefore changes nothing, while two silence it for good.
    const Case cases[] = {
        {"never closed", false, 0, {0, 0, 1, 0, 1, 0}},
        {"closed once", false, 1, {0, 0, 1, 0, 1, 0}},
        {"closed twice", false, 2, {0, 0, 0, 0, 0, 0}},
        {"went to the store page", true, 0, {0, 0, 0, 0, 0, 0}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One preferences file per case carries the launch count from launch to launch. The
        // fixture's own start-up used another file, so it is not counted here.
        const std::string file = (dir / ("rate" + std::to_string(n++) + ".json")).string();
        std::vector<int> asked;
        for (int launch = 1; launch <= 6; ++launch) {
            // Dropping the world and the loaded preferences and then reading the file again acts
            // as a restart of the game. `Clean` leaves `dir` alone, so the file survives.
            Clean();
            engine::Prefs::Load(file);
            // Seeded only once; later launches must find these values in the saved file.
            if (launch == 1) {
                if (c.rated) engine::Prefs::SetInt("RateGame", 1);
                engine::Prefs::SetInt("dislikegame", c.dislikes);
            }
            RegisterShellContent();
            engine::World::Get().LoadScene(kLoadingSceneName);
            Frames(55);
            root = GameMgr::instance;
            ASSERT_NE(root, nullptr);
            int showings = 0;
            StandIn(PopupName::PopupRate, showings);
            Frames(95);  // start-up completes, the home screen is made and runs its first frame
            ASSERT_NE(root->uiMgr->uiHome, nullptr);
            // Guards the table: if a launch were counted twice or not at all, the columns would no
            // longer stand for launches 1 to 6.
            ASSERT_EQ(root->prefsMgr->SessionPlay(), launch);
            if (showings > 0) {
                EXPECT_EQ(CanvasOfLast(PopupName::PopupRate), root->popupMgr->trCanvasPopupGeneral);
            }
            // Coming back to the home screen within the launch never asks again.
            root->sceneMgr->LoadGameplayQuarn();
            root->sceneMgr->LoadSceneHome();
            Frames(3);
            asked.push_back(showings);
            // Saved at the end of the launch, since the next `Clean` discards what is held in
            // memory.
            engine::Prefs::Save();
        }
        EXPECT_EQ(asked, c.asked);
    }
    // The same table is put to the rule itself, without a running shell. Sessions count from 1 and
    // the columns from 0, hence `session - 1`.
    for (const Case& c : cases)
        for (int session = 1; session <= 6; ++session)
            EXPECT_EQ(UIHome::ShouldAskRating(c.rated, c.dislikes, session), c.asked[session - 1] == 1) << c.what << session;
}

TEST_F(ScreensTest, PauseFreezesAndLocksResumeAndHomeRestore) {
    root->sceneMgr->LoadGameplayQuarn();
    // The event is raised before the popup is shown; the three checks after it describe the
    // combined result.
    root->gameEvents->onPauseGame.Raise();
    Node* pause = root->popupMgr->ShowPopup(PopupName::PopupPause, CanvasType::CanvasPopupGameplay);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(root->generalVariables->isLockGameplay);
    EXPECT_TRUE(root->generalVariables->isPauseGame);
    pause->GetComponent<PopupPause>()->FindButton("bt_resume")->Click();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(root->generalVariables->isLockGameplay);
    EXPECT_FALSE(root->generalVariables->isPauseGame);
    EXPECT_FALSE(pause->ActiveSelf());

    // Drops the line from entering the mode, so that leaving it is the only one to compare.
    calls.clear();
    pause = root->popupMgr->ShowPopup(PopupName::PopupPause, CanvasType::CanvasPopupGameplay);
    // The recorder's count runs on through the whole test, so one more interstitial is measured
    // against this value.
    const int interstitials = Ads()->interstitials;
    pause->GetComponent<PopupPause>()->FindButton("bt_home")->Click();
    EXPECT_EQ(calls, std::vector<std::string>{"leave Quarn"});
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_NE(Shown(PopupName::UIHome), nullptr);
    EXPECT_EQ(Ads()->interstitials, interstitials + 1);
    EXPECT_FALSE(root->generalVariables->isLockGameplay);
}

TEST_F(ScreensTest, SettingsStoreWhatTheyChangeSlidersRoundHalvesToEvenThenRaise) {
    root->sceneMgr->LoadGameplayQuarn();
    Node* n = root->popupMgr->ShowPopup(PopupName::PopupSetting, CanvasType::CanvasPopupGameplay);
    auto* popup = n->GetComponent<PopupSetting>();
    EXPECT_EQ(popup->brushSlider->Value(), 3.0f);  // the stored sizes, read at creation
    EXPECT_EQ(popup->eraserSlider->Value(), 5.0f);
    // Reading the stored size inside the handler proves the order: if the event were raised before
    // storing, the second number would still be the old size.
    std::vector<std::pair<int, int>> seen;  // (event value, stored value when it arrived)
    int token = 0;
    // The address of `token` identifies the listener for removal. The handler refers to locals of
    // this test, so it is removed before they go out of scope.
    root->gameEvents->onBrushSizeChange.Add(&token, [&](int v) { seen.push_back({v, root->prefsMgr->BrushSize()}); });
    // Halves tell the rounding rules apart: to even gives 4, 6 and 2, while rounding halves up
    // would give 5, 6 and 3.
    for (float v : {4.5f, 5.5f, 2.5f}) popup->OnBrushChanged(v);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{4, 4}, {6, 6}, {2, 2}}));
    root->gameEvents->onBrushSizeChange.Remove(&token);
    // Opening the settings pauses the grid; closing resumes it.
    EXPECT_TRUE(root->generalVariables->isPauseGame);
    popup->FindButton("bt_ok")->Click();
    EXPECT_FALSE(root->generalVariables->isPauseGame);
    EXPECT_FALSE(root->generalVariables->isLockGameplay);

    // The sound popup shows the stored switches at each showing, stores each change, and leaves
    // the game running.
    root->prefsMgr->SetMusicOn(false);
    n = root->popupMgr->ShowPopup(PopupName::PopupSettingSound, CanvasType::CanvasPopupGeneral);
    auto* sound = n->GetComponent<PopupSettingSound>();
    ASSERT_NE(sound->toggle_music, nullptr);
    ASSERT_NE(sound->toggle_sound, nullptr);
    EXPECT_FALSE(sound->toggle_music->IsOn());
    EXPECT_TRUE(sound->toggle_sound->IsOn());
    struct Change {
        engine::Toggle* toggle;
        bool on;
        int music, sound;  // the stored values after it
    };
    // Each step moves one switch and checks both stored values, so a toggle writing to the other's
    // key would show. The pairs run (0, 0), (1, 0), (1, 1), (0, 1).
    for (const Change& c : {Change{sound->toggle_sound, false, 0, 0}, Change{sound->toggle_music, true, 1, 0},
                            Change{sound->toggle_sound, true, 1, 1}, Change{sound->toggle_music, false, 0, 1}}) {
        c.toggle->SetIsOn(c.on);
        // The default of -1 keeps a missing key from passing as a stored 0.
        EXPECT_EQ(engine::Prefs::GetInt("MusicOn", -1), c.music);
        EXPECT_EQ(engine::Prefs::GetInt("SoundOn", -1), c.sound);
    }
    EXPECT_FALSE(root->generalVariables->isPauseGame);
    EXPECT_FALSE(root->generalVariables->isLockGameplay);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    sound->FindButton("bt_ok")->Click();
    EXPECT_FALSE(n->ActiveSelf());
    // Both values are now the opposite of what the closed popup last showed. The same node comes
    // back, so the toggles can only be right if they are read again at each showing and not just
    // at creation.
    root->prefsMgr->SetMusicOn(true);
    root->prefsMgr->SetSoundOn(false);
    EXPECT_EQ(root->popupMgr->ShowPopup(PopupName::PopupSettingSound, CanvasType::CanvasPopupGeneral), n);
    EXPECT_TRUE(sound->toggle_music->IsOn());
    EXPECT_FALSE(sound->toggle_sound->IsOn());
}

TEST_F(ScreensTest, HomeButtonsLogEnterAndRestartTheInterstitialDelay) {
    engine::LogCapture log;
    Frames(30);
    UIHome* home = root->uiMgr->uiHome;
    ASSERT_NE(home, nullptr);
    home->FindButton("bt_citydestroy")->Click();
    EXPECT_TRUE(log.Contains("Analytics event CityDestroy"));
    EXPECT_EQ(calls.back(), "enter CityDestroy no-banner");
    // No frame runs between the click and this line, so the clock still shows the time of the
    // click.
    EXPECT_FLOAT_EQ(root->generalVariables->markTimeLastShowInter, engine::Time::time());
}

}  // namespace
