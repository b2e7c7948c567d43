/*
 * Runs the play screen's toolbar: finds its buttons by child name, binds them to handlers that
 * reach the grid, the popups and the ads, and scrolls the element strip beside a sliding tool
 * panel. GetAllComponents has to fill the pointers before SetUIEvents binds them, and OnStart
 * reads the resting positions the slides aim at. A press on the strip starts a routine that
 * follows the pointer and can end in a glide, with the panel riding along. toolHidden, followStrip
 * and stripHeld decide whether the strip, a slide or the settling step may move that panel.
 */
#include "grid/ui_gameplay.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/gfx/window.h"
#include "engine/scene/input.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "engine/anim/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_tweens.h"
#include "grid/grid_mgr.h"
#include "grid/grid_scene.h"
#include "grid/toolbar_art.h"
#include "grid/ui_boundary.h"
#include "services/ads_mgr.h"
#include "services/analytics_log_mgr.h"
#include "services/mediation_ads.h"
#include "shell/game_config.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/popup_confirm.h"
#include "shell/popup_mgr.h"
#include "shell/sprite_mgr.h"
#include "shell/transform_ultil.h"
#include "shell/ui_mgr.h"

using engine::Node;
using engine::RectTransform;

namespace {

GameMgr* Root() { return GameMgr::instance; }

// Null when there is no game root or it has no ads manager, so callers test the result before
// using it.
AdsMgr* Ads() { return Root() ? Root()->adsMgr.get() : nullptr; }

// Searches the shared config list, which RewardElement shortens, so an unlocked element passes
// here from the next click on.
bool IsLocked(ElementType element) {
    const auto& locked = GameConfig::elementQuarnLock();
    return std::find(locked.begin(), locked.end(), element) != locked.end();
}

// Ignores null, so that failed lookups can be passed straight in.
void SetActive(Node* n, bool value) {
    if (n) n->SetActive(value);
}

float AnchoredX(const RectTransform* rect) { return rect ? rect->AnchoredPosition().x : 0.0f; }

// The pointer in screen pixels: the first touch while there is one.
glm::vec2 PointerPosition() {
    if (engine::Input::touchCount() > 0) return engine::Input::GetTouch(0).position;
    return engine::Input::mousePosition();
}

}  // namespace

const std::vector<UIGameplay::ElementButton>& UIGameplay::ElementButtons() {
    using E = ElementType;
    // Built on the first call and shared afterwards. The names must match the children of the
    // strip's content, because GetAllComponents finds the buttons by them.
    static const std::vector<ElementButton> buttons = {
        {E::water, "bt_water"},
        {E::fire, "bt_fire"},
        {E::diamond, "bt_diamond"},
        {E::wood, "bt_wood"},
        {E::brick, "bt_brick"},
        {E::acid, "bt_acid"},
        {E::sand, "bt_sand"},
        {E::ice, "bt_ice"},
        {E::snow, "bt_snow"},
        {E::gunpowder, "bt_gunpowder"},
        {E::petrol, "bt_petrol"},
        {E::methane, "bt_methane"},
        {E::soil, "bt_soil"},
        {E::grassSeed, "bt_grass_seed"},
        {E::flowerSeed, "bt_flower_seed"},
        {E::lava, "bt_lava"},
        {E::blackHole, "bt_blackhole"},
        {E::thunder, "bt_thunder"},
        {E::metal, "bt_metal"},
        {E::fireworkPowder, "bt_firework"},
        {E::candleWick, "bt_candleWick"},
        {E::ant, "bt_ant"},
        {E::neon, "bt_neon"},
        {E::tnt, "bt_tnt"},
        {E::lianaSeed, "bt_liana_seed"},
        {E::Sodium, "bt_sodium"},
        {E::fish, "bt_fish"},
        {E::butterfly, "bt_butterfly"},
        {E::lotusSeed, "bt_lotus_seed"},
        {E::bomb, "bt_bomb"},
        {E::meteor, "bt_meteor"},
        {E::nuclearBomb, "bt_nuclear"},
        {E::coal, "bt_coal"},
        {E::grenade, "bt_grenade"},
        {E::liquidNitrogen, "bt_liquidNitrogen"},
        {E::glass, "bt_glass"},
        {E::flame, "bt_flame"},
    };
    return buttons;
}

