// The falling-sand toolbar in the game's main scene: the play area laid out above the banner,
// choosing elements and the eraser, the locked elements and their rewarded video, the pump
// switch, the tool panel sliding out and back, the strip scrolled by dragging, and the popups
// its buttons open.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/gfx/window.h"
#include "engine/scene/input.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "grid/grid_mgr.h"
#include "grid/grid_scene.h"
#include "grid/ui_gameplay.h"
#include "services/ads_mgr.h"
#include "services/house_ad_network.h"
#include "shell/base_ui.h"
#include "shell/game_config.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/mode_registry.h"
#include "shell/popup_confirm.h"
#include "shell/popup_mgr.h"
#include "shell/popup_save_load.h"
#include "shell/popup_text.h"
#include "tests/shell/recording_ads.h"
#include "shell/scene_mgr.h"
#include "shell/scenes.h"
#include "shell/transform_ultil.h"
#include "shell/ui_mgr.h"
#include "tests/grid/ui_gameplay_fixture.h"

using engine::Input;
using engine::Node;
using engine::RectTransform;
using E = ElementType;

namespace {

// ---------------------------------------------------------------- the play area

TEST_F(UIGameplayTest, PlayAreaSitsAboveTheBannerTheBarAndTheToolbar) {
    struct Case {
        int width, height;
        float banner;
        float barHeight;     // canvas units
        float bottomPixels;  // the play area's bottom edge on screen
    };
    const Case cases[] = {
        {1080, 2520, 150, 155, 514},                     // 150 + 5, then + 359
        {540, 1170, 150, 150 * 2520.0f / 1170 + 5, 319},  // 328.08 units; (328.08 + 359) x 1170 / 2520
        {540, 1170, 0, 5, 169},                          // no banner: 364 units
    };
    Node* boundary = grid->trContainBonndary;
    ASSERT_NE(boundary, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " banner " + std::to_string(c.banner));
        engine::Screen::SetSizeForTests(c.width, c.height);
        EXPECT_NEAR(UIGameplay::BottomBarHeight(c.banner, 0, static_cast<float>(c.height)), c.barHeight, 1e-3f);
        ui->ResizeRangeGameplay(c.banner);
        EXPECT_NEAR(RectTransform::Of(ui->node->GetChild(0))->SizeDelta().y, c.barHeight, 1e-3f);
        EXPECT_NEAR(RectTransform::Of(ui->node->GetChild(1))->AnchoredPosition().y, c.barHeight, 1e-3f);
        EXPECT_NEAR(boundary->GetChild(4)->Position().y, c.bottomPixels, 1e-2f);
        EXPECT_FLOAT_EQ(boundary->GetChild(3)->Position().y, static_cast<float>(c.height));
    }
    // The safe-area inset adds to the banner, both in screen pixels.
    EXPECT_FLOAT_EQ(UIGameplay::BottomBarHeight(100, 50, 2520), 155);
    EXPECT_FLOAT_EQ(UIGameplay::BottomBarHeight(150, 0, 0), 5);  // no screen yet: the bare bar
}

TEST_F(UIGameplayTest, EveryShowingLaysTheAreaOutAgainAndResizesTheGrid) {
    const int fullHeight = grid->grid_height;
    struct BannerHeight {
        BannerHeight() { HouseAdNetwork::SetBannerHeightForTests(150); }
        ~BannerHeight() { HouseAdNetwork::SetBannerHeightForTests(-1); }
    } banner;
    root->sceneMgr->LoadSceneHome();
    root->sceneMgr->LoadGameplayQuarn();
    Frame();
    EXPECT_EQ(root->uiMgr->uiGameplay, ui);  // the pooled instance again
    EXPECT_NEAR(grid->trContainBonndary->GetChild(4)->Position().y, 319, 1e-2f);
    // The play area is 1170 - 319 pixels high instead of 1170 - 169: the grid has as many rows fewer.
    EXPECT_NEAR(static_cast<float>(grid->grid_height), fullHeight * (1170.0f - 319) / (1170.0f - 169), 1.5f);
}

// ---------------------------------------------------------------- choosing

