/*
 * Combines a graphic's own colour and transform with its widget state and the draw's group alpha
 * and extra matrix; hits test the rectangle by default.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool Graphic::HitTest(glm::vec2 screen) const { return rectTransform && rectTransform->ContainsScreenPoint(screen); }

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color * stateTint;
    c.a *= stateAlpha * groupAlpha;
    return c;
}

glm::mat4 Graphic::Model(const UIDrawArgs& args) const { return args.extra * node->LocalToWorld(); }

}  // namespace engine