// ------------------------------------------------------------------ building and hooks

void UIGameplay::GetAllComponents() {
    BaseUI::GetAllComponents();
    if (Root() && Root()->uiMgr) {
        Root()->uiMgr->uiGameplay = this;
        // The play-area boundary carries its behaviour from the grid's part of the scene.
        if (!Root()->uiMgr->uiBoundary && GridMgr::instance && GridMgr::instance->trContainBonndary)
            Root()->uiMgr->uiBoundary = GridMgr::instance->trContainBonndary->GetComponent<UIBoundary>();
    }
    if (SpriteMgr* sprites = Root() ? Root()->spriteMgr : nullptr) {
        spritePumpActive = sprites->sprite_pump_active;
        spritePumpDeactive = sprites->sprite_pump_deactive;
    }

    if (Node* n = Find("parentElement")) {
        parentElement = RectTransform::Of(n);
        // The node is hidden but its rectangle is kept, since its width still enters the first
        // scroll limit below.
        n->SetActive(false);
    }
    Node* scrollView = Find("Scroll View");
    if (scrollView) {
        scrollView->SetActive(true);
        rectScrollView = RectTransform::Of(scrollView);
    }
    Node* content = scrollView ? TransformUltil::FindTransformRecursive(scrollView, "ContentElement") : nullptr;
    rectContentElement = content ? RectTransform::Of(content) : nullptr;
    Node* fixedTool = Find("FixedTool");
    if (Node* tool = Find("Tool")) rectTool = RectTransform::Of(tool);
    if (!rectScrollView || !rectContentElement || !rectTool || !fixedTool)
        engine::Log::Error("UIGameplay: the screen lacks its strip or its tool panel");
    // A first limit that holds until OnStart works it out from the strip's own width.
    if (rectContentElement && parentElement)
        minXScrollView = -rectContentElement->Size().x - parentElement->Size().x;

    // Emptied first, so that a repeated lookup leaves no pointers to buttons found earlier.
    dictButtonElement.clear();
    elementParts.clear();
    for (const ElementButton& b : ElementButtons()) {
        Node* n = content ? TransformUltil::FindTransformRecursive(content, b.childName) : nullptr;
        auto* button = n ? n->GetComponent<engine::Button>() : nullptr;
        if (!button) {
            engine::Log::Error(std::string("UIGameplay: no element button ") + b.childName);
            // An element without a button enters neither map. PartsOf then gives null parts for
            // it, which the marker helpers skip.
            continue;
        }
        dictButtonElement[b.element] = button;
        ElementParts parts;
        // The marker sits somewhere below the button's first child, while the pump icon and the ad
        // badge are looked up from the button itself.
        if (n->ChildCount() > 0) parts.active = TransformUltil::FindTransformRecursive(n->GetChild(0), "active");
        parts.pumpIcon = n->FindChild("pump_icon");
        parts.ads = n->FindChild("go_ads");
        elementParts[b.element] = parts;
    }
    // The elements whose pump icon OnClickPump shows or hides. For others the icon stays hidden,
    // as set at the end of this method.
    ListPumpElements = {ElementType::water,     ElementType::fire,      ElementType::lava,   ElementType::methane,
                        ElementType::sand,      ElementType::soil,      ElementType::thunder, ElementType::petrol,
                        ElementType::acid,      ElementType::snow,      ElementType::gunpowder,
                        ElementType::fireworkPowder, ElementType::neon, ElementType::flame};

    // Gives null when the panel, the child or its Button is missing. SetUIEvents skips null
    // buttons, so the rest of the toolbar keeps working.
    auto toolButton = [this, fixedTool](const char* name) {
        Node* n = fixedTool ? TransformUltil::FindTransformRecursive(fixedTool, name) : nullptr;
        return n ? n->GetComponent<engine::Button>() : nullptr;
    };
    bt_clear = toolButton("bt_new");
    bt_eraser = toolButton("bt_eraser");
    bt_pause = toolButton("bt_pause");
    bt_pump = toolButton("bt_pump");
    bt_saveload = toolButton("bt_saveload");
    bt_setting = toolButton("bt_setting");
    Node* toolNode = rectTool ? rectTool->node : nullptr;
    auto panelButton = [toolNode](const char* name) {
        Node* n = toolNode ? TransformUltil::FindTransformRecursive(toolNode, name) : nullptr;
        return n ? n->GetComponent<engine::Button>() : nullptr;
    };
    bt_hide = panelButton("bt_hide");
    bt_show = panelButton("bt_show");
    if (bt_pump) {
        obj_pump_off = TransformUltil::FindTransformRecursive(bt_pump->node, "off");
        obj_pump_on = TransformUltil::FindTransformRecursive(bt_pump->node, "on");
    }
    if (bt_pause) {
        obj_icon_play = TransformUltil::FindTransformRecursive(bt_pause->node, "icon_play");
        obj_icon_pause = TransformUltil::FindTransformRecursive(bt_pause->node, "icon_pause");
    }
    go_toast = Find("Toast");
    if (go_toast) {
        Node* text = TransformUltil::FindTransformRecursive(go_toast, "txt_content");
        txt_toast = text ? text->GetComponent<engine::UIText>() : nullptr;
        animator_toast = go_toast->GetComponent<engine::Animator>();
    }

    // Starting look: pump icons hidden, and the ad badge shown just on the elements that are still
    // locked.
    for (auto& [element, parts] : elementParts) {
        SetActive(parts.pumpIcon, false);
        SetActive(parts.ads, IsLocked(element));
    }
}

