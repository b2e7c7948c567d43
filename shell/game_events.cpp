/*
 * Adds the bus's own reactions to pause, resume and restart while it is being constructed, so they
 * run ahead of handlers added later. They keep the shared pause flag and the engine's time scale
 * in step.
 */
#include "shell/game_events.h"

#include "engine/scene/time.h"
#include "services/ads_mgr.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"

GameEvents::GameEvents(GameMgr* _gameMgr) : gameMgr(_gameMgr) { AddDefaulEvent(); }

void GameEvents::AddDefaulEvent() {
    onPauseGame.Add(this, &GameEvents::DefaultPause);
    onResumeGame.Add(this, &GameEvents::DefaultResume);
    onRestart.Add(this, &GameEvents::DefaultRestart);
}

void GameEvents::DefaultPause() {
    if (gameMgr && gameMgr->generalVariables) gameMgr->generalVariables->isPauseGame = true;
    // Stands outside the null check, so time stops even when there is no shared state to flag.
    engine::Time::SetTimeScale(0);
}

void GameEvents::DefaultResume() {
    if (gameMgr && gameMgr->generalVariables) gameMgr->generalVariables->isPauseGame = false;
    engine::Time::SetTimeScale(1);
}

void GameEvents::DefaultRestart() {
    if (gameMgr && gameMgr->generalVariables) gameMgr->generalVariables->isPauseGame = false;
    engine::Time::SetTimeScale(1);
    if (gameMgr && gameMgr->adsMgr)
        gameMgr->adsMgr->ShowAds(AdsNetwork::Mediation, AdsType::Banner, AdditionAdsType::General, nullptr);
}
