/*
 * Keeps a block id for every cell in one flat array, x running fastest, then y, then z, and meshes
 * it chunk by chunk only on request. Edits turn their id into its stored form with StoredId and
 * end in WriteRow, which compares old and new values and queues the touched chunks through
 * MarkChunk; Clear and SetBlockKinds queue chunks by whether their last mesh had faces. Refresh
 * takes the queue, meshes it in parallel and lowers the flags. A raised changed flag means the
 * chunk is already queued, so the two must be kept in step.
 */
#include "engine/voxel/voxel_terrain.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <string>
#include <utility>

#include "engine/jobs/jobs.h"
#include "engine/scene/log.h"
#include "engine/voxel/voxel_mesher.h"

namespace engine {

namespace {

// ChunkMesh returns a reference, so a bad index needs an object that outlives the call.
const VoxelChunkMesh kNoMesh;

// Rounds up, so a partly filled chunk still counts: 96 cells give 6 chunks, 97 give 7.
int ChunksAlong(int cells) { return (cells + VoxelTerrain::kChunkSize - 1) / VoxelTerrain::kChunkSize; }

std::string Vec(glm::ivec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace

VoxelTerrain::VoxelTerrain(glm::ivec3 minCell, glm::ivec3 maxCell, float cellSize, glm::vec3 origin) {
    Setup(minCell, maxCell, cellSize, origin);
}

void VoxelTerrain::Setup(glm::ivec3 minCell, glm::ivec3 maxCell, float newCellSize, glm::vec3 newOrigin) {
    // Counted even when the bounds are refused below, because the old chunks are gone either way.
    ++generation;
    cells.clear();
    chunks.clear();
    changedList.clear();
    rebuilt.clear();
    // The default box is empty, so after an early return below Contains is false for every cell
    // and SetCell and GetCell touch no storage.
    bounds = {};
    size = glm::ivec3(0);
    chunkGrid = glm::ivec3(0);

    cellSize = newCellSize;
    // A NaN passes the `<= 0` comparison as false, so the finiteness test is needed to catch it.
    if (!std::isfinite(cellSize) || cellSize <= 0.0f) {
        Log::Error("Voxel terrain: cell size " + std::to_string(newCellSize) + " is not a positive number; using 1");
        cellSize = 1.0f;
    }
    origin = newOrigin;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) {
        Log::Error("Voxel terrain: the origin is not a finite point; using (0, 0, 0)");
        origin = glm::vec3(0.0f);
    }

    // Checked after each axis so the product cannot overflow: at most 2^26 so far times at most
    // 2^32 for one axis stays within 64 bits.
    std::int64_t total = 1;
    for (int a = 0; a < 3; ++a) {
        const std::int64_t along = std::int64_t{maxCell[a]} - minCell[a] + 1;
        if (along <= 0) {
            Log::Error("Voxel terrain: bounds " + Vec(minCell) + " to " + Vec(maxCell) + " hold no cells");
            return;
        }
        total *= along;
        if (total > kMaxCells) {
            Log::Error("Voxel terrain: bounds " + Vec(minCell) + " to " + Vec(maxCell) + " hold more than " +
                       std::to_string(kMaxCells) + " cells");
            return;
        }
    }
    bounds = {minCell, maxCell};
    // Plain int is enough here because the loop has limited each side to kMaxCells; bounds -48 to
    // 47 give 96.
    size = maxCell - minCell + 1;
    cells.assign(static_cast<std::size_t>(total), static_cast<std::int16_t>(kEmpty));
    chunkGrid = {ChunksAlong(size.x), ChunksAlong(size.y), ChunksAlong(size.z)};
    chunks.resize(static_cast<std::size_t>(chunkGrid.x) * chunkGrid.y * chunkGrid.z);
}

void VoxelTerrain::SetBlockKinds(std::vector<VoxelBlockKind> newKinds) {
    kinds = std::move(newKinds);
    kindColors.clear();
    kindMaterials.clear();
    for (const VoxelBlockKind& k : kinds) {
        kindColors.push_back(k.color.ToColor32());
        kindMaterials.push_back(std::max(0, k.material));
    }
    // A chunk without faces has no colours to renew, and if it holds edits that are not meshed yet
    // it is queued already.
    for (int c = 0; c < ChunkCount(); ++c)
        if (!chunks[static_cast<std::size_t>(c)].mesh.Empty()) MarkChunk(ChunkCoord(c).x, ChunkCoord(c).y, ChunkCoord(c).z);
}

// Clamps the material just as SetBlockKinds does for kindMaterials, so a caller sees the value
// stored for meshing. kEmpty, being negative, also gets the default kind.
VoxelBlockKind VoxelTerrain::KindOf(int id) const {
    if (id < 0 || id >= static_cast<int>(kinds.size())) return {};
    VoxelBlockKind kind = kinds[static_cast<std::size_t>(id)];
    kind.material = std::max(0, kind.material);
    return kind;
}

std::optional<glm::ivec3> VoxelTerrain::WorldToCell(glm::vec3 point) const {
    glm::ivec3 cell;
    for (int a = 0; a < 3; ++a) {
        // Floor, not truncation, keeps cells the same width across zero: with cell size 1 and
        // origin 0, -0.5 belongs to cell -1, not 0. The range is tested before the cast because
        // converting a double that int cannot hold is undefined.
        const double q = std::floor((static_cast<double>(point[a]) - origin[a]) / cellSize);
        if (!std::isfinite(q) || q < static_cast<double>(INT_MIN) || q > static_cast<double>(INT_MAX)) return std::nullopt;
        cell[a] = static_cast<int>(q);
    }
    return cell;
}

glm::vec3 VoxelTerrain::CellToWorld(glm::ivec3 cell) const { return origin + glm::vec3(cell) * cellSize; }

glm::vec3 VoxelTerrain::CellCenter(glm::ivec3 cell) const { return origin + (glm::vec3(cell) + 0.5f) * cellSize; }

// kMaxBlockId is the largest value of a 16-bit signed integer, so the final cast loses nothing.
// `operation` serves only the log text.
std::optional<std::int16_t> VoxelTerrain::StoredId(int id, const char* operation) {
    if (id < 0) return static_cast<std::int16_t>(kEmpty);
    if (id > kMaxBlockId) {
        Log::Error(std::string("Voxel terrain: ") + operation + " with block id " + std::to_string(id) +
                   ", above the largest id " + std::to_string(kMaxBlockId) + "; nothing changed");
        return std::nullopt;
    }
    return static_cast<std::int16_t>(id);
}

// Queues a chunk at most once. Refresh depends on this: a duplicate index would let two workers
// build the same mesh. The coordinates must lie inside the chunk grid, which the callers ensure.
void VoxelTerrain::MarkChunk(int cx, int cy, int cz) {
    const int index = cx + chunkGrid.x * (cy + chunkGrid.y * cz);
    Chunk& chunk = chunks[static_cast<std::size_t>(index)];
    if (chunk.changed) return;
    chunk.changed = true;
    changedList.push_back(index);
}

void VoxelTerrain::Write(glm::ivec3 cell, std::int16_t value) { WriteRow(cell.y, cell.z, cell.x, cell.x, value); }

void VoxelTerrain::WriteRow(int y, int z, int xFrom, int xTo, std::int16_t value) {
    // The chunk of a changed cell, and across each chunk face the cell lies on, the chunk beyond
    // it: the faces that chunk draws towards this cell may have appeared or gone.
    const glm::ivec3 lo = bounds.min;
    const int ly = y - lo.y, lz = z - lo.z;
    const int cy = ly / kChunkSize, cz = lz / kChunkSize;
    // With 16 cells a side, ly 16 is the first row of chunk 1 and gives neighbour 0, ly 31 is its
    // last and gives 2, and rows between give -1. At the terrain's edge the result can be -1 or
    // chunkGrid.y, which the test before marking rejects.
    const int yNeighbour = ly % kChunkSize == 0 ? cy - 1 : ly % kChunkSize == kChunkSize - 1 ? cy + 1 : -1;
    const int zNeighbour = lz % kChunkSize == 0 ? cz - 1 : lz % kChunkSize == kChunkSize - 1 ? cz + 1 : -1;
    std::int16_t* row = &cells[CellIndex({lo.x, y, z})];  // row[x - lo.x] is cell x
    int markedX = -1;  // the chunk column this row has marked already
    for (int x = xFrom; x <= xTo; ++x) {
        const int lx = x - lo.x;
        // Skipping equal values is what keeps an edit without effect from causing a rebuild.
        if (row[lx] == value) continue;
        row[lx] = value;
        const int cx = lx / kChunkSize;
        // The y and z neighbours are the same for the whole row, so marking them once per chunk
        // column is enough.
        if (cx != markedX) {
            markedX = cx;
            MarkChunk(cx, cy, cz);
            if (yNeighbour >= 0 && yNeighbour < chunkGrid.y) MarkChunk(cx, yNeighbour, cz);
            if (zNeighbour >= 0 && zNeighbour < chunkGrid.z) MarkChunk(cx, cy, zNeighbour);
        }
        // Tested for every changed cell, outside the block above, since the first change in a
        // column may be an inner cell and a later one may touch the x face. Diagonal chunks are
        // not marked: a face depends only on the two cells it separates.
        const int within = lx % kChunkSize;
        if (within == 0 && cx > 0) MarkChunk(cx - 1, cy, cz);
        if (within == kChunkSize - 1 && cx + 1 < chunkGrid.x) MarkChunk(cx + 1, cy, cz);
    }
}

void VoxelTerrain::Clear() {
    // A chunk without faces stays without faces when everything goes; the others must be redrawn.
    for (int c = 0; c < ChunkCount(); ++c) {
        // The mesh shows the last build, not the current cells. A chunk filled since then may have
        // an empty mesh, but that edit has already queued it.
        if (chunks[static_cast<std::size_t>(c)].mesh.Empty()) continue;
        const glm::ivec3 coord = ChunkCoord(c);
        MarkChunk(coord.x, coord.y, coord.z);
    }
    std::fill(cells.begin(), cells.end(), static_cast<std::int16_t>(kEmpty));
}

void VoxelTerrain::FillBox(glm::ivec3 from, glm::ivec3 to, int id) {
    const std::optional<std::int16_t> value = StoredId(id, "FillBox");
    // The id is checked first, so an id that is too large is logged even on a terrain without
    // cells.
    if (!value || cells.empty()) return;
    const glm::ivec3 lo = glm::max(from, bounds.min);
    const glm::ivec3 hi = glm::min(to, bounds.max);
    // Empty y or z ranges end their loops at once; an empty x range would otherwise visit every
    // row for nothing.
    if (lo.x > hi.x) return;
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y) WriteRow(y, z, lo.x, hi.x, *value);
}

void VoxelTerrain::FillSphere(glm::ivec3 center, int radius, int id) {
    const std::optional<std::int16_t> value = StoredId(id, "FillSphere");
    if (!value || cells.empty() || radius < 0) return;
    // 64-bit, as the square of a large int radius does not fit in an int.
    const std::int64_t r2 = std::int64_t{radius} * radius;
    const std::int64_t zLo = std::max<std::int64_t>(std::int64_t{center.z} - radius, bounds.min.z);
    const std::int64_t zHi = std::min<std::int64_t>(std::int64_t{center.z} + radius, bounds.max.z);
    const std::int64_t yLo = std::max<std::int64_t>(std::int64_t{center.y} - radius, bounds.min.y);
    const std::int64_t yHi = std::min<std::int64_t>(std::int64_t{center.y} + radius, bounds.max.y);
    for (std::int64_t z = zLo; z <= zHi; ++z) {
        const std::int64_t dz = z - center.z;
        for (std::int64_t y = yLo; y <= yHi; ++y) {
            const std::int64_t dy = y - center.y;
            // What the y and z distances leave for dx². Radius 3 with dz 1 and dy 2 leaves 9 - 1 -
            // 4 = 4, so the row reaches 2 cells either way.
            const std::int64_t rest = r2 - dz * dz - dy * dy;
            if (rest < 0) continue;
            // The largest dx with dx² <= rest, corrected for the square root's rounding.
            std::int64_t reach = static_cast<std::int64_t>(std::sqrt(static_cast<double>(rest)));
            while (reach * reach > rest) --reach;
            while ((reach + 1) * (reach + 1) <= rest) ++reach;
            const std::int64_t xLo = std::max<std::int64_t>(center.x - reach, bounds.min.x);
            const std::int64_t xHi = std::min<std::int64_t>(center.x + reach, bounds.max.x);
            if (xLo <= xHi)
                WriteRow(static_cast<int>(y), static_cast<int>(z), static_cast<int>(xLo), static_cast<int>(xHi), *value);
        }
    }
}

void VoxelTerrain::SetCell(glm::ivec3 cell, int id) {
    // The bounds come before the id, so an id that is too large is logged only for a cell inside
    // them.
    if (!Contains(cell)) return;
    if (const std::optional<std::int16_t> value = StoredId(id, "SetCell")) Write(cell, *value);
}

void VoxelTerrain::SetAtWorld(glm::vec3 point, int id) {
    if (const std::optional<glm::ivec3> cell = WorldToCell(point)) SetCell(*cell, id);
}

int VoxelTerrain::GetCell(glm::ivec3 cell) const { return Contains(cell) ? cells[CellIndex(cell)] : kEmpty; }

std::optional<int> VoxelTerrain::GetAtWorld(glm::vec3 point) const {
    const std::optional<glm::ivec3> cell = WorldToCell(point);
    if (!cell) return std::nullopt;
    const int id = GetCell(*cell);
    if (id == kEmpty) return std::nullopt;
    return id;
}

std::int64_t VoxelTerrain::CountSolid() const {
    return std::count_if(cells.begin(), cells.end(), [](std::int16_t id) { return id != kEmpty; });
}

int VoxelTerrain::ChunkOfCell(glm::ivec3 cell) const {
    if (!Contains(cell)) return -1;
    // Subtracting the minimum first keeps the dividend non-negative, so the division rounds down.
    // With a minimum of -48, cell -33 gives 15 / 16 = 0 and cell -32 gives 1.
    const glm::ivec3 c = (cell - bounds.min) / kChunkSize;
    return c.x + chunkGrid.x * (c.y + chunkGrid.y * c.z);
}

glm::ivec3 VoxelTerrain::ChunkCoord(int chunk) const {
    if (chunk < 0 || chunk >= ChunkCount()) return glm::ivec3(-1);
    // Undoes the index formula. In a 6 x 6 x 6 grid, chunk 50 is (50 % 6, 8 % 6, 50 / 36) = (2, 2,
    // 1), and 2 + 6 * (2 + 6 * 1) is 50 again.
    return {chunk % chunkGrid.x, (chunk / chunkGrid.x) % chunkGrid.y, chunk / (chunkGrid.x * chunkGrid.y)};
}

VoxelBox VoxelTerrain::ChunkCells(int chunk) const {
    if (chunk < 0 || chunk >= ChunkCount()) return {};
    const glm::ivec3 lo = bounds.min + ChunkCoord(chunk) * kChunkSize;
    // The last chunk of an axis may be cut short: for cells 0 to 19, chunk 1 covers 16 to 19.
    return {lo, glm::min(lo + (kChunkSize - 1), bounds.max)};
}

bool VoxelTerrain::IsChunkChanged(int chunk) const {
    return chunk >= 0 && chunk < ChunkCount() && chunks[static_cast<std::size_t>(chunk)].changed;
}

// The reference ends with the next Setup, which destroys the chunks, and a Refresh may rewrite the
// mesh behind it.
const VoxelChunkMesh& VoxelTerrain::ChunkMesh(int chunk) const {
    if (chunk < 0 || chunk >= ChunkCount()) return kNoMesh;
    return chunks[static_cast<std::size_t>(chunk)].mesh;
}

int VoxelTerrain::ChunkBuildCount(int chunk) const {
    if (chunk < 0 || chunk >= ChunkCount()) return 0;
    return chunks[static_cast<std::size_t>(chunk)].builds;
}

std::int64_t VoxelTerrain::TriangleCount() const {
    std::int64_t total = 0;
    for (const Chunk& c : chunks) total += c.mesh.TriangleCount();
    return total;
}

const std::vector<int>& VoxelTerrain::Refresh() {
    // Swapping reuses the storage of both lists; the previous result, now in changedList, is
    // dropped on the next line.
    rebuilt.swap(changedList);
    changedList.clear();
    // The queue is in order of editing; sorting makes the returned list ascending.
    std::sort(rebuilt.begin(), rebuilt.end());
    // Each worker writes only the meshes of its own chunks and reads the cells, which nothing
    // changes meanwhile; the order of the work therefore cannot show in the results.
    Jobs::ParallelFor(static_cast<int>(rebuilt.size()), 1, [this](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const int index = rebuilt[static_cast<std::size_t>(i)];
            Chunk& chunk = chunks[static_cast<std::size_t>(index)];
            VoxelMesher::Build(*this, index, chunk.mesh);
            ++chunk.builds;
        }
    });
    for (int index : rebuilt) {
        assert(chunks[static_cast<std::size_t>(index)].changed);
        // Without this MarkChunk would take the chunk as still queued, and later edits would never
        // be drawn.
        chunks[static_cast<std::size_t>(index)].changed = false;
    }
    return rebuilt;
}

}  // namespace engine