void UIGameplay::SetUIEvents() {
    BaseUI::SetUIEvents();
    auto bind = [](engine::Button* button, std::function<void()> handler) {
        if (button) button->onClick.AddListener(std::move(handler));
    };
    bind(bt_clear, [this] { OnClickClear(); });
    bind(bt_eraser, [this] { OnClickEraser(); });
    bind(bt_pause, [this] { OnClickPause(); });
    bind(bt_pump, [this] { OnClickPump(); });
    bind(bt_setting, [this] { OnClickSetting(); });
    bind(bt_saveload, [this] { OnClickSaveLoad(); });
    bind(bt_hide, [this] {
        AnalyticsLogMgr::LogEvent("hide");
        HideTool();
    });
    bind(bt_show, [this] {
        AnalyticsLogMgr::LogEvent("show");
        ShowTool();
    });
    for (auto& [element, button] : dictButtonElement) {
        // A plain copy for the lambda to capture by value, so the handler keeps its own element
        // after the loop has moved on.
        const ElementType e = element;
        button->onClick.AddListener([this, e] { OnClickElement(e); });
    }
}

// Takes the resting positions from the layout, so it has to run before a slide or a drag has moved
// the panel or the strip. The hidden positions lie kToolSlide to the left of them.
void UIGameplay::OnStart() {
    showTool_anchorPosX = AnchoredX(rectTool);
    hideTool_anchorPosX = showTool_anchorPosX - kToolSlide;
    showScrollview_anchorPosX = AnchoredX(rectScrollView);
    hideScrollview_anchorPosX = showScrollview_anchorPosX - kToolSlide;
    SetHandle(false);
    SetActive(go_toast, false);
    if (rectTool) def_posY_Tool = rectTool->AnchoredPosition().y;
    // The lowest x the content may take. A strip 600 wide with content 2000 wide gives 600 - 2000
    // = -1400.
    if (rectScrollView && rectContentElement)
        minXScrollView = std::abs(rectScrollView->Size().x) - rectContentElement->Size().x;
}

void UIGameplay::OnActivate() {
    BaseUI::OnActivate();
    ResizeRangeGameplay(MediationAds::GetBannerHeight());
    // Stops an earlier banner routine first, otherwise two loops would be asking for banners side
    // by side.
    if (corou_showbanner) StopRoutine(corou_showbanner);
    corou_showbanner = StartRoutine(ieShowBanner());
}

void UIGameplay::OnDeactivate() {
    if (corou_showbanner) StopRoutine(corou_showbanner);
    // Zero marks that no routine is running, which is what the test in OnActivate relies on.
    corou_showbanner = 0;
    stripHeld = false;  // its routine stops with the screen
    BaseUI::OnDeactivate();
}

engine::Routine UIGameplay::ieShowBanner() {
    while (true) {
        // The wait comes first, so the first request is made one retry interval after the screen
        // is shown. The loop has no exit of its own and runs until it is stopped.
        co_await engine::WaitSeconds{kBannerRetrySeconds};
        if (AdsMgr* ads = Ads()) ads->ShowAds(AdsNetwork::Mediation, AdsType::Banner, AdditionAdsType::General);
    }
}

