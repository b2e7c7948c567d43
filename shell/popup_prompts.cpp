/*
 * Drives four small prompts that end by despawning their own node. Pooled instances are reused, so
 * whatever belongs to one showing is set up again in OnActivate or, for PopupChangeWeapon, handed
 * over through SetContentPopup after it is shown and dropped in OnDeactivate. Choices go to the
 * preferences, the ads manager or OpenUrl, and a missing GameMgr skips that part but still lets
 * the buttons close the popup.
 */
#include "shell/popup_prompts.h"

#include "engine/platform/open_url.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_text.h"
#include "services/ads_mgr.h"
#include "services/remote_config_mgr.h"
#include "shell/game_config.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/prefs_mgr.h"
#include "shell/simple_pool.h"
#include "shell/ui_mgr.h"

namespace {

GameMgr* Root() { return GameMgr::instance; }

// Nothing waits for the ad or learns its outcome; callers go straight on to close.
void RequestInterstitial() {
    if (Root() && Root()->adsMgr)
        Root()->adsMgr->ShowAds(AdsNetwork::Mediation, AdsType::Interstitial, AdditionAdsType::General);
}

void SetText(engine::UIText* text, const std::string& value, const char* whenEmpty) {
    if (text) text->text = value.empty() ? whenEmpty : value;
}

}  // namespace

// ------------------------------------------------------------------ PopupDelayShowAds

void PopupDelayShowAds::GetAllComponents() {
    BaseUI::GetAllComponents();
    txt_content = FindText("txtContent");
}

void PopupDelayShowAds::OnActivate() {
    BaseUI::OnActivate();
    // Each activation starts its own countdown, since a pooled instance may be shown many times.
    StartRoutine(ieShowAds());
}

engine::Routine PopupDelayShowAds::ieShowAds() {
    co_await engine::WaitSeconds{GameConfig::TimePopupDelayShowAds};
    RequestInterstitial();
    // Comes last because it gives back the node this routine belongs to.
    SimplePool::Despawn(node);
}

// ------------------------------------------------------------------ PopupRate

void PopupRate::GetAllComponents() {
    BaseUI::GetAllComponents();
    Bind("bt_back", [this] { OnClickBack(); });
    Bind("bt_rate", [this] { OnClickRate(); });
}

void PopupRate::OnClickBack() {
    if (Root()) {
        PrefsMgr& prefs = *Root()->prefsMgr;
        // Counts dismissals rather than setting a flag: a stored 2 becomes 3.
        prefs.SetDislikeGame(prefs.DislikeGame() + 1);
    }
    SimplePool::Despawn(node);
}

void PopupRate::OnClickRate() {
    // Set by the click itself; whether the player really rates in the store is not known here.
    if (Root()) Root()->prefsMgr->SetIsRateGame(true);
    engine::OpenUrl::Open(GameConfig::LinkRateGame());
    SimplePool::Despawn(node);
}

// ------------------------------------------------------------------ PopupUpdateApp

void PopupUpdateApp::GetAllComponents() {
    BaseUI::GetAllComponents();
    txt_title = FindText("txt_title");
    txt_content = FindText("txt_content");
    txt_action = FindText("txt_action");
    Bind("bt_action", [this] { OnClickAction(); });
    engine::Node* self = node;
    Bind("bt_close", [self] { SimplePool::Despawn(self); });
}

void PopupUpdateApp::OnActivate() {
    BaseUI::OnActivate();
    // Read again at each showing, so a configuration that arrived since the last one is used.
    SetContent();
}

void PopupUpdateApp::SetContent() {
    const RemoteConfigMgr* remote = Root() ? Root()->remoteConfigMgr.get() : nullptr;
    // A copy of the record. Without a manager it is a default-constructed one, and empty texts
    // then fall back to the defaults.
    const RemoteConfigMgr::ModelConfigGameServer config = remote ? remote->Android_config : RemoteConfigMgr::ModelConfigGameServer{};
    SetText(txt_title, config.update_tile, kDefaultTitle);
    SetText(txt_content, config.update_message, kDefaultContent);
    SetText(txt_action, config.update_action, kDefaultAction);
    // Kept for the button, which opens the link read at this showing even if the configuration
    // changes meanwhile. It has no default of its own.
    link_action = config.update_link;
}

void PopupUpdateApp::OnClickAction() {
    engine::OpenUrl::Open(link_action);
    SimplePool::Despawn(node);
}

// ------------------------------------------------------------------ PopupChangeWeapon

void PopupChangeWeapon::OnCreate() {
    BaseUI::OnCreate();
    // Lets other code reach this instance through UIMgr without asking the catalogue.
    if (Root() && Root()->uiMgr) Root()->uiMgr->popupChangeWeapon = this;
}

void PopupChangeWeapon::GetAllComponents() {
    BaseUI::GetAllComponents();
    txt_content = FindText("txt_content");
}

void PopupChangeWeapon::SetUIEvents() {
    BaseUI::SetUIEvents();
    Bind("bt_ok", [this] { OnClickOk(); });
    engine::Node* self = node;
    Bind("bt_cancel", [self] { SimplePool::Despawn(self); });
}

void PopupChangeWeapon::OnActivate() {
    BaseUI::OnActivate();
    GameMgr* root = Root();
    if (!root) return;
    // Locked before the event is raised, so listeners see the lock. The time scale is not touched.
    root->generalVariables->isLockGameplay = true;
    root->gameEvents->onPauseGame.Raise();
}

void PopupChangeWeapon::OnDeactivate() {
    // Forgetting the action keeps a reused instance from running the previous showing's one and
    // frees what it captured. Cancel ends here too, so the action is dropped without being run.
    callbackButtonOk = nullptr;
    GameMgr* root = Root();
    if (root) {
        root->generalVariables->isLockGameplay = false;
        root->gameEvents->onResumeGame.Raise();
    }
    BaseUI::OnDeactivate();
}

void PopupChangeWeapon::SetContentPopup(const std::string& content, std::function<void()> callbackok) {
    if (txt_content) txt_content->text = content;
    callbackButtonOk = std::move(callbackok);
}

void PopupChangeWeapon::OnClickOk() {
    if (callbackButtonOk) {
        // The action may close this popup, which forgets it: it runs from its own copy.
        std::function<void()> action = callbackButtonOk;
        action();
    }
    // The ad request and the close follow even when no action was set. The action has run by now,
    // normally with the game still locked, because the unlock comes with the despawn.
    RequestInterstitial();
    SimplePool::Despawn(node);
}
