/*
 * Builds box and sphere meshes on the CPU by filling position, normal, UV and index arrays and
 * handing them to Mesh::FromArrays. Both go through AddTriangle(), which settles the winding
 * against an outward vector, so the loops need not care about corner order. Positions must be in
 * place before their triangles are added, since the winding is worked out from them.
 */
#include "engine/gfx3d/mesh_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine {

namespace {

// Appends triangle (a, b, c), wound so that its front faces `outward`; a triangle with no area
// is left out.
void AddTriangle(std::vector<std::uint32_t>& indices, const std::vector<glm::vec3>& positions, std::uint32_t a,
                 std::uint32_t b, std::uint32_t c, glm::vec3 outward) {
    // The cross product is as long as twice the triangle's area, and its dot with itself is that
    // length squared, so 1e-20 stands for a length of 1e-10.
    const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (glm::dot(face, face) < 1e-20f) return;
    if (glm::dot(face, outward) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

}  // namespace

std::shared_ptr<Mesh> MakeBoxMesh(glm::vec3 size) {
    const glm::vec3 half = size * 0.5f;
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f), u(0.0f), v(0.0f);
            n[axis] = sign;
            // u and v are the next two axes in cyclic order: for axis 1 (y), u is z and v is x.
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            const auto base = static_cast<std::uint32_t>(positions.size());
            const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (glm::vec2 c : corners) {
                // n, u and v each fill one axis, so the sum is a corner of the cube from -1 to 1.
                // Size (2, 4, 6), axis 0, sign 1 and corner (-1, -1) give (1, -1, -1) * (1, 2, 3)
                // = (1, -2, -3).
                positions.push_back((n + u * c.x + v * c.y) * half);
                normals.push_back(n);
                uvs.push_back((c + 1.0f) * 0.5f);
            }
            AddTriangle(indices, positions, base, base + 1, base + 2, n);
            AddTriangle(indices, positions, base, base + 2, base + 3, n);
        }
    return Mesh::FromArrays(std::move(positions), std::move(indices), std::move(normals), {}, std::move(uvs));
}

std::shared_ptr<Mesh> MakeSphereMesh(float radius, int segments, int rings) {
    // The lower limits also keep the divisions by segments and rings from meeting zero.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    constexpr float kPi = std::numbers::pi_v<float>;
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    // A seam column (segments + 1) so the UVs wrap without a jump.
    for (int ring = 0; ring <= rings; ++ring) {
        const float theta = kPi * static_cast<float>(ring) / static_cast<float>(rings);  // 0 at the top
        // The poles exactly, so their triangles of no area are seen as such.
        const bool pole = ring == 0 || ring == rings;
        const float sinTheta = pole ? 0.0f : std::sin(theta);
        const float cosTheta = ring == 0 ? 1.0f : ring == rings ? -1.0f : std::cos(theta);
        for (int segment = 0; segment <= segments; ++segment) {
            const float phi = 2.0f * kPi * static_cast<float>(segment) / static_cast<float>(segments);
            const glm::vec3 n{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
            positions.push_back(n * radius);
            normals.push_back(n);
            uvs.push_back({static_cast<float>(segment) / static_cast<float>(segments),
                           1.0f - static_cast<float>(ring) / static_cast<float>(rings)});
        }
    }
    std::vector<std::uint32_t> indices;
    // Each ring holds segments + 1 vertices: with 24 segments, ring 1 starts at 25.
    const auto at = [&](int ring, int segment) { return static_cast<std::uint32_t>(ring * (segments + 1) + segment); };
    for (int ring = 0; ring < rings; ++ring)
        for (int segment = 0; segment < segments; ++segment) {
            const std::uint32_t a = at(ring, segment), b = at(ring, segment + 1), c = at(ring + 1, segment + 1),
                                d = at(ring + 1, segment);
            const glm::vec3 outward = normals[a] + normals[b] + normals[c] + normals[d];
            // In the top ring a and b share the pole, so this triangle is dropped; in the bottom
            // ring c and d do, so the next one is. 24 segments and 16 rings thus give 2 * 24 * 16
            // - 48 = 720 triangles.
            AddTriangle(indices, positions, a, b, c, outward);
            AddTriangle(indices, positions, a, c, d, outward);
        }
    return Mesh::FromArrays(std::move(positions), std::move(indices), std::move(normals), {}, std::move(uvs));
}

}  // namespace engine
