/*
 * Switches between the home screen and a mode by swapping canvases, toolbars, the banner and the
 * routine that reads the back key. The four LoadGameplay methods differ only in what they pass to
 * EnterMode, while LoadSceneHome does the way back. Either path stops the previous key routine
 * before it starts its own, so the two never run side by side. The managers reached through
 * gameMgr are used unchecked and must exist before the first switch.
 */
#include "shell/scene_mgr.h"

#include "engine/platform/application.h"
#include "engine/scene/input.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "services/ads_mgr.h"
#include "services/gdpr_mgr.h"
#include "services/remote_config_mgr.h"
#include "shell/game_config.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/mode_registry.h"
#include "shell/popup_mgr.h"

// A handle of 0 stands for no routine. Both are reset so that the next switch does not stop a
// handle that was already given up.
void SceneMgr::StopBackButtonRoutines() {
    if (corouCheckInputGameplay) gameMgr->StopRoutine(corouCheckInputGameplay);
    if (corouCheckInputHome) gameMgr->StopRoutine(corouCheckInputHome);
    corouCheckInputGameplay = corouCheckInputHome = 0;
}

void SceneMgr::LoadSceneHome() {
    // The time scale is global, so a value left by a paused mode would otherwise carry over to the
    // home screen.
    engine::Time::SetTimeScale(1);
    PopupMgr& popups = *gameMgr->popupMgr;
    popups.ActiveCanvasHome();
    popups.DeactiveCanvasGameplay();
    if (gameMgr->quarnObject) gameMgr->quarnObject->SetActive(false);
    popups.ShowPopup(PopupName::UIHome, CanvasType::CanvasMainHome);
    // All four toolbars are hidden because nothing here tells which mode was left.
    for (PopupName toolbar : {PopupName::UIGameplay, PopupName::UIGameplayOrbisk, PopupName::UIGameplayMirel,
                              PopupName::UIGameplayCityDestroy})
        popups.HidePopUp(toolbar);
    StopBackButtonRoutines();
    corouCheckInputHome = gameMgr->StartRoutine(ieCheckInputHome());

    // The update gate: an update prompt 2 s later, if still on the home screen of start-up.
    const auto& c = gameMgr->remoteConfigMgr->Android_config;
    // With update_is_ads at 1 the prompt comes whatever the version. At 0 it needs a newer one: if
    // this build were 10, a version_code of 11 would prompt and 10 would not.
    if (c.update_mode == 1 && (c.update_is_ads == 1 || (c.update_is_ads == 0 && c.version_code > GameConfig::GAME_VERSION_CODE))) {
        GameMgr* root = gameMgr;
        root->DelayActionUseCoroutine(2.0f, [root] {
            // Read when the delay ends, not when it starts: EnterMode clears the flag, so entering
            // a mode within the 2 s drops the prompt.
            if (root->generalVariables->isInSceneHome)
                root->popupMgr->ShowPopup(PopupName::PopupUpdateApp, CanvasType::CanvasPopupGeneral);
        });
    }
    gameMgr->adsMgr->HideBanner(AdsNetwork::Mediation, AdditionAdsType::General);
    isHomeShown = true;
    engine::Log::Info("SceneMgr.LoadSceneHome: home screen shown");
}

void SceneMgr::EnterMode(GameMode mode, PopupName toolbar, bool showBanner) {
    gameMgr->gdprMgr->ShowConsendForm();
    // Set before the toolbar and the mode are brought up, so that code they run already sees the
    // new mode.
    gameMgr->generalVariables->currentGameMode = mode;
    engine::Time::SetTimeScale(1);
    PopupMgr& popups = *gameMgr->popupMgr;
    popups.ActiveCanvasGameplay();
    popups.DeactiveCanvasHome();
    gameMgr->generalVariables->isInSceneHome = false;
    if (showBanner) gameMgr->adsMgr->ShowAds(AdsNetwork::Mediation, AdsType::Banner, AdditionAdsType::General, nullptr);
    popups.ShowPopup(toolbar, CanvasType::CanvasGameplay);
    popups.HidePopUp(PopupName::UIHome);
    gameMgr->generalVariables->isLockGameplay = false;
    isHomeShown = false;
    // Comes after the canvases, toolbar and flags, so the mode starts on a screen that is already
    // in place.
    ModeRegistry::Enter(mode);
    StopBackButtonRoutines();
    corouCheckInputGameplay = gameMgr->StartRoutine(ieCheckInputGameplay());
    engine::Log::Info(std::string("SceneMgr: entered ") + std::string(EnumName(mode)));
}

void SceneMgr::LoadGameplayQuarn() { EnterMode(GameMode::Quarn, PopupName::UIGameplay, true); }
void SceneMgr::LoadGameplayPlanetDestroy() { EnterMode(GameMode::PlanetDestroy, PopupName::UIGameplayOrbisk, true); }
void SceneMgr::LoadGameplayMirel() { EnterMode(GameMode::LifeBox, PopupName::UIGameplayMirel, true); }
// The city toolbar shows the banner itself each time it is shown.
void SceneMgr::LoadGameplayCityDestroy() { EnterMode(GameMode::CityDestroy, PopupName::UIGameplayCityDestroy, false); }

engine::Routine SceneMgr::ieCheckInputHome() {
    // A press during the first 0.2 s is not read, so one made while the screens change does not
    // quit the game.
    co_await engine::WaitSeconds{0.2f};
    while (true) {
        if (engine::Input::GetKeyDown(engine::Key::Escape)) {
            engine::Log::Info("SceneMgr: back on the home screen, quitting");
            engine::Application::Quit();
        }
        // Gives the frame back to the engine; without it the loop would never return.
        co_await engine::NextFrame{};
    }
}

engine::Routine SceneMgr::ieCheckInputGameplay() {
    co_await engine::WaitSeconds{0.2f};
    while (true) {
        // The back key is read inside a mode and does nothing there.
        (void)engine::Input::GetKeyDown(engine::Key::Escape);
        co_await engine::NextFrame{};
    }
}
