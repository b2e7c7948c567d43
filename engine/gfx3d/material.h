#pragma once
// How a mesh's surface looks: a colour (times the mesh's vertex colours and a texture), lit by the
// scene's directional light and ambient colour or unlit, opaque or blended, with an emission
// added on top for glows. Renderers share materials by pointer: changing one recolours every
// renderer that holds it (Clone() first for a colour of one's own).

#include <memory>

#include "engine/gfx/color.h"
#include "engine/gfx/draw_context.h"

namespace engine {

class Texture2D;

class Material {
public:
    Color color = Color::White();
    bool lit = true;
    // Blended (`blend`), drawn after every opaque thing, farther renderers first, writing no depth.
    bool transparent = false;
    BlendMode blend = BlendMode::Alpha;  // for transparent materials; Opaque counts as Alpha
    bool vertexColors = true;            // multiply by the mesh's colours
    Color emission = Color::Black();     // added after lighting; its alpha is ignored
    bool cullBackFaces = true;
    std::shared_ptr<Texture2D> texture;  // sampled at the mesh's UVs; none is white

    static std::shared_ptr<Material> Lit(const Color& color = Color::White());
    static std::shared_ptr<Material> Unlit(const Color& color = Color::White());
    // Lit or not, alpha blended.
    static std::shared_ptr<Material> Transparent(const Color& color, bool lit = true);
    std::shared_ptr<Material> Clone() const;
};

}  // namespace engine
