#pragma once
// Server app-configuration and remote values, each with a built-in default.

class GameMgr;

class RemoteConfigMgr {
public:
    // The server app-configuration record (built-in defaults until a document is received).
    struct ModelConfigGameServer {
        int update_mode = 0;
        int update_is_ads = 0;
        int version_code = 0;
    };
    ModelConfigGameServer Android_config;
    ModelConfigGameServer IOS_config;

    explicit RemoteConfigMgr(GameMgr* gameMgr);
    GameMgr* gameMgr;
    bool isUpdating = false;

    void LoadDefaultConfig();
    void UpdateConfig();
};
