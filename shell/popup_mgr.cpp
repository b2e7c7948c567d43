#include "shell/popup_mgr.h"

#include "engine/log.h"
#include "engine/world.h"
#include "shell/transform_ultil.h"

using engine::Node;

namespace {
Node* FindCanvas(const char* name) {
    Node* n = engine::World::Get().FindRoot(name);
    if (!n) engine::Log::Error(std::string("PopupMgr: the scene has no canvas named ") + name);
    return n;
}
}  // namespace

PopupMgr::PopupMgr(GameMgr* _gamemgr) : gameMgr(_gamemgr) { LoadCanvas(); }

void PopupMgr::LoadCanvas() {
    trCanvasHome = FindCanvas("CanvasHome");
    trCanvasPopupHome = FindCanvas("CanvasPopupHome");
    trCanvasGameplay = FindCanvas("CanvasGameplay");
    trCanvasPopupGameplay = FindCanvas("CanvasPopupGameplay");
    trCanvasPopupGeneral = FindCanvas("CanvasPopupGeneral");
    if (Node* loading = FindCanvas("CanvasLoading")) {
        ObjectLoading = TransformUltil::FindTransformRecursive(loading, "firstLoading");
        if (ObjectLoading) ObjectLoading->SetActive(true);
    }
}