// ------------------------------------------------------------------ layout

float UIGameplay::BottomBarHeight(float bannerPixels, float safeAreaBottom, float screenPixels) {
    // Written as a negated test so that a NaN height is caught along with zero and negative ones.
    // Just the 5-unit gap is left then, and the division is avoided.
    if (!(screenPixels > 0)) return 5.0f;
    // Converts pixels to canvas units by the share of the screen they cover. A banner 108 pixels
    // high on a 1080-pixel screen gives a tenth of kReferenceCanvasHeight, plus the gap of 5.
    return bannerPixels * kReferenceCanvasHeight / screenPixels + 5.0f + safeAreaBottom * kReferenceCanvasHeight / screenPixels;
}

void UIGameplay::ResizeRangeGameplay(float bannerHeight) {
    // Recorded at the start of the layout, so FollowScreenSize sees no difference until the window
    // changes again.
    laidOutScreen = {engine::Screen::width(), engine::Screen::height()};
    // The desktop window has no inset at the bottom of the screen.
    const float safeAreaBottom = 0.0f;
    const float h = BottomBarHeight(bannerHeight, safeAreaBottom, static_cast<float>(engine::Screen::height()));
    // Relies on the order of the children: the first is the bar that takes the height h, the
    // second is the toolbar that is placed at h.
    if (node->ChildCount() >= 2) {
        if (RectTransform* bar = RectTransform::Of(node->GetChild(0)))
            bar->SetSizeDelta({bar->SizeDelta().x, h});
        if (RectTransform* toolbar = RectTransform::Of(node->GetChild(1)))
            toolbar->SetAnchoredPosition({toolbar->AnchoredPosition().x, h});
    }
    // Without the behaviour the same margin goes directly to the grid's boundary node. In either
    // case the boundary is laid out before the matrix is resized.
    UIBoundary* boundary = Root() && Root()->uiMgr ? Root()->uiMgr->uiBoundary : nullptr;
    if (boundary)
        boundary->ResizeBoundary(h + kToolbarHeight);
    else if (GridMgr::instance)
        LayoutGridBoundary(GridMgr::instance->trContainBonndary, h + kToolbarHeight);
    if (GridMgr::instance) GridMgr::instance->ResizeMatrix();
}

// ------------------------------------------------------------------ markers, toast, panel

UIGameplay::ElementParts UIGameplay::PartsOf(ElementType element) const {
    // Uses find rather than the index operator, which would add an empty entry for an unknown
    // element and could not be used in a const method.
    auto it = elementParts.find(element);
    return it == elementParts.end() ? ElementParts{} : it->second;
}

Node* UIGameplay::EraserMarker() const {
    if (!bt_eraser || bt_eraser->node->ChildCount() == 0) return nullptr;
    return TransformUltil::FindTransformRecursive(bt_eraser->node->GetChild(0), "active");
}

void UIGameplay::SetPumpIcon(Node* pumpIcon, bool active) {
    if (!pumpIcon) return;
    // Swaps the picture and leaves visibility alone. OnClickPump decides whether the icon is
    // shown.
    if (auto* image = pumpIcon->GetComponent<engine::UIImage>()) image->sprite = active ? spritePumpActive : spritePumpDeactive;
}

void UIGameplay::ResetUI() {
    SetActive(obj_pump_off, false);
    // Writes the flag directly, without raising onPumpChange as OnClickPump does.
    if (Root()) Root()->generalVariables->isPumpOn = false;
    for (auto& [element, button] : dictButtonElement) {
        SetActive(button->node->FindChild("pump_icon"), false);
        SetActive(TransformUltil::FindTransformRecursive(button->node, "active"), false);
    }
}

void UIGameplay::ShowToast(const std::string& content) {
    if (!go_toast) return;
    // The toast switches its own node off when its state ends, so it has to be switched on again
    // for a new message.
    go_toast->SetActive(true);
    if (animator_toast) animator_toast->Play("show", 0, true);
    if (txt_toast) txt_toast->text = content;
}