TEST_F(UIGameplayTest, ElementButtonsChooseTheirElementInTheGridAndMarkIt) {
    ASSERT_EQ(ui->dictButtonElement.size(), 37u);
    for (const auto& [element, name] : GameConfig::dictNameQuarnElement()) {
        ASSERT_TRUE(ui->dictButtonElement.count(element)) << name;
        // Each button is labelled with the element's display name.
        auto* label = Child(ButtonOf(element), "label")->GetComponent<engine::UIText>();
        EXPECT_EQ(label->text, name);
    }
    struct Case {
        E element;
        const char* toast;
    };
    for (const Case& c : {Case{E::sand, "Sand"}, Case{E::methane, "Gas"}, Case{E::fireworkPowder, "Firework Powder"},
                          Case{E::bomb, "Bomb"}}) {
        SCOPED_TRACE(c.toast);
        ui->dictButtonElement.at(c.element)->Click();
        EXPECT_EQ(grid->elementSelected, c.element);
        EXPECT_EQ(Toast(), c.toast);
        for (const auto& [e, button] : ui->dictButtonElement) EXPECT_EQ(Marked(e), e == c.element) << EnumName(e);
    }
    // No interstitial is loaded: no notice.
    EXPECT_FALSE(root->popupMgr->CheckPopupActive(PopupName::PopupDelayShowAds));

    ui->bt_eraser->Click();
    EXPECT_EQ(grid->RunningTool().tool, GridMgr::Tool::Eraser);
    EXPECT_TRUE(EraserMarked());
    EXPECT_FALSE(Marked(E::bomb));
    EXPECT_EQ(Toast(), "Eraser");
    ui->dictButtonElement.at(E::water)->Click();
    EXPECT_FALSE(EraserMarked());
    EXPECT_TRUE(Marked(E::water));
    EXPECT_EQ(grid->RunningTool(), GridMgr::ToolFor(E::water, false));
}

TEST_F(UIGameplayTest, ALockedElementAsksForAVideoAndUnlocksForTheRunWhenRewarded) {
    const std::vector<E> locked = {E::lava, E::nuclearBomb, E::thunder, E::butterfly, E::lianaSeed};
    ASSERT_EQ(GameConfig::elementQuarnLock(), locked);
    for (const auto& [e, button] : ui->dictButtonElement) {
        const bool isLocked = std::find(locked.begin(), locked.end(), e) != locked.end();
        EXPECT_EQ(Shown(button->node->FindChild("go_ads")), isLocked) << EnumName(e);
    }
    ui->dictButtonElement.at(E::sand)->Click();

    // No video is loaded: the toast, and nothing else changes.
    ui->dictButtonElement.at(E::lava)->Click();
    EXPECT_EQ(PopupTexts(), std::vector<std::string>{"Video Not Available!"});
    EXPECT_EQ(grid->elementSelected, E::sand);
    EXPECT_TRUE(Marked(E::sand));
    EXPECT_FALSE(Marked(E::lava));
    EXPECT_TRUE(Shown(ButtonOf(E::lava)->FindChild("go_ads")));
    EXPECT_EQ(GameConfig::elementQuarnLock(), locked);

    // Watched: unlocked at once and chosen, the badge gone, the others still locked.
    ui->RewardElement(E::lava);
    EXPECT_EQ(grid->elementSelected, E::lava);
    EXPECT_TRUE(Marked(E::lava));
    EXPECT_FALSE(Marked(E::sand));
    EXPECT_EQ(Toast(), "Lava");
    EXPECT_FALSE(Shown(ButtonOf(E::lava)->FindChild("go_ads")));
    EXPECT_EQ(GameConfig::elementQuarnLock(), (std::vector<E>{E::nuclearBomb, E::thunder, E::butterfly, E::lianaSeed}));

    // For the rest of the run its button chooses it without a video, also after leaving the mode.
    root->sceneMgr->LoadSceneHome();
    root->sceneMgr->LoadGameplayQuarn();
    ui->dictButtonElement.at(E::sand)->Click();
    ui->dictButtonElement.at(E::lava)->Click();
    EXPECT_EQ(grid->elementSelected, E::lava);
    ui->dictButtonElement.at(E::thunder)->Click();
    EXPECT_EQ(grid->elementSelected, E::lava);
}

