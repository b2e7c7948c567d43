#include "shell/scene_mgr.h"

#include "engine/log.h"

void SceneMgr::LoadSceneHome() {
    isHomeShown = true;
    engine::Log::Info("SceneMgr.LoadSceneHome: home screen shown");
}
