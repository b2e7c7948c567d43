/*
 * Puts screens, popups and text toasts on one of five canvases and takes them off again. The
 * constructor finds the canvases by name, loads the toast template and fills the catalogue, so all
 * three are in place before anything is shown. Showing a screen loads its template on first use,
 * spawns an instance from SimplePool and parents it to the canvas. Hiding and querying reach that
 * instance through the same template pointer, so they find nothing while the pointer is null.
 * Toasts bypass the catalogue and are retired by a delayed action on GameMgr.
 */
#include "shell/popup_mgr.h"

#include "engine/gfx/camera.h"
#include "engine/scene/log.h"
#include "engine/ui/canvas.h"
#include "engine/data/resources.h"
#include "engine/ui/rect_transform.h"
#include "engine/scene/world.h"
#include "shell/game_config.h"
#include "shell/game_mgr.h"
#include "shell/popup_text.h"
#include "shell/simple_pool.h"
#include "shell/transform_ultil.h"

using engine::Node;

namespace {
// A missing canvas is logged and kept as null, which is why the methods below test each canvas
// before using it.
Node* FindCanvas(const char* name) {
    Node* n = engine::World::Get().FindRoot(name);
    if (!n) engine::Log::Error(std::string("PopupMgr: the scene has no canvas named ") + name);
    return n;
}

// Stretch over the parent: anchored position zero, both offsets zero.
void StretchOverParent(Node* n) {
    n->SetLocalScale(glm::vec3(1));
    engine::RectTransform* rect = engine::RectTransform::Of(n);
    if (!rect) return;
    rect->SetAnchoredPosition3D(glm::vec3(0));
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
}
}  // namespace

// None of the three steps reads gameMgr; it is first dereferenced when a toast starts its timer.
PopupMgr::PopupMgr(GameMgr* _gamemgr) : gameMgr(_gamemgr) {
    LoadCanvas();
    LoadPrefabs();
    SetInfoToDict();
}

void PopupMgr::LoadCanvas() {
    trCanvasHome = FindCanvas("CanvasHome");
    trCanvasPopupHome = FindCanvas("CanvasPopupHome");
    trCanvasGameplay = FindCanvas("CanvasGameplay");
    trCanvasPopupGameplay = FindCanvas("CanvasPopupGameplay");
    trCanvasPopupGeneral = FindCanvas("CanvasPopupGeneral");
    // The root itself is not kept, only its "firstLoading" descendant, which is switched on at
    // once and stays on as far as this class is concerned.
    if (Node* loading = FindCanvas("CanvasLoading")) {
        ObjectLoading = TransformUltil::FindTransformRecursive(loading, "firstLoading");
        if (ObjectLoading) ObjectLoading->SetActive(true);
    }
}

void PopupMgr::LoadPrefabs() { popupTextPrefab = engine::Resources::Load("UI/PopupText"); }

void PopupMgr::SetInfoToDict() {
    // The path is what gets loaded and need not match the enumerator: UIGameplayCityDestroy loads
    // "UI/UIGameplayVostrel", and UIGameplayMirel has a capital P in its path.
    const std::pair<PopupName, const char*> rows[] = {
        {PopupName::UIHome, "UI/UIHome"},
        {PopupName::UIGameplay, "UI/UIGameplay"},
        {PopupName::PopupSetting, "UI/PopupSetting"},
        {PopupName::PopupSaveLoad, "UI/PopupSaveLoad"},
        {PopupName::PopupToastElement, "UI/PopupToastElement"},
        {PopupName::PopupLoad, "UI/PopupLoad"},
        {PopupName::PopupConfirmClear, "UI/PopupConfirmClear"},
        {PopupName::PopupConfirmSave, "UI/PopupConfirmSave"},
        {PopupName::PopupUpdateApp, "UI/PopupUpdateApp"},
        {PopupName::PopupRate, "UI/PopupRate"},
        {PopupName::UIGameplayOrbisk, "UI/UIGameplayOrbisk"},
        {PopupName::PopupPause, "UI/PopupPause"},
        {PopupName::PopupSettingSound, "UI/PopupSettingSound"},
        {PopupName::PopupChangeWeapon, "UI/PopupChangeWeapon"},
        {PopupName::UIGameplayMirel, "UI/UIGamePlayMirel"},
        {PopupName::UIGameplayCityDestroy, "UI/UIGameplayVostrel"},
        {PopupName::PopupDelayShowAds, "UI/PopupDelayShowAds"},
    };
    // Templates start null and load at the first showing. Running this again would null them all,
    // and LastInstance would then miss instances still on screen until the next ShowPopup.
    for (auto& [name, path] : rows) uiPrefabs[name] = UIInfo{nullptr, path};
}

// Null means either a canvas the scene lacks or a value outside the five cases.
Node* PopupMgr::CanvasOf(CanvasType canvasType) const {
    switch (canvasType) {
        case CanvasType::CanvasMainHome: return trCanvasHome;
        case CanvasType::CanvasPopupHome: return trCanvasPopupHome;
        case CanvasType::CanvasGameplay: return trCanvasGameplay;
        case CanvasType::CanvasPopupGameplay: return trCanvasPopupGameplay;
        case CanvasType::CanvasPopupGeneral: return trCanvasPopupGeneral;
    }
    return nullptr;
}

