#pragma once
// Switches between the home screen and the four modes.

class GameMgr;

class SceneMgr {
public:
    explicit SceneMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {}
    GameMgr* gameMgr;
    bool isHomeShown = false;

    void LoadSceneHome();
};