TEST_F(UIGameplayTest, APickAnnouncesAnInterstitialOnlyWhenOneMayBeShownAndAVideoUnlocksThroughItsCallback) {
    RecordingAds* ads = RecordingAds::Install(*root->adsMgr);
    // Loaded, but not due (the interval, the switch): no notice.
    ads->interstitialLoaded = true;
    ui->dictButtonElement.at(E::sand)->Click();
    EXPECT_FALSE(root->popupMgr->CheckPopupActive(PopupName::PopupDelayShowAds));
    ads->interstitialCanShow = true;
    ui->dictButtonElement.at(E::water)->Click();
    EXPECT_TRUE(root->popupMgr->CheckPopupActive(PopupName::PopupDelayShowAds));
    Frames(136);
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_FALSE(root->popupMgr->CheckPopupActive(PopupName::PopupDelayShowAds));

    // A locked element with a video loaded: the video, and nothing else until its reward.
    ads->rewardedLoaded = true;
    ads->interstitialCanShow = false;
    ui->dictButtonElement.at(E::lava)->Click();
    EXPECT_EQ(ads->rewardedVideos, 1);
    EXPECT_EQ(grid->elementSelected, E::water);
    EXPECT_TRUE(Shown(ButtonOf(E::lava)->FindChild("go_ads")));
    ASSERT_TRUE(ads->callbackRewardvideoDone);
    ads->callbackRewardvideoDone();
    EXPECT_EQ(grid->elementSelected, E::lava);
    EXPECT_FALSE(Shown(ButtonOf(E::lava)->FindChild("go_ads")));
    EXPECT_EQ(Toast(), "Lava");
}

// ---------------------------------------------------------------- the pump switch

TEST_F(UIGameplayTest, PumpSwitchFlipsTheSharedStateRaisesTheEventAndShowsThePumpIcons) {
    // The toolbar's pumpable elements are the manager's.
    std::vector<E> pumpable;
    for (const UIGameplay::ElementButton& b : UIGameplay::ElementButtons())
        if (GridMgr::IsPumpable(b.element)) pumpable.push_back(b.element);
    std::vector<E> listed = ui->ListPumpElements;
    std::sort(listed.begin(), listed.end());
    std::sort(pumpable.begin(), pumpable.end());
    EXPECT_EQ(listed, pumpable);
    EXPECT_EQ(ui->ListPumpElements.size(), 14u);

    std::vector<bool> raised;
    int token = 0;
    root->gameEvents->onPumpChange.Add(&token, [&](bool on) { raised.push_back(on); });
    ui->dictButtonElement.at(E::sand)->Click();

    ui->bt_pump->Click();
    EXPECT_TRUE(root->generalVariables->isPumpOn);
    EXPECT_TRUE(grid->_isPumpOn);
    EXPECT_EQ(grid->RunningTool(), GridMgr::ToolFor(E::sand, true));
    EXPECT_TRUE(Shown(ui->obj_pump_off));
    EXPECT_EQ(Toast(), "Pump On");
    for (const auto& [e, button] : ui->dictButtonElement) EXPECT_EQ(PumpIconShown(e), GridMgr::IsPumpable(e)) << EnumName(e);
    // The chosen element's badge is the bright one.
    auto badge = [&](E e) { return ButtonOf(e)->FindChild("pump_icon")->GetComponent<engine::UIImage>()->sprite; };
    EXPECT_EQ(badge(E::sand), ui->spritePumpActive);
    EXPECT_EQ(badge(E::water), ui->spritePumpDeactive);

    // A solid element chosen while pumps are on gets no badge and keeps its own tool.
    ui->dictButtonElement.at(E::diamond)->Click();
    EXPECT_FALSE(PumpIconShown(E::diamond));
    const GridMgr::ToolChoice diamondTool = grid->RunningTool();
    EXPECT_EQ(diamondTool, GridMgr::ToolFor(E::diamond, true));

    ui->bt_pump->Click();
    EXPECT_FALSE(root->generalVariables->isPumpOn);
    EXPECT_FALSE(grid->_isPumpOn);
    EXPECT_FALSE(Shown(ui->obj_pump_off));
    EXPECT_EQ(Toast(), "Pump Off");
    for (const auto& [e, button] : ui->dictButtonElement) EXPECT_FALSE(PumpIconShown(e)) << EnumName(e);
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    root->gameEvents->onPumpChange.Remove(&token);

    // Leaving the mode resets the switch and hides every marker.
    ui->bt_pump->Click();
    ui->ResetUI();
    EXPECT_FALSE(root->generalVariables->isPumpOn);
    EXPECT_FALSE(Shown(ui->obj_pump_off));
    for (const auto& [e, button] : ui->dictButtonElement) {
        EXPECT_FALSE(PumpIconShown(e)) << EnumName(e);
        EXPECT_FALSE(Marked(e)) << EnumName(e);
    }
}

