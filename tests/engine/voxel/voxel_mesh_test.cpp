// The chunk meshes of a voxel terrain: culled faces, greedy merging per block id, winding,
// colours and materials, and the same output on any number of threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "engine/jobs/jobs.h"
#include "engine/voxel/voxel_mesher.h"
#include "engine/voxel/voxel_terrain.h"

using engine::Color;
using engine::Color32;
using engine::VoxelChunkMesh;
using engine::VoxelTerrain;
using glm::ivec3;
using glm::vec3;

namespace {

// One merged rectangle read back from a chunk mesh. It is flat, so lo and hi agree on the axis of
// the normal, and material comes from the sub-mesh whose index range holds it.
struct Quad {
    vec3 lo, hi;  // opposite corners
    vec3 normal;
    Color32 color;
    int material;
    int chunk;
};

// Every quad of every chunk, checking on the way that each quad is two triangles 0-1-2, 0-2-3
// wound so that cross(b - a, c - a) is the quad's normal.
std::vector<Quad> Quads(const VoxelTerrain& t) {
    std::vector<Quad> out;
    for (int chunk = 0; chunk < t.ChunkCount(); ++chunk) {
        const VoxelChunkMesh& m = t.ChunkMesh(chunk);
        EXPECT_EQ(m.normals.size(), m.positions.size());
        EXPECT_EQ(m.colors.size(), m.positions.size());
        // Each quad owns four vertices and six indices, so a lone cube has 24 positions and 36
        // indices.
        EXPECT_EQ(m.indices.size(), m.positions.size() / 4 * 6);
        // Running end of the index ranges seen so far. Sub-meshes must start at 0 and follow each
        // other without gap or overlap, and after the loop the sum must reach the end of the index
        // buffer.
        std::uint32_t covered = 0;
        for (const engine::VoxelSubMesh& sub : m.subMeshes) {
            EXPECT_EQ(sub.firstIndex, covered);
            covered += sub.indexCount;
            for (std::uint32_t i = sub.firstIndex; i < sub.firstIndex + sub.indexCount; i += 6) {
                const std::uint32_t first = m.indices[i];
                // A quad's vertices start at a multiple of four, so no vertex is shared between
                // quads. That is what lets each quad carry its own flat normal and colour.
                EXPECT_EQ(first % 4, 0u);
                const std::uint32_t expected[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
                for (int k = 0; k < 6; ++k) EXPECT_EQ(m.indices[i + static_cast<std::uint32_t>(k)], expected[k]);
                Quad q{m.positions[first], m.positions[first], m.normals[first], m.colors[first], sub.material, chunk};
                // The corners may come in any order round the quad, so the extent is taken as the
                // minimum and maximum of all four, while normal and colour must be equal on each
                // of them.
                for (std::uint32_t k = 0; k < 4; ++k) {
                    q.lo = glm::min(q.lo, m.positions[first + k]);
                    q.hi = glm::max(q.hi, m.positions[first + k]);
                    EXPECT_EQ(m.normals[first + k], q.normal);
                    EXPECT_EQ(m.colors[first + k], q.color);
                }
                for (int tri = 0; tri < 2; ++tri) {
                    // Both triangles are taken through the index buffer, not the vertex order, so
                    // this checks the winding that is drawn. Back face culling depends on it.
                    const vec3 a = m.positions[m.indices[i + 3u * tri]], b = m.positions[m.indices[i + 3u * tri + 1]],
                               c = m.positions[m.indices[i + 3u * tri + 2]];
                    EXPECT_EQ(glm::normalize(glm::cross(b - a, c - a)), q.normal);
                }
                out.push_back(q);
            }
        }
        EXPECT_EQ(covered, m.indices.size());
    }
    return out;
}

// Expects a normal along one axis: whatever has neither an x nor a y part counts as z.
int Axis(vec3 normal) { return normal.x != 0 ? 0 : normal.y != 0 ? 1 : 2; }

using Face = std::tuple<int, int, int, int>;  // solid cell x, y, z and side 0..5 (+x, -x, +y, -y, +z, -z)

// Packs axis and direction into one number. For example axis 1 with a negative sign gives 1 * 2 +
// 1 = 3, the -y side.
int Side(int axis, float sign) { return axis * 2 + (sign > 0 ? 0 : 1); }

// The unit faces a quad covers (unit cells at the origin), each with the id of the cell behind it
// read from the terrain; a face listed twice fails.
std::map<Face, int> CoveredFaces(const VoxelTerrain& t, const std::vector<Quad>& quads) {
    std::map<Face, int> out;
    for (const Quad& q : quads) {
        // d is the axis the quad faces along, u and v the two it spans, taken in cyclic order: for
        // d = 1 they are 2 and 0.
        const int d = Axis(q.normal), u = (d + 1) % 3, v = (d + 2) % 3;
        EXPECT_EQ(q.lo[d], q.hi[d]);
        // World positions are used as cell numbers here, which holds only with cell size 1 and
        // origin 0. Corners are then whole numbers, so the cast loses nothing, below zero as well.
        for (int i = static_cast<int>(q.lo[u]); i < static_cast<int>(q.hi[u]); ++i) {
            for (int j = static_cast<int>(q.lo[v]); j < static_cast<int>(q.hi[v]); ++j) {
                ivec3 cell;
                // A plane at p is the high side of cell p - 1 and the low side of cell p. Cell 3
                // has its +x face at 4, so 4 - 1 = 3, and its -x face at 3, so nothing is taken
                // off.
                cell[d] = static_cast<int>(q.lo[d]) - (q.normal[d] > 0 ? 1 : 0);
                cell[u] = i;
                cell[v] = j;
                const Face f{cell.x, cell.y, cell.z, Side(d, q.normal[d])};
                EXPECT_EQ(out.count(f), 0u) << "a face drawn twice at " << cell.x << ", " << cell.y << ", " << cell.z;
                // The id is read from the terrain, so a quad drawn in front of an empty cell
                // enters a negative id here and cannot match the map from ExposedFaces.
                out[f] = t.GetCell(cell);
            }
        }
    }
    return out;
}

// Faces of solid cells towards an empty cell or the bound, counted cell by cell.
std::map<Face, int> ExposedFaces(const VoxelTerrain& t) {
    // The slow reference that the mesher is measured against. It looks at cells only and never at
    // a mesh, so an error in merging or culling cannot hide in both maps.
    std::map<Face, int> out;
    const engine::VoxelBox b = t.Bounds();
    for (int z = b.min.z; z <= b.max.z; ++z)
        for (int y = b.min.y; y <= b.max.y; ++y)
            for (int x = b.min.x; x <= b.max.x; ++x) {
                const int id = t.GetCell(x, y, z);
                if (id < 0) continue;
                for (int d = 0; d < 3; ++d)
                    for (int s : {1, -1}) {
                        ivec3 n(x, y, z);
                        n[d] += s;
                        // Cells outside the bounds read as -1, so a solid cell on the bound gets
                        // its outward face without a case of its own.
                        if (t.GetCell(n) < 0) out[{x, y, z, Side(d, static_cast<float>(s))}] = id;
                    }
            }
    return out;
}

// The quads cover exactly the exposed faces, each with the colour and material of its cell's kind,
// and none crosses its chunk.
void ExpectFacesExact(const VoxelTerrain& t, const std::vector<Quad>& quads) {
    const std::map<Face, int> covered = CoveredFaces(t, quads);
    // Comparing whole maps catches both directions: a missing face is absent on the left, a hidden
    // face drawn by mistake is absent on the right.
    EXPECT_EQ(covered, ExposedFaces(t));
    for (const Quad& q : quads) {
        const engine::VoxelBox box = t.ChunkCells(q.chunk);
        // Box corners are inclusive cells, so the far side of the last cell lies at max + 1. A
        // chunk of cells 0 to 15 may have quads reaching to 16.
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(q.lo, vec3(box.min))) &&
                    glm::all(glm::lessThanEqual(q.hi, vec3(box.max + 1))));
        const int d = Axis(q.normal);
        // The middle of the quad picks a cell it covers: from 0 to 3 the middle 1.5 floors to 1.
        // Along the normal the middle lies on the face plane itself, so that component is replaced
        // by the solid cell's.
        ivec3 behind = ivec3(glm::floor((q.lo + q.hi) * 0.5f));
        behind[d] = static_cast<int>(q.lo[d]) - (q.normal[d] > 0 ? 1 : 0);
        const engine::VoxelBlockKind kind = t.KindOf(t.GetCell(behind));
        EXPECT_EQ(q.color, kind.color.ToColor32());
        EXPECT_EQ(q.material, kind.material);
    }
}

