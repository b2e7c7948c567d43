#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/scene/input.h"
#include "engine/scene/log.h"
#include "engine/data/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "services/ads_mgr.h"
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
#include "shell_fixture.h"

using engine::Node;

namespace {

class ScreensTest : public ShellTest {
protected:
    GameMgr* root = nullptr;
    std::vector<std::string> calls;

    void SetUp() override {
        ShellTest::SetUp();
        engine::Application::ResetQuit();
        ModeRegistry::Clear();
        for (GameMode m : {GameMode::Quarn, GameMode::PlanetDestroy, GameMode::LifeBox, GameMode::CityDestroy}) {
            std::string name(EnumName(m));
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
        Frames(55 + 90);
        root = GameMgr::instance;
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(root->StartupCompleted());
    }
    void TearDown() override {
        ModeRegistry::Clear();
        engine::Application::ResetQuit();
        ShellTest::TearDown();
    }
    // What the mode's entry sees of the state the loader set before calling it.
    void Enter(const std::string& name) {
        auto& ads = *root->adsMgr;
        calls.push_back("enter " + name + (ads.bannerShown ? " banner" : " no-banner") +
                        (root->generalVariables->isLockGameplay ? " locked" : "") +
                        (root->popupMgr->trCanvasHome->ActiveSelf() ? " home-canvas" : ""));
    }
    Node* Shown(PopupName name) { return root->popupMgr->Current<BaseUI>(name) ? root->popupMgr->Current<BaseUI>(name)->node : nullptr; }
    void PressEscape() {
        engine::Input::KeyDown(engine::Key::Escape);
        Frame();
        engine::Input::BeginFrame();
        engine::Input::KeyUp(engine::Key::Escape);
    }
};

TEST_F(ScreensTest, EachLoaderShowsItsToolbarAndCallsTheModeEntryLast) {
    struct Case {
        void (SceneMgr::*loader)();
        PopupName toolbar;
        GameMode mode;
        const char* expected;
    };
    const Case cases[] = {
        {&SceneMgr::LoadGameplayQuarn, PopupName::UIGameplay, GameMode::Quarn, "enter Quarn banner"},
        {&SceneMgr::LoadGameplayPlanetDestroy, PopupName::UIGameplayOrbisk, GameMode::PlanetDestroy, "enter PlanetDestroy banner"},
        {&SceneMgr::LoadGameplayMirel, PopupName::UIGameplayMirel, GameMode::LifeBox, "enter LifeBox banner"},
        {&SceneMgr::LoadGameplayCityDestroy, PopupName::UIGameplayCityDestroy, GameMode::CityDestroy, "enter CityDestroy no-banner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        calls.clear();
        root->generalVariables->isLockGameplay = true;
        (root->sceneMgr.get()->*c.loader)();
        EXPECT_EQ(calls, std::vector<std::string>{c.expected});
        EXPECT_EQ(root->generalVariables->currentGameMode, c.mode);
        EXPECT_FALSE(root->generalVariables->isInSceneHome);
        ASSERT_NE(Shown(c.toolbar), nullptr);
        EXPECT_TRUE(Shown(c.toolbar)->ActiveInHierarchy());
        EXPECT_EQ(Shown(c.toolbar)->Parent(), root->popupMgr->trCanvasGameplay);
        EXPECT_EQ(Shown(PopupName::UIHome), nullptr);
        root->sceneMgr->LoadSceneHome();
        EXPECT_FALSE(root->adsMgr->bannerShown);
        EXPECT_EQ(Shown(c.toolbar), nullptr);
        ASSERT_NE(Shown(PopupName::UIHome), nullptr);
        EXPECT_TRUE(root->popupMgr->trCanvasHome->ActiveSelf());
        EXPECT_FALSE(root->popupMgr->trCanvasGameplay->ActiveSelf());
    }
}

TEST_F(ScreensTest, PopupsOnPopupCanvasesComeToTheFront) {
    root->sceneMgr->LoadGameplayQuarn();
    Node* setting = root->popupMgr->ShowPopup(PopupName::PopupSetting, CanvasType::CanvasPopupGameplay);
    Node* pause = root->popupMgr->ShowPopup(PopupName::PopupPause, CanvasType::CanvasPopupGameplay);
    Node* canvas = root->popupMgr->trCanvasPopupGameplay;
    EXPECT_EQ(canvas->GetChild(canvas->ChildCount() - 1), pause);
    EXPECT_EQ(canvas->GetChild(canvas->ChildCount() - 2), setting);
    // Canvases draw in their fixed order: home, popup home, gameplay, popup gameplay, general.
    EXPECT_EQ(root->popupMgr->ShowPopup(PopupName::PopupVideoNotAvailable, CanvasType::CanvasPopupGeneral), nullptr);
    root->popupMgr->HidePopUp(PopupName::PopupVideoNotAvailable);  // no row: nothing
    root->popupMgr->HidePopUp(PopupName::PopupRate);                // never shown: nothing
}

TEST_F(ScreensTest, FooterRisesAboveALoadedBanner) {
    EXPECT_FLOAT_EQ(FooterLiftedY(40, 150, 0, 2520), 40 + 155);
    EXPECT_FLOAT_EQ(FooterLiftedY(0, 150, 0, 1260), 305);
    EXPECT_FLOAT_EQ(FooterLiftedY(12, 150, 0, 0), 12);  // a screen of no height cannot divide
}

TEST_F(ScreensTest, ToastsLiveOneAndAHalfRealSecondsEvenWhilePaused) {
    engine::Time::SetTimeScale(0);
    root->popupMgr->ShowPopupText("Saving", CanvasType::CanvasPopupGeneral);
    Node* first = root->popupMgr->trCanvasPopupGeneral->GetChild(root->popupMgr->trCanvasPopupGeneral->ChildCount() - 1);
    Frames(68);  // 0.76 s
    root->popupMgr->ShowPopupText("Save done!", CanvasType::CanvasPopupGeneral);
    Node* second = root->popupMgr->trCanvasPopupGeneral->GetChild(root->popupMgr->trCanvasPopupGeneral->ChildCount() - 1);
    EXPECT_NE(first, second);
    Frames(67);  // 1.5 s after the first
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_TRUE(second->ActiveSelf());
    // The first instance is reused for a third toast; the second toast's timer must not retire it
    // early, nor may the first timer's leftovers.
    root->popupMgr->ShowPopupText("Loading", CanvasType::CanvasPopupGeneral);
    EXPECT_TRUE(first->ActiveSelf());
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
    Frames(20);
    PressEscape();
    EXPECT_TRUE(engine::Application::QuitRequested());
    engine::Application::ResetQuit();
    root->sceneMgr->LoadGameplayPlanetDestroy();
    Frames(30);
    PressEscape();
    EXPECT_FALSE(engine::Application::QuitRequested());
}

TEST_F(ScreensTest, RatePromptOnlyOnTheThirdAndFifthLaunch) {
    struct Case {
        bool rated;
        int dislikes, session;
        bool ask;
    };
    const Case cases[] = {{false, 0, 3, true}, {false, 1, 5, true}, {false, 0, 1, false}, {false, 0, 2, false},
                          {false, 0, 4, false}, {false, 0, 6, false}, {false, 2, 3, false}, {true, 0, 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(UIHome::ShouldAskRating(c.rated, c.dislikes, c.session), c.ask) << c.dislikes << " " << c.session;
}

TEST_F(ScreensTest, PauseFreezesAndLocksResumeAndHomeRestore) {
    root->sceneMgr->LoadGameplayQuarn();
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

    calls.clear();
    pause = root->popupMgr->ShowPopup(PopupName::PopupPause, CanvasType::CanvasPopupGameplay);
    const int interstitials = root->adsMgr->interstitialRequests;
    pause->GetComponent<PopupPause>()->FindButton("bt_home")->Click();
    EXPECT_EQ(calls, std::vector<std::string>{"leave Quarn"});
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_NE(Shown(PopupName::UIHome), nullptr);
    EXPECT_EQ(root->adsMgr->interstitialRequests, interstitials + 1);
    EXPECT_FALSE(root->generalVariables->isLockGameplay);
}

TEST_F(ScreensTest, SliderRoundsHalvesToEvenThenStoresThenRaises) {
    root->sceneMgr->LoadGameplayQuarn();
    Node* n = root->popupMgr->ShowPopup(PopupName::PopupSetting, CanvasType::CanvasPopupGameplay);
    auto* popup = n->GetComponent<PopupSetting>();
    EXPECT_EQ(popup->brushSlider->Value(), 3.0f);  // the stored sizes, read at creation
    EXPECT_EQ(popup->eraserSlider->Value(), 5.0f);
    std::vector<std::pair<int, int>> seen;  // (event value, stored value when it arrived)
    int token = 0;
    root->gameEvents->onBrushSizeChange.Add(&token, [&](int v) { seen.push_back({v, root->prefsMgr->BrushSize()}); });
    for (float v : {4.5f, 5.5f, 2.5f}) popup->OnBrushChanged(v);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{4, 4}, {6, 6}, {2, 2}}));
    root->gameEvents->onBrushSizeChange.Remove(&token);
    // Opening the settings pauses the grid; closing resumes it.
    EXPECT_TRUE(root->generalVariables->isPauseGame);
    popup->FindButton("bt_ok")->Click();
    EXPECT_FALSE(root->generalVariables->isPauseGame);
    EXPECT_FALSE(root->generalVariables->isLockGameplay);
}

TEST_F(ScreensTest, HomeButtonsLogEnterAndRestartTheInterstitialDelay) {
    engine::LogCapture log;
    Frames(30);
    UIHome* home = root->uiMgr->uiHome;
    ASSERT_NE(home, nullptr);
    home->FindButton("bt_citydestroy")->Click();
    EXPECT_TRUE(log.Contains("Analytics event CityDestroy"));
    EXPECT_EQ(calls.back(), "enter CityDestroy no-banner");
    EXPECT_FLOAT_EQ(root->generalVariables->markTimeLastShowInter, engine::Time::time());
}

}  // namespace
