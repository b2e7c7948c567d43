#pragma once
// A voxel terrain: a dense box of cubic cells, each holding a block id (-1 = empty) that indexes a
// table of block kinds (colour, material). Chunks of 16 x 16 x 16 cells are meshed on the engine's
// jobs when Refresh() is called, each into plain arrays for drawing and for a collider.
//
//   VoxelTerrain planet({-48, -48, -48}, {47, 47, 47});          // 96 cells a side, 1 unit each
//   planet.SetBlockKinds({{Color::FromRgb(0xd8492b), 0}, {Color::FromRgb(0x2f6fd6), 0}});
//   planet.FillSphere({0, 0, 0}, 35, 1);
//   planet.RemoveAtWorld({0.5f, 34.2f, 0});
//   for (int chunk : planet.Refresh()) Upload(planet.ChunkMesh(chunk));
//
// How it behaves:
// - Cell (x, y, z) covers the world box origin + [x, x + 1) * cellSize on each axis; a world
//   point's cell is the floor of (point - origin) / cellSize. Bounds are inclusive cell ranges.
// - Every operation outside the bounds does nothing (fills are clipped to them); a point that is
//   not finite has no cell.
// - Ids: any negative id stores -1 (empty); an id above kMaxBlockId is refused (logged, no change).
//   Ids past the end of the block-kind table are solid and drawn with the default kind (white,
//   material 0).
// - An edit that changes a cell marks its chunk changed, and the neighbouring chunk across a
//   chunk face when the cell lies on that face. An edit that leaves a cell as it was marks nothing.
// - Refresh() meshes every changed chunk once, however many edits it had, in parallel on the
//   jobs; the results do not depend on the number of threads. It returns the rebuilt chunks.
// - Meshing: faces only between a solid cell and an empty one or the terrain's bound; coplanar
//   neighbouring faces of one block id are merged into rectangles (see voxel_chunk_mesh.h).
// - Main thread only, Refresh's own workers aside.
// - In a scene, VoxelTerrainComponent (engine/voxel/scene/) draws the chunks and gives them colliders.

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/voxel/voxel_chunk_mesh.h"

namespace engine {

struct VoxelBlockKind {
    Color color = Color::White();
    int material = 0;  // index into the materials of whoever draws the terrain; negative counts as 0
};

// An inclusive range of cells.
struct VoxelBox {
    glm::ivec3 min{0};
    glm::ivec3 max{-1};

    bool Empty() const { return max.x < min.x || max.y < min.y || max.z < min.z; }
    bool Contains(glm::ivec3 cell) const {
        return cell.x >= min.x && cell.x <= max.x && cell.y >= min.y && cell.y <= max.y && cell.z >= min.z &&
               cell.z <= max.z;
    }
    friend bool operator==(const VoxelBox&, const VoxelBox&) = default;
};

class VoxelTerrain {
public:
    static constexpr int kEmpty = -1;
    static constexpr int kChunkSize = 16;
    static constexpr int kMaxBlockId = 32767;
    // Larger bounds are refused (about 128 MB of cells).
    static constexpr std::int64_t kMaxCells = std::int64_t{1} << 26;

    // No cells until Setup.
    VoxelTerrain() = default;
    VoxelTerrain(glm::ivec3 minCell, glm::ivec3 maxCell, float cellSize = 1.0f, glm::vec3 origin = glm::vec3(0.0f));
    VoxelTerrain(const VoxelTerrain&) = delete;
    VoxelTerrain& operator=(const VoxelTerrain&) = delete;

    // Starts over with these bounds: every cell empty, no meshes, nothing changed. Bounds with a
    // maximum below the minimum, or more than kMaxCells cells, give a terrain of no cells; a cell
    // size that is not finite and positive becomes 1, an origin that is not finite (0, 0, 0).
    // Bad settings are logged.
    void Setup(glm::ivec3 minCell, glm::ivec3 maxCell, float cellSize = 1.0f, glm::vec3 origin = glm::vec3(0.0f));

    // ---- settings
    // Counts the calls of Setup: chunk indices of one generation mean nothing in another.
    std::uint64_t Generation() const { return generation; }
    const VoxelBox& Bounds() const { return bounds; }
    glm::ivec3 Size() const { return size; }
    float CellSize() const { return cellSize; }
    glm::vec3 Origin() const { return origin; }
    bool Contains(glm::ivec3 cell) const { return bounds.Contains(cell); }

