#include "engine/voxel/voxel_mesher.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/voxel/voxel_terrain.h"

namespace engine {

namespace {

constexpr int kChunk = VoxelTerrain::kChunkSize;
// The chunk's cells with one layer of their neighbours around them (empty beyond the bounds).
constexpr int kPad = kChunk + 2;
constexpr int kStride[3] = {1, kPad, kPad * kPad};

}  // namespace

struct VoxelMesher::Scratch {
    std::array<std::int16_t, kPad * kPad * kPad> cells;
    std::array<std::int16_t, kChunk * kChunk> mask;  // block id of each face of a slice, -1 for none
    std::vector<int> quadMaterials;
    std::vector<int> materials;
};

// Copies the chunk and its surrounding layer of cells into the padded block.
void VoxelMesher::CopyPadded(const VoxelTerrain& terrain, const VoxelBox& box, Scratch& s) {
    s.cells.fill(static_cast<std::int16_t>(VoxelTerrain::kEmpty));
    const VoxelBox& bounds = terrain.Bounds();
    const int xLo = std::max(box.min.x - 1, bounds.min.x);
    const int xHi = std::min(box.max.x + 1, bounds.max.x);
    for (int z = box.min.z - 1; z <= box.max.z + 1; ++z) {
        if (z < bounds.min.z || z > bounds.max.z) continue;
        for (int y = box.min.y - 1; y <= box.max.y + 1; ++y) {
            if (y < bounds.min.y || y > bounds.max.y) continue;
            std::int16_t* row = &s.cells[static_cast<std::size_t>((y - box.min.y + 1) * kStride[1] +
                                                                  (z - box.min.z + 1) * kStride[2])];
            const std::int16_t* from = &terrain.cells[terrain.CellIndex({xLo, y, z})];
            std::copy(from, from + (xHi - xLo + 1), row + (xLo - box.min.x + 1));
        }
    }
}

void VoxelMesher::Build(const VoxelTerrain& terrain, int chunk, VoxelChunkMesh& out) {
    thread_local Scratch s;
    out.Clear();
    const VoxelBox box = terrain.ChunkCells(chunk);
    if (box.Empty()) return;
    CopyPadded(terrain, box, s);
    s.quadMaterials.clear();

    const glm::ivec3 dims = box.max - box.min + 1;
    const glm::vec3 corner = terrain.CellToWorld(box.min);
    const float step = terrain.CellSize();
    const int kindCount = static_cast<int>(terrain.kindColors.size());

    // Axis d is the faces' normal; u and v (the next two axes in turn) span the slice, so that
    // cross(u, v) = d and a quad wound u then v faces +d.
    for (int d = 0; d < 3; ++d) {
        const int u = (d + 1) % 3, v = (d + 2) % 3;
        const int width = dims[u], height = dims[v];
        for (int side = 1; side >= -1; side -= 2) {
            const int toNeighbour = side * kStride[d];
            glm::vec3 normal(0.0f);
            normal[d] = static_cast<float>(side);
            for (int slice = 0; slice < dims[d]; ++slice) {
                // Faces of this slice: a solid cell whose neighbour on this side is empty.
                int faces = 0;
                for (int j = 0; j < height; ++j) {
                    const int rowBase = (slice + 1) * kStride[d] + (j + 1) * kStride[v] + kStride[u];
                    for (int i = 0; i < width; ++i) {
                        const int at = rowBase + i * kStride[u];
                        const std::int16_t id = s.cells[static_cast<std::size_t>(at)];
                        const bool face = id >= 0 && s.cells[static_cast<std::size_t>(at + toNeighbour)] < 0;
                        s.mask[static_cast<std::size_t>(i + j * width)] =
                            face ? id : static_cast<std::int16_t>(VoxelTerrain::kEmpty);
                        faces += face;
                    }
                }
                if (faces == 0) continue;

                const int plane = slice + (side > 0 ? 1 : 0);
                for (int j = 0; j < height; ++j) {
                    for (int i = 0; i < width;) {
                        const std::int16_t id = s.mask[static_cast<std::size_t>(i + j * width)];
                        if (id < 0) {
                            ++i;
                            continue;
                        }
                        // The widest run of this id along u, then as many rows along v as repeat it.
                        int w = 1;
                        while (i + w < width && s.mask[static_cast<std::size_t>(i + w + j * width)] == id) ++w;
                        int h = 1;
                        for (; j + h < height; ++h) {
                            const std::int16_t* row = &s.mask[static_cast<std::size_t>(i + (j + h) * width)];
                            if (!std::all_of(row, row + w, [id](std::int16_t m) { return m == id; })) break;
                        }
                        for (int jj = j; jj < j + h; ++jj)
                            std::fill_n(&s.mask[static_cast<std::size_t>(i + jj * width)], w,
                                        static_cast<std::int16_t>(VoxelTerrain::kEmpty));

                        glm::vec3 c[4];
                        for (glm::vec3& p : c) p[d] = static_cast<float>(plane);
                        c[0][u] = static_cast<float>(i), c[0][v] = static_cast<float>(j);
                        c[1][u] = static_cast<float>(i + w), c[1][v] = static_cast<float>(j);
                        c[2][u] = static_cast<float>(i + w), c[2][v] = static_cast<float>(j + h);
                        c[3][u] = static_cast<float>(i), c[3][v] = static_cast<float>(j + h);
                        // Facing -d the quad is wound the other way round: 0, 3, 2, 1.
                        if (side < 0) std::swap(c[1], c[3]);
                        const bool known = id < kindCount;
                        const Color32 color = known ? terrain.kindColors[static_cast<std::size_t>(id)] : Color32(255, 255, 255, 255);
                        for (const glm::vec3& p : c) {
                            out.positions.push_back(corner + p * step);
                            out.normals.push_back(normal);
                            out.colors.push_back(color);
                        }
                        s.quadMaterials.push_back(known ? terrain.kindMaterials[static_cast<std::size_t>(id)] : 0);
                        i += w;
                    }
                }
            }
        }
    }

    // Triangles grouped by material, in ascending material order; quads keep their order within one.
    s.materials = s.quadMaterials;
    std::sort(s.materials.begin(), s.materials.end());
    s.materials.erase(std::unique(s.materials.begin(), s.materials.end()), s.materials.end());
    for (int material : s.materials) {
        VoxelSubMesh sub;
        sub.material = material;
        sub.firstIndex = static_cast<std::uint32_t>(out.indices.size());
        for (std::size_t q = 0; q < s.quadMaterials.size(); ++q) {
            if (s.quadMaterials[q] != material) continue;
            const auto first = static_cast<std::uint32_t>(q * 4);
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(first + k);
        }
        sub.indexCount = static_cast<std::uint32_t>(out.indices.size()) - sub.firstIndex;
        out.subMeshes.push_back(sub);
    }
}

}  // namespace engine
