/*
 * Passes the node's world matrix and a unit square to the draw context, skipping empty textures
 * and detached renderers.
 */
#include "engine/gfx/quad_renderer.h"

#include "engine/gfx/draw_context.h"
#include "engine/scene/node.h"

namespace engine {

void QuadRenderer::Draw(DrawContext& context) {
    if (!texture || !node || texture->width() == 0 || texture->height() == 0) return;
    context.DrawQuad(node->LocalToWorld(), {-0.5f, -0.5f}, {0.5f, 0.5f}, texture.get(), {0, 0, 1, 1}, color);
}

}  // namespace engine
