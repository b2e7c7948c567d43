#pragma once

#include <memory>

#include "engine/gfx/color.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"

namespace engine {

// Draws a texture over the unit square centred on its node (-0.5 .. 0.5 on x and y), in the node's
// world pose, so the node's scale is the picture's size in world units whatever the texture's
// size. Sampling is nearest-pixel, like every texture; tinted by `color`, alpha blended.
class QuadRenderer : public Renderer {
public:
    std::shared_ptr<Texture2D> texture;
    Color color;

    void Draw(DrawContext& context) override;
};

}  // namespace engine
