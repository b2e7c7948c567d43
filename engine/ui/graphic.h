#pragma once
// A visible UI element: an image or a text. Graphics are what the pointer hits: the topmost
// active raycast target under the pointer receives its events (see ui.h).

#include <glm/glm.hpp>

#include "engine/gfx/color.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class DrawContext;

// What a graphic is drawn with.
struct UIDrawArgs {
    DrawContext& context;
    glm::mat4 extra{1.0f};    // applied after the node's world matrix (a pressed button's scale)
    float alpha = 1.0f;       // of the enclosing canvas groups
    float canvasScale = 1.0f;  // screen pixels per canvas unit
};

class Graphic : public UIBehaviour {
public:
    Graphic() { uiKinds = kGraphic; }

    Color color = Color::White();
    bool raycastTarget = true;

    virtual void Draw(UIDrawArgs& args) = 0;
    // Whether the screen point falls on the graphic: inside its rectangle.
    virtual bool HitTest(glm::vec2 screen) const;

    // Widgets show their state through these (a button's tint, a toggle's checkmark); they
    // multiply `color` when drawing and leave it as the game set it.
    void SetStateTint(Color tint) { stateTint = tint; }
    Color StateTint() const { return stateTint; }
    void SetStateAlpha(float value) { stateAlpha = value; }
    float StateAlpha() const { return stateAlpha; }
    // color x state tint x state alpha x the groups' alpha.
    Color DrawColor(float groupAlpha) const;

    // The node's world matrix with the draw's extra transform applied.
    glm::mat4 Model(const UIDrawArgs& args) const;

private:
    Color stateTint = Color::White();
    float stateAlpha = 1.0f;
};

}  // namespace engine
