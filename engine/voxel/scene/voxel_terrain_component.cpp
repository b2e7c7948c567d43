/*
 * Mirrors a voxel terrain's chunk meshes as child nodes with a renderer and a collider. Refresh
 * lets the terrain mesh its changes, then Sync compares each chunk's build count with the one last
 * applied, builds the collision meshes of those that differ on the jobs, and hands them one by one
 * to Apply, which creates, updates or destroys the node. The views hold references that are
 * resolved at each use, so code here checks for a missing node before touching it.
 */
#include "engine/voxel/scene/voxel_terrain_component.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/gfx3d/material.h"
#include "engine/gfx3d/mesh.h"
#include "engine/gfx3d/mesh_renderer.h"
#include "engine/jobs/jobs.h"
#include "engine/physics3d/mesh_collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/scene/layers.h"
#include "engine/scene/log.h"

namespace engine {

namespace {

std::string ChunkName(glm::ivec3 c) {
    return "Chunk " + std::to_string(c.x) + "_" + std::to_string(c.y) + "_" + std::to_string(c.z);
}

}  // namespace

void VoxelTerrainComponent::SetMaterials(std::vector<std::shared_ptr<Material>> value) {
    materials = std::move(value);
    for (int c = 0; c < static_cast<int>(views.size()); ++c) {
        Node* n = ChunkNode(c);
        if (!n) continue;
        auto* renderer = n->GetComponent<MeshRenderer>();
        const VoxelChunkMesh& mesh = terrain.ChunkMesh(c);
        // Renderer materials stand in sub-mesh order, one for each, so the list is rebuilt from
        // the chunk's sub-meshes and not from the block kinds.
        renderer->materials.clear();
        for (const VoxelSubMesh& sub : mesh.subMeshes) renderer->materials.push_back(MaterialFor(sub.material));
    }
}

std::shared_ptr<Material> VoxelTerrainComponent::MaterialFor(int index) const {
    if (materials.empty()) return defaultMaterial;
    if (index < 0) index = 0;
    // With two materials, index 5 gives the last one, 1; negative indices give the first.
    return materials[static_cast<std::size_t>(std::min(index, static_cast<int>(materials.size()) - 1))];
}

void VoxelTerrainComponent::SetColliderLayer(int layer) {
    if (layer < 0 || layer >= Layers::kCount) {
        Log::Error("Voxel terrain: collider layer " + std::to_string(layer) + " is not a layer (0 to 31); it stays " +
                   std::to_string(colliderLayer));
        return;
    }
    if (layer == colliderLayer) return;
    // Kept for nodes that Apply creates later; the loop below moves those that exist now.
    colliderLayer = layer;
    bool any = false;
    for (int c = 0; c < static_cast<int>(views.size()); ++c)
        if (Node* n = ChunkNode(c)) {
            n->layer = layer;
            any = true;
        }
    // Colliders take their node's layer at the next step; queries before it must see the new one.
    if (any) Physics::SyncTransforms();
}

Node* VoxelTerrainComponent::ChunkNode(int chunk) const {
    if (chunk < 0 || chunk >= static_cast<int>(views.size())) return nullptr;
    return Node::Resolve(views[static_cast<std::size_t>(chunk)].node);
}

int VoxelTerrainComponent::ChunkNodeCount() const {
    int n = 0;
    for (int c = 0; c < static_cast<int>(views.size()); ++c) n += ChunkNode(c) != nullptr;
    return n;
}

void VoxelTerrainComponent::Refresh() {
    terrain.Refresh();
    Sync();
}

void VoxelTerrainComponent::Sync() {
    if (!defaultMaterial) defaultMaterial = Material::Lit(Color::White());
    // A new generation or chunk count makes the old chunk numbers meaningless, so all nodes go and
    // the applied counts restart at 0. Chunks with a build count other than 0 are then pending.
    if (viewsGeneration != terrain.Generation() || static_cast<int>(views.size()) != terrain.ChunkCount()) {
        DropAll();
        views.assign(static_cast<std::size_t>(terrain.ChunkCount()), {});
        viewsGeneration = terrain.Generation();
    }
    pending.clear();
    for (int c = 0; c < terrain.ChunkCount(); ++c)
        if (terrain.ChunkBuildCount(c) != views[static_cast<std::size_t>(c)].appliedBuilds) pending.push_back(c);
    if (pending.empty()) return;

    // The collision trees are the costly part: built on the jobs, each from its own chunk's arrays.
    std::vector<std::shared_ptr<const CollisionMesh>> collisions(pending.size());
    // One slot for each pending chunk in both lists, so the jobs write their results without a
    // lock.
    std::vector<std::string> errors(pending.size());
    Jobs::ParallelFor(static_cast<int>(pending.size()), 1, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const VoxelChunkMesh& mesh = terrain.ChunkMesh(pending[static_cast<std::size_t>(i)]);
            // Leaves the collision null and the error empty; Apply removes the node of such a
            // chunk.
            if (mesh.Empty()) continue;
            collisions[static_cast<std::size_t>(i)] =
                CollisionMesh::Make(mesh.positions, mesh.indices, &errors[static_cast<std::size_t>(i)]);
        }
    });
    for (std::size_t i = 0; i < pending.size(); ++i) {
        // The error is only logged: Apply still runs, so the chunk's mesh is updated all the same.
        if (!errors[i].empty())
            Log::Error("Voxel terrain: chunk " + std::to_string(pending[i]) + " has no collider: " + errors[i]);
        Apply(pending[i], std::move(collisions[i]));
    }
}

