/*
 * Wraps setters of UI components in tweens that hold a CompRef instead of a raw pointer and look
 * the component up at each step, so a step after it is gone does nothing. A null component, or one
 * without a node to link to, gives an empty handle.
 */
#include "engine/ui/ui_tweens.h"

#include <memory>
#include <optional>

#include "engine/scene/node.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"

namespace engine {

TweenHandle UITween::FillAmount(UIImage* image, float to, float duration) {
    if (!image || !image->node) return {};
    CompRef<UIImage> ref(image);
    return Tween::Float(image->FillAmount(), to, duration,
                        [ref](float v) {
                            if (UIImage* i = ref.Get()) i->SetFillAmount(v);
                        })
        .SetTarget(image)
        .SetLink(image->node);
}

TweenHandle UITween::Color(Graphic* graphic, engine::Color to, float duration) {
    if (!graphic || !graphic->node) return {};
    CompRef<Graphic> ref(graphic);
    // The start is read through a getter, unlike the fill amount, which is passed as a value at
    // the call.
    return Tween::ColorTo([ref] { return ref.Get() ? ref.Get()->color : engine::Color(); },
                          [ref](const engine::Color& c) {
                              if (Graphic* g = ref.Get()) g->color = c;
                          },
                          to, duration)
        .SetTarget(graphic)
        .SetLink(graphic->node);
}

TweenHandle UITween::Fade(Graphic* graphic, float alpha, float duration) {
    if (!graphic) return {};
    // Red, green and blue of the target are those at this call, and the tween writes all four
    // channels.
    return Color(graphic, graphic->color.WithAlpha(alpha), duration);
}

TweenHandle UITween::AnchorPos(RectTransform* rect, glm::vec2 to, float duration) {
    if (!rect || !rect->node) return {};
    CompRef<RectTransform> ref(rect);
    // The start is taken at the first advance, which is when the tween begins.
    auto start = std::make_shared<std::optional<glm::vec2>>();
    // Runs a fraction from 0 to 1 and mixes the positions itself. The start sits behind a shared
    // pointer so that copies of the callback see the same one.
    return Tween::Float(0, 1, duration,
                        [ref, start, to](float t) {
                            RectTransform* r = ref.Get();
                            if (!r) return;
                            if (!*start) *start = r->AnchoredPosition();
                            r->SetAnchoredPosition(**start + (to - **start) * t);
                        })
        .SetTarget(rect)
        .SetLink(rect->node);
}

}  // namespace engine