void UIGameplay::SetHandle(bool panelOut) {
    // Remembered because SettleTool falls back on it when a press has not moved the panel.
    handleOut = panelOut;
    SetActive(bt_hide ? bt_hide->node : nullptr, !panelOut);
    SetActive(bt_show ? bt_show->node : nullptr, panelOut);
}

void UIGameplay::SlideTool(float x) {
    // A slide (the handle's, or a settling one) takes the panel over from the strip until the
    // strip is pressed again: a glide still running no longer moves it.
    followStrip = false;
    if (!rectTool) return;
    // Ends the earlier slide, otherwise two tweens would write the same position.
    engine::Tween::KillTarget(rectTool);
    engine::UITween::AnchorPos(rectTool, {x, rectTool->AnchoredPosition().y}, kSlideSeconds)
        .SetEase(engine::Ease::Linear)
        .SetRealTime();
}

void UIGameplay::HideTool() {
    // The strip widens once, however often the panel is sent away.
    const bool widen = !toolHidden;
    // While this is set, DragScrollview and SettleTool leave the panel alone, so scrolling the
    // strip cannot pull it back in.
    toolHidden = true;
    SetHandle(true);
    SlideTool(hideTool_anchorPosX);
    if (rectScrollView) {
        engine::Tween::KillTarget(rectScrollView);
        if (widen) rectScrollView->SetSizeDelta(rectScrollView->SizeDelta() + glm::vec2(kToolSlide, 0));
        engine::UITween::AnchorPos(rectScrollView, {hideScrollview_anchorPosX, rectScrollView->AnchoredPosition().y},
                                   kSlideSeconds)
            .SetEase(engine::Ease::Linear)
            .SetRealTime();
        // The strip's width has changed, so the scroll limit changes with it. With content 2000
        // wide, a strip growing from 600 to 700 moves the limit from -1400 to -1300.
        if (rectContentElement) minXScrollView = std::abs(rectScrollView->Size().x) - rectContentElement->Size().x;
    }
}

void UIGameplay::ShowTool() {
    // Only a strip that the hide widened narrows again (a panel pushed out by a drag left it as
    // it was).
    const bool narrow = toolHidden;
    // Cleared after its old value was saved in narrow. From here on the strip may carry the panel
    // again.
    toolHidden = false;
    SetHandle(false);
    SlideTool(showTool_anchorPosX);
    if (rectScrollView) {
        engine::Tween::KillTarget(rectScrollView);
        if (narrow) rectScrollView->SetSizeDelta(rectScrollView->SizeDelta() - glm::vec2(kToolSlide, 0));
        engine::UITween::AnchorPos(rectScrollView, {showScrollview_anchorPosX, rectScrollView->AnchoredPosition().y},
                                   kSlideSeconds)
            .SetEase(engine::Ease::Linear)
            .SetRealTime();
        if (rectContentElement) minXScrollView = std::abs(rectScrollView->Size().x) - rectContentElement->Size().x;
    }
}

void UIGameplay::OnPauseGame() {
    // The icons follow the game's flag, not the event's name. The play icon stands for a paused
    // game and the pause icon for a running one.
    const bool paused = Root() && Root()->generalVariables->isPauseGame;
    SetActive(obj_icon_pause, !paused);
    SetActive(obj_icon_play, paused);
    ShowToast("Pause");
}

void UIGameplay::OnResumeGame() {
    const bool paused = Root() && Root()->generalVariables->isPauseGame;
    SetActive(obj_icon_pause, !paused);
    SetActive(obj_icon_play, paused);
    ShowToast("Resume");
}

// ------------------------------------------------------------------ buttons

void UIGameplay::OnClickElement(ElementType element) {
    // A locked element is not chosen by this click. RewardElement does that if the ad calls back,
    // and without a loaded ad the player gets a message.
    if (IsLocked(element)) {
        AdsMgr* ads = Ads();
        if (ads && ads->CheckAdsLoaded(AdsNetwork::Mediation, AdsType::RewardVideo, AdditionAdsType::General)) {
            // The callback holds this screen's pointer, so the screen has to exist still when the
            // reward arrives.
            ads->ShowAds(AdsNetwork::Mediation, AdsType::RewardVideo, AdditionAdsType::General,
                         [this, element] { RewardElement(element); });
        } else if (Root()) {
            Root()->popupMgr->ShowPopupText("Video Not Available!", CanvasType::CanvasPopupGeneral);
        }
        return;
    }
    ChooseElement(element);
    AdsMgr* ads = Ads();
    // The element is already chosen at this point, so the delay popup does not hold up the
    // selection. Root() needs no test, because ads was reached through it.
    if (ads && ads->IsAdsCanShow(AdsNetwork::Mediation, AdsType::Interstitial, AdditionAdsType::General))
        Root()->popupMgr->ShowPopup(PopupName::PopupDelayShowAds, CanvasType::CanvasPopupGameplay);
}

