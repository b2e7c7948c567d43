/*
 * Exercises a voxel terrain through its cells: edits by cell, box, sphere and world point, the
 * conversion between world and cells, the chunk grid, and the choice of chunks to rebuild. Most
 * tests run a table of named cases, each on a terrain of its own, so no case sees another's edits.
 * Edits mark chunks as changed, and Refresh rebuilds the marked ones, returns their indices in
 * ascending order and leaves none marked. Counts of marked chunks are therefore read before the
 * refresh. Bad input is expected to leave the cells alone, and a LogCapture made beforehand counts
 * the errors.
 */
#include "engine/voxel/voxel_terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/log.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::VoxelTerrain;
using glm::ivec3;
using glm::vec3;

namespace {

// Chunk indices of the listed chunk coordinates, ascending.
std::vector<int> Chunks(const VoxelTerrain& t, std::vector<ivec3> coords) {
    std::vector<int> out;
    // x runs fastest, then y, then z. In a grid of 3 x 3 x 3 chunk (1, 2, 1) is 1 + 3 * (2 + 3 *
    // 1) = 16.
    for (ivec3 c : coords) out.push_back(c.x + t.ChunkGrid().x * (c.y + t.ChunkGrid().y * c.z));
    // Cases list their chunks in any order, while Refresh is compared as a whole vector, so the
    // order must be ascending.
    std::sort(out.begin(), out.end());
    return out;
}

// One operation on a terrain of 8 cells a side, -4 to 3 on each axis.
struct BoundsCase {
    const char* name;
    std::function<void(VoxelTerrain&)> op;
    std::int64_t solid;  // solid cells afterwards
    ivec3 probe;         // a cell to read back
    int probeId;         // what it holds
    // Rows that leave it out expect a rebuild. It follows whether some cell was written with a new
    // value, not the final state: setting a cell and emptying it again still counts.
    bool changes = true; // whether a chunk is left to rebuild
};

TEST(VoxelTerrain, OperationsAtAndOutsideTheBounds) {
    // Being constexpr, it can be read in the lambdas below without a capture.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // World points are floored: 3.999 is in cell 3, 4.0 in cell 4 and so outside, -4.0 in cell -4,
    // -4.001 in cell -5. The clipped box keeps x = -4 and -3, two layers of 8 x 8. The sphere
    // round x = 5 with radius 2 reaches only (3, 0, 0), where the distance squared is exactly 4.
    // The rows with INT_MIN and INT_MAX need clipping and squaring that do not overflow an int.
    const std::vector<BoundsCase> cases = {
        {"set at the minimum corner", [](VoxelTerrain& t) { t.SetCell(-4, -4, -4, 2); }, 1, {-4, -4, -4}, 2},
        {"set at the maximum corner", [](VoxelTerrain& t) { t.SetCell(3, 3, 3, 2); }, 1, {3, 3, 3}, 2},
        {"set one past the maximum x", [](VoxelTerrain& t) { t.SetCell(4, 0, 0, 2); }, 0, {4, 0, 0}, -1, false},
        {"set one below the minimum y", [](VoxelTerrain& t) { t.SetCell(0, -5, 0, 2); }, 0, {0, -5, 0}, -1, false},
        {"set one past the maximum z", [](VoxelTerrain& t) { t.SetCell(0, 0, 4, 2); }, 0, {0, 0, 4}, -1, false},
        {"set at the world point just inside the top", [](VoxelTerrain& t) { t.SetAtWorld({3.999f, 0, 0}, 1); }, 1, {3, 0, 0}, 1},
        {"set at the world point on the top face", [](VoxelTerrain& t) { t.SetAtWorld({4.0f, 0, 0}, 1); }, 0, {3, 0, 0}, -1, false},
        {"set at the world point on the bottom face", [](VoxelTerrain& t) { t.SetAtWorld({0, -4.0f, 0}, 1); }, 1, {0, -4, 0}, 1},
        {"set at the world point just below the bottom", [](VoxelTerrain& t) { t.SetAtWorld({0, -4.001f, 0}, 1); }, 0, {0, -4, 0}, -1, false},
        {"set at a point that is not a number", [](VoxelTerrain& t) { t.SetAtWorld({kNaN, 0, 0}, 1); }, 0, {0, 0, 0}, -1, false},
        {"set at a point beyond int", [](VoxelTerrain& t) { t.SetAtWorld({0, 0, -1e30f}, 1); }, 0, {0, 0, 0}, -1, false},
        {"box clipped to the low x side", [](VoxelTerrain& t) { t.FillBox({-10, -10, -10}, {-3, 10, 10}, 1); }, 2 * 8 * 8, {-3, 3, -4}, 1},
        {"box wholly outside", [](VoxelTerrain& t) { t.FillBox({4, -4, -4}, {9, 3, 3}, 1); }, 0, {3, 0, 0}, -1, false},
        {"box with its end below its start", [](VoxelTerrain& t) { t.FillBox({1, 1, 1}, {0, 3, 3}, 1); }, 0, {1, 1, 1}, -1, false},
        {"box of one cell", [](VoxelTerrain& t) { t.FillBox({0, 1, 2}, {0, 1, 2}, 3); }, 1, {0, 1, 2}, 3},
        {"box over int's whole range", [](VoxelTerrain& t) { t.FillBox(ivec3(INT_MIN), ivec3(INT_MAX), 1); }, 512, {3, -4, 0}, 1},
        {"sphere centred outside reaching one cell in", [](VoxelTerrain& t) { t.FillSphere({5, 0, 0}, 2, 1); }, 1, {3, 0, 0}, 1},
        {"sphere far outside", [](VoxelTerrain& t) { t.FillSphere({100, 0, 0}, 5, 1); }, 0, {3, 0, 0}, -1, false},
        {"sphere of the largest radius", [](VoxelTerrain& t) { t.FillSphere({0, 0, 0}, INT_MAX, 1); }, 512, {-4, -4, -4}, 1},
        {"sphere of a negative radius", [](VoxelTerrain& t) { t.FillSphere({0, 0, 0}, -1, 1); }, 0, {0, 0, 0}, -1, false},
        {"remove at a world point", [](VoxelTerrain& t) { t.FillBox(ivec3(-4), ivec3(3), 0); t.RemoveAtWorld({-0.5f, 0.5f, 2.9f}); }, 511, {-1, 0, 2}, -1},
        {"a negative id other than -1 empties", [](VoxelTerrain& t) { t.SetCell(1, 1, 1, 4); t.SetCell(1, 1, 1, -7); }, 0, {1, 1, 1}, -1, true},
        {"the largest id is kept", [](VoxelTerrain& t) { t.SetCell(1, 1, 1, 32767); }, 1, {1, 1, 1}, 32767},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight cells a side fit in one chunk, so the number of changed chunks below can only be 0
        // or 1.
        VoxelTerrain t({-4, -4, -4}, {3, 3, 3});
        c.op(t);
        EXPECT_EQ(t.CountSolid(), c.solid);
        EXPECT_EQ(t.GetCell(c.probe), c.probeId);
        // Nothing changed, nothing to rebuild.
        EXPECT_EQ(t.ChangedChunkCount(), c.changes ? 1 : 0);
    }
}

TEST(VoxelTerrain, RefusedIdsChangeNothingAndAreLogged) {
    VoxelTerrain t({0, 0, 0}, {7, 7, 7});
    t.SetCell(2, 2, 2, 5);
    // Starts after the valid edit, so the count covers the four refused calls alone.
    LogCapture log;
    // One past 32767, the largest id a cell keeps.
    t.SetCell(2, 2, 2, 32768);
    // Covers the cell set above. It still holds 5 at the end, so a refused fill is dropped as a
    // whole and does not write a clamped id.
    t.FillBox(ivec3(0), ivec3(7), 40000);
    t.FillSphere(ivec3(3), 2, INT_MAX);
    t.SetAtWorld({1.5f, 1.5f, 1.5f}, 70000);
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_TRUE(log.Contains("32768"));
    EXPECT_EQ(t.CountSolid(), 1);
    EXPECT_EQ(t.GetCell(2, 2, 2), 5);
}

TEST(VoxelTerrain, GetAtWorldSaysNoneForEmptyAndOutside) {
    VoxelTerrain t({-2, -2, -2}, {1, 1, 1});
    t.SetCell(-1, 0, -2, 6);
    // The point floors to cell (-1, 0, -2). Truncating towards zero would give (0, 0, -1) and miss
    // it.
    EXPECT_EQ(t.GetAtWorld({-0.25f, 0.75f, -1.5f}), 6);
    EXPECT_EQ(t.GetAtWorld({0.25f, 0.75f, -1.5f}), std::nullopt);   // empty cell
    // -2.5 floors to -3, one below the minimum of -2. Outside and empty give the same answer, so a
    // caller cannot tell them apart.
    EXPECT_EQ(t.GetAtWorld({-0.25f, 0.75f, -2.5f}), std::nullopt);  // outside
    EXPECT_EQ(t.GetAtWorld({std::nanf(""), 0, 0}), std::nullopt);
    t.SetCell(-1, 0, -2, 0);  // id 0 is a block like any other
    EXPECT_EQ(t.GetAtWorld({-0.25f, 0.75f, -1.5f}), 0);
}

TEST(VoxelTerrain, SphereFillTakesTheCellsWithinTheRadiusSquared) {
    struct Case {
        int radius;
        std::int64_t cells;
    };
    // The counts are the whole-number points within the radius. For radius 2 these are the centre,
    // 6 at distance squared 1, 12 at 2, 8 at 3 and 6 at 4, together 33.
    for (Case c : {Case{0, 1}, Case{1, 7}, Case{2, 33}, Case{3, 123}, Case{4, 257}, Case{10, 4169}, Case{35, 179579}}) {
        SCOPED_TRACE(c.radius);
        // Room for the largest radius of 35 on every side, so no count is cut by the bounds.
        VoxelTerrain t({-48, -48, -48}, {47, 47, 47});
        t.FillSphere({0, 0, 0}, c.radius, 3);
        EXPECT_EQ(t.CountSolid(), c.cells);
    }
    // The rule at the rim: dx² + dy² + dz² equal to r² is inside, one more is not.
    VoxelTerrain t({-8, -8, -8}, {7, 7, 7});
    // The centre lies off the origin, so the distances have to be measured from it and not from
    // cell (0, 0, 0).
    t.FillSphere({1, -1, 0}, 3, 2);
    EXPECT_EQ(t.GetCell(ivec3(1, -1, 0) + ivec3(2, 2, 1)), 2);    // 9
    EXPECT_EQ(t.GetCell(ivec3(1, -1, 0) + ivec3(-3, 0, 0)), 2);   // 9
    EXPECT_EQ(t.GetCell(ivec3(1, -1, 0) + ivec3(2, -2, -2)), -1); // 12
    EXPECT_EQ(t.GetCell(ivec3(1, -1, 0) + ivec3(0, 3, 1)), -1);   // 10
    // An inner sphere overwrites the core of an outer one.
    t.FillSphere({1, -1, 0}, 1, 5);
    // One step from the centre is within the inner radius and takes the new id. Two steps, checked
    // next, give 4, more than 1 but not more than 9, so the outer id stays.
    EXPECT_EQ(t.GetCell(1, -1, 1), 5);
    EXPECT_EQ(t.GetCell(1, -1, 2), 2);
}

TEST(VoxelTerrain, WorldToCellFloorsAfterOriginAndCellSize) {
    struct Case {
        float cellSize;
        vec3 origin;
        vec3 point;
        ivec3 cell;
    };
    // The cell is floor((point - origin) / size) on each axis. With size 0.5 and origin x = 1, the
    // point 0.9 gives -0.2 and so cell -1. With size 2 and origin x = -10, the point -10.5 gives
    // -0.25, also cell -1. Truncation would put both in cell 0.
    const std::vector<Case> cases = {
        {1, vec3(0), {0.5f, 0, 0.999f}, {0, 0, 0}},
        {1, vec3(0), {-0.5f, -1, -1.0001f}, {-1, -1, -2}},
        {1, vec3(0), {-1e-7f, -0.0f, 47.5f}, {-1, 0, 47}},
        {1, vec3(0), {-48, -47.2f, 12.0f}, {-48, -48, 12}},
        {0.5f, {1, -2, 0.25f}, {0.9f, -2, 0.25f}, {-1, 0, 0}},
        {0.5f, {1, -2, 0.25f}, {-0.5f, -3.01f, 10}, {-3, -3, 19}},
        {2, {-10, 0, 0}, {-10.5f, 3.9f, -0.1f}, {-1, 1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point.x << ", " << c.point.y << ", " << c.point.z
                                        << " cell size " << c.cellSize);
        VoxelTerrain t({-48, -48, -48}, {47, 47, 47}, c.cellSize, c.origin);
        const std::optional<ivec3> cell = t.WorldToCell(c.point);
        // Fatal, because the optional is dereferenced on the next line.
        ASSERT_TRUE(cell.has_value());
        EXPECT_EQ(*cell, c.cell);
        // Back again: the corner and the centre of the cell both lie in it.
        EXPECT_EQ(t.WorldToCell(t.CellToWorld(c.cell)), c.cell);
        // A cell includes its low corner and not its high one, so the corner from CellToWorld
        // belongs to this cell and not to a neighbour. The centre is half a cell away from either
        // side.
        EXPECT_EQ(t.WorldToCell(t.CellCenter(c.cell)), c.cell);
    }
    VoxelTerrain t({0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(t.WorldToCell({std::numeric_limits<float>::infinity(), 0, 0}), std::nullopt);
    // 3e9 is finite but beyond the largest int, 2,147,483,647, so no cell number can stand for it.
    EXPECT_EQ(t.WorldToCell({0, 3e9f, 0}), std::nullopt);
}

TEST(VoxelTerrain, BadSettingsAreLoggedAndReplaced) {
    LogCapture log;
    // The minimum y of 5 lies above the maximum of 4. The result is a terrain without chunks, on
    // which the edits below must be harmless.
    VoxelTerrain inverted({0, 5, 0}, {3, 4, 3});
    EXPECT_EQ(inverted.ChunkCount(), 0);
    inverted.FillBox(ivec3(-100), ivec3(100), 1);
    inverted.SetAtWorld({0, 0, 0}, 1);
    EXPECT_EQ(inverted.CountSolid(), 0);
    EXPECT_TRUE(inverted.Refresh().empty());

    // Each axis would have 2^32 cells, a number that does not fit an int, so the size cannot be
    // worked out in int before it is refused.
    VoxelTerrain huge(ivec3(INT_MIN), ivec3(INT_MAX));
    EXPECT_EQ(huge.ChunkCount(), 0);
    EXPECT_EQ(huge.GetCell(0, 0, 0), -1);

    // Two bad settings in one call, each replaced by its default on its own: size 1 and origin 0.
    // With the two bad bounds above they make up the four errors counted at the end.
    VoxelTerrain badSize({0, 0, 0}, {3, 3, 3}, 0.0f, {std::nanf(""), 0, 0});
    EXPECT_EQ(badSize.CellSize(), 1.0f);
    EXPECT_EQ(badSize.Origin(), vec3(0));
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
}

TEST(VoxelTerrain, ChunksTileTheBoundsFromTheirMinimum) {
    VoxelTerrain t({-48, -48, -48}, {47, 47, 47});
    // 96 cells a side in chunks of 16 make 6.
    EXPECT_EQ(t.ChunkGrid(), ivec3(6));
    EXPECT_EQ(t.ChunkOfCell({-48, -48, -48}), 0);
    // Chunk 0 holds x from -48 to -33, sixteen cells. The next cell, -32, starts chunk 1.
    EXPECT_EQ(t.ChunkOfCell({-33, -48, -48}), 0);
    EXPECT_EQ(t.ChunkOfCell({-32, -48, -48}), 1);
    // The last of 6 * 6 * 6 = 216 chunks: 5 + 6 * (5 + 6 * 5) = 215.
    EXPECT_EQ(t.ChunkOfCell({47, 47, 47}), 215);
    EXPECT_EQ(t.ChunkOfCell({48, 0, 0}), -1);
    // Measured from the minimum the cell is (48, 47, 68), which gives chunk (3, 2, 4). Its first
    // cell is -48 plus 16 times that: (0, -16, 16).
    EXPECT_EQ(t.ChunkCells(t.ChunkOfCell({0, -1, 20})), (engine::VoxelBox{{0, -16, 16}, {15, -1, 31}}));
    // A size that is not a multiple of 16 leaves a short last chunk.
    VoxelTerrain odd({0, 0, 0}, {19, 15, 0});
    // 20 x 16 x 1 cells: the count of chunks is rounded up on each axis.
    EXPECT_EQ(odd.ChunkGrid(), ivec3(2, 1, 1));
    EXPECT_EQ(odd.ChunkCells(1), (engine::VoxelBox{{16, 0, 0}, {19, 15, 0}}));
    // There are chunks 0 and 1 only, and an index past the last gives an empty box.
    EXPECT_TRUE(odd.ChunkCells(2).Empty());
}

// Edits on a terrain of 3 x 3 x 3 chunks (cells 0 to 47), then one refresh.
struct RebuildCase {
    const char* name;
    std::function<void(VoxelTerrain&)> before;  // edits refreshed before the measured ones
    std::function<void(VoxelTerrain&)> edits;
    std::vector<ivec3> rebuilt;  // chunk coordinates
};

TEST(VoxelTerrain, RefreshRebuildsEachChangedChunkOnce) {
    auto nothing = [](VoxelTerrain&) {};
    // A cell on a chunk face can show or hide a face of the cell across it, so that neighbour is
    // rebuilt too: x = 16 is the first layer of chunk 1 and touches chunk 0. Cells meet only
    // through their sides, so a corner cell adds three neighbours and not seven. On the terrain's
    // bound there is no neighbour to add.
    const std::vector<RebuildCase> cases = {
        {"an inner cell", nothing, [](VoxelTerrain& t) { t.SetCell(20, 20, 20, 1); }, {{1, 1, 1}}},
        {"a cell on a low x face", nothing, [](VoxelTerrain& t) { t.SetCell(16, 20, 20, 1); }, {{1, 1, 1}, {0, 1, 1}}},
        {"a cell on a high y face", nothing, [](VoxelTerrain& t) { t.SetCell(20, 31, 20, 1); }, {{1, 1, 1}, {1, 2, 1}}},
        {"a corner cell: the three face neighbours, no edge or corner ones", nothing,
         [](VoxelTerrain& t) { t.SetCell(16, 16, 16, 1); }, {{1, 1, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}}},
        {"a cell on the terrain's bound", nothing, [](VoxelTerrain& t) { t.SetCell(0, 20, 47, 1); }, {{0, 1, 2}}},
        {"a hundred edits in one chunk", nothing,
         [](VoxelTerrain& t) {
             // x stays within 17 to 29 and y within 17 to 24, and the sphere reaches 18 to 26.
             // None of it touches a chunk face, so a hundred edits and more still rebuild one
             // chunk.
             for (int i = 0; i < 100; ++i) t.SetCell(17 + i % 13, 17 + (i / 13) % 13, 20, i % 3);
             t.FillSphere({22, 22, 22}, 4, 2);
             t.RemoveAtWorld({22.5f, 22.5f, 22.5f});
         },
         {{1, 1, 1}}},
        {"edits on both sides of a face", nothing,
         [](VoxelTerrain& t) {
             // Each of these cells marks both chunks, yet each chunk is rebuilt once.
             t.SetCell(15, 5, 5, 1);
             t.SetCell(16, 5, 5, 1);
             t.SetCell(16, 6, 5, 1);
         },
         {{0, 0, 0}, {1, 0, 0}}},
        {"a box across two chunks", nothing, [](VoxelTerrain& t) { t.FillBox({10, 10, 10}, {20, 12, 12}, 1); },
         {{0, 0, 0}, {1, 0, 0}}},
        {"writing what a cell already holds", [](VoxelTerrain& t) { t.FillBox({16, 16, 16}, {31, 31, 31}, 2); },
         [](VoxelTerrain& t) {
             // This corner cell would mark four chunks if writing an equal id counted as a change.
             t.SetCell(16, 16, 16, 2);
             t.FillBox({20, 20, 20}, {25, 25, 25}, 2);
             t.SetCell(40, 40, 40, -1);
         },
         {}},
        {"clearing a full terrain: every chunk with faces, not the hidden middle one",
         [](VoxelTerrain& t) { t.FillBox(ivec3(0), ivec3(47), 1); }, [](VoxelTerrain& t) { t.Clear(); },
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0},
          {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {0, 1, 1}, {2, 1, 1}, {0, 2, 1}, {1, 2, 1}, {2, 2, 1},
          {0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {0, 1, 2}, {1, 1, 2}, {2, 1, 2}, {0, 2, 2}, {1, 2, 2}, {2, 2, 2}}},
        {"new block kinds redraw the chunks with faces", [](VoxelTerrain& t) { t.SetCell(3, 3, 3, 0); },
         [](VoxelTerrain& t) { t.SetBlockKinds({{engine::Color::Red(), 0}}); }, {{0, 0, 0}}},
    };
    for (const RebuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        VoxelTerrain t({0, 0, 0}, {47, 47, 47});
        c.before(t);
        // Clears the marks left by the preparing edits, so what is measured below comes from the
        // edits alone.
        t.Refresh();
        // Build counts add up over the terrain's life, so only the difference from here on says
        // what the measured refresh did.
        std::vector<int> buildsBefore;
        for (int i = 0; i < t.ChunkCount(); ++i) buildsBefore.push_back(t.ChunkBuildCount(i));

        c.edits(t);
        const std::vector<int> expected = Chunks(t, c.rebuilt);
        // Has to be read before Refresh, which takes the marks away.
        EXPECT_EQ(t.ChangedChunkCount(), static_cast<int>(expected.size()));
        EXPECT_EQ(t.Refresh(), expected);
        for (int i = 0; i < t.ChunkCount(); ++i) {
            const bool listed = std::find(expected.begin(), expected.end(), i) != expected.end();
            // One build for a listed chunk however many edits hit it, and none for the others, so
            // a chunk rebuilt without being reported would be noticed.
            EXPECT_EQ(t.ChunkBuildCount(i) - buildsBefore[static_cast<size_t>(i)], listed ? 1 : 0) << "chunk " << i;
            EXPECT_FALSE(t.IsChunkChanged(i));
        }
        EXPECT_TRUE(t.Refresh().empty());
    }
}

TEST(VoxelTerrain, ClearLeavesNoTriangles) {
    VoxelTerrain t({0, 0, 0}, {47, 47, 47});
    // With all 27 chunks solid, faces between cells and between chunks are hidden and only the
    // outer sides are left. Merging stops at chunk borders, so each side is nine squares and not
    // one.
    t.FillBox(ivec3(0), ivec3(47), 1);
    t.Refresh();
    EXPECT_EQ(t.TriangleCount(), 6 * 9 * 2);  // each side: 3 x 3 chunk squares of two triangles
    t.Clear();
    // Refreshing again makes the emptied chunks replace their old meshes, so the zero below shows
    // that no triangles from the full terrain remain.
    t.Refresh();
    EXPECT_EQ(t.CountSolid(), 0);
    EXPECT_EQ(t.TriangleCount(), 0);
}

}  // namespace