TEST_F(UIGameplayTest, PumpSwitchWithoutListenersOnlyChangesTheToolbar) {
    root->gameEvents->onPumpChange.Clear();
    ui->bt_pump->Click();
    EXPECT_TRUE(root->generalVariables->isPumpOn);
    EXPECT_FALSE(grid->_isPumpOn);
    EXPECT_TRUE(PumpIconShown(E::water));
}

// ---------------------------------------------------------------- popups and the clear

TEST_F(UIGameplayTest, PauseAndSettingsOpenOnTheGameplayPopupCanvas) {
    int pauses = 0;
    int token = 0;
    root->gameEvents->onPauseGame.Add(&token, [&] { ++pauses; });
    struct Case {
        engine::Button* button;
        PopupName popup;
        int pausesAfter;
    };
    for (const Case& c : {Case{ui->bt_setting, PopupName::PopupSetting, 1}, Case{ui->bt_pause, PopupName::PopupPause, 2}}) {
        SCOPED_TRACE(std::string(EnumName(c.popup)));
        c.button->Click();
        auto* shown = root->popupMgr->Current<BaseUI>(c.popup);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->node->ActiveInHierarchy());
        EXPECT_EQ(shown->node->Parent(), root->popupMgr->trCanvasPopupGameplay);
        // The settings popup raises the pause itself when it opens; the pause button raises it first.
        EXPECT_EQ(pauses, c.pausesAfter);
        root->popupMgr->HidePopUp(c.popup);
    }
    root->gameEvents->onPauseGame.Remove(&token);

    // The pause and resume handlers show the matching icon and toast.
    root->generalVariables->isPauseGame = true;
    ui->OnPauseGame();
    EXPECT_TRUE(Shown(ui->obj_icon_play));
    EXPECT_FALSE(Shown(ui->obj_icon_pause));
    EXPECT_EQ(Toast(), "Pause");
    root->generalVariables->isPauseGame = false;
    ui->OnResumeGame();
    EXPECT_FALSE(Shown(ui->obj_icon_play));
    EXPECT_TRUE(Shown(ui->obj_icon_pause));
    EXPECT_EQ(Toast(), "Resume");
}

TEST_F(UIGameplayTest, ClearAsksFirstAndOnYesRequestsTheInterstitialAndClears) {
    RecordingAds* ads = RecordingAds::Install(*root->adsMgr);
    grid->ChangeTileElement(4, 4, E::sand);
    ui->bt_clear->Click();
    PopupConfirmClear* confirm = root->uiMgr->popupConfirmClear;
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->node->ActiveSelf());
    EXPECT_TRUE(grid->_isPause);
    confirm->FindButton("bt_cancel")->Click();
    EXPECT_FALSE(confirm->node->ActiveSelf());
    EXPECT_FALSE(grid->_isPause);
    EXPECT_EQ(grid->TileAt(4, 4)->elementType, E::sand);
    EXPECT_EQ(ads->interstitials, 0);

    // The action is set again on each showing, so yes after an earlier no still clears.
    ui->bt_clear->Click();
    confirm->FindButton("bt_confirm")->Click();
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_EQ(grid->TileAt(4, 4)->elementType, E::air);
    EXPECT_FALSE(confirm->node->ActiveSelf());
    EXPECT_FALSE(grid->_isPause);
}

TEST_F(UIGameplayTest, TheSaveLoadButtonShowsThePopupThatPausesTheGridUntilItCloses) {
    int pauses = 0;
    root->gameEvents->onPauseGame.Add(&pauses, [&pauses] { ++pauses; });
    ui->bt_saveload->Click();
    auto* popup = root->popupMgr->Current<PopupSaveLoad>(PopupName::PopupSaveLoad);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->node->ActiveSelf());
    EXPECT_EQ(pauses, 1);  // once, by the popup
    EXPECT_TRUE(grid->_isPause);
    EXPECT_TRUE(root->generalVariables->isLockGameplay);
    popup->FindButton("bt_close")->Click();
    EXPECT_FALSE(grid->_isPause);
    EXPECT_FALSE(root->generalVariables->isLockGameplay);
    root->gameEvents->onPauseGame.Remove(&pauses);
}

