#pragma once
// The life-box mode's screen ("UI/UIGamePlayMirel"): a top bar with the mode's name and the
// pause button; at the bottom a strip that scrolls sideways, two rows of buttons: the eraser and
// the clear button, then one button per kind the player can place (26, each with its own picture
// above its name); a toast that names the chosen tool; and the floor marker "floorPoint" at the
// strip's top, from which the manager sizes the box.
//
// - Each showing hides every selection mark and the toast, shows the video badge of the kinds
//   still locked, lifts the strip above the banner and, 0.1 s of game time later, has the manager
//   fit the box between the top bar and the strip (only if that showing still lasts).
// - An element button marks itself, starts the kind's tool and shows the kind's name, then
//   announces an interstitial when one may be shown now; a locked kind asks for a rewarded video
//   instead ("Video Not Available!" without one) and is unlocked for the rest of the run by its
//   reward. The eraser button does the same for the eraser ("Eraser"); clear asks first
//   (PopupConfirmClear) and empties the box when confirmed, after an interstitial; pause raises
//   the pause and opens the pause popup.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shell/base_ui.h"
#include "shell/enums.h"

namespace engine {
class Animator;
class Button;
class Node;
class RectTransform;
class UIText;
}  // namespace engine

class UIGameplayMirel : public BaseUI {
public:
    // Game time from a showing to the box's resize.
    static constexpr float kResizeDelay = 0.1f;
    // The width of one column of buttons in the strip, canvas units.
    static constexpr float kSpacingItem = 195.0f;

    engine::Button* bt_eraser = nullptr;
    engine::Button* bt_clear = nullptr;
    engine::Button* bt_pause = nullptr;
    engine::UIText* txt_toast = nullptr;
    engine::Node* go_toast = nullptr;
    engine::Animator* animator_toast = nullptr;
    engine::RectTransform* rectFloorPoint = nullptr;
    float spacing_item = kSpacingItem;
    std::map<DotElementType, engine::Button*> dictButtonElement;

    // The element buttons in their order, with their object names.
    struct ElementButton {
        DotElementType elementType;
        const char* childName;
    };
    static const std::vector<ElementButton>& ElementButtons();

    // The strip's width for `buttons` element buttons: two rows, a column for every two, one more
    // for the eraser and clear, and one for an odd button out.
    static float ContentWidth(float spacingItem, int buttons);

    void OnActivate() override;
    void OnDeactivate() override;
    void GetAllComponents() override;
    void SetUIEvents() override;

    void ShowToast(const std::string& content);
    void OnClickElement(DotElementType elementType);
    // What a watched video gives: the kind unlocked for the run and chosen, without an interstitial.
    void RewardElement(DotElementType elementType);
    void OnClickEraser();
    void OnClickClear();
    void OnClickPause();
    // The clearing itself, once confirmed: an interstitial, then the manager's ClearAll.
    static void ConfirmClear();
    // An interstitial is switched on, due (60 s of game time since the last) and loaded.
    bool IsInterReady() const;

    // The selection mark of a button made by the template ("active" under its face) and its
    // video badge ("go_ads").
    static engine::Node* MarkOf(const engine::Button* button);
    static engine::Node* BadgeOf(const engine::Button* button);
    // Whether the kind's button is locked behind a rewarded video now.
    static bool IsLocked(DotElementType elementType);

private:
    void HideMarks();
    void ChooseElement(DotElementType elementType);
    void ShowBadges();

    // Counts the showings, so that a delayed resize acts only for the showing that asked for it.
    std::uint64_t showing = 0;
};

// Registers the screen's template under "UI/UIGamePlayMirel" (replacing the shell's plain bar).
void RegisterUIGameplayMirelTemplate();
