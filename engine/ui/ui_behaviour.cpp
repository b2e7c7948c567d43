/*
 * Caches the node's RectTransform on attach so subclasses can use it directly.
 */
#include "engine/ui/ui_behaviour.h"

#include "engine/ui/rect_transform.h"

namespace engine {

void UIBehaviour::OnAttach() { rectTransform = RectTransform::Require(node); }

}  // namespace engine
