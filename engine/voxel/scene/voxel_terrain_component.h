#pragma once
// A voxel terrain in the scene: one child node a chunk that has faces, each drawn by a
// MeshRenderer and standing as a still triangle-mesh collider on the terrain's collider layer.
//
//   auto* planet = Node::Create("Planet")->AddComponent<VoxelTerrainComponent>();
//   planet->terrain.Setup({-48, -48, -48}, {47, 47, 47});
//   planet->terrain.SetBlockKinds(kinds);
//   planet->SetColliderLayer(6);
//   planet->terrain.FillSphere({0, 0, 0}, 35, 5);
//   planet->Refresh();                         // meshes, renderers and colliders of what changed
//
// How it behaves:
// - Refresh() meshes the changed chunks (VoxelTerrain::Refresh), builds their collision trees on
//   the jobs, then, on the main thread, gives exactly those chunks their new mesh and collider.
//   A chunk left without faces loses its node; chunks that did not change are not touched.
//   A VoxelTerrain::Refresh called on `terrain` directly is taken up by the next Refresh here.
// - Chunk nodes sit at the terrain node's origin, unrotated: the terrain's cell positions (its
//   origin and cell size) are in the terrain node's space. Keep the terrain node at the world's
//   origin, unrotated and unscaled, so that world points of the terrain's edits and of physics
//   queries agree.
// - Block kinds name materials by index: sub-mesh i is drawn with Materials()[its material], the
//   last material serving indices past the end; with no materials set, one lit material that
//   shows the vertex colours.
// - Chunk nodes are on the collider layer (0 unless set); a new layer holds for queries at once.
// - Works headless: nothing here needs a GL context (meshes upload when first drawn).
// - Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/voxel/voxel_terrain.h"

namespace engine {

class CollisionMesh;
class Material;

class VoxelTerrainComponent : public Component {
public:
    VoxelTerrain terrain;

    void SetMaterials(std::vector<std::shared_ptr<Material>> value);
    const std::vector<std::shared_ptr<Material>>& Materials() const { return materials; }

    // A layer outside 0..31 is refused with a logged error.
    void SetColliderLayer(int layer);
    int ColliderLayer() const { return colliderLayer; }

    void Refresh();

    // The node of a chunk with faces, or nullptr.
    Node* ChunkNode(int chunk) const;
    int ChunkNodeCount() const;

    void OnDetach() override;

private:
    struct ChunkView {
        NodeRef node;
        int appliedBuilds = 0;
    };

    // Takes up every chunk meshed since it was last taken up.
    void Sync();
    void Apply(int chunk, std::shared_ptr<const CollisionMesh> collision);
    void DropAll();
    std::shared_ptr<Material> MaterialFor(int index) const;

    std::vector<std::shared_ptr<Material>> materials;
    std::shared_ptr<Material> defaultMaterial;
    int colliderLayer = 0;
    std::vector<ChunkView> views;
    std::uint64_t viewsGeneration = 0;
    std::vector<int> pending;  // chunks to take up, reused
};

}  // namespace engine
