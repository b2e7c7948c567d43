#pragma once
// The entry and leave operations of the four mode managers. Each mode's library lives beside the
// shell, so the application wires them in here at start-up (the shell never links a mode).

#include <functional>

#include "shell/enums.h"

class ModeRegistry {
public:
    struct Mode {
        std::function<void()> enter;  // GridMgr.EnterGame, OrbiskMgr.EnterGame, ...
        std::function<void()> leave;  // GridMgr.BackToHome, ..., VostrelMgr.QuitGame
    };
    static void Register(GameMode mode, Mode operations);
    static void Enter(GameMode mode);
    static void Leave(GameMode mode);
    static void Clear();
};
