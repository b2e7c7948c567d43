#pragma once
// The falling-sand mode's screen: a horizontally scrolling strip of the 37 element buttons, the
// tool panel (clear, eraser, pause, pump, settings, save/load) that slides out of the way and
// back, and a toast line. It chooses the grid's tool, switches pumps, opens the mode's popups,
// keeps five elements behind a rewarded video, and each time it is shown lays the play area out
// above the banner and resizes the grid to it.

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/routine.h"
#include "shell/base_ui.h"
#include "shell/enums.h"

namespace engine {
class Animator;
class Button;
class Node;
class RectTransform;
class UIText;
struct Sprite;
}  // namespace engine

class UIGameplay : public BaseUI {
public:
    // How far the tool panel slides out, and how much wider the strip gets meanwhile.
    static constexpr float kToolSlide = 500.0f;
    // The fixed bar of the toolbar above the bottom bar, in canvas units.
    static constexpr float kToolbarHeight = 359.0f;
    // The content's slide after a release: this many times the last step's motion, in this time.
    static constexpr float kInertiaFactor = 15.0f;
    static constexpr float kInertiaSeconds = 0.5f;
    // The motion of the strip is measured per step of this length, whatever the frame rate.
    static constexpr float kScrollStepSeconds = 0.02f;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kBannerRetrySeconds = 5.0f;

    engine::Button* bt_clear = nullptr;
    engine::Button* bt_eraser = nullptr;
    engine::Button* bt_pause = nullptr;
    engine::Button* bt_pump = nullptr;
    engine::Button* bt_saveload = nullptr;
    engine::Button* bt_setting = nullptr;
    engine::Button* bt_hide = nullptr;
    engine::Button* bt_show = nullptr;
    engine::Node* obj_pump_off = nullptr;
    engine::Node* obj_pump_on = nullptr;
    engine::Node* obj_icon_play = nullptr;
    engine::Node* obj_icon_pause = nullptr;
    engine::RectTransform* rectTool = nullptr;
    engine::RectTransform* rectScrollView = nullptr;
    engine::RectTransform* rectContentElement = nullptr;
    engine::RectTransform* parentElement = nullptr;
    engine::UIText* txt_toast = nullptr;
    engine::Node* go_toast = nullptr;
    engine::Animator* animator_toast = nullptr;
    float hideTool_anchorPosX = 0;
    float showTool_anchorPosX = 0;
    float hideScrollview_anchorPosX = 0;
    float showScrollview_anchorPosX = 0;
    float def_posY_Tool = 0;
    float def_posY_Scrollview = 0;  // not used
    std::map<ElementType, engine::Button*> dictButtonElement;
    std::vector<ElementType> ListPumpElements;
    bool isShowRate = false;  // not used
    float posXPointerDownContent = 0;  // the content's x at the last press on the strip
    float posXContent = 0;  // not used
    float startPosXTool = 0;
    float startPosXScrollview = 0;  // not used: the panel follows the content's motion since the press
    engine::RoutineHandle corou_showbanner = 0;
    glm::vec2 posMouseDown{0};
    glm::vec2 posMouseMove{0};  // not used
    glm::vec2 startPosContentElement{0};
    float currentMousePos = 0;
    float deltaMouseScroll = 0;
    float minXScrollView = 0;
    float maxXScrollView = 0;  // never written: the content's start position
    float lastPosRectContent = 0;  // not used
    engine::RoutineHandle corouScrollView = 0;

    // The element buttons' order (the display-name table's), and their child names.
    struct ElementButton {
        ElementType element;
        const char* childName;
    };
    static const std::vector<ElementButton>& ElementButtons();

    // ---- hooks
    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;
    // Settles a panel the strip left half out, and follows a change of the screen's size.
    void OnLateUpdate() override;
    void GetAllComponents() override;
    void SetUIEvents() override;
    void AddDelegateEvent() override { BaseUI::AddDelegateEvent(); }
    void RemoveDelegateEvent() override { BaseUI::RemoveDelegateEvent(); }

    // ---- interface
    // Pumps off, every pump icon and chosen-tool marker hidden (when the mode is left).
    void ResetUI();
    // Lays the play area out above a banner `bannerHeight` screen pixels high and resizes the grid.
    void ResizeRangeGameplay(float bannerHeight);
    // The height of the bar under the toolbar, in canvas units: the banner and the safe-area inset
    // (both in screen pixels) on a screen `screenPixels` high, plus 5.
    static float BottomBarHeight(float bannerPixels, float safeAreaBottom, float screenPixels);
    void ShowToast(const std::string& content);
    void ShowTool();
    void HideTool();
    void OnPauseGame();
    void OnResumeGame();

    // ---- buttons
    void OnClickElement(ElementType element);
    // What a watched rewarded video of a locked element does: unlocks it for the run and chooses it.
    void RewardElement(ElementType element);
    void OnClickPump();
    void OnClickEraser();
    void OnClickClear();
    // The clearing itself, once the player confirmed it: an interstitial request, then the clear.
    void ConfirmClear();
    void OnClickPause();
    void OnClickSetting();
    void OnClickSaveLoad();

    // ---- the strip's pointer events
    void BeginDragScrollview();
    void DragScrollview();
    void EndDragScrollview() {}
    void PointerDownScrollview();
    void PointerEnterScrollview();
    void PointerUpScrollview() {}

    // The strip's pump badges (drawn in code; the sprite holder has none).
    std::shared_ptr<engine::Sprite> spritePumpActive;
    std::shared_ptr<engine::Sprite> spritePumpDeactive;

private:
    // The parts of one element button.
    struct ElementParts {
        engine::Node* active = nullptr;
        engine::Node* pumpIcon = nullptr;
        engine::Node* ads = nullptr;
    };
    ElementParts PartsOf(ElementType element) const;
    engine::Node* EraserMarker() const;
    void ChooseElement(ElementType element);
    void SetPumpIcon(engine::Node* pumpIcon, bool active);
    // The content's x kept inside the scroll limits (the limits may cross on a wide screen: the
    // start position wins then).
    float ClampContentX(float x) const;
    float ContentX() const;
    void SetContentX(float x);
    // The content follows the pointer; the change per step length.
    void FollowPointer(float frameSeconds);
    void StartInertia();
    engine::Routine ieScrollView();
    engine::Routine ieShowBanner();
    // The handle shows one arrow: "back in" while the panel is (or is going) out, else "away".
    void SetHandle(bool panelOut);
    void SlideTool(float x);
    // Once the strip is let go and its glide is over, a panel that stands between its two places
    // slides on to one of them.
    void SettleTool();
    // Lays the play area out again when the screen's size changed since it was last laid out.
    void FollowScreenSize();

    std::map<ElementType, ElementParts> elementParts;
    bool toolHidden = false;  // slid away by its handle: the strip is widened meanwhile
    bool handleOut = false;   // the handle shows the arrow that brings the panel back
    bool stripHeld = false;   // the pointer pressed on the strip is still down
    bool followStrip = true;  // the panel rides with the strip (until its handle is used)
    glm::ivec2 laidOutScreen{-1, -1};  // the screen size the play area was laid out for
};
