#pragma once
// Text in the UI, in DejaVu Sans (or Bold), white by default, placed in the node's rectangle by
// its alignment and wrapped at the rectangle's width. The string is shown exactly as it is:
// nothing in it is read as markup ("<b>x</b>" shows its brackets). It is rendered at the
// screen's pixel size for sharpness, and rendered again only when the text, its settings, the
// rectangle's width (when wrapping) or the UI scale change.
//
// An optional soft shadow (a blurred copy in a dark colour, offset downwards) keeps white text
// readable over the play area.

#include <glm/glm.hpp>

#include <memory>
#include <string>

#include "engine/ui/alignment.h"
#include "engine/ui/graphic.h"

namespace engine {

class Texture2D;

class UIText : public Graphic {
public:
    // Texts do not take the pointer unless asked: a button's label lets the press through to it.
    UIText() { raycastTarget = false; }

    std::string text;
    int fontSize = 40;  // canvas units (reference pixels)
    bool bold = false;
    Alignment alignment = Alignment::MiddleCenter;
    // Break lines at spaces (and inside words too long for a line) to fit the rectangle's width;
    // '\n' always breaks. Lines that do not fit the height overflow it.
    bool wrap = true;
    float lineSpacing = 1.0f;
    // Shrink the font (down to minFontSize) until the text fits the rectangle.
    bool bestFit = false;
    int minFontSize = 20;

    bool shadow = false;
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.55f};
    glm::vec2 shadowOffset{0.0f, -4.0f};  // canvas units
    float shadowBlur = 4.0f;              // canvas units

    // The size the text takes without wrapping, in canvas units.
    glm::vec2 PreferredSize();
    // After wrapping, at the current settings.
    int LineCount();
    // The font size shown (smaller than fontSize when best fit shrank it).
    int ShownFontSize();
    // The rendered text (white, coverage in alpha) at the current scale; nullptr when empty.
    const std::shared_ptr<Texture2D>& Texture();
    // How many times the text was rendered so far.
    int RenderCount() const { return renders; }

    void Draw(UIDrawArgs& args) override;

private:
    void Update(float scale);

    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<Texture2D> shadowTexture;
    int shadowPad = 0;  // texture pixels of blur around the shadow
    int lines = 0;
    int shownSize = 0;
    int renders = 0;

    // What the rendered texture was made from (the text itself is kept beside it).
    struct Key {
        int pixelSize = -1;
        bool bold = false;
        int wrapWidth = 0;
        int fitWidth = 0;
        int fitHeight = 0;
        float lineSpacing = 1;
        Alignment alignment = Alignment::MiddleCenter;
        int minSize = 0;
        int blur = -1;
        bool operator==(const Key&) const = default;
    };
    Key key;
    std::string renderedText;
};

}  // namespace engine