struct Cell {
    ivec3 at;
    int id;
};

// The expected quads are counted by hand, apart from the mesher, so that a missed or a wrong merge
// shows even where the covered faces are right.
struct FixtureCase {
    const char* name;
    std::vector<Cell> cells;
    int quads;
};

TEST(VoxelMesh, SmallFixturesHaveTheirFacesMergedAndNoHiddenOnes) {
    std::vector<Cell> solidCube, hollowCube;
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                solidCube.push_back({{x, y, z}, 0});
                if (ivec3(x, y, z) != ivec3(1)) hollowCube.push_back({{x, y, z}, 0});
            }
    std::vector<Cell> checker;
    // Cells next to each other along x or z differ in id, so no two faces of the plate can merge:
    // nine on top, nine below and three on each of the four sides.
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z) checker.push_back({{x, 0, z}, (x + z) % 2});
    // The tens come from faces that cannot join. Two kinds in a row keep one end each and four
    // long sides in two parts: 2 + 4 * 2. The L needs two rectangles on its front, two on its back
    // and six round its rim. The bar over cells 15 and 16 counts like the two kinds, as merging
    // stops at the chunk face.
    const std::vector<FixtureCase> cases = {
        {"one cube", {{{0, 0, 0}, 0}}, 6},
        {"a bar of two", {{{0, 0, 0}, 0}, {{1, 0, 0}, 0}}, 6},
        {"two kinds side by side do not merge", {{{0, 0, 0}, 0}, {{1, 0, 0}, 1}}, 10},
        {"an L of three", {{{0, 0, 0}, 0}, {{1, 0, 0}, 0}, {{0, 1, 0}, 0}}, 10},
        {"a 3 x 3 x 3 block: no inner faces", solidCube, 6},
        {"a block with a hollow middle: its six inner faces", hollowCube, 12},
        {"a plate of alternating kinds", checker, 9 * 2 + 4 * 3},
        {"two cubes touching at an edge only", {{{0, 0, 0}, 0}, {{1, 1, 0}, 0}}, 12},
        {"a bar across a chunk face splits there", {{{15, 4, 4}, 0}, {{16, 4, 4}, 0}}, 10},
        {"a cube on the terrain's bound keeps its face there", {{{-16, -16, -16}, 1}}, 6},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Chunks are laid from the minimum corner, so along x they meet at 0 and 16. The bar case
        // depends on that, and CoveredFaces on the default cell size and origin.
        VoxelTerrain t({-16, -16, -16}, {31, 15, 15});
        t.SetBlockKinds({{Color::FromRgb(0x3d86f0), 0}, {Color::FromRgb(0xd9b86a), 0}});
        for (const Cell& cell : c.cells) t.SetCell(cell.at, cell.id);
        t.Refresh();
        const std::vector<Quad> quads = Quads(t);
        EXPECT_EQ(static_cast<int>(quads.size()), c.quads);
        EXPECT_EQ(t.TriangleCount(), 2 * c.quads);
        ExpectFacesExact(t, quads);
    }
}

