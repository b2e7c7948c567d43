#pragma once

#include <memory>

#include "engine/gfx/color.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprite.h"

namespace engine {

// Draws a sprite on its node: WorldSize() around the pivot, in the node's world pose, tinted by
// `color`, alpha blended. A flip mirrors the sprite about its pivot.
class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color;
    bool flipX = false, flipY = false;

    void Draw(DrawContext& context) override;
};

}  // namespace engine