void VoxelTerrainComponent::Apply(int chunk, std::shared_ptr<const CollisionMesh> collision) {
    ChunkView& view = views[static_cast<std::size_t>(chunk)];
    // Recorded before the early return for empty chunks, which would otherwise be pending again at
    // every Refresh.
    view.appliedBuilds = terrain.ChunkBuildCount(chunk);
    const VoxelChunkMesh& built = terrain.ChunkMesh(chunk);
    Node* n = Node::Resolve(view.node);
    if (built.Empty()) {
        if (n) Node::Destroy(n);
        // With the reference cleared, a later build that has faces starts with a fresh node.
        view.node.reset();
        return;
    }
    if (!n) {
        n = Node::Create(ChunkName(terrain.ChunkCoord(chunk)), node);
        n->layer = colliderLayer;
        // The node gets a Mesh of its own, which later builds refill in place; the code below
        // relies on it being there.
        n->AddComponent<MeshRenderer>()->mesh = std::make_shared<Mesh>();
        n->AddComponent<MeshCollider>();
        view.node = n->Ref();
    }
    auto* renderer = n->GetComponent<MeshRenderer>();
    Mesh& mesh = *renderer->mesh;
    mesh.SetVertices(built.positions);
    mesh.SetNormals(built.normals);
    mesh.SetColors(built.colors);
    // The count is set before the loop fills the sub-meshes by number. Index s then names the same
    // sub-mesh in the mesh and in the material list.
    mesh.SetSubMeshCount(static_cast<int>(built.subMeshes.size()));
    renderer->materials.clear();
    for (int s = 0; s < static_cast<int>(built.subMeshes.size()); ++s) {
        mesh.SetIndices(built.SubMeshIndices(s), s);
        renderer->materials.push_back(MaterialFor(built.subMeshes[static_cast<std::size_t>(s)].material));
    }
    n->GetComponent<MeshCollider>()->SetMesh(std::move(collision));
}

// Leaves no views, so as long as the terrain has chunks, the next Sync finds a different count and
// sets them up anew.
void VoxelTerrainComponent::DropAll() {
    for (int c = 0; c < static_cast<int>(views.size()); ++c)
        if (Node* n = ChunkNode(c)) Node::Destroy(n);
    views.clear();
}

// Only the nodes go; the terrain's cells stay, and a later Refresh can build the nodes again.
void VoxelTerrainComponent::OnDetach() { DropAll(); }

}  // namespace engine
