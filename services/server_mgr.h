#pragma once
// HTTP requests for the services.

class GameMgr;

class ServerMgr {
public:
    explicit ServerMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {}
    GameMgr* gameMgr;
};
