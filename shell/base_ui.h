#pragma once
// The base of every screen and popup: the order in which a screen finds its parts, binds its
// buttons and subscribes to events, the standard layout parts, and the footer's lift above the
// banner.

#include <glm/glm.hpp>

#include <functional>
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Button;
class Node;
class RectTransform;
class Slider;
class Toggle;
class UIImage;
class UIText;
}  // namespace engine

class BaseUI : public engine::Behaviour {
public:
    engine::RectTransform* rectContent = nullptr;
    engine::RectTransform* rectHeader = nullptr;
    engine::RectTransform* rectFooter = nullptr;
    glm::vec2 def_AnchorPos_Footer{0};

    // Slot 1: survive scene loads, then LoadPrefab, GetAllComponents, SetUIEvents, AddDelegateEvent.
    void OnCreate() override;
    // Slot 5.
    void OnDestroyed() override;

    virtual void LoadPrefab() {}
    virtual void GetAllComponents();
    virtual void SetUIEvents() {}
    virtual void ButtonOnclickDefaultEvent() {}
    virtual void AddDelegateEvent() {}
    virtual void RemoveDelegateEvent() {}
    virtual void MoveUpContent() {}
    virtual void AlignFooterWithBanner();

    // Parts of the screen by name (descendant search, nearest level first); nullptr when absent.
    engine::Node* Find(const std::string& name) const;
    engine::Button* FindButton(const std::string& name) const;
    engine::UIText* FindText(const std::string& name) const;
    engine::UIImage* FindImage(const std::string& name) const;
    // Binds a button's click to `handler` (a missing button is logged, not fatal).
    void Bind(const std::string& buttonName, std::function<void()> handler) const;

    // A popup that blocks play while it is shown: gameplay locked, the game paused and the pause
    // raised; and the reverse when it closes.
    static void PauseGameplay();
    static void ResumeGameplay();
};

// The footer's anchored y above a banner of `bannerPixels` on a screen `screenPixels` high, with
// `safeAreaBottom` pixels of inset: the canvas is 2520 units high.
float FooterLiftedY(float defaultY, float bannerPixels, float safeAreaBottom, float screenPixels);