// There is no test for an instance already showing: each call asks the pool for one more, so a
// caller that wants a single copy checks CheckPopupActive first.
Node* PopupMgr::ShowPopup(PopupName popupname, CanvasType canvasType) {
    auto it = uiPrefabs.find(popupname);
    if (it == uiPrefabs.end()) return nullptr;  // no catalogue row (the video-not-available popup)
    // Held by reference so that the loaded template stays in the catalogue. A failed load leaves
    // null there, and the next call tries again.
    UIInfo& info = it->second;
    if (!info.uiPrefab) info.uiPrefab = engine::Resources::Load(info.uiResoucePath);
    if (!info.uiPrefab) return nullptr;
    Node* instance = SimplePool::Spawn(info.uiPrefab, glm::vec3(0), glm::quat(1, 0, 0, 0));
    if (!instance) return nullptr;
    Node* canvas = CanvasOf(canvasType);
    instance->SetParent(canvas, false);
    const bool popupCanvas = canvasType == CanvasType::CanvasPopupHome || canvasType == CanvasType::CanvasPopupGameplay ||
                             canvasType == CanvasType::CanvasPopupGeneral;
    // The newest popup becomes the last child of its canvas; the two screen canvases are left in
    // the order SetParent gives.
    if (canvas && popupCanvas) instance->SetAsLastSibling();
    StretchOverParent(instance);
    return instance;
}

// Looks up without loading: a screen not shown yet has a null template and yields null.
Node* PopupMgr::LastInstance(PopupName popupname) {
    auto it = uiPrefabs.find(popupname);
    if (it == uiPrefabs.end() || !it->second.uiPrefab) return nullptr;
    return SimplePool::GetLastActiveobj(it->second.uiPrefab);
}

void PopupMgr::HidePopUp(PopupName popupname) {
    if (Node* last = LastInstance(popupname)) SimplePool::Despawn(last);
}

// Being spawned is not enough: a popup whose canvas is switched off is inactive in the hierarchy
// and reports false.
bool PopupMgr::CheckPopupActive(PopupName popupname) {
    Node* last = LastInstance(popupname);
    return last && last->ActiveInHierarchy();
}

void PopupMgr::ShowPopupText(const std::string& content, CanvasType canvasType) {
    if (!popupTextPrefab) return;
    Node* toast = SimplePool::Spawn(popupTextPrefab, glm::vec3(0), glm::quat(1, 0, 0, 0));
    if (!toast) return;
    toast->SetParent(CanvasOf(canvasType), false);
    StretchOverParent(toast);
    auto* text = toast->GetComponent<PopupText>();
    if (!text) return;
    text->SetContent(content);
    // Each showing has its own number, so a timer only retires the showing it was started for,
    // never a newer toast that reused the same instance.
    const int showing = text->Showing();
    // The callback holds a node reference and a number instead of pointers, since the toast may be
    // destroyed before the delay ends; the reference then resolves to null and nothing happens.
    engine::NodeRef ref = toast->Ref();
    gameMgr->DelayAction(GameConfig::TIME_HIDE_POPUP_TEXT, [ref, showing] {
        Node* n = Node::Resolve(ref);
        // An instance already back in the pool is inactive, so it is not despawned twice. If
        // showing 3 was replaced by showing 4 on the same node, the timer of 3 sees 4 and leaves
        // it alone.
        if (!n || !n->ActiveSelf()) return;
        auto* t = n->GetComponent<PopupText>();
        if (t && t->Showing() == showing) t->Despawn();
    });
}

// The camera is assigned as found, null included. A missing canvas or one without a Canvas
// component is skipped.
void PopupMgr::SetCanvasHomeRenderCamera() {
    engine::Camera* camera = engine::Camera::First();
    for (Node* n : {trCanvasHome, trCanvasPopupHome})
        if (auto* canvas = n ? n->GetComponent<engine::Canvas>() : nullptr) canvas->renderCamera = camera;
}

// The home and gameplay pairs are switched separately. "CanvasPopupGeneral" belongs to neither, so
// what is shown there stays through a change between them.
void PopupMgr::ActiveCanvasHome() {
    if (trCanvasHome) trCanvasHome->SetActive(true);
    if (trCanvasPopupHome) trCanvasPopupHome->SetActive(true);
}

void PopupMgr::DeactiveCanvasHome() {
    if (trCanvasHome) trCanvasHome->SetActive(false);
    if (trCanvasPopupHome) trCanvasPopupHome->SetActive(false);
}

void PopupMgr::ActiveCanvasGameplay() {
    if (trCanvasGameplay) trCanvasGameplay->SetActive(true);
    if (trCanvasPopupGameplay) trCanvasPopupGameplay->SetActive(true);
}

void PopupMgr::DeactiveCanvasGameplay() {
    if (trCanvasGameplay) trCanvasGameplay->SetActive(false);
    if (trCanvasPopupGameplay) trCanvasPopupGameplay->SetActive(false);
}
