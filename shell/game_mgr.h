#pragma once
// The root of the main scene: builds every manager once, keeps them for the life of the process,
// runs the start-up sequence and offers the delayed actions that every subsystem uses.

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/data/resources.h"
#include "engine/scene/routine.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

class AdsMgr;
class AudioMgr;
class GameDataMgr;
class GameEvents;
class GDPRMgr;
class GeneralVariables;
class PopupMgr;
class PrefabsMgr;
class PrefsMgr;
class RemoteConfigMgr;
class SceneMgr;
class ServerMgr;
class SpriteMgr;
class TutorialMgr;
class UIBoundary;
class UIMgr;
class XMLMgr;

class GameMgr : public engine::Behaviour {
public:
    GameMgr();
    ~GameMgr() override;

    static GameMgr* instance;

    // Set by the scene before the root is created.
    UIBoundary* uIBoundary = nullptr;
    engine::Node* quarnObject = nullptr;
    engine::Camera* mainCamera = nullptr;

    std::unique_ptr<GeneralVariables> generalVariables;
    std::unique_ptr<AdsMgr> adsMgr;
    std::unique_ptr<AudioMgr> audioMgr;
    std::unique_ptr<PopupMgr> popupMgr;
    std::unique_ptr<PrefsMgr> prefsMgr;
    std::unique_ptr<SceneMgr> sceneMgr;
    std::unique_ptr<GameEvents> gameEvents;
    std::unique_ptr<XMLMgr> xmlMgr;
    std::unique_ptr<TutorialMgr> tutorialMgr;
    std::unique_ptr<GameDataMgr> gameDataMgr;
    std::unique_ptr<UIMgr> uiMgr;
    std::unique_ptr<PrefabsMgr> prefabMgr;
    std::unique_ptr<ServerMgr> serverMgr;
    std::unique_ptr<RemoteConfigMgr> remoteConfigMgr;
    std::unique_ptr<GDPRMgr> gdprMgr;
    SpriteMgr* spriteMgr = nullptr;

    void OnCreate() override;
    void OnDestroyed() override;

    // Waits `timedelay` seconds of game time, then calls `callback`. Stops with its handle.
    engine::RoutineHandle DelayActionUseCoroutine(float timedelay, std::function<void()> callback);
    // Waits `timedelay` seconds of real time (also while paused), then calls `callback`.
    void DelayAction(float timedelay, std::function<void()> callback);
    void WaitEndOfFrame(std::function<void()> callback);
    void LoadObjectAsync(const std::string& path, std::function<void(engine::ResourceRequest&)> callbackLoadDone);
    static float ConvertAngle(float _angle);
    int ReportLoadAsyncDone() const { return _totalLoadAsync; }
    void SetReportLoadAsyncDone(int value);
    void Setresolution(float percentDefResolution);

    engine::Routine ieDelayAction(float timedelay, std::function<void()> callback);
    engine::Routine ieCheckInitAdsRemote();

    // How far start-up has come (tests, logs).
    bool StartupCompleted() const { return startupCompleted; }
    bool ServicesStarted() const { return servicesStarted; }

private:
    engine::Routine taskDelayAction(float timedelay, std::function<void()> callback);
    engine::Routine ieWaitEndOfFrame(std::function<void()> callback);
    engine::Routine ieLoadObjectAsync(std::string path, std::function<void(engine::ResourceRequest&)> callbackLoadDone);
    void CompleteStartup();

    int _totalLoadAsync = 0;
    bool startupCompleted = false;
    bool servicesStarted = false;
};
