/*
 * Builds the managers and carries start-up from creation to the home scene. OnCreate stores each
 * manager in the root, starts the wait for the network and sets the load count to 1; a delayed
 * action later sets it to 0, and that runs CompleteStartup. The services start on their own path,
 * as soon as the network is reachable, so they do not hold back the home scene. The delay and load
 * helpers each start a routine on this object, which calls the given callback when its wait ends.
 */
#include "shell/game_mgr.h"

#include <cstdio>
#include <exception>

#include "engine/gfx/camera.h"
#include "engine/gfx/window.h"
#include "engine/scene/log.h"
#include "engine/platform/network.h"
#include "engine/scene/node.h"
#include "engine/data/prefs.h"
#include "engine/scene/time.h"
#include "engine/data/files.h"
#include "services/ads_mgr.h"
#include "services/analytics_log_mgr.h"
#include "services/gdpr_mgr.h"
#include "services/remote_config_mgr.h"
#include "services/server_mgr.h"
#include "shell/audio_mgr.h"
#include "shell/game_data_mgr.h"
#include "shell/game_events.h"
#include "shell/general_variables.h"
#include "shell/popup_mgr.h"
#include "shell/prefabs_mgr.h"
#include "shell/prefs_mgr.h"
#include "shell/scene_mgr.h"
#include "shell/sprite_mgr.h"
#include "shell/tutorial_mgr.h"
#include "shell/ui_mgr.h"
#include "shell/xml_mgr.h"

using engine::Log;

GameMgr* GameMgr::instance = nullptr;

// Constructor and destructor are defined here because the header only forward-declares the
// managers, and unique_ptr needs their full types to delete them.
GameMgr::GameMgr() = default;
GameMgr::~GameMgr() {
    // Destroying an object that is not the registered root leaves the pointer alone.
    if (instance == this) instance = nullptr;
}

namespace {
template <class T>
void Build(std::unique_ptr<T>& field, GameMgr* root, const char* name) {
    // The field is filled only after the constructor returns: a manager under construction can
    // reach those built before it through the root, but finds its own field and the later ones
    // still null.
    field = std::make_unique<T>(root);
    Log::Info(std::string("GameMgr: built ") + name);
}

// An exception derived from std::exception ends here as a logged error instead of leaving the
// routine that ran the callback.
void RunCallback(const std::function<void()>& callback, const char* what) {
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " failed: " + e.what());
    }
}
}  // namespace

void GameMgr::OnCreate() {
    // 1. The single root, kept across scene loads.
    instance = this;
    engine::Node::DontDestroyOnLoad(node);
    // Analytics events of this run go to the data folder from here on.
    AnalyticsLogMgr::Open(engine::Files::DataDir());

    // 2. The managers, in order, each stored before the next is built.
    Build(generalVariables, this, "GeneralVariables");
    Build(popupMgr, this, "PopupMgr");
    Build(audioMgr, this, "AudioMgr");
    Build(prefabMgr, this, "PrefabsMgr");
    Build(prefsMgr, this, "PrefsMgr");
    // The stored music and sound switches hold from the first frame, not only once the player
    // touches them in the sound settings.
    audioMgr->ApplyStoredSwitches();
    Build(sceneMgr, this, "SceneMgr");
    Build(gameEvents, this, "GameEvents");
    Build(xmlMgr, this, "XMLMgr");
    Build(adsMgr, this, "AdsMgr");
    Build(tutorialMgr, this, "TutorialMgr");
    Build(gameDataMgr, this, "GameDataMgr");
    Build(uiMgr, this, "UIMgr");
    Build(serverMgr, this, "ServerMgr");
    Build(remoteConfigMgr, this, "RemoteConfigMgr");
    Build(gdprMgr, this, "GDPRMgr");

    // 3. The sprite holder from its template.
    if (engine::Node* sprites = engine::Resources::Instantiate(engine::Resources::Load("Manager/SpriteMgrPrefab")))
        spriteMgr = sprites->GetComponent<SpriteMgr>();

    // 4 to 7.
    remoteConfigMgr->LoadDefaultConfig();
    // CompleteStartup subtracts this mark to log how long start-up took.
    generalVariables->markTimeOpenGame = engine::Time::time();
    uiMgr->uiBoundary = uIBoundary;
    Setresolution(1);

    // 8. The network wait asks at once, so online the services start right here.
    StartRoutine(ieCheckInitAdsRemote());

    // 9 to 11.
    SetReportLoadAsyncDone(1);
    engine::Prefs::AddInt(prefsMgr->PrefSessionPlay, 1);  // held at the largest int, never wrapping
    Log::Info("GameMgr: sessionplay " + std::to_string(prefsMgr->SessionPlay()));
    // The wait runs on game time. The 0 it reports is what triggers CompleteStartup, so the home
    // scene opens no sooner than a second after this point.
    DelayActionUseCoroutine(1.0f, [this] { SetReportLoadAsyncDone(0); });
}

void GameMgr::OnDestroyed() {
    if (instance == this) {
        instance = nullptr;
        // Only the registered root closes the log it opened in OnCreate.
        AnalyticsLogMgr::Close();
    }
}

