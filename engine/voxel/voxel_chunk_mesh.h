#pragma once
// What meshing one chunk of a voxel terrain gives: plain arrays, ready for a render mesh and for a
// static triangle-mesh collider.
//
// - Four vertices a quad, each with the quad's normal and its block kind's colour (flat shading).
// - Triangles wind clockwise seen from outside: glm::cross(b - a, c - a) points out of the solid.
// - `indices` holds every triangle, grouped by material in ascending material order; each sub-mesh
//   is one material's run of it. A collider takes `positions` and the whole of `indices`.
// - Positions are in the terrain's space: its origin plus cell coordinates times the cell size.

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/gfx/color.h"

namespace engine {

struct VoxelSubMesh {
    int material = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct VoxelChunkMesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<Color32> colors;
    std::vector<std::uint32_t> indices;
    std::vector<VoxelSubMesh> subMeshes;

    bool Empty() const { return indices.empty(); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    int QuadCount() const { return static_cast<int>(positions.size() / 4); }
    // Empties every array and keeps their storage for the next build.
    void Clear() {
        positions.clear();
        normals.clear();
        colors.clear();
        indices.clear();
        subMeshes.clear();
    }
    // The indices of one sub-mesh, copied out (for a render mesh's own index list).
    std::vector<std::uint32_t> SubMeshIndices(int subMesh) const {
        if (subMesh < 0 || subMesh >= static_cast<int>(subMeshes.size())) return {};
        const VoxelSubMesh& s = subMeshes[static_cast<size_t>(subMesh)];
        return {indices.begin() + s.firstIndex, indices.begin() + s.firstIndex + s.indexCount};
    }
};

}  // namespace engine
