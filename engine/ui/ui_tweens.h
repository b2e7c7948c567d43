#pragma once
// Tweens of UI values, built on the Float and colour tweens of engine/tween.h. Each has the image
// (or rectangle) as its target, so Tween::KillTarget(image) stops it, and is linked to the node,
// so it ends without touching anything when the node is destroyed or deactivated.
//
//   Tween::KillTarget(overlay);
//   overlay->SetFillAmount(1);
//   UITween::FillAmount(overlay, 0, cooldown).SetEase(Ease::Linear);

#include <glm/glm.hpp>

#include "engine/gfx/color.h"
#include "engine/anim/tween.h"

namespace engine {

class Graphic;
class RectTransform;
class UIImage;

class UITween {
public:
    // From the fill amount at the call to `to`.
    static TweenHandle FillAmount(UIImage* image, float to, float duration);
    // The graphic's colour, from the colour it has when the tween begins.
    static TweenHandle Color(Graphic* graphic, engine::Color to, float duration);
    // The colour's alpha alone.
    static TweenHandle Fade(Graphic* graphic, float alpha, float duration);
    // The anchored position, from where it is when the tween begins.
    static TweenHandle AnchorPos(RectTransform* rect, glm::vec2 to, float duration);
};

}  // namespace engine
