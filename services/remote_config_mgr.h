#pragma once
// Server app-configuration and remote values, each with a built-in default.

class GameMgr;

class RemoteConfigMgr {
public:
    explicit RemoteConfigMgr(GameMgr* gameMgr);
    GameMgr* gameMgr;
    bool isUpdating = false;

    void LoadDefaultConfig();
    void UpdateConfig();
};
