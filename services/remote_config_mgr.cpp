#include "services/remote_config_mgr.h"

#include "engine/scene/log.h"

RemoteConfigMgr::RemoteConfigMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {}

void RemoteConfigMgr::LoadDefaultConfig() { engine::Log::Info("RemoteConfigMgr.LoadDefaultConfig"); }

void RemoteConfigMgr::UpdateConfig() {
    isUpdating = true;
    engine::Log::Info("RemoteConfigMgr.UpdateConfig");
}
