// The voxel terrain in a scene: a node a chunk with faces, its mesh renderer and its triangle
// collider, rebuilt for exactly the chunks a refresh remeshed. Headless, no GL.

#include "engine/voxel/scene/voxel_terrain_component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx3d/material.h"
#include "engine/gfx3d/mesh.h"
#include "engine/gfx3d/mesh_renderer.h"
#include "tests/engine/physics3d/physics3d_fixture.h"

using engine::Color;
using engine::Material;
using engine::MeshCollider;
using engine::MeshRenderer;
using engine::Node;
using engine::Physics;
using engine::VoxelTerrainComponent;
using glm::ivec3;
using glm::vec3;

namespace {

class VoxelTerrainComponentTest : public Physics3DTest {
protected:
    // Cells 0 to 47 (3 x 3 x 3 chunks), two kinds of materials 0 and 1.
    VoxelTerrainComponent* MakeTerrain() {
        auto* t = Node::Create("Terrain")->AddComponent<VoxelTerrainComponent>();
        t->terrain.Setup(ivec3(0), ivec3(47));
        t->terrain.SetBlockKinds({{Color::FromRgb(0x6a9b3d), 0}, {Color::FromRgb(0x2f6fd6), 1}});
        return t;
    }
    static int Chunk(const VoxelTerrainComponent* t, ivec3 c) { return t->terrain.ChunkOfCell(c * 16); }

