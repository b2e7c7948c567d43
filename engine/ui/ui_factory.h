#pragma once
// Ready-made widgets in the shared look, for building screens in code. Each makes a node (named
// as given) under `parent`, centred in it with the given size in canvas units; move it with its
// RectTransform afterwards.
//
//   Node* canvas = UIFactory::MakeCanvas("CanvasHome");
//   Button* play = UIFactory::MakeButton(canvas, "bt_play", "Play", {480, 160}, UIFactory::ButtonStyle::Accent);
//   play->onClick.AddListener([] { ... });

#include <glm/glm.hpp>

#include <memory>
#include <string>

#include "engine/gfx/color.h"
#include "engine/ui/ui_style.h"

namespace engine {

class Button;
class Node;
class RectTransform;
class ScrollRect;
class Slider;
class Toggle;
class UIImage;
class UIText;
struct Sprite;

class UIFactory {
public:
    enum class ButtonStyle { Slate, Accent };

    // A root node with a canvas.
    static Node* MakeCanvas(const std::string& name, int sortOrder = 0);
    // A node with a rectangle and nothing else.
    static RectTransform* MakeRect(Node* parent, const std::string& name, glm::vec2 size);
    // A node with a rectangle filling `parent` inside `margins` (left, bottom, right, top); negative
    // margins reach outside it.
    static RectTransform* MakeInset(Node* parent, const std::string& name, glm::vec4 margins);
    // A rounded panel (it takes the pointer, so what is behind it does not).
    static UIImage* MakePanel(Node* parent, const std::string& name, glm::vec2 size, Color fill = UIStyle::kPanel,
                              Color edge = UIStyle::kPanelEdge, float radius = UIStyle::kRadius);
    // 60 % black over the whole parent, taking the pointer (behind a popup).
    static UIImage* MakeScrim(Node* parent, const std::string& name = "scrim");
    // White text with a soft shadow.
    static UIText* MakeText(Node* parent, const std::string& name, const std::string& text, glm::vec2 size,
                            int fontSize = UIStyle::kLabelSize, bool bold = false);
    // A rounded button with a face over a darker lip, and a bold label ("label"); with an icon
    // ("icon"), the icon above a smaller label. Pressed, the face darkens and the button shrinks
    // to 96 %.
    static Button* MakeButton(Node* parent, const std::string& name, const std::string& label, glm::vec2 size,
                              ButtonStyle style = ButtonStyle::Slate, std::shared_ptr<Sprite> icon = nullptr);
    // The label of a button made by MakeButton (nullptr for other buttons).
    static UIText* LabelOf(const Button* button);
    // A check box ("box", "checkmark") with a label to its right.
    static Toggle* MakeToggle(Node* parent, const std::string& name, const std::string& label, glm::vec2 size);
    // A horizontal track ("Background"), a fill ("Fill Area"/"Fill") and a round handle
    // ("Handle Slide Area"/"Handle").
    static Slider* MakeSlider(Node* parent, const std::string& name, glm::vec2 size, float minValue, float maxValue,
                              bool wholeNumbers);
    // A clipped "Viewport" holding a "Content" anchored at its top-left corner, as big as the
    // view to begin with.
    static ScrollRect* MakeScrollView(Node* parent, const std::string& name, glm::vec2 size, bool horizontal,
                                      bool vertical);
};

}  // namespace engine
