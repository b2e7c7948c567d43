#pragma once
// The first-launch tutorial's holder. Nothing in the game runs the tutorial yet.

#include "engine/scene/node.h"

class GameMgr;

class TutorialMgr {
public:
    explicit TutorialMgr(GameMgr* gameMgr);
    GameMgr* gameMgr;
    engine::Node* tutGobj = nullptr;
    engine::Node* handTutGobj = nullptr;
    int currentStep = -1;

    bool IsRunningTutClassic() const { return isRunTutClassic; }
    void NextStep();
    void DisableHand();

private:
    bool isRunTutClassic = false;
};
