/*
 * Builds materials from a few presets, each starting as a lit one and then changing flags.
 */
#include "engine/gfx3d/material.h"

namespace engine {

std::shared_ptr<Material> Material::Lit(const Color& color) {
    auto m = std::make_shared<Material>();
    m->color = color;
    return m;
}

std::shared_ptr<Material> Material::Unlit(const Color& color) {
    auto m = Lit(color);
    m->lit = false;
    return m;
}

std::shared_ptr<Material> Material::Transparent(const Color& color, bool lit) {
    auto m = Lit(color);
    m->lit = lit;
    m->transparent = true;
    return m;
}

// Copies the fields, but the texture is a shared pointer, so both materials show the same
// Texture2D.
std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }

}  // namespace engine
