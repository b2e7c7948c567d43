#pragma once
// Shared run-time state of the whole game.

#include <string>

#include "grid/sim/model_matrix_tile.h"
#include "shell/enums.h"

class GameMgr;

class GeneralVariables {
public:
    explicit GeneralVariables(GameMgr* gameMgr);

    GameMgr* gameMgr;
    bool isPauseGame = false;
    bool isPumpOn = false;
    float screenWidth = 0;
    float screenHeight = 0;
    std::string Path_SaveData;
    std::string Path_SaveImage;
    std::string resultJobSave;
    std::string resultJobLoad;
    // The grid record parsed for a save slot's preview (the grid's ModelMatrixTile).
    ModelMatrixTile modelMatrixLoaded;
    bool isLockGameplay = false;
    float markTimeOpenGame = 0;
    float markTimeLastShowInter = -100000;
    bool isInSceneHome = true;
    float markTimeReloadBanner = -100000;
    bool isRequestedBannerBottom = false;
    GameMode currentGameMode = GameMode::Quarn;
    int currentCity = 0;
    MapCityType currentMapType = MapCityType::City;
    WeaponVostrel weaponVostrelSelected = WeaponVostrel::None;
    int cntFireEffectInScene = 0;
};
