/*
 * Runs the home screen: it registers itself with the UI manager on creation, may open the rating
 * popup on start, and ties each mode button to a scene loader. The buttons share one table of
 * button name, analytics event and SceneMgr method, so a new mode needs only a new row.
 */
#include "shell/ui_home.h"

#include "engine/scene/time.h"
#include "services/analytics_log_mgr.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/popup_mgr.h"
#include "shell/prefs_mgr.h"
#include "shell/scene_mgr.h"
#include "shell/ui_mgr.h"

void UIHome::OnCreate() {
    BaseUI::OnCreate();
    if (GameMgr::instance) GameMgr::instance->uiMgr->uiHome = this;
}

bool UIHome::ShouldAskRating(bool isRateGame, int dislikeGame, int sessionPlay) {
    // Unrated with one dislike, session 5 gives true, while session 4 or a second dislike gives
    // false.
    return !isRateGame && dislikeGame <= 1 && (sessionPlay == 3 || sessionPlay == 5);
}

void UIHome::OnStart() {
    GameMgr* root = GameMgr::instance;
    if (!root) return;
    const PrefsMgr& prefs = *root->prefsMgr;
    if (ShouldAskRating(prefs.IsRateGame(), prefs.DislikeGame(), prefs.SessionPlay()))
        root->popupMgr->ShowPopup(PopupName::PopupRate, CanvasType::CanvasPopupGeneral);
}

void UIHome::SetUIEvents() {
    BaseUI::SetUIEvents();
    struct Entry {
        const char* button;
        const char* event;
        void (SceneMgr::*loader)();
    };
    static const Entry entries[] = {
        {"bt_quarn", "PlayQuarn", &SceneMgr::LoadGameplayQuarn},
        {"bt_planetdestroy", "PlanetDestroy", &SceneMgr::LoadGameplayPlanetDestroy},
        {"bt_mireldust", "LifeBox", &SceneMgr::LoadGameplayMirel},
        {"bt_citydestroy", "CityDestroy", &SceneMgr::LoadGameplayCityDestroy},
    };
    for (const Entry& e : entries) {
        // The row is captured by value, so the handler owns its copy when the click comes, long
        // after the loop has ended.
        Bind(e.button, [e] {
            GameMgr* root = GameMgr::instance;
            if (!root) return;
            AnalyticsLogMgr::LogEvent(e.event);
            (root->sceneMgr.get()->*e.loader)();
            // Entering a mode also restarts the time count since the last interstitial.
            root->generalVariables->markTimeLastShowInter = engine::Time::time();
        });
    }
}