// The value is stored in every case, but only 0 moves start-up on; a later 0 finds start-up
// completed and changes nothing more.
void GameMgr::SetReportLoadAsyncDone(int value) {
    _totalLoadAsync = value;
    if (value == 0) CompleteStartup();
}

void GameMgr::CompleteStartup() {
    if (startupCompleted) return;
    // Raised before the work begins, so a call made from within the steps below returns at once.
    startupCompleted = true;
    // 12. Screen size in world units; a zero-height screen leaves the width at 0.
    if (mainCamera) {
        // The orthographic size is half the visible height. With size 5 the height is 10, and on a
        // 1920 x 1080 screen the width is 10 * 1920 / 1080, about 17.78.
        generalVariables->screenHeight = 2.0f * mainCamera->orthographicSize;
        const int pixelsHigh = engine::Screen::height();
        generalVariables->screenWidth =
            pixelsHigh > 0 ? generalVariables->screenHeight * static_cast<float>(engine::Screen::width()) / static_cast<float>(pixelsHigh)
                           : 0.0f;
    }
    // 13 to 15.
    if (!engine::Prefs::HasKey(prefsMgr->PrefFirstPlay)) engine::Prefs::SetInt(prefsMgr->PrefFirstPlay, 1);
    sceneMgr->LoadSceneHome();
    if (popupMgr->ObjectLoading) popupMgr->ObjectLoading->SetActive(false);
    char line[160];
    std::snprintf(line, sizeof line, "GameMgr: start-up complete %.2f s after creation (screen %.3f x %.3f world units)",
                  engine::Time::time() - generalVariables->markTimeOpenGame, generalVariables->screenWidth,
                  generalVariables->screenHeight);
    Log::Info(line);
}

// Offline, this looks again every frame with no time limit. Once online, no wait stands between
// the three service calls, so they are made in order within one frame.
engine::Routine GameMgr::ieCheckInitAdsRemote() {
    while (!engine::Network::IsReachable()) co_await engine::NextFrame{};
    servicesStarted = true;
    Log::Info("GameMgr: network reachable, starting the services");
    remoteConfigMgr->UpdateConfig();
    gdprMgr->RequestConsendForm();
    adsMgr->InitAds(AdsNetwork::Mediation);
}

engine::RoutineHandle GameMgr::DelayActionUseCoroutine(float timedelay, std::function<void()> callback) {
    return StartRoutine(ieDelayAction(timedelay, std::move(callback)));
}

// The callback is taken by value so that the routine owns it through the wait, after the caller
// has returned.
engine::Routine GameMgr::ieDelayAction(float timedelay, std::function<void()> callback) {
    co_await engine::WaitSeconds{timedelay};
    // A delayed action without a callback has nothing to do.
    if (callback) RunCallback(callback, "A delayed action");
}

void GameMgr::DelayAction(float timedelay, std::function<void()> callback) {
    StartRoutine(taskDelayAction(timedelay, std::move(callback)));
}

engine::Routine GameMgr::taskDelayAction(float timedelay, std::function<void()> callback) {
    // A pause sets the time scale to 0, which would hold up a wait on game time; this one runs on.
    co_await engine::WaitRealSeconds{timedelay};
    if (callback) RunCallback(callback, "A delayed action");
}

void GameMgr::WaitEndOfFrame(std::function<void()> callback) { StartRoutine(ieWaitEndOfFrame(std::move(callback))); }

engine::Routine GameMgr::ieWaitEndOfFrame(std::function<void()> callback) {
    co_await engine::EndOfFrame{};
    if (callback) RunCallback(callback, "An end-of-frame action");
}

void GameMgr::LoadObjectAsync(const std::string& path, std::function<void(engine::ResourceRequest&)> callbackLoadDone) {
    StartRoutine(ieLoadObjectAsync(path, std::move(callbackLoadDone)));
}

// The path is a copy: a reference could outlive the caller's string while the routine is
// suspended.
engine::Routine GameMgr::ieLoadObjectAsync(std::string path, std::function<void(engine::ResourceRequest&)> callbackLoadDone) {
    auto request = engine::Resources::LoadAsync(path);
    while (!request->isDone) co_await engine::NextFrame{};
    // The request is passed on as soon as it is done, with no check here of whether the asset was
    // found.
    if (callbackLoadDone) callbackLoadDone(*request);
}

// Brings an angle in degrees into -180 to 180, both ends included. The integer division drops
// whole turns towards zero and keeps the sign, then one turn is added or taken off if needed:
// 725.5 loses two turns and gives 5.5, -270 loses none and becomes 90, 540 gives 180. The whole
// part of the angle must fit in an int.
float GameMgr::ConvertAngle(float _angle) {
    float angle = _angle - 360.0f * static_cast<float>(static_cast<int>(_angle) / 360);
    if (angle < -180.0f) angle += 360.0f;
    if (angle > 180.0f) angle -= 360.0f;
    return angle;
}

void GameMgr::Setresolution(float) { engine::Time::SetTargetFrameRate(90); }
