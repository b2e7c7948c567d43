#include "lifebox/ui_gameplay_mirel.h"

#include "engine/anim/animator.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "lifebox/mirel_dust_mgr.h"
#include "services/ads_mgr.h"
#include "shell/game_config.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/popup_confirm.h"
#include "shell/popup_mgr.h"
#include "shell/transform_ultil.h"
#include "shell/ui_mgr.h"

using engine::Node;

namespace {

void SetActive(Node* n, bool value) {
    if (n) n->SetActive(value);
}

}  // namespace

const std::vector<UIGameplayMirel::ElementButton>& UIGameplayMirel::ElementButtons() {
    using K = DotElementType;
    static const std::vector<ElementButton> buttons = {
        {K::Water, "bt_water"},   {K::Fire, "bt_fire"},       {K::Stone, "bt_stone"},   {K::GunPowder, "bt_gunpowder"},
        {K::Vapor, "bt_cloud"},   {K::Bomb, "bt_bomb"},       {K::PetFood, "bt_petFood"}, {K::Acid, "bt_acid"},
        {K::Toxic, "bt_toxic"},   {K::Thunder, "bt_thunder"}, {K::Virus, "bt_virus"},
    };
    return buttons;
}

Node* UIGameplayMirel::MarkOf(const engine::Button* button) {
    if (!button || button->node->ChildCount() == 0) return nullptr;
    return TransformUltil::FindTransformRecursive(button->node->GetChild(0), "active");
}

void UIGameplayMirel::GetAllComponents() {
    BaseUI::GetAllComponents();
    dictButtonElement.clear();
    Node* content = Find("ContentElement");
    auto buttonIn = [content](const char* name) -> engine::Button* {
        Node* n = content ? TransformUltil::FindTransformRecursive(content, name) : nullptr;
        return n ? n->GetComponent<engine::Button>() : nullptr;
    };
    for (const ElementButton& b : ElementButtons())
        if (engine::Button* button = buttonIn(b.childName)) dictButtonElement[b.elementType] = button;
    bt_clear = buttonIn("bt_clear");
    bt_eraser = buttonIn("bt_eraser");
    go_toast = Find("Toast");
    if (go_toast) {
        Node* text = TransformUltil::FindTransformRecursive(go_toast, "txt_content");
        txt_toast = text ? text->GetComponent<engine::UIText>() : nullptr;
        animator_toast = go_toast->GetComponent<engine::Animator>();
    }
    if (Node* floor = Find("floorPoint")) rectFloorPoint = engine::RectTransform::Of(floor);
    bt_pause = FindButton("bt_pause");
}

void UIGameplayMirel::SetUIEvents() {
    BaseUI::SetUIEvents();
    if (bt_eraser) bt_eraser->onClick.AddListener([this] { OnClickEraser(); });
    if (bt_clear) bt_clear->onClick.AddListener([this] { OnClickClear(); });
    for (auto& [kind, button] : dictButtonElement) {
        const DotElementType k = kind;
        button->onClick.AddListener([this, k] { OnClickElement(k); });
    }
    if (bt_pause) bt_pause->onClick.AddListener([this] { OnClickPause(); });
}

void UIGameplayMirel::OnActivate() {
    AlignFooterWithBanner();
    if (GameMgr* root = GameMgr::instance) {
        const engine::NodeRef self = node->Ref();
        root->DelayActionUseCoroutine(kResizeDelay, [this, self] {
            if (!Node::Resolve(self) || !rectFloorPoint || !MirelDustMgr::instance) return;
            MirelDustMgr::instance->ResizeRangePlay(glm::vec2(rectFloorPoint->node->Position()));
        });
    }
    HideMarks();
    SetActive(go_toast, false);
}

void UIGameplayMirel::HideMarks() {
    for (auto& [kind, button] : dictButtonElement) SetActive(MarkOf(button), false);
    SetActive(MarkOf(bt_eraser), false);
}

void UIGameplayMirel::ShowToast(const std::string& content) {
    if (!go_toast) return;
    go_toast->SetActive(true);
    if (animator_toast) animator_toast->Play("show", 0, true);
    if (txt_toast) txt_toast->text = content;
}

void UIGameplayMirel::OnClickElement(DotElementType elementType) {
    HideMarks();
    auto it = dictButtonElement.find(elementType);
    if (it != dictButtonElement.end()) SetActive(MarkOf(it->second), true);
    if (MirelDustMgr::instance) MirelDustMgr::instance->SelectElement(elementType);
    ShowToast(GameConfig::dictNameLifeBoxElement().Get(elementType, std::string()));
}

void UIGameplayMirel::OnClickEraser() {
    if (MirelDustMgr::instance) MirelDustMgr::instance->SelectEraser();
    HideMarks();
    SetActive(MarkOf(bt_eraser), true);
    ShowToast("Eraser");
}

void UIGameplayMirel::OnClickClear() {
    GameMgr* root = GameMgr::instance;
    if (!root) return;
    // The confirmation forgets its action on every close: it is set again on every showing.
    if (!root->popupMgr->ShowPopup(PopupName::PopupConfirmClear, CanvasType::CanvasPopupGeneral)) return;
    if (PopupConfirmClear* confirm = root->uiMgr->popupConfirmClear) confirm->SetCallbackButtonConfirm(&ConfirmClear);
}

void UIGameplayMirel::ConfirmClear() {
    GameMgr* root = GameMgr::instance;
    if (root && root->adsMgr) root->adsMgr->ShowAds(AdsNetwork::Mediation, AdsType::Interstitial, AdditionAdsType::General);
    if (MirelDustMgr::instance) MirelDustMgr::instance->ClearAll();
}

void UIGameplayMirel::OnClickPause() {
    GameMgr* root = GameMgr::instance;
    if (!root) return;
    root->gameEvents->onPauseGame.Raise();
    root->popupMgr->ShowPopup(PopupName::PopupPause, CanvasType::CanvasPopupGeneral);
}