    // What each chunk node holds now: its mesh's version and its collider's triangles.
    struct Seen {
        std::uint64_t meshVersion = 0;
        const engine::CollisionMesh* collision = nullptr;
    };
    static std::vector<Seen> Look(const VoxelTerrainComponent* t) {
        std::vector<Seen> out(static_cast<size_t>(t->terrain.ChunkCount()));
        for (int c = 0; c < t->terrain.ChunkCount(); ++c)
            if (Node* n = t->ChunkNode(c))
                out[static_cast<size_t>(c)] = {n->GetComponent<MeshRenderer>()->mesh->Version(),
                                               n->GetComponent<MeshCollider>()->Mesh().get()};
        return out;
    }
};

TEST_F(VoxelTerrainComponentTest, EachChunkWithFacesHasANodeWithItsMeshAndCollider) {
    VoxelTerrainComponent* t = MakeTerrain();
    t->SetColliderLayer(6);
    t->terrain.FillBox(ivec3(4), ivec3(43), 0);
    t->terrain.FillBox({4, 40, 4}, {43, 43, 43}, 1);  // a top layer of the other kind
    t->Refresh();
    // The middle chunk lies wholly inside: no faces, no node.
    EXPECT_EQ(t->ChunkNodeCount(), 26);
    EXPECT_EQ(t->ChunkNode(Chunk(t, ivec3(1))), nullptr);
    for (int c = 0; c < t->terrain.ChunkCount(); ++c) {
        Node* n = t->ChunkNode(c);
        if (!n) continue;
        SCOPED_TRACE(n->name);
        const engine::VoxelChunkMesh& built = t->terrain.ChunkMesh(c);
        EXPECT_EQ(n->Parent(), t->node);
        EXPECT_EQ(n->layer, 6);
        auto* renderer = n->GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(renderer->mesh->Valid());
        EXPECT_EQ(renderer->mesh->Vertices(), built.positions);
        EXPECT_EQ(renderer->mesh->TriangleCount(), built.TriangleCount());
        ASSERT_EQ(renderer->mesh->SubMeshCount(), static_cast<int>(built.subMeshes.size()));
        EXPECT_EQ(renderer->materials.size(), built.subMeshes.size());
        auto* collider = n->GetComponent<MeshCollider>();
        ASSERT_NE(collider, nullptr);
        ASSERT_NE(collider->Mesh(), nullptr);
        EXPECT_EQ(collider->Mesh()->Vertices(), built.positions);
        EXPECT_EQ(collider->Mesh()->Indices(), built.indices);
        EXPECT_TRUE(collider->IsInWorld());
    }
    // A top corner chunk shows both kinds on its sides: two sub-meshes; the top middle one only
    // the top kind.
    ASSERT_NE(t->ChunkNode(Chunk(t, {1, 2, 1})), nullptr);
    ASSERT_NE(t->ChunkNode(Chunk(t, {0, 2, 0})), nullptr);
    EXPECT_EQ(t->ChunkNode(Chunk(t, {1, 2, 1}))->GetComponent<MeshRenderer>()->mesh->SubMeshCount(), 1);
    EXPECT_EQ(t->ChunkNode(Chunk(t, {0, 2, 0}))->GetComponent<MeshRenderer>()->mesh->SubMeshCount(), 2);
}

TEST_F(VoxelTerrainComponentTest, ARefreshRebuildsExactlyTheChangedChunks) {
    VoxelTerrainComponent* t = MakeTerrain();
    t->terrain.FillBox(ivec3(4), ivec3(43), 0);
    t->Refresh();
    const std::vector<Seen> before = Look(t);

    // A cell on the face between chunks (0, 1, 1) and (1, 1, 1) of the box's -z side, taken
    // away and put back as the other kind, then a hollow inside the middle chunk.
    t->terrain.SetCell(16, 20, 4, -1);
    t->terrain.SetCell(16, 21, 4, 1);
    t->terrain.FillSphere({24, 24, 24}, 3, -1);
    t->Refresh();
    const std::vector<Seen> after = Look(t);
    const std::vector<int> changed = {Chunk(t, {0, 1, 0}), Chunk(t, {1, 1, 0}), Chunk(t, {1, 1, 1})};
    for (int c = 0; c < t->terrain.ChunkCount(); ++c) {
        SCOPED_TRACE(testing::Message() << "chunk " << c);
        const bool listed = std::find(changed.begin(), changed.end(), c) != changed.end();
        if (listed) {
            ASSERT_NE(t->ChunkNode(c), nullptr);
            EXPECT_NE(after[static_cast<size_t>(c)].meshVersion, before[static_cast<size_t>(c)].meshVersion);
            EXPECT_NE(after[static_cast<size_t>(c)].collision, before[static_cast<size_t>(c)].collision);
        } else {
            EXPECT_EQ(after[static_cast<size_t>(c)].meshVersion, before[static_cast<size_t>(c)].meshVersion);
            EXPECT_EQ(after[static_cast<size_t>(c)].collision, before[static_cast<size_t>(c)].collision);
        }
    }
    // The hollow gave the middle chunk faces, so a node of its own.
    EXPECT_EQ(t->ChunkNodeCount(), 27);
    // Nothing changed: nothing is touched.
    t->Refresh();
    const std::vector<Seen> again = Look(t);
    for (int c = 0; c < t->terrain.ChunkCount(); ++c) {
        EXPECT_EQ(again[static_cast<size_t>(c)].meshVersion, after[static_cast<size_t>(c)].meshVersion);
        EXPECT_EQ(again[static_cast<size_t>(c)].collision, after[static_cast<size_t>(c)].collision);
    }
}

TEST_F(VoxelTerrainComponentTest, ChunksLeftWithoutFacesLoseTheirNodes) {
    VoxelTerrainComponent* t = MakeTerrain();
    t->terrain.FillBox({2, 2, 2}, {20, 5, 5}, 0);  // chunks (0, 0, 0) and (1, 0, 0)
    t->Refresh();
    EXPECT_EQ(t->ChunkNodeCount(), 2);
    Node* second = t->ChunkNode(Chunk(t, {1, 0, 0}));
    ASSERT_NE(second, nullptr);
    t->terrain.FillBox({16, 2, 2}, {20, 5, 5}, -1);
    t->Refresh();
    EXPECT_EQ(t->ChunkNodeCount(), 1);
    EXPECT_TRUE(second->IsDestroyed());
    // Taken up again by a refresh of the terrain alone, then a refresh here.
    t->terrain.SetCell(30, 3, 3, 1);
    t->terrain.Refresh();
    EXPECT_EQ(t->ChunkNode(Chunk(t, {1, 0, 0})), nullptr);
    t->Refresh();
    ASSERT_NE(t->ChunkNode(Chunk(t, {1, 0, 0})), nullptr);
    EXPECT_EQ(t->ChunkNode(Chunk(t, {1, 0, 0}))->GetComponent<MeshRenderer>()->mesh->TriangleCount(), 12);

    t->terrain.Clear();
    t->Refresh();
    EXPECT_EQ(t->ChunkNodeCount(), 0);
    // A new set-up drops every node of the old one.
    t->terrain.SetCell(3, 3, 3, 0);
    t->Refresh();
    Node* old = t->ChunkNode(0);
    ASSERT_NE(old, nullptr);
    t->terrain.Setup(ivec3(-8), ivec3(7));
    t->terrain.SetCell(0, 0, 0, 0);
    t->Refresh();
    EXPECT_TRUE(old->IsDestroyed());
    EXPECT_EQ(t->ChunkNodeCount(), 1);
}

TEST_F(VoxelTerrainComponentTest, RaysFindTheTerrainOnItsLayerAndThroughItsHoles) {
    VoxelTerrainComponent* t = MakeTerrain();
    t->SetColliderLayer(6);
    t->terrain.FillBox({0, 0, 0}, {47, 9, 47}, 0);  // ground: its top face at y = 10
    t->Refresh();
    const vec3 above(20.5f, 30, 20.5f);
    engine::RaycastHit hit = Physics::Raycast(above, {0, -1, 0}, 100, 1u << 6);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, 10.0f, 1e-4f);
    EXPECT_EQ(hit.normal, vec3(0, 1, 0));
    EXPECT_EQ(hit.collider->node, t->ChunkNode(Chunk(t, {1, 0, 1})));
    EXPECT_FALSE(Physics::Raycast(above, {0, -1, 0}, 100, 1u << 0));

