/*
 * Declares one method for going home and one for each mode, which share private steps for entering
 * a mode and stopping the key routines.
 */
#pragma once
// Switches between the home screen and the four modes, and owns the back button.

#include <functional>

#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "shell/enums.h"

class GameMgr;

class SceneMgr {
public:
    explicit SceneMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {}
    // Not owned; it runs the routines and leads to the other managers.
    GameMgr* gameMgr;
    std::function<void()> callbackLoadSceneDone;
    // Each handle is 0 while its routine is not running.
    engine::RoutineHandle corouCheckInputHome = 0;
    engine::RoutineHandle corouCheckInputGameplay = 0;
    // Set at the end of LoadSceneHome and cleared by EnterMode.
    bool isHomeShown = false;

    void LoadSceneHome();
    void LoadGameplayQuarn();
    void LoadGameplayPlanetDestroy();
    void LoadGameplayMirel();
    void LoadGameplayCityDestroy();

    engine::Routine ieCheckInputHome();
    engine::Routine ieCheckInputGameplay();

private:
    void EnterMode(GameMode mode, PopupName toolbar, bool showBanner);
    void StopBackButtonRoutines();
};
