#pragma once
// The life-box mode's screen ("UI/UIGamePlayMirel"): a top bar with the mode's name and the
// pause button, and a strip at the bottom with one button per kind built so far (its picture
// above its name), the eraser and the clear button; a toast that names the chosen tool; and the
// floor marker "floorPoint" at the strip's top, from which the manager sizes the box.
//
// - Each showing hides every selection mark and the toast, lifts the strip above the banner and,
//   0.1 s of game time later, has the manager fit the box between the top bar and the strip.
// - An element button marks itself, starts the kind's tool and shows the kind's name; the eraser
//   button does the same for the eraser ("Eraser"); clear asks first (PopupConfirmClear) and
//   empties the box when confirmed; pause raises the pause and opens the pause popup.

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

    engine::Button* bt_eraser = nullptr;
    engine::Button* bt_clear = nullptr;
    engine::Button* bt_pause = nullptr;
    engine::UIText* txt_toast = nullptr;
    engine::Node* go_toast = nullptr;
    engine::Animator* animator_toast = nullptr;
    engine::RectTransform* rectFloorPoint = nullptr;
    std::map<DotElementType, engine::Button*> dictButtonElement;

    // The element buttons in the strip's order, with their object names.
    struct ElementButton {
        DotElementType elementType;
        const char* childName;
    };
    static const std::vector<ElementButton>& ElementButtons();

    void OnActivate() override;
    void GetAllComponents() override;
    void SetUIEvents() override;

    void ShowToast(const std::string& content);
    void OnClickElement(DotElementType elementType);
    void OnClickEraser();
    void OnClickClear();
    void OnClickPause();
    // The clearing itself, once confirmed: an interstitial request, then the manager's ClearAll.
    static void ConfirmClear();

    // The selection mark of a button made by the template ("active" under its face).
    static engine::Node* MarkOf(const engine::Button* button);

private:
    void HideMarks();
};

// Registers the screen's template under "UI/UIGamePlayMirel" (replacing the shell's plain bar).
void RegisterUIGameplayMirelTemplate();
