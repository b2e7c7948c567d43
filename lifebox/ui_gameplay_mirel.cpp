/*
 * Turns button clicks into tool choices in MirelDustMgr and keeps the marks, badges and toast in
 * step with them. GetAllComponents finds the widgets by name and fills dictButtonElement, which
 * SetUIEvents walks to attach the clicks, so the lookup has to come first. An unlocked kind goes
 * straight to ChooseElement; a locked one passes through a rewarded video and RewardElement, which
 * leads to the same ChooseElement. The list of locked kinds belongs to GameConfig rather than to
 * the screen, while marks and badges are set afresh on each activation.
 */
#include "lifebox/ui_gameplay_mirel.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "lifebox/mirel_dust_mgr.h"
#include "services/ads_mgr.h"
#include "services/remote_config_mgr.h"
#include "shell/game_config.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/popup_confirm.h"
#include "shell/popup_mgr.h"
#include "shell/transform_ultil.h"
#include "shell/ui_mgr.h"

using engine::Node;
using K = DotElementType;

namespace {

void SetActive(Node* n, bool value) {
    if (n) n->SetActive(value);
}

// Null when there is no GameMgr or it holds no ads manager, so callers test the result.
AdsMgr* Ads() { return GameMgr::instance ? GameMgr::instance->adsMgr.get() : nullptr; }

std::string NameOf(DotElementType elementType) { return GameConfig::dictNameLifeBoxElement().Get(elementType, std::string()); }

}  // namespace

// The template builds the strip from this same list and GetAllComponents searches by the same
// names, so one entry serves both. The order here is the order on the strip.
const std::vector<UIGameplayMirel::ElementButton>& UIGameplayMirel::ElementButtons() {
    static const std::vector<ElementButton> buttons = {
        {K::Water, "bt_water"},         {K::Fire, "bt_fire"},           {K::Stone, "bt_stone"},
        {K::Male, "bt_male"},           {K::Female, "bt_female"},       {K::Ladybug, "bt_bug"},
        {K::Bird, "bt_bird"},           {K::SeedTree, "bt_seed"},       {K::GunPowder, "bt_gunpowder"},
        {K::Vapor, "bt_cloud"},         {K::GoldFish, "bt_goldfish"},   {K::SeedGrass, "bt_grassSeed"},
        {K::FlowerSeed, "bt_flowerSeed"}, {K::Bomb, "bt_bomb"},         {K::Dog, "bt_dog"},
        {K::Cat, "bt_cat"},             {K::Chicken, "bt_chicken"},     {K::Dinosaur, "bt_dinosaur"},
        {K::Shark, "bt_shark"},         {K::PetFood, "bt_petFood"},     {K::Acid, "bt_acid"},
        {K::Toxic, "bt_toxic"},         {K::LianaSeed, "bt_lianaSeed"}, {K::Thunder, "bt_thunder"},
        {K::Tiger, "bt_tiger"},         {K::Virus, "bt_virus"},
    };
    return buttons;
}

float UIGameplayMirel::ContentWidth(float spacingItem, int buttons) {
    // Integer division drops the odd button and the remainder adds its column: 25 buttons give 12
    // + 1 + 1 = 14 columns, as 26 do with 13 + 1 + 0, which is 2730 units at 195 each.
    return spacingItem * static_cast<float>(buttons / 2 + 1 + buttons % 2);
}

// The search starts at the button's first child, so the face has to stay child 0. A null result is
// fine for callers, since SetActive ignores it.
Node* UIGameplayMirel::MarkOf(const engine::Button* button) {
    if (!button || button->node->ChildCount() == 0) return nullptr;
    return TransformUltil::FindTransformRecursive(button->node->GetChild(0), "active");
}

Node* UIGameplayMirel::BadgeOf(const engine::Button* button) { return button ? button->node->FindChild("go_ads") : nullptr; }

