/*
 * Holds a mesh's vertex arrays and index lists on the CPU and uploads them to GL buffers when it
 * is bound for drawing. Changes raise one version number; the cached bounds and the uploaded copy
 * remember the version they were made from and are redone when it differs. To draw, call Bind,
 * then DrawSubMesh for the wanted lists if it returned true, then Unbind. The buffers belong to
 * one context generation and are made anew under the next.
 */
#include "engine/gfx3d/mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/gfx/window.h"
#include "engine/scene/log.h"

namespace engine {

namespace {

// One vertex as it lies in the GL buffer. Bind takes its stride and offsets from here, so a new
// field needs an attribute and a value in the interleaving loop there.
struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    Color32 color;
    glm::vec2 uv;
};

// Indices returns a reference, so the empty answer has to outlive the call.
const std::vector<std::uint32_t> kNoIndices;

}  // namespace

// ---------------------------------------------------------------- bounds

void Bounds::Encapsulate(glm::vec3 point) {
    // The first point sets both corners; growing from a zero box would take in the origin as well.
    if (empty) {
        min = max = point;
        empty = false;
        return;
    }
    min = glm::min(min, point);
    max = glm::max(max, point);
}

bool Bounds::Contains(glm::vec3 point) const {
    return !empty && glm::all(glm::lessThanEqual(min, point)) && glm::all(glm::lessThanEqual(point, max));
}

// Boxes the eight moved corners, so a rotation can make the result larger: a unit square turned by
// 45 degrees gets a box about 1.41 wide.
Bounds Bounds::Transformed(const glm::mat4& matrix) const {
    Bounds out;
    if (empty) return out;
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 choose the maximum for x, y and z: corner 5, binary 101, is max.x,
        // min.y, max.z.
        const glm::vec3 p{corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y, corner & 4 ? max.z : min.z};
        out.Encapsulate(glm::vec3(matrix * glm::vec4(p, 1.0f)));
    }
    return out;
}

// ---------------------------------------------------------------- data

Mesh::~Mesh() { FreeGl(); }

void Mesh::FreeGl() {
    // Names of a context that is gone went with it; only live ones are deleted.
    if (vao && glGeneration == Window::ContextGeneration()) {
        // Bind makes the three names together, so vao alone tells whether they exist.
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
    vao = vbo = ibo = 0;
    glGeneration = 0;
    uploadedVersion = 0;
}

std::shared_ptr<Mesh> Mesh::FromArrays(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices,
                                       std::vector<glm::vec3> normals, std::vector<Color32> colors,
                                       std::vector<glm::vec2> uvs) {
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = std::move(positions);
    // Written without a resize, so a new mesh must already hold one sub-mesh.
    mesh->subMeshes[0] = std::move(indices);
    mesh->normals = std::move(normals);
    mesh->colors = std::move(colors);
    mesh->uvs = std::move(uvs);
    return mesh;
}

void Mesh::SetVertices(std::vector<glm::vec3> value) {
    positions = std::move(value);
    MarkChanged();
}

void Mesh::SetNormals(std::vector<glm::vec3> value) {
    normals = std::move(value);
    MarkChanged();
}

void Mesh::SetColors(std::vector<Color32> value) {
    colors = std::move(value);
    MarkChanged();
}

void Mesh::SetColors(const std::vector<Color>& value) {
    colors.resize(value.size());
    for (size_t i = 0; i < value.size(); ++i) colors[i] = value[i].ToColor32();
    MarkChanged();
}

void Mesh::SetUVs(std::vector<glm::vec2> value) {
    uvs = std::move(value);
    MarkChanged();
}

void Mesh::SetIndices(std::vector<std::uint32_t> indices) {
    // Drops every other sub-mesh, unlike the overload that takes a sub-mesh number.
    subMeshes.resize(1);
    subMeshes[0] = std::move(indices);
    MarkChanged();
}

void Mesh::SetIndices(std::vector<std::uint32_t> indices, int subMesh) {
    if (subMesh < 0) return;
    // Setting sub-mesh 3 on a mesh that has one also adds empty lists 1 and 2.
    if (subMesh >= SubMeshCount()) subMeshes.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes[static_cast<size_t>(subMesh)] = std::move(indices);
    MarkChanged();
}

// A count of 0 leaves no list at all, while Clear leaves one empty list.
void Mesh::SetSubMeshCount(int count) {
    subMeshes.resize(static_cast<size_t>(std::max(count, 0)));
    MarkChanged();
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    colors.clear();
    uvs.clear();
    subMeshes.assign(1, {});
    MarkChanged();
}

void Mesh::MarkChanged() { ++version; }

const std::vector<std::uint32_t>& Mesh::Indices(int subMesh) const {
    if (subMesh < 0 || subMesh >= SubMeshCount()) return kNoIndices;
    return subMeshes[static_cast<size_t>(subMesh)];
}

int Mesh::TriangleCount() const {
    size_t triangles = 0;
    // Divided list by list, as leftovers do not join up: lists of 4 and 5 indices make 2
    // triangles, not 3.
    for (const auto& list : subMeshes) triangles += list.size() / 3;
    return static_cast<int>(triangles);
}

// The reference is to the cached box, whose values change on the first call after the mesh does.
const Bounds& Mesh::GetBounds() const {
    if (boundsVersion != version) {
        bounds = Bounds();
        for (const glm::vec3& p : positions) bounds.Encapsulate(p);
        boundsVersion = version;
    }
    return bounds;
}

// Normals, colours and UVs may be left out, as Bind fills in defaults; if present they need one
// entry per vertex. An index past the vertices would make GL read outside the buffer.
bool Mesh::Valid() const {
    const size_t n = positions.size();
    if (!normals.empty() && normals.size() != n) return false;
    if (!colors.empty() && colors.size() != n) return false;
    if (!uvs.empty() && uvs.size() != n) return false;
    for (const auto& list : subMeshes)
        for (std::uint32_t index : list)
            if (index >= n) return false;
    return true;
}

// Adds up the face vectors round each vertex and scales the sum to length 1. Triangles that share
// a vertex are shaded smoothly across it; a hard edge needs separate vertices.
void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> sums(positions.size(), glm::vec3(0.0f));
    const size_t n = positions.size();
    for (const auto& list : subMeshes)
        for (size_t t = 0; t + 2 < list.size(); t += 3) {
            const std::uint32_t a = list[t], b = list[t + 1], c = list[t + 2];
            // This can run on a mesh that Valid would refuse, so bad triangles are skipped here.
            if (a >= n || b >= n || c >= n) continue;
            // The cross product's length is twice the area: bigger faces weigh more.
            const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
            sums[a] += face;
            sums[b] += face;
            sums[c] += face;
        }
    for (glm::vec3& s : sums) {
        const float length = glm::length(s);
        // A vertex in no triangle, or just in ones without area, has a sum of about zero, and
        // dividing by that length would give NaN or noise.
        s = length > 1e-20f ? s / length : glm::vec3(0.0f);
    }
    normals = std::move(sums);
    MarkChanged();
}

