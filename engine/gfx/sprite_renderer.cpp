/*
 * Passes a sprite with its node's world matrix, tint and flips to the draw context.
 */
#include "engine/gfx/sprite_renderer.h"

#include "engine/gfx/draw_context.h"
#include "engine/scene/node.h"

namespace engine {

void SpriteRenderer::Draw(DrawContext& context) {
    if (!sprite || !node) return;
    context.DrawSprite(*sprite, node->LocalToWorld(), color, flipX, flipY);
}

}  // namespace engine