// Reads the list on each call, so an unlock counts from the next click without any refresh.
bool UIGameplayMirel::IsLocked(DotElementType elementType) {
    const auto& locked = GameConfig::elementLifeBoxLock();
    return std::find(locked.begin(), locked.end(), elementType) != locked.end();
}

// ------------------------------------------------------------------ creation

void UIGameplayMirel::GetAllComponents() {
    BaseUI::GetAllComponents();
    // A repeated call must not keep pointers from an earlier lookup.
    dictButtonElement.clear();
    Node* content = Find("ContentElement");
    auto buttonIn = [content](const char* name) -> engine::Button* {
        Node* n = content ? TransformUltil::FindTransformRecursive(content, name) : nullptr;
        return n ? n->GetComponent<engine::Button>() : nullptr;
    };
    // A kind whose button is not found gets no entry, so the width below counts only the buttons
    // really present.
    for (const ElementButton& b : ElementButtons())
        if (engine::Button* button = buttonIn(b.childName)) dictButtonElement[b.elementType] = button;
    if (engine::RectTransform* rect = content ? engine::RectTransform::Of(content) : nullptr) {
        const float width = ContentWidth(spacing_item, static_cast<int>(dictButtonElement.size()));
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    }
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
        // A structured binding cannot be captured by a lambda before C++20, hence the plain copy;
        // captured by value, it gives each listener its own kind.
        const DotElementType k = kind;
        button->onClick.AddListener([this, k] { OnClickElement(k); });
    }
    if (bt_pause) bt_pause->onClick.AddListener([this] { OnClickPause(); });
}

// ------------------------------------------------------------------ each showing

void UIGameplayMirel::OnActivate() {
    AlignFooterWithBanner();
    // Showing and hiding both advance the counter. If the first showing takes 1, a quick hide
    // makes it 2 and the next showing 3, so the callback holding 1 does nothing and the one
    // holding 3 resizes.
    const std::uint64_t thisShowing = ++showing;
    if (GameMgr* root = GameMgr::instance) {
        // The delayed call is handed to GameMgr, not to this node, so it may outlast the screen.
        // The reference is resolved first in the test, before the lambda reads any member.
        const engine::NodeRef self = node->Ref();
        root->DelayActionUseCoroutine(kResizeDelay, [this, self, thisShowing] {
            // Only while the showing that asked for it lasts.
            if (!Node::Resolve(self) || showing != thisShowing || !IsActiveAndEnabled()) return;
            if (!rectFloorPoint || !MirelDustMgr::instance) return;
            // The marker's position is read when the delay ends, so it includes the footer's
            // alignment with the banner.
            MirelDustMgr::instance->ResizeRangePlay(glm::vec2(rectFloorPoint->node->Position()));
        });
    }
    HideMarks();
    ShowBadges();
    SetActive(go_toast, false);
}

// Voids a pending resize at once, without waiting for another showing.
void UIGameplayMirel::OnDeactivate() { ++showing; }

void UIGameplayMirel::HideMarks() {
    for (auto& [kind, button] : dictButtonElement) SetActive(MarkOf(button), false);
    // The eraser is not in dictButtonElement, so its mark needs its own call.
    SetActive(MarkOf(bt_eraser), false);
}

void UIGameplayMirel::ShowBadges() {
    // Sets each badge on or off, so kinds unlocked earlier in the run lose theirs.
    for (auto& [kind, button] : dictButtonElement) SetActive(BadgeOf(button), IsLocked(kind));
}

void UIGameplayMirel::ShowToast(const std::string& content) {
    if (!go_toast) return;
    // The toast switches itself off when its animation ends, so it must be active again before
    // Play.
    go_toast->SetActive(true);
    if (animator_toast) animator_toast->Play("show", 0, true);
    if (txt_toast) txt_toast->text = content;
}

// ------------------------------------------------------------------ the buttons

void UIGameplayMirel::ChooseElement(DotElementType elementType) {
    // Clearing the old marks first leaves at most one lit, whichever tool was chosen before.
    HideMarks();
    auto it = dictButtonElement.find(elementType);
    if (it != dictButtonElement.end()) SetActive(MarkOf(it->second), true);
    if (MirelDustMgr::instance) MirelDustMgr::instance->SelectElement(elementType);
    ShowToast(NameOf(elementType));
}