// ---------------------------------------------------------------- GL

bool Mesh::Bind() {
    const std::uint64_t generation = Window::ContextGeneration();
    if (generation == 0) return false;
    if (vao && glGeneration != generation) {
        vao = vbo = ibo = 0;  // made under an old context
        uploadedVersion = 0;
    }
    if (uploadedVersion != version) {
        // Noted before the check, so a mesh that does not fit is examined once per version and not
        // at every draw.
        uploadedVersion = version;
        uploadedValid = Valid();
        if (!uploadedValid) {
            // A new context resets uploadedVersion but not this, so the same bad data is not
            // logged again.
            if (reportedVersion != version) {
                reportedVersion = version;
                Log::Error("A mesh of " + std::to_string(positions.size()) +
                           " vertices has an index or an array that does not fit; it is not drawn");
            }
            return false;
        }
        if (!vao) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glGenBuffers(1, &ibo);
            glGeneration = generation;
            // The vertex array object records the attribute layout and the index buffer binding,
            // so both are set once, while it is bound.
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            glEnableVertexAttribArray(2);
            // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, color)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        }
        std::vector<MeshVertex> interleaved(positions.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            // White is the default colour because multiplying by it changes nothing.
            interleaved[i] = {positions[i], normals.empty() ? glm::vec3(0.0f) : normals[i],
                              colors.empty() ? Color32(255, 255, 255, 255) : colors[i],
                              uvs.empty() ? glm::vec2(0.0f) : uvs[i]};
        }
        std::vector<std::uint32_t> indices;
        indices.reserve(static_cast<size_t>(TriangleCount()) * 3);
        subMeshOffsets.clear();
        // Joins the lists end to end without their leftover indices, so each starts on a whole
        // triangle: lists of 6 and 7 indices give the offsets 0, 6 and 12.
        for (const auto& list : subMeshes) {
            subMeshOffsets.push_back(static_cast<std::uint32_t>(indices.size()));
            indices.insert(indices.end(), list.begin(), list.end() - static_cast<std::ptrdiff_t>(list.size() % 3));
        }
        // The closing offset gives the last sub-mesh an end, so DrawSubMesh can subtract
        // neighbours.
        subMeshOffsets.push_back(static_cast<std::uint32_t>(indices.size()));
        glBindVertexArray(vao);
        // The vertex array object does not bring back this binding, as it does the index buffer's,
        // so it is bound again before the upload.
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(MeshVertex)),
                     interleaved.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    // Later binds of a refused mesh end here, as its version already counts as uploaded.
    if (!uploadedValid || positions.empty()) return false;
    glBindVertexArray(vao);
    return true;
}

// Draws from the vertex array bound at the time, so Bind must have just returned true. Returns the
// number of triangles drawn, 0 for a sub-mesh that is empty or not there.
int Mesh::DrawSubMesh(int subMesh) {
    if (!uploadedValid || subMesh < 0 || static_cast<size_t>(subMesh) + 1 >= subMeshOffsets.size()) return 0;
    const std::uint32_t first = subMeshOffsets[static_cast<size_t>(subMesh)];
    const std::uint32_t count = subMeshOffsets[static_cast<size_t>(subMesh) + 1] - first;
    if (count == 0) return 0;
    // With an index buffer bound, the last argument is an offset in bytes: first = 6 starts 24
    // bytes in.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
    return static_cast<int>(count / 3);
}

// With no vertex array bound, index buffers bound by later code cannot replace this mesh's own.
void Mesh::Unbind() { glBindVertexArray(0); }

}  // namespace engine