void UIGameplay::RewardElement(ElementType element) {
    auto& locked = GameConfig::elementQuarnLock();
    // Erases from the shared list through a reference, which is what makes IsLocked false for this
    // element. Repeated entries go as well.
    locked.erase(std::remove(locked.begin(), locked.end(), element), locked.end());
    SetActive(PartsOf(element).ads, false);
    ChooseElement(element);
}

void UIGameplay::ChooseElement(ElementType element) {
    // All markers are cleared before the chosen one is set, so choosing the same element again
    // leaves it marked.
    for (auto& [e, parts] : elementParts) {
        SetActive(parts.active, false);
        SetPumpIcon(parts.pumpIcon, false);
    }
    SetActive(EraserMarker(), false);
    const ElementParts chosen = PartsOf(element);
    SetActive(chosen.active, true);
    SetPumpIcon(chosen.pumpIcon, true);
    if (GridMgr::instance) GridMgr::instance->SelectElement(element);
    ShowToast(GameConfig::dictNameQuarnElement().Get(element, std::string()));
}

void UIGameplay::OnClickPump() {
    AnalyticsLogMgr::LogEvent("pump");
    GameMgr* root = Root();
    if (!root) return;
    const bool on = !root->generalVariables->isPumpOn;
    root->generalVariables->isPumpOn = on;
    if (root->gameEvents->onPumpChange.Count() > 0) root->gameEvents->onPumpChange.Raise(on);
    // The child named "off" is shown while the pump is on and hidden while it is off.
    SetActive(obj_pump_off, on);
    for (ElementType e : ListPumpElements) SetActive(PartsOf(e).pumpIcon, on);
    ShowToast(on ? "Pump On" : "Pump Off");
}

void UIGameplay::OnClickEraser() {
    if (GridMgr::instance) GridMgr::instance->Eraser();
    AnalyticsLogMgr::LogEvent("Eraser");
    // Takes the mark off the elements, so that the eraser alone looks selected. ChooseElement does
    // the reverse.
    for (auto& [e, parts] : elementParts) SetActive(parts.active, false);
    SetActive(EraserMarker(), true);
    ShowToast("Eraser");
}

void UIGameplay::OnClickClear() {
    AnalyticsLogMgr::LogEvent("ClearAll");
    GameMgr* root = Root();
    if (!root) return;
    // The confirmation popup forgets its action on every close: it is set again on every showing.
    if (!root->popupMgr->ShowPopup(PopupName::PopupConfirmClear, CanvasType::CanvasPopupGameplay)) return;
    // The grid is untouched until the player confirms; the action handed over here leads to
    // ConfirmClear.
    if (PopupConfirmClear* confirm = root->uiMgr->popupConfirmClear)
        confirm->SetCallbackButtonConfirm([this] { ConfirmClear(); });
}

void UIGameplay::ConfirmClear() {
    // No callback is passed, so the grid is cleared whether or not an ad is shown.
    if (AdsMgr* ads = Ads()) ads->ShowAds(AdsNetwork::Mediation, AdsType::Interstitial, AdditionAdsType::General);
    if (GridMgr::instance) GridMgr::instance->ClearMatrix();
}

void UIGameplay::OnClickPause() {
    AnalyticsLogMgr::LogEvent("Pause");
    GameMgr* root = Root();
    if (!root) return;
    // The pause is raised before the popup is requested.
    root->gameEvents->onPauseGame.Raise();
    root->popupMgr->ShowPopup(PopupName::PopupPause, CanvasType::CanvasPopupGameplay);
}

void UIGameplay::OnClickSetting() {
    if (Root()) Root()->popupMgr->ShowPopup(PopupName::PopupSetting, CanvasType::CanvasPopupGameplay);
}