TEST(VoxelMesh, OneCubeSitsOnItsCellAfterOriginAndCellSize) {
    // Cell x = 1 starts at 10 + 1 * 2 = 12 and ends at 14, and z runs from -1 to 1. The terrain is
    // a single chunk, so chunk 0 holds the whole mesh.
    VoxelTerrain t({0, 0, 0}, {3, 3, 3}, 2.0f, {10, 0, -1});
    t.SetCell(1, 0, 0, 0);
    t.Refresh();
    const VoxelChunkMesh& m = t.ChunkMesh(0);
    ASSERT_EQ(m.positions.size(), 24u);
    vec3 lo(1e9f), hi(-1e9f);
    for (vec3 p : m.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
    EXPECT_EQ(lo, vec3(12, 0, -1));
    EXPECT_EQ(hi, vec3(14, 2, 1));
    // The six normals, each once: +x, -x, +y, -y, +z, -z in that order.
    const vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Four vertices a quad, so quad q starts at vertex 4 * q. This pins the order in which the six
    // directions are written.
    for (int q = 0; q < 6; ++q) EXPECT_EQ(m.normals[static_cast<size_t>(q) * 4], normals[q]) << "quad " << q;
}

TEST(VoxelMesh, MaterialsMakeSubMeshesInAscendingOrder) {
    VoxelTerrain t({0, 0, 0}, {15, 15, 15});
    t.SetBlockKinds({{Color::Red(), 2}, {Color::Blue(), 0}, {Color::Green(), 2}, {Color::Gray(), -3}});
    t.SetCell(1, 1, 1, 0);
    t.SetCell(2, 1, 1, 2);  // a different id of the same material: still its own quads
    t.SetCell(5, 5, 5, 1);
    t.SetCell(9, 9, 9, 3);   // a negative material counts as 0
    t.SetCell(12, 9, 9, 40);  // past the table: white, material 0
    t.Refresh();
    const VoxelChunkMesh& m = t.ChunkMesh(0);
    ASSERT_EQ(m.subMeshes.size(), 2u);
    EXPECT_EQ(m.subMeshes[0].material, 0);
    // Material 0 collects ids 1, 3 and 40: three separate cubes of six quads, six indices each.
    EXPECT_EQ(m.subMeshes[0].indexCount, 3u * 6 * 6);
    EXPECT_EQ(m.subMeshes[1].material, 2);
    // The cubes of ids 0 and 2 touch, which hides the face between them. Of twelve faces ten are
    // left, and different ids keep them from merging.
    EXPECT_EQ(m.subMeshes[1].indexCount, 10u * 6);
    const std::vector<Quad> quads = Quads(t);
    ExpectFacesExact(t, quads);
    EXPECT_EQ(std::count_if(quads.begin(), quads.end(), [](const Quad& q) { return q.color == Color32(255, 255, 255, 255); }), 6);
    EXPECT_EQ(m.SubMeshIndices(1).size(), 60u);
    EXPECT_TRUE(m.SubMeshIndices(2).empty());
}

// A seeded jumble over several chunks: spheres and boxes of three kinds, then single cells set and
// removed, many of them on chunk faces.
void Jumble(VoxelTerrain& t, unsigned seed, int edits) {
    // The seed fixes the whole sequence of edits, so calls with equal seeds on equal bounds make
    // equal terrains. The thread test is built on this.
    std::mt19937 rng(seed);
    const engine::VoxelBox b = t.Bounds();
    // The range includes both ends: for -20 to 27 the remainder is taken by 48.
    auto coord = [&](int axis) { return b.min[axis] + static_cast<int>(rng() % static_cast<unsigned>(b.max[axis] - b.min[axis] + 1)); };
    auto cell = [&] { return ivec3(coord(0), coord(1), coord(2)); };
    for (int i = 0; i < 6; ++i) t.FillSphere(cell(), static_cast<int>(rng() % 9), static_cast<int>(rng() % 3));
    for (int i = 0; i < 4; ++i) {
        const ivec3 a = cell();
        // The far corner may pass the terrain's bound, which FillBox clips.
        t.FillBox(a, a + ivec3(static_cast<int>(rng() % 12), static_cast<int>(rng() % 4), static_cast<int>(rng() % 12)),
                  static_cast<int>(rng() % 3));
    }
    for (int i = 0; i < edits; ++i) {
        ivec3 c = cell();
        // With a minimum of -20 this gives x = -20, -5, -4, 11, 12 or 27, the first and last
        // layers of three chunks. The terrain must be at least 48 cells long in x for all of them
        // to lie inside.
        if (rng() % 2) c.x = b.min.x + 16 * static_cast<int>(rng() % 3) + (rng() % 2 ? 15 : 0);  // on a chunk face
        // Ids run from -1 to 2, so about one edit in four removes a cell.
        t.SetCell(c, static_cast<int>(rng() % 4) - 1);
    }
}

VoxelTerrain& Configure(VoxelTerrain& t) {
    // Kinds 0 and 2 share a material but not a colour, so one sub-mesh has to hold quads of both
    // without merging them.
    t.SetBlockKinds({{Color::FromRgb(0x3d86f0), 0}, {Color::FromRgb(0x6a9b3d), 1}, {Color::FromRgb(0xd9b86a), 0}});
    return t;
}

TEST(VoxelMesh, ASeededJumbleIsMeshedExactly) {
    // The bounds do not start at a multiple of 16, and 40 cells along z leave a last chunk of 8,
    // so chunk offsets and short chunks are covered too.
    VoxelTerrain t({-20, -8, -20}, {27, 23, 19});
    Configure(t);
    Jumble(t, 7, 300);
    t.Refresh();
    const std::vector<Quad> quads = Quads(t);
    ExpectFacesExact(t, quads);
}

TEST(VoxelMesh, APlanetSizedBallIsMergedFarBelowItsFaces) {
    VoxelTerrain t({-48, -48, -48}, {47, 47, 47});
    t.FillSphere({0, 0, 0}, 35, 0);
    t.Refresh();
    const std::vector<Quad> quads = Quads(t);
    ExpectFacesExact(t, quads);
    // 23,118 unit faces would be 46,236 triangles; merged they are fewer than half of that.
    EXPECT_EQ(ExposedFaces(t).size(), 23118u);
    // That is 10,866 quads for 23,118 faces, a little over two faces each. The count is exact, so
    // a change in how faces are merged or chunks are laid out shows up here.
    EXPECT_EQ(t.TriangleCount(), 21732);
}

// Compares the buffers element by element, so the order of vertices and indices must agree as
// well, not only the shape.
void ExpectSameMeshes(const VoxelTerrain& a, const VoxelTerrain& b) {
    ASSERT_EQ(a.ChunkCount(), b.ChunkCount());
    for (int c = 0; c < a.ChunkCount(); ++c) {
        SCOPED_TRACE(testing::Message() << "chunk " << c);
        const VoxelChunkMesh &x = a.ChunkMesh(c), &y = b.ChunkMesh(c);
        EXPECT_EQ(x.positions, y.positions);
        EXPECT_EQ(x.normals, y.normals);
        EXPECT_EQ(x.colors, y.colors);
        EXPECT_EQ(x.indices, y.indices);
        // Fatal on a mismatch, since the loop below indexes both lists by the size of the first.
        ASSERT_EQ(x.subMeshes.size(), y.subMeshes.size());
        for (size_t s = 0; s < x.subMeshes.size(); ++s) {
            EXPECT_EQ(x.subMeshes[s].material, y.subMeshes[s].material);
            EXPECT_EQ(x.subMeshes[s].firstIndex, y.subMeshes[s].firstIndex);
            EXPECT_EQ(x.subMeshes[s].indexCount, y.subMeshes[s].indexCount);
        }
    }
}

TEST(VoxelMesh, TheSameOnAnyNumberOfThreads) {
    std::vector<std::unique_ptr<VoxelTerrain>> terrains;
    for (int threads : {1, 4, 0}) {
        // The count has to be set before Refresh, which does the meshing. Terrain and seed stay
        // the same, so the worker count is the only difference between the three.
        engine::Jobs::SetWorkerCount(threads);
        auto t = std::make_unique<VoxelTerrain>(ivec3(-24), ivec3(39, 23, 23));
        Configure(*t);
        Jumble(*t, 11, 2000);
        t->Refresh();
        terrains.push_back(std::move(t));
    }
    // The setting is global and outlives this test, so it is put back for those that run later.
    engine::Jobs::SetWorkerCount(0);
    // Makes sure there is something to compare: empty meshes would be equal as well.
    EXPECT_GT(terrains[0]->TriangleCount(), 1000);
    ExpectSameMeshes(*terrains[0], *terrains[1]);
    ExpectSameMeshes(*terrains[0], *terrains[2]);
}

TEST(VoxelMesh, AfterEveryRefreshEachChunkIsAsMeshingItAfreshGives) {
    VoxelTerrain t({0, 0, 0}, {47, 31, 47});
    Configure(t);
    t.FillBox({4, 4, 4}, {43, 27, 43}, 0);
    Jumble(t, 3, 200);
    t.Refresh();
    // Rounds of two edits, each refreshed, most of them on chunk faces: only the chunks marked
    // changed are rebuilt, yet after each round every chunk is as a fresh build of it.
    std::mt19937 rng(5);
    // Reused for each chunk and round, so Build has to replace the old contents and not add to
    // them.
    VoxelChunkMesh fresh;
    for (int round = 0; round < 150; ++round) {
        for (int e = 0; e < 2; ++e) {
            ivec3 c(4 + static_cast<int>(rng() % 40), 4 + static_cast<int>(rng() % 24), 4 + static_cast<int>(rng() % 40));
            const int axis = static_cast<int>(rng() % 4);
            // Three times in four one coordinate is moved next to an inner chunk border: 15, 16,
            // 31 or 32 along x and z, but only 15 or 16 along y, where two chunks have a single
            // border. Such an edit can change the neighbour's faces too.
            if (axis < 3) c[axis] = 16 * (1 + static_cast<int>(rng() % (axis == 1 ? 1 : 2))) - static_cast<int>(rng() % 2);
            t.SetCell(c, static_cast<int>(rng() % 3) - 1);
        }
        t.Refresh();
        for (int chunk = 0; chunk < t.ChunkCount(); ++chunk) {
            // Build works from the cells as they are now, whether or not the chunk was marked. A
            // chunk that an edit should have marked but did not keeps its old mesh and differs
            // from this one.
            engine::VoxelMesher::Build(t, chunk, fresh);
            ASSERT_EQ(t.ChunkMesh(chunk).positions, fresh.positions) << "round " << round << ", chunk " << chunk;
            ASSERT_EQ(t.ChunkMesh(chunk).indices, fresh.indices) << "round " << round << ", chunk " << chunk;
        }
    }
}

}  // namespace
