#pragma once
// Screens and popups: the catalogue from PopupName to template, the five canvases, showing,
// hiding and text toasts.

#include <map>
#include <string>

#include "engine/scene/node.h"
#include "shell/enums.h"

namespace engine {
class Prefab;
}

class GameMgr;

class PopupMgr {
public:
    struct UIInfo {
        engine::Prefab* uiPrefab = nullptr;
        std::string uiResoucePath;
    };

    explicit PopupMgr(GameMgr* _gamemgr);

    GameMgr* gameMgr;
    engine::Prefab* popupTextPrefab = nullptr;
    engine::Node* trCanvasHome = nullptr;
    engine::Node* trCanvasPopupHome = nullptr;
    engine::Node* trCanvasGameplay = nullptr;
    engine::Node* trCanvasPopupGameplay = nullptr;
    engine::Node* trCanvasPopupGeneral = nullptr;
    engine::Node* ObjectLoading = nullptr;
    std::map<PopupName, UIInfo> uiPrefabs;

    void LoadCanvas();
    void LoadPrefabs();
    void SetInfoToDict();

    // The shown instance, or nullptr when the screen has no catalogue row or template.
    engine::Node* ShowPopup(PopupName popupname, CanvasType canvasType);
    void HidePopUp(PopupName popupname);
    bool CheckPopupActive(PopupName popupname);
    void ShowPopupText(const std::string& content, CanvasType canvasType);

    void ActiveCanvasHome();
    void DeactiveCanvasHome();
    void ActiveCanvasGameplay();
    void DeactiveCanvasGameplay();
    // The first camera of the scene becomes the render camera of "CanvasHome" and "CanvasPopupHome".
    void SetCanvasHomeRenderCamera();

    engine::Node* CanvasOf(CanvasType canvasType) const;
    // The screen's component on its most recently shown instance.
    template <class T>
    T* Current(PopupName popupname) {
        engine::Node* n = LastInstance(popupname);
        return n ? n->GetComponent<T>() : nullptr;
    }

private:
    engine::Node* LastInstance(PopupName popupname);
};
