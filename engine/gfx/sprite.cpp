/*
 * Builds sprites and turns their pixel rectangle into world units and texture coordinates.
 * FromTexture goes through Create with the whole texture as rectangle and a centred pivot.
 */
#include "engine/gfx/sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, glm::vec4 rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    // The name is read before the move below leaves texture null.
    if (texture) sprite->name = texture->name;
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture2D> texture, float pixelsPerUnit) {
    glm::vec4 rect(0.0f);
    if (texture) rect = {0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Create(std::move(texture), rect, {0.5f, 0.5f}, pixelsPerUnit);
}

glm::vec2 Sprite::WorldSize() const {
    // Written as a negation so that a NaN scale also gives zero size.
    if (!(pixelsPerUnit > 0)) return glm::vec2(0.0f);
    return glm::vec2(rect.z, rect.w) / pixelsPerUnit;
}

glm::vec4 Sprite::UvRect() const {
    if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
    const float tw = static_cast<float>(texture->width());
    const float th = static_cast<float>(texture->height());
    // For example, rect (16, 0, 16, 32) on a 64 x 64 texture gives (0.25, 0, 0.5, 0.5).
    return {rect.x / tw, rect.y / th, (rect.x + rect.z) / tw, (rect.y + rect.w) / th};
}

}  // namespace engine