void UIGameplayMirel::OnClickElement(DotElementType elementType) {
    AdsMgr* ads = Ads();
    // This branch returns in every case: the previous tool stays selected until the reward
    // arrives, and no interstitial is announced.
    if (IsLocked(elementType)) {
        if (ads && ads->CheckAdsLoaded(AdsNetwork::Mediation, AdsType::RewardVideo, AdditionAdsType::General)) {
            // The reward may arrive after the screen is gone, so the callback resolves the
            // reference before using this.
            const engine::NodeRef self = node->Ref();
            ads->ShowAds(AdsNetwork::Mediation, AdsType::RewardVideo, AdditionAdsType::General, [this, self, elementType] {
                if (Node::Resolve(self)) RewardElement(elementType);
            });
        } else if (GameMgr::instance) {
            GameMgr::instance->popupMgr->ShowPopupText("Video Not Available!", CanvasType::CanvasPopupGeneral);
        }
        return;
    }
    ChooseElement(elementType);
    // The tool is already chosen here, so the announcement does not hold it back. A non-null ads
    // implies a GameMgr, because Ads() gets it from there, so the instance needs no second test.
    if (ads && ads->IsAdsCanShow(AdsNetwork::Mediation, AdsType::Interstitial, AdditionAdsType::General))
        GameMgr::instance->popupMgr->ShowPopup(PopupName::PopupDelayShowAds, CanvasType::CanvasPopupGameplay);
}

void UIGameplayMirel::RewardElement(DotElementType elementType) {
    // Taken by reference so that the erase changes the shared list. Duplicates go too, and a kind
    // that is already unlocked leaves it unchanged.
    auto& locked = GameConfig::elementLifeBoxLock();
    locked.erase(std::remove(locked.begin(), locked.end(), elementType), locked.end());
    auto it = dictButtonElement.find(elementType);
    if (it != dictButtonElement.end()) SetActive(BadgeOf(it->second), false);
    // The unlock is for the run; the kind is chosen only while the mode is still on screen (a
    // reward that arrives after leaving must not start a tool outside the mode).
    if (IsActiveAndEnabled()) ChooseElement(elementType);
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
    // A static function is passed, so the popup holds no pointer to this screen.
    if (PopupConfirmClear* confirm = root->uiMgr->popupConfirmClear) confirm->SetCallbackButtonConfirm(&ConfirmClear);
}

void UIGameplayMirel::ConfirmClear() {
    // No callback is passed to ShowAds, so the clearing does not depend on an ad being shown.
    if (AdsMgr* ads = Ads()) ads->ShowAds(AdsNetwork::Mediation, AdsType::Interstitial, AdditionAdsType::General);
    if (MirelDustMgr::instance) MirelDustMgr::instance->ClearAll();
}

void UIGameplayMirel::OnClickPause() {
    GameMgr* root = GameMgr::instance;
    if (!root) return;
    root->gameEvents->onPauseGame.Raise();
    root->popupMgr->ShowPopup(PopupName::PopupPause, CanvasType::CanvasPopupGeneral);
}

bool UIGameplayMirel::IsInterReady() const {
    GameMgr* root = GameMgr::instance;
    AdsMgr* ads = Ads();
    if (!root || !ads || !root->remoteConfigMgr || !root->generalVariables) return false;
    if (root->remoteConfigMgr->Android_config.ads_show_inter != 1) return false;
    // The limit itself passes: with a 60 s delay and the last ad at 100, a time of 159 is refused
    // and 160 is accepted.
    if (engine::Time::time() - root->generalVariables->markTimeLastShowInter < GameConfig::INTER_LIFEBOX_DELAY) return false;
    return ads->CheckAdsLoaded(AdsNetwork::Mediation, AdsType::Interstitial, AdditionAdsType::General);
}