    // Replacing the table marks every chunk that has faces changed (their colours are baked in).
    void SetBlockKinds(std::vector<VoxelBlockKind> kinds);
    const std::vector<VoxelBlockKind>& BlockKinds() const { return kinds; }
    // The kind drawn for a solid id (the default kind past the table's end).
    VoxelBlockKind KindOf(int id) const;

    // ---- world and cells
    // None when the point is not finite or its cell lies beyond the range of int.
    std::optional<glm::ivec3> WorldToCell(glm::vec3 point) const;
    // The corner of the cell nearest the origin's side (its smallest coordinates), and its centre.
    glm::vec3 CellToWorld(glm::ivec3 cell) const;
    glm::vec3 CellCenter(glm::ivec3 cell) const;

    // ---- edits
    void Clear();
    // Every cell from `from` to `to`, both included; nothing when `to` is below `from` on an axis.
    void FillBox(glm::ivec3 from, glm::ivec3 to, int id);
    // Every cell with dx² + dy² + dz² <= radius² from the centre cell; nothing for a negative radius.
    void FillSphere(glm::ivec3 center, int radius, int id);
    void SetCell(glm::ivec3 cell, int id);
    void SetCell(int x, int y, int z, int id) { SetCell({x, y, z}, id); }
    void SetAtWorld(glm::vec3 point, int id);
    void RemoveAtWorld(glm::vec3 point) { SetAtWorld(point, kEmpty); }

    // -1 for an empty cell or one outside the bounds.
    int GetCell(glm::ivec3 cell) const;
    int GetCell(int x, int y, int z) const { return GetCell({x, y, z}); }
    // None when the cell there is empty or outside the bounds.
    std::optional<int> GetAtWorld(glm::vec3 point) const;
    // Solid cells of the whole terrain (counts them).
    std::int64_t CountSolid() const;

    // ---- chunks (index = x + chunksX * (y + chunksY * z), chunk (0, 0, 0) starts at the bounds' minimum)
    glm::ivec3 ChunkGrid() const { return chunkGrid; }
    int ChunkCount() const { return static_cast<int>(chunks.size()); }
    // -1 outside the bounds.
    int ChunkOfCell(glm::ivec3 cell) const;
    glm::ivec3 ChunkCoord(int chunk) const;
    // The chunk's cells (an empty box for an index out of range).
    VoxelBox ChunkCells(int chunk) const;
    bool IsChunkChanged(int chunk) const;
    int ChangedChunkCount() const { return static_cast<int>(changedList.size()); }
    // The mesh of the chunk's last build (empty before the first one and for a bad index).
    const VoxelChunkMesh& ChunkMesh(int chunk) const;
    // How many times the chunk was meshed since Setup.
    int ChunkBuildCount(int chunk) const;
    // Triangles over every chunk's last build.
    std::int64_t TriangleCount() const;

    // ---- refresh
    // Meshes the changed chunks and returns them in ascending order (the list lives until the
    // next Refresh or Setup). With nothing changed it does nothing and returns an empty list.
    const std::vector<int>& Refresh();

private:
    struct Chunk {
        VoxelChunkMesh mesh;
        int builds = 0;
        bool changed = false;
    };

    std::size_t CellIndex(glm::ivec3 cell) const {
        return static_cast<std::size_t>(cell.x - bounds.min.x) +
               static_cast<std::size_t>(size.x) *
                   (static_cast<std::size_t>(cell.y - bounds.min.y) +
                    static_cast<std::size_t>(size.y) * static_cast<std::size_t>(cell.z - bounds.min.z));
    }
    // Writes one cell, or the cells xFrom..xTo of a row, inside the bounds, and marks the chunks
    // that changed.
    void Write(glm::ivec3 cell, std::int16_t value);
    void WriteRow(int y, int z, int xFrom, int xTo, std::int16_t value);
    void MarkChunk(int cx, int cy, int cz);
    // The stored form of an id, or none (logged) when it is refused.
    static std::optional<std::int16_t> StoredId(int id, const char* operation);

    friend class VoxelMesher;

    std::uint64_t generation = 0;
    VoxelBox bounds;
    glm::ivec3 size{0};
    float cellSize = 1.0f;
    glm::vec3 origin{0.0f};
    std::vector<std::int16_t> cells;

    std::vector<VoxelBlockKind> kinds;
    std::vector<Color32> kindColors;  // kinds[i].color as bytes
    std::vector<int> kindMaterials;   // kinds[i].material, at least 0

    glm::ivec3 chunkGrid{0};
    std::vector<Chunk> chunks;
    std::vector<int> changedList;
    std::vector<int> rebuilt;
};

}  // namespace engine
