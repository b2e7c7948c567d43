#pragma once
// Draws a mesh in its node's world pose: sub-mesh i with materials[i] (the last material serves
// the sub-meshes past the end of the list). Opaque materials draw in the camera's opaque queue,
// transparent ones in its transparent queue; a renderer without a mesh or material draws nothing.

#include <memory>
#include <vector>

#include "engine/gfx/renderer.h"
#include "engine/gfx3d/material.h"
#include "engine/gfx3d/mesh.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;

    // The first material, or nullptr; setting one makes it the only one.
    Material* GetMaterial() const { return materials.empty() ? nullptr : materials[0].get(); }
    void SetMaterial(std::shared_ptr<Material> material) { materials = {std::move(material)}; }

    // The mesh's bounds in world space (empty without a mesh).
    Bounds WorldBounds() const;

    void Draw(DrawContext& context) override;
    bool InQueue(RenderQueue queue) const override;
    glm::vec3 SortPosition() const override;

private:
    const Material* MaterialFor(int subMesh) const;
};

}  // namespace engine
