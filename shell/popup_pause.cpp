/*
 * Runs the pause, settings and sound popups: buttons, sliders and toggles write to the
 * preferences, the global flags and the game events. PopupPause and PopupSetting take hold of the
 * game in OnActivate and let go in OnDeactivate, so returning the popup to the pool is what
 * releases it. Widgets are looked up in GetAllComponents, which has to run before SetUIEvents and
 * OnCreate use them; one that is not found stays null and is skipped.
 */
#include "shell/popup_pause.h"

#include <cmath>

#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "services/ads_mgr.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/mode_registry.h"
#include "shell/prefs_mgr.h"
#include "shell/scene_mgr.h"
#include "shell/simple_pool.h"

namespace {
GeneralVariables* Vars() { return GameMgr::instance ? GameMgr::instance->generalVariables.get() : nullptr; }
}  // namespace

// ---- PopupPause

void PopupPause::OnActivate() {
    // Stops the game through the time scale as well as the lock, so waits on engine time stand
    // still while this popup is up. PopupSetting leaves the time scale alone.
    if (auto* v = Vars()) v->isLockGameplay = true;
    engine::Time::SetTimeScale(0);
}

// Raises no event: onResumeGame comes from the two buttons, so closing the popup another way
// restores the lock and the time scale only.
void PopupPause::OnDeactivate() {
    if (auto* v = Vars()) v->isLockGameplay = false;
    engine::Time::SetTimeScale(1);
}

void PopupPause::GetAllComponents() {
    BaseUI::GetAllComponents();
    engine::Node* self = node;
    // The event goes out before the despawn, so its listeners run while the lock and the zero time
    // scale still hold.
    Bind("bt_resume", [self] {
        if (GameMgr::instance) GameMgr::instance->gameEvents->onResumeGame.Raise();
        SimplePool::Despawn(self);
    });
    Bind("bt_home", [self] {
        GameMgr* root = GameMgr::instance;
        if (!root) return;
        // Time runs again before the mode is left and the home scene is loaded, without waiting
        // for OnDeactivate. The mode is left first, while currentGameMode still names it.
        engine::Time::SetTimeScale(1);
        root->gameEvents->onResumeGame.Raise();
        ModeRegistry::Leave(root->generalVariables->currentGameMode);
        root->sceneMgr->LoadSceneHome();
        root->adsMgr->ShowAds(AdsNetwork::Mediation, AdsType::Interstitial, AdditionAdsType::General, nullptr);
        SimplePool::Despawn(self);
    });
}

// ---- PopupSetting

void PopupSetting::GetAllComponents() {
    BaseUI::GetAllComponents();
    if (engine::Node* n = Find("BrushSlider")) brushSlider = n->GetComponent<engine::Slider>();
    if (engine::Node* n = Find("EraserSlider")) eraserSlider = n->GetComponent<engine::Slider>();
}

void PopupSetting::SetUIEvents() {
    BaseUI::SetUIEvents();
    engine::Node* self = node;
    Bind("bt_ok", [self] { SimplePool::Despawn(self); });
    if (brushSlider) brushSlider->onValueChanged.AddListener([this](float v) { OnBrushChanged(v); });
    if (eraserSlider) eraserSlider->onValueChanged.AddListener([this](float v) { OnEraserChanged(v); });
}

void PopupSetting::OnCreate() {
    BaseUI::OnCreate();
    GameMgr* root = GameMgr::instance;
    if (!root) return;
    // The stored sizes are put on the sliders at creation, not at each activation as the sound
    // popup does with its toggles.
    if (brushSlider) brushSlider->SetValue(static_cast<float>(root->prefsMgr->BrushSize()));
    if (eraserSlider) eraserSlider->SetValue(static_cast<float>(root->prefsMgr->EraserSize()));
}

void PopupSetting::OnActivate() {
    // Both flags are set before the event, so a listener that reads them already sees the paused
    // state. OnDeactivate keeps the same order when it clears them.
    if (auto* v = Vars()) {
        v->isLockGameplay = true;
        v->isPauseGame = true;
    }
    if (GameMgr::instance) GameMgr::instance->gameEvents->onPauseGame.Raise();
}

void PopupSetting::OnDeactivate() {
    if (auto* v = Vars()) {
        v->isLockGameplay = false;
        v->isPauseGame = false;
    }
    if (GameMgr::instance) GameMgr::instance->gameEvents->onResumeGame.Raise();
}

void PopupSetting::OnBrushChanged(float value) {
    GameMgr* root = GameMgr::instance;
    if (!root) return;
    // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. Nothing is clamped here; the
    // slider's range limits the value.
    const int n = static_cast<int>(std::nearbyint(value));  // a half goes to the even neighbour
    // Stored before it is announced, so a listener that reads the preference gets the new size.
    root->prefsMgr->SetBrushSize(n);
    root->gameEvents->onBrushSizeChange.Raise(n);
}

void PopupSetting::OnEraserChanged(float value) {
    GameMgr* root = GameMgr::instance;
    if (!root) return;
    const int n = static_cast<int>(std::nearbyint(value));
    root->prefsMgr->SetEraserSize(n);
    root->gameEvents->onEraserSizeChange.Raise(n);
}

// ---- PopupSettingSound

void PopupSettingSound::GetAllComponents() {
    BaseUI::GetAllComponents();
    if (engine::Node* n = Find("ToggleMusic")) toggle_music = n->GetComponent<engine::Toggle>();
    if (engine::Node* n = Find("ToggleSound")) toggle_sound = n->GetComponent<engine::Toggle>();
}

void PopupSettingSound::SetUIEvents() {
    BaseUI::SetUIEvents();
    if (toggle_music) toggle_music->onValueChanged.AddListener([this](bool on) { SwitchMusic(on); });
    if (toggle_sound) toggle_sound->onValueChanged.AddListener([this](bool on) { SwitchSound(on); });
    engine::Node* self = node;
    Bind("bt_ok", [self] { SimplePool::Despawn(self); });
}

// Reads the preferences at every showing, so the toggles match a setting changed elsewhere. This
// popup neither pauses nor locks the game.
void PopupSettingSound::OnActivate() {
    GameMgr* root = GameMgr::instance;
    if (!root) return;
    if (toggle_music) toggle_music->SetIsOn(root->prefsMgr->MusicOn());
    if (toggle_sound) toggle_sound->SetIsOn(root->prefsMgr->SoundOn());
}

// Only the preference is written; unlike the size handlers, no event is raised here.
void PopupSettingSound::SwitchMusic(bool ison) {
    if (GameMgr::instance) GameMgr::instance->prefsMgr->SetMusicOn(ison);
}

void PopupSettingSound::SwitchSound(bool ison) {
    if (GameMgr::instance) GameMgr::instance->prefsMgr->SetSoundOn(ison);
}
