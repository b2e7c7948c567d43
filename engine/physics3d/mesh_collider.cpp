/*
 * Turns plain vertex and index arrays into a checked, immutable triangle mesh with a Bullet tree,
 * and gives a collider its shape from that mesh. Arrays pass through Make, which refuses bad input
 * before Bullet sees it. The resulting mesh is then shared by pointer, and BuildShape hands out
 * either its tree directly or a scaled view of it. Shapes hold a reference to the mesh because
 * Bullet reads the arrays in place. Nearest-point requests bypass Bullet and walk the triangles
 * one by one.
 */
#include "engine/physics3d/mesh_collider.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics3d/bullet_math.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

// Largest coordinate magnitude Make accepts, inclusive: 1e6 passes and 2e6 is refused.
constexpr float kLargest = 1e6f;

// The mesh's tree seen through a scale; it keeps the mesh alive as long as it is used.
struct ScaledMesh : btScaledBvhTriangleMeshShape {
    // The base is initialised before `keep`, so `mesh->Shape()` is read before the pointer is
    // moved away.
    ScaledMesh(std::shared_ptr<const CollisionMesh> mesh, const btVector3& scale)
        : btScaledBvhTriangleMeshShape(mesh->Shape(), scale), keep(std::move(mesh)) {}
    std::shared_ptr<const CollisionMesh> keep;
};

// The point of triangle (a, b, c) nearest to p (by the regions of the triangle's plane).
glm::vec3 NearestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // Tests the three corners and three edges, and falls through to the face. For a=(0,0,0),
    // b=(1,0,0), c=(0,1,0) and p=(0.25,0.25,2), no corner or edge test holds; va=0.5, vb=0.25 and
    // vc=0.25 sum to 1, giving (0.25,0.25,0).
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // d1 - d3 equals the squared length of ab, so the quotient is the fraction along the edge.
    // With the triangle above and p=(0.5,-1,0), d1=0.5 and d3=-0.5 give the middle of ab.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float sum = va + vb + vc;
    if (!(std::abs(sum) > 0)) return a;  // a triangle of no area
    return a + ab * (vb / sum) + ac * (vc / sum);
}

}  // namespace

// ---- triangles

std::shared_ptr<const CollisionMesh> CollisionMesh::Make(std::vector<glm::vec3> vertices,
                                                         std::vector<std::uint32_t> indices, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<const CollisionMesh> {
        if (error) *error = why;
        return nullptr;
    };
    if (indices.size() % 3 != 0) return fail("its index count is not a multiple of 3");
    // Bullet takes both counts as int, so larger arrays must stop here before the casts below.
    if (vertices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        indices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return fail("it has too many triangles");
    // Comparisons with NaN are false, so the range tests alone would let it through; hence the
    // separate finite test. A finite coordinate out of range gets the same message.
    for (const glm::vec3& v : vertices)
        if (!bullet::Finite(v) || std::abs(v.x) > kLargest || std::abs(v.y) > kLargest || std::abs(v.z) > kLargest)
            return fail("a vertex is not a number");
    // Bullet follows these indices without checking them, so a bad one would read outside the
    // vertex array.
    for (std::uint32_t i : indices)
        if (i >= vertices.size()) return fail("an index names no vertex");

    // The constructor is private, which rules out make_shared. The arrays move into the mesh
    // first, because the pointers given to Bullet below must point at the members.
    std::shared_ptr<CollisionMesh> mesh(new CollisionMesh());
    mesh->vertices = std::move(vertices);
    mesh->indices = std::move(indices);
    if (mesh->indices.empty()) return mesh;  // Bullet's tree cannot hold no triangles

    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(mesh->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
    part.m_vertexStride = sizeof(glm::vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    // Holds pointers into the vectors, not copies, and the tree in turn points at it. Members are
    // destroyed in reverse order, so the tree goes first and the vectors last; keep their
    // declaration order.
    mesh->arrays = std::make_unique<btTriangleIndexVertexArray>();
    mesh->arrays->addIndexedMesh(part, PHY_INTEGER);
    mesh->tree = std::make_unique<btBvhTriangleMeshShape>(mesh->arrays.get(), true);
    return mesh;
}

// Defined here because the header merely forward-declares the Bullet types that the unique_ptrs
// must delete.
CollisionMesh::~CollisionMesh() = default;

// ---- the collider

bool MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
    std::string error;
    auto made = CollisionMesh::Make(std::move(vertices), std::move(indices), &error);
    if (!made) {
        Log::Error("Mesh collider on " + (node ? Log::Escape(node->name) : std::string("?")) +
                   ": its triangles are refused (" + error + "); it keeps the ones it had");
        return false;
    }
    SetMesh(std::move(made));
    return true;
}

// Null is accepted and acts like a mesh of no triangles: BuildShape then leaves `out` unset and
// reports no error.
void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> value) {
    mesh = std::move(value);
    Rebuild();
}

std::string MeshCollider::BuildShape(const glm::vec3& scale, std::shared_ptr<btCollisionShape>& out) const {
    if (!mesh || !mesh->Shape()) return {};  // no triangles: no shape, nothing to report
    // A negative axis is refused as well as a zero one, so mirrored nodes get no shape.
    if (!(std::min({scale.x, scale.y, scale.z}) > 0)) return "its node is scaled to nothing";
    if (scale == glm::vec3(1.0f)) {
        // Shares the mesh's tree, and keeps the mesh alive while the shape is used.
        out = std::shared_ptr<btCollisionShape>(mesh, mesh->Shape());
        return {};
    }
    // The scaled view reuses the existing tree, so a node scaled to (2, 1, 1) costs no new tree
    // build.
    out = std::make_shared<ScaledMesh>(mesh, bullet::Vec(scale));
    return {};
}

// Checks each triangle, so the cost grows with the triangle count. `local` must already be in
// scaled units, since the vertices are multiplied by the shape's scale before comparing. Without
// triangles the point itself is returned.
glm::vec3 MeshCollider::ClosestPointLocal(const glm::vec3& local) const {
    if (!mesh || mesh->TriangleCount() == 0) return local;
    glm::vec3 scale(1.0f);
    if (Shape() && Shape()->getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE)
        scale = bullet::Vec(static_cast<const btScaledBvhTriangleMeshShape*>(Shape())->getLocalScaling());
    const auto& v = mesh->Vertices();
    const auto& idx = mesh->Indices();
    glm::vec3 best = local;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const glm::vec3 q = NearestOnTriangle(local, v[idx[i]] * scale, v[idx[i + 1]] * scale, v[idx[i + 2]] * scale);
        const float d = glm::dot(q - local, q - local);
        // Squared distances are enough for comparing; on a tie the earlier triangle stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
    return best;
}

}  // namespace engine
