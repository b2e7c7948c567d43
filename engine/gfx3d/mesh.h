#pragma once
// A triangle mesh: vertex arrays on the CPU, uploaded to GL the first time it is drawn and again
// after MarkChanged(). Building one needs no GL context (worker threads may fill the arrays of a
// mesh no renderer draws yet); drawing is the main thread's.
//
//   auto mesh = std::make_shared<Mesh>();
//   mesh->SetVertices(std::move(positions));   // and, each the same length or empty:
//   mesh->SetNormals(std::move(normals));      // SetColors, SetUVs
//   mesh->SetIndices(std::move(indices));      // three a triangle
//   mesh->MarkChanged();                       // after editing the arrays in place
//
// - Front faces wind clockwise as seen from their front, so glm::cross(b - a, c - a) points out of
//   the face (the world is left-handed, y up). Back faces are culled unless the material says not.
// - Arrays left empty draw as: normals (0, 0, 0) (lit meshes then show the ambient colour alone),
//   colours white, UVs (0, 0).
// - Sub-meshes are index lists drawn with a material each (MeshRenderer::materials).
// - A mesh whose arrays do not fit (an index past the vertices, a normal, colour or UV array of
//   another length than the positions) draws nothing and logs one error until it changes.

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/color.h"

namespace engine {

// An axis-aligned box; empty until a point is added.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool empty = true;

    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
    void Encapsulate(glm::vec3 point);
    bool Contains(glm::vec3 point) const;
    // The box around this one carried through `matrix` (its eight corners).
    Bounds Transformed(const glm::mat4& matrix) const;
};

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // A mesh of one sub-mesh from its arrays (each empty or as long as the positions).
    static std::shared_ptr<Mesh> FromArrays(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices,
                                            std::vector<glm::vec3> normals = {}, std::vector<Color32> colors = {},
                                            std::vector<glm::vec2> uvs = {});

    // Each Set marks the mesh changed. SetIndices(list) makes the mesh one sub-mesh.
    void SetVertices(std::vector<glm::vec3> positions);
    void SetNormals(std::vector<glm::vec3> normals);
    void SetColors(std::vector<Color32> colors);
    void SetColors(const std::vector<Color>& colors);
    void SetUVs(std::vector<glm::vec2> uvs);
    void SetIndices(std::vector<std::uint32_t> indices);
    // Sub-mesh `subMesh` (0 up); the list of sub-meshes grows to hold it. Negative: ignored.
    void SetIndices(std::vector<std::uint32_t> indices, int subMesh);
    // Fewer drops the last lists, more adds empty ones. Negative counts as 0.
    void SetSubMeshCount(int count);
    // Everything empty.
    void Clear();
    // The arrays were edited in place: bounds and GL data are made again.
    void MarkChanged();

    // Smooth normals: each vertex gets the normalised sum of the normals of the faces that use it,
    // weighted by their area. (Flat shading needs a vertex of its own per face.)
    void RecalculateNormals();

    std::vector<glm::vec3>& Vertices() { return positions; }
    const std::vector<glm::vec3>& Vertices() const { return positions; }
    std::vector<glm::vec3>& Normals() { return normals; }
    const std::vector<glm::vec3>& Normals() const { return normals; }
    std::vector<Color32>& Colors() { return colors; }
    const std::vector<Color32>& Colors() const { return colors; }
    std::vector<glm::vec2>& UVs() { return uvs; }
    const std::vector<glm::vec2>& UVs() const { return uvs; }
    int SubMeshCount() const { return static_cast<int>(subMeshes.size()); }
    // Empty for a sub-mesh that does not exist.
    const std::vector<std::uint32_t>& Indices(int subMesh = 0) const;

    int VertexCount() const { return static_cast<int>(positions.size()); }
    // Whole triangles over every sub-mesh.
    int TriangleCount() const;
    // Around every vertex (used or not), in the mesh's own space.
    const Bounds& GetBounds() const;
    // Every array has the positions' length (or is empty) and every index names a vertex.
    bool Valid() const;
    // Counts MarkChanged (and every Set): a cheap test of "changed since I last looked".
    std::uint64_t Version() const { return version; }

    // ---- drawing (main thread, with a current GL context)
    // Uploads when changed; false when the mesh is empty, invalid or there is no context.
    bool Bind();
    // Draws one sub-mesh's triangles with the bound program (after Bind()). Returns the triangles.
    int DrawSubMesh(int subMesh);
    // Leaves no mesh bound.
    static void Unbind();

private:
    void FreeGl();

    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<Color32> colors;
    std::vector<glm::vec2> uvs;
    std::vector<std::vector<std::uint32_t>> subMeshes{1};
    std::uint64_t version = 1;

    mutable Bounds bounds;
    mutable std::uint64_t boundsVersion = 0;

    // GL side: one interleaved vertex buffer, every sub-mesh's indices one after another.
    unsigned vao = 0, vbo = 0, ibo = 0;
    std::uint64_t glGeneration = 0;
    std::uint64_t uploadedVersion = 0;
    std::uint64_t reportedVersion = 0;  // the version last logged as invalid
    std::vector<std::uint32_t> subMeshOffsets;  // first index of each sub-mesh in the buffer
    bool uploadedValid = false;
};

}  // namespace engine
