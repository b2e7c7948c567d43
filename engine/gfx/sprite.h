#pragma once
// A sprite: a rectangle of a texture with a pivot and a scale from pixels to world units.

#include <glm/glm.hpp>

#include <memory>
#include <string>

#include "engine/gfx/texture.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture2D> texture;
    glm::vec4 rect{0.0f};  // x, y, w, h in texture pixels, y from the bottom
    glm::vec2 pivot{0.5f, 0.5f};  // in the rectangle, (0, 0) its bottom-left corner
    float pixelsPerUnit = 100;
    std::string name;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, glm::vec4 rect,
                                          glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    // The whole texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture2D> texture, float pixelsPerUnit = 100);

    // The rectangle's size in world units (zero when pixelsPerUnit is not positive).
    glm::vec2 WorldSize() const;
    // The rectangle in texture coordinates: (u0, v0, u1, v1), bottom-left then top-right.
    glm::vec4 UvRect() const;
};

}  // namespace engine
