#pragma once
// Screens and popups on the five canvases, and the start-up overlay.

#include "engine/node.h"

class GameMgr;

class PopupMgr {
public:
    explicit PopupMgr(GameMgr* _gamemgr);

    GameMgr* gameMgr;
    engine::Node* trCanvasHome = nullptr;
    engine::Node* trCanvasPopupHome = nullptr;
    engine::Node* trCanvasGameplay = nullptr;
    engine::Node* trCanvasPopupGameplay = nullptr;
    engine::Node* trCanvasPopupGeneral = nullptr;
    engine::Node* ObjectLoading = nullptr;

    void LoadCanvas();
};
