#pragma once
// The screens other code must reach; each stores itself here when it is first created.

class GameMgr;
class UIBoundary;
class UIHome;
class UIGameplay;
class UIGameplayOrbisk;
class UIGameplayVostrel;
class PopupConfirmSave;
class PopupConfirmClear;
class PopupChangeWeapon;

class UIMgr {
public:
    explicit UIMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {}
    GameMgr* gameMgr;
    PopupConfirmSave* popupConfirmSave = nullptr;
    UIBoundary* uiBoundary = nullptr;
    UIGameplay* uiGameplay = nullptr;
    UIGameplayOrbisk* uiGameplayOrbisk = nullptr;
    UIHome* uiHome = nullptr;
    PopupChangeWeapon* popupChangeWeapon = nullptr;
    PopupConfirmClear* popupConfirmClear = nullptr;
    UIGameplayVostrel* uiGameplayVostrel = nullptr;
};