TEST_F(UIGameplayTest, ToastShowsThenSwitchesItselfOff) {
    ui->ShowToast("Sand");
    EXPECT_EQ(Toast(), "Sand");
    Idle(30);  // a third of a second: still showing
    EXPECT_EQ(Toast(), "Sand");
    Idle(150);
    EXPECT_FALSE(Shown(ui->go_toast));
}

// ---------------------------------------------------------------- the panel and the strip

TEST_F(UIGameplayTest, HideSlidesThePanelOutAndWidensTheStripShowBringsThemBack) {
    const float toolX = ToolX();
    const float stripX = ui->rectScrollView->AnchoredPosition().x;
    const float stripWidth = ui->rectScrollView->Size().x;
    const float contentWidth = ui->rectContentElement->Size().x;
    EXPECT_FLOAT_EQ(ui->minXScrollView, stripWidth - contentWidth);
    EXPECT_TRUE(Shown(ui->bt_hide->node));
    EXPECT_FALSE(Shown(ui->bt_show->node));

    ui->bt_hide->Click();
    EXPECT_FALSE(Shown(ui->bt_hide->node));
    EXPECT_TRUE(Shown(ui->bt_show->node));
    EXPECT_FLOAT_EQ(ui->rectScrollView->Size().x, stripWidth + 500);
    EXPECT_FLOAT_EQ(ui->minXScrollView, stripWidth + 500 - contentWidth);
    Idle(15);  // under 0.3 s: on the way
    EXPECT_LT(ToolX(), toolX);
    EXPECT_GT(ToolX(), toolX - 500);
    Idle(30);
    EXPECT_FLOAT_EQ(ToolX(), toolX - 500);
    EXPECT_FLOAT_EQ(ui->rectScrollView->AnchoredPosition().x, stripX - 500);

    // The slide runs in real time: it also moves while the game is paused.
    engine::Time::SetTimeScale(0);
    ui->bt_show->Click();
    Idle(45);
    engine::Time::SetTimeScale(1);
    EXPECT_FLOAT_EQ(ToolX(), toolX);
    EXPECT_FLOAT_EQ(ui->rectScrollView->AnchoredPosition().x, stripX);
    EXPECT_FLOAT_EQ(ui->rectScrollView->Size().x, stripWidth);
    EXPECT_FLOAT_EQ(ui->minXScrollView, stripWidth - contentWidth);
}

TEST_F(UIGameplayTest, DraggingTheStripScrollsItGlidesOnAndStopsAtItsEnds) {
    ASSERT_FLOAT_EQ(ContentX(), 0);
    const glm::vec2 start = CentreOf(ButtonOf(E::brick));
    const float unitsPerPixel = 2520.0f / 1170.0f;

    // A slow drag to the left: the content follows the pointer, the tool panel rides along.
    Down(start);
    for (int i = 1; i <= 10; ++i) Move(start - glm::vec2(10.0f * i, 0));
    EXPECT_NEAR(ContentX(), -100 * unitsPerPixel, 0.5f);
    EXPECT_NEAR(ToolX(), -100 * unitsPerPixel, 0.5f);
    Idle(3);  // held still before the release: no glide
    Up();
    Idle(60);
    EXPECT_NEAR(ContentX(), -100 * unitsPerPixel, 0.5f);
    EXPECT_EQ(grid->elementSelected, E::air);  // a drag is not a click

    // A fling: the content glides on after the release, and never past the far end.
    Down(start);
    for (int i = 1; i <= 4; ++i) Move(start - glm::vec2(60.0f * i, 0));
    Up();
    const float released = ContentX();
    Idle(60);
    EXPECT_LT(ContentX(), released - 300);
    EXPECT_GE(ContentX(), ui->minXScrollView);
    EXPECT_FLOAT_EQ(ToolX(), ui->hideTool_anchorPosX);  // pushed out, its handle still on screen

    // A fast fling to the right stops at the start, and the panel comes back with it.
    Down(start);
    for (int i = 1; i <= 5; ++i) Move(start + glm::vec2(80.0f * i, 0));
    Up();
    Idle(60);
    EXPECT_FLOAT_EQ(ContentX(), 0);
    EXPECT_FLOAT_EQ(ToolX(), ui->showTool_anchorPosX);

    // A tap on an element still chooses it.
    Down(CentreOf(ButtonOf(E::water)));
    Up();
    EXPECT_EQ(grid->elementSelected, E::water);
    EXPECT_FLOAT_EQ(ContentX(), 0);
}

}  // namespace
