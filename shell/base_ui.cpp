/*
 * Gives screens a fixed set-up sequence, lookup of parts by node name, button binding, footer
 * placement and a pause switch. OnCreate runs the overridable steps so that each can use the one
 * before: parts are loaded, then found, then bound, then events are subscribed. OnDestroyed calls
 * the matching unsubscribe step. Footer and pause code reach shared state through
 * GameMgr::instance and cope with its absence.
 */
#include "shell/base_ui.h"

#include "engine/gfx/safe_area.h"
#include "engine/gfx/window.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "services/ads_mgr.h"
#include "services/mediation_ads.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/transform_ultil.h"

using engine::Node;

void BaseUI::OnCreate() {
    Node::DontDestroyOnLoad(node);
    LoadPrefab();
    GetAllComponents();
    SetUIEvents();
    AddDelegateEvent();
}

void BaseUI::OnDestroyed() { RemoveDelegateEvent(); }

void BaseUI::GetAllComponents() {
    if (Node* n = Find("content")) rectContent = engine::RectTransform::Of(n);
    if (Node* n = Find("header")) rectHeader = engine::RectTransform::Of(n);
    if (Node* n = Find("footer")) {
        rectFooter = engine::RectTransform::Of(n);
        // The resting position is recorded once, and lifts are computed from it, so repeated
        // alignment does not add up.
        if (rectFooter) def_AnchorPos_Footer = rectFooter->AnchoredPosition();
    }
}

// Pixels are scaled to canvas units, then 5 units of gap are added. With default 10, banner 150,
// inset 30 and height 1260: 10 + 180 * 2 + 5 = 375. A height of 0 or less returns the default and
// avoids the division.
float FooterLiftedY(float defaultY, float bannerPixels, float safeAreaBottom, float screenPixels) {
    if (screenPixels <= 0) return defaultY;
    return defaultY + (bannerPixels + safeAreaBottom) * 2520.0f / screenPixels + 5.0f;
}

void BaseUI::AlignFooterWithBanner() {
    if (!rectFooter) return;
    AdsMgr* ads = GameMgr::instance ? GameMgr::instance->adsMgr.get() : nullptr;
    if (ads && ads->CheckAdsLoaded(AdsNetwork::Mediation, AdsType::Banner, AdditionAdsType::General)) {
        float y = FooterLiftedY(def_AnchorPos_Footer.y, MediationAds::GetBannerHeight(), engine::SafeArea::Insets().bottom,
                                static_cast<float>(engine::Screen::height()));
        rectFooter->SetAnchoredPosition({def_AnchorPos_Footer.x, y});
    } else {
        // With no banner loaded the footer drops back to its resting place.
        rectFooter->SetAnchoredPosition(def_AnchorPos_Footer);
    }
}

Node* BaseUI::Find(const std::string& name) const { return TransformUltil::FindTransformRecursive(node, name); }

engine::Button* BaseUI::FindButton(const std::string& name) const {
    Node* n = Find(name);
    // Also nullptr when the node exists but has no Button; the text and image lookups behave
    // alike.
    return n ? n->GetComponent<engine::Button>() : nullptr;
}

engine::UIText* BaseUI::FindText(const std::string& name) const {
    Node* n = Find(name);
    return n ? n->GetComponent<engine::UIText>() : nullptr;
}

engine::UIImage* BaseUI::FindImage(const std::string& name) const {
    Node* n = Find(name);
    return n ? n->GetComponent<engine::UIImage>() : nullptr;
}

void BaseUI::Bind(const std::string& buttonName, std::function<void()> handler) const {
    engine::Button* button = FindButton(buttonName);
    if (!button) {
        engine::Log::Error("The screen " + engine::Log::Escape(node->name) + " has no button " + buttonName);
        return;
    }
    button->onClick.AddListener(std::move(handler));
}

void BaseUI::PauseGameplay() {
    GameMgr* root = GameMgr::instance;
    if (!root) return;
    // The flags are set before the event is raised, so listeners already see the new state. They
    // are plain booleans, not a count: one resume ends any number of pauses.
    root->generalVariables->isLockGameplay = true;
    root->generalVariables->isPauseGame = true;
    root->gameEvents->onPauseGame.Raise();
}

void BaseUI::ResumeGameplay() {
    GameMgr* root = GameMgr::instance;
    if (!root) return;
    root->generalVariables->isLockGameplay = false;
    root->generalVariables->isPauseGame = false;
    root->gameEvents->onResumeGame.Raise();
}
