#pragma once
// The screens other code must reach; each stores itself here when it is first created.

class GameMgr;
class UIBoundary;

class UIMgr {
public:
    explicit UIMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {}
    GameMgr* gameMgr;
    UIBoundary* uiBoundary = nullptr;
};