void UIGameplay::OnClickSaveLoad() {
    AnalyticsLogMgr::LogEvent("Saveload");
    GameMgr* root = Root();
    if (!root) return;
    // The popup pauses the game itself while it is shown (and resumes it when it closes), so the
    // pause is not raised a second time here.
    root->popupMgr->ShowPopup(PopupName::PopupSaveLoad, CanvasType::CanvasPopupGameplay);
}

// ------------------------------------------------------------------ the strip

float UIGameplay::ContentX() const { return AnchoredX(rectContentElement); }

void UIGameplay::SetContentX(float x) {
    // Keeps the height read at the last press, so dragging and gliding move the content sideways
    // only.
    if (rectContentElement) rectContentElement->SetAnchoredPosition({x, startPosContentElement.y});
}

float UIGameplay::ClampContentX(float x) const {
    const float hi = maxXScrollView;
    // std::clamp needs its bounds in order. Content narrower than the strip, say 400 in 600, gives
    // a minimum of 200. If the maximum is 0, the lower bound drops to 0 and the content stays put.
    const float lo = std::min(minXScrollView, hi);
    // NaN fails every comparison, so clamp would pass it through into the layout.
    if (std::isnan(x)) return hi;
    return std::clamp(x, lo, hi);
}

void UIGameplay::BeginDragScrollview() {
    posXPointerDownContent = ContentX();
    // A press takes the panel over from its slide; it settles again once the strip is let go.
    if (rectTool && !toolHidden) engine::Tween::KillTarget(rectTool);
    followStrip = true;
    // Read after the slide was stopped. Together with the content's x above it is the base from
    // which DragScrollview measures.
    startPosXTool = AnchoredX(rectTool);
}

void UIGameplay::DragScrollview() {
    // Unless slid away by its handle, the panel rides at the head of the strip: it moves as far as
    // the content has since the press, so scrolling back brings it back. The handle's arrow
    // points back in once the panel is all the way out, and away again once it comes back in.
    if (!rectTool || toolHidden || !followStrip) return;
    const float lo = std::min(hideTool_anchorPosX, showTool_anchorPosX);
    const float before = AnchoredX(rectTool);
    // With the panel shown at 0, hidden at -100 and pressed at 0, content moved by -30 puts it at
    // -30, and content moved by -150 stops it at -100, where the handle turns.
    const float x = std::clamp(startPosXTool + ContentX() - posXPointerDownContent, lo, showTool_anchorPosX);
    rectTool->SetAnchoredPosition({x, def_posY_Tool});
    if (x <= lo)
        SetHandle(true);
    else if (x != before)
        SetHandle(false);
}

void UIGameplay::SettleTool() {
    if (!rectTool || !rectContentElement || toolHidden || stripHeld) return;
    // Waits for the strip's glide and for a running slide to end. This also keeps the slide
    // started below from being restarted on the next frame.
    if (engine::Tween::CountActive(rectContentElement) > 0 || engine::Tween::CountActive(rectTool) > 0) return;
    const float lo = std::min(hideTool_anchorPosX, showTool_anchorPosX);
    const float x = AnchoredX(rectTool);
    // Fully in or fully out needs no settling.
    if (x <= lo || x >= showTool_anchorPosX) return;
    // Part of the panel would stay cut off at the screen's edge, its buttons half there: it goes
    // on the way the strip took it (out when pushed left, back when pulled right; a press that did
    // not move it keeps the way its handle shows). The strip stays where it was let go.
    const bool out = x < startPosXTool || (x == startPosXTool && handleOut);
    // If the press found the panel at -40, leaving it at -60 sends it out, and leaving it at -20
    // brings it back.
    SetHandle(out);
    SlideTool(out ? lo : showTool_anchorPosX);
}

void UIGameplay::OnLateUpdate() {
    BaseUI::OnLateUpdate();
    SettleTool();
    FollowScreenSize();
}

void UIGameplay::FollowScreenSize() {
    const glm::ivec2 now(engine::Screen::width(), engine::Screen::height());
    // Usually the way out, as this runs once per late update and laying out the grid again is
    // needed just after a size change.
    if (now == laidOutScreen) return;
    // The canvases follow by themselves; the play area and the grid are laid out again. The pump
    // switch stays as the player left it (a new showing of the screen starts with it off).
    GridMgr* grid = GridMgr::instance;
    const bool pumpOn = grid && grid->_isPumpOn;
    ResizeRangeGameplay(MediationAds::GetBannerHeight());
    if (grid) grid->_isPumpOn = pumpOn;
}

