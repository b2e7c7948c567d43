#include "shell/loading_mgr.h"

#include "engine/scene/log.h"
#include "engine/scene/world.h"

std::string LoadingMgr::targetSceneName;
std::function<void()> LoadingMgr::actionInScene;
std::function<void()> LoadingMgr::actionOutScene;

void LoadingMgr::OnStart() {
    if (targetSceneName.empty()) targetSceneName = "Home";
    if (actionInScene) actionInScene();
    StartRoutine(LoadAsyncScene());
}

void LoadingMgr::OnDeactivate() {
    if (actionOutScene) actionOutScene();
}

engine::Routine LoadingMgr::LoadAsyncScene() {
    co_await engine::WaitSeconds{timeFakeLoading};
    engine::Log::Info("LoadingMgr: opening " + engine::Log::Escape(targetSceneName));
    engine::World::Get().LoadScene(targetSceneName);
    // The scene is replaced at the end of this frame, which ends this routine with it.
    while (true) co_await engine::NextFrame{};
}
