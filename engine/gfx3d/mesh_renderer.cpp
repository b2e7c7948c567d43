/*
 * Filters a mesh's sub-meshes by the queue being drawn and draws those that pass. Draw() and
 * InQueue() pick materials through the same helpers, so both agree on which pass a sub-mesh
 * belongs to. The world box gives the sort point when it is not empty.
 */
#include "engine/gfx3d/mesh_renderer.h"

#include <algorithm>

#include "engine/gfx/draw_context.h"
#include "engine/gfx3d/mesh_shader.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

bool MaterialInQueue(const Material& material, RenderQueue queue) {
    return queue == (material.transparent ? RenderQueue::Transparent : RenderQueue::Opaque);
}

}  // namespace

const Material* MeshRenderer::MaterialFor(int subMesh) const {
    if (materials.empty()) return nullptr;
    // The empty check above keeps size() - 1 from wrapping round. With two materials, sub-mesh 5
    // gets min(5, 1) = 1, the last.
    const size_t i = std::min(static_cast<size_t>(subMesh), materials.size() - 1);
    return materials[i].get();
}

bool MeshRenderer::InQueue(RenderQueue queue) const {
    if (!mesh) return false;
    for (int i = 0; i < mesh->SubMeshCount(); ++i)
        if (const Material* m = MaterialFor(i); m && MaterialInQueue(*m, queue)) return true;
    return false;
}

Bounds MeshRenderer::WorldBounds() const {
    if (!mesh || !node) return {};
    return mesh->GetBounds().Transformed(node->LocalToWorld());
}

glm::vec3 MeshRenderer::SortPosition() const {
    const Bounds bounds = WorldBounds();
    if (!bounds.empty) return bounds.Center();
    return Renderer::SortPosition();
}

void MeshRenderer::Draw(DrawContext& context) {
    if (!mesh || !node || materials.empty()) return;
    context.Flush();
    bool bound = false;
    const glm::mat4& model = node->LocalToWorld();
    for (int i = 0; i < mesh->SubMeshCount(); ++i) {
        const Material* material = MaterialFor(i);
        if (!material || !MaterialInQueue(*material, context.Queue()) || mesh->Indices(i).size() < 3) continue;
        // Binding waits for the first sub-mesh of this queue, so a pass with nothing to draw
        // uploads nothing.
        if (!bound && !(bound = mesh->Bind())) return;
        if (material->transparent)
            context.SetBlend(material->blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Alpha);
        context.SetCullBackFaces(material->cullBackFaces);
        // Leaves by break, not return, so that the mesh is still unbound below.
        if (!MeshShader::Use(*material, context.ViewProjection(), model)) break;
        if (const int triangles = mesh->DrawSubMesh(i)) context.CountDraw(triangles);
    }
    if (bound) Mesh::Unbind();
}

}  // namespace engine