void UIGameplay::PointerEnterScrollview() { engine::Log::Info("pointer enter"); }

void UIGameplay::PointerDownScrollview() {
    if (!rectContentElement) return;
    // Holds SettleTool off until the scroll routine reports the release.
    stripHeld = true;
    // A press catches a gliding strip: the glide has to stop before the start position is read, or
    // it would go on moving the content away from it.
    engine::Tween::KillTarget(rectContentElement);
    posMouseDown = PointerPosition();
    startPosContentElement = rectContentElement->AnchoredPosition();
    engine::Log::Info("pointer down");
    // Two routines would both move the content and overwrite the same scroll delta.
    if (corouScrollView) StopRoutine(corouScrollView);
    corouScrollView = StartRoutine(ieScrollView());
}

void UIGameplay::FollowPointer(float frameSeconds) {
    // The position before the move, from which the delta at the end is taken.
    currentMousePos = ContentX();
    // The pointer is in screen pixels, the content in canvas units.
    const float scale = engine::UI::ScaleFactor() > 0 ? engine::UI::ScaleFactor() : 1.0f;
    // At a scale of 2, a pointer shift of 60 pixels moves the content 30 units.
    const float pointerShift = (PointerPosition().x - posMouseDown.x) / scale;
    // Measured from the press rather than added up frame by frame, so rounding does not build up.
    // After pulling past an end, the pointer has to come back over that distance before the strip
    // moves again.
    SetContentX(ClampContentX(startPosContentElement.x + pointerShift));
    // The motion over one step length, so the slide after the release goes as far at any frame rate.
    const float perStep = frameSeconds > 0 ? kScrollStepSeconds / frameSeconds : 1.0f;
    // A frame half as long as the step turns 5 units into 10. The cap of 4 keeps a very short
    // frame from causing a huge glide. The clamped position is used, so pushing against an end
    // gives no delta.
    deltaMouseScroll = (ContentX() - currentMousePos) * std::min(perStep, 4.0f);
}

void UIGameplay::StartInertia() {
    engine::Tween::KillTarget(rectContentElement);
    engine::Log::Info("scroll delta " + std::to_string(deltaMouseScroll));
    const float from = ContentX();
    // The goal is not clamped here; the update handler below stops the glide when it passes an end
    // of the range.
    const float to = from + kInertiaFactor * deltaMouseScroll;
    RectTransform* content = rectContentElement;
    engine::Tween::Float(from, to, kInertiaSeconds, [this](float x) {
        if (rectContentElement) rectContentElement->SetAnchoredPosition({x, startPosContentElement.y});
    })
        .SetEase(engine::Ease::OutSine)
        .SetTarget(content)
        .SetLink(content->node)
        .OnUpdate([this, content] {
            const float x = ContentX();
            const float clamped = ClampContentX(x);
            // Inside the range clamping returns x unchanged, so the exact comparison holds. A
            // difference means the end was passed: the content is put back on it and the glide is
            // stopped.
            if (clamped != x) {
                SetContentX(clamped);
                engine::Tween::KillTarget(content);
            }
            // Runs after the content has its final place for this step, so the panel follows the
            // corrected position.
            DragScrollview();
        });
}

engine::Routine UIGameplay::ieScrollView() {
    // The first frame counts as one full step, so the delta is not rescaled.
    FollowPointer(kScrollStepSeconds);
    co_await engine::NextFrame{};
    while (true) {
        currentMousePos = ContentX();
        // The touch is gone without its end having been seen here, so the strip stops where it is,
        // without a glide.
        if (engine::Input::touchCount() == 0) {
            stripHeld = false;
            co_return;
        }
        if (engine::Input::GetTouch(0).phase == engine::TouchPhase::Ended) {
            // Uses the delta of the last followed frame. The glide starts before the hold is
            // lifted, so SettleTool finds one or the other and waits.
            StartInertia();
            stripHeld = false;
            co_return;
        }
        // Unscaled time keeps the delta right when the game's time is slowed or stopped.
        FollowPointer(engine::Time::unscaledDeltaTime());
        co_await engine::NextFrame{};
    }
}