    // A shaft three cells deep under the ray: it now stops on the shaft's floor.
    for (int y = 7; y <= 9; ++y) t->terrain.RemoveAtWorld({20.5f, y + 0.5f, 20.5f});
    t->Refresh();
    hit = Physics::Raycast(above, {0, -1, 0}, 100, 1u << 6);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, 7.0f, 1e-4f);

    // Another layer holds at once for queries.
    t->SetColliderLayer(9);
    EXPECT_TRUE(Physics::Raycast(above, {0, -1, 0}, 100, 1u << 9));
    EXPECT_FALSE(Physics::Raycast(above, {0, -1, 0}, 100, 1u << 6));
    engine::LogCapture log;
    t->SetColliderLayer(32);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(t->ColliderLayer(), 9);
}

TEST_F(VoxelTerrainComponentTest, AFastSmallBallStopsAtAWallOneCellThin) {
    VoxelTerrainComponent* t = MakeTerrain();
    t->terrain.FillBox({10, 0, 0}, {30, 20, 20}, 0);
    t->terrain.FillBox({10, 0, 0}, {30, 20, 19}, -1);  // what stays: the wall z = 20, one cell thin
    t->Refresh();
    ASSERT_EQ(t->terrain.CountSolid(), 21 * 21);
    Physics::SetGravity(vec3(0));
    Node* ball = Ball({20.5f, 10.5f, 5}, 0.2f);
    BodyOf(ball)->SetVelocity({0, 0, 100});
    for (int i = 0; i < 30; ++i) PhysicsFrame(0.02f);
    // It got there, and stayed on this side.
    EXPECT_GT(ball->Position().z, 19.0f);
    EXPECT_LT(ball->Position().z, 20.0f);
}

TEST_F(VoxelTerrainComponentTest, BlockKindsPickTheirMaterials) {
    VoxelTerrainComponent* t = MakeTerrain();
    t->terrain.SetBlockKinds({{Color::White(), 0}, {Color::White(), 1}, {Color::White(), 5}});
    t->terrain.SetCell(1, 1, 1, 0);
    t->terrain.SetCell(3, 1, 1, 1);
    t->terrain.SetCell(20, 1, 1, 2);
    t->Refresh();
    // Without materials: one lit material for all, showing the vertex colours.
    ASSERT_EQ(t->ChunkNodeCount(), 2);
    auto* first = t->ChunkNode(0)->GetComponent<MeshRenderer>();
    auto* second = t->ChunkNode(1)->GetComponent<MeshRenderer>();
    ASSERT_EQ(first->materials.size(), 2u);
    EXPECT_EQ(first->materials[0], first->materials[1]);
    EXPECT_EQ(first->materials[0], second->materials[0]);
    EXPECT_TRUE(first->materials[0]->lit);
    EXPECT_TRUE(first->materials[0]->vertexColors);

    const auto ground = Material::Lit(), water = Material::Transparent(Color::Blue());
    t->SetMaterials({ground, water});
    EXPECT_EQ(first->materials, (std::vector<std::shared_ptr<Material>>{ground, water}));
    EXPECT_EQ(second->materials, (std::vector<std::shared_ptr<Material>>{water}));  // 5: past the end, the last
}

}  // namespace
