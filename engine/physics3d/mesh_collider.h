#pragma once
// A still collider made of triangles (terrain chunks, level geometry), and the triangles it is
// made of. A mesh collider never moves by the simulation: it stands on its own even under a
// body, and code moves it by moving its node.
//
//   auto mesh = CollisionMesh::Make(std::move(positions), std::move(indices), &error);  // any thread
//   chunk->AddComponent<MeshCollider>()->SetMesh(mesh);                                  // main thread
//
// - Making a CollisionMesh builds a tree over its triangles, the costly part; it touches no world,
//   so jobs may make them in parallel. It keeps its arrays and never changes: colliders share it.
// - SetMesh replaces the shape at once (queries see the new triangles in the same frame); bodies
//   asleep on the old one wake up. A mesh of no triangles leaves the collider without a shape.
// - A mesh has no inside: it is found by what touches its triangles, from either side.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics3d/collider.h"

class btTriangleIndexVertexArray;
class btBvhTriangleMeshShape;

namespace engine {

class CollisionMesh {
public:
    // Checks the arrays: three indices per triangle, each naming a vertex, every coordinate a
    // number. Returns nullptr when they fail, with the reason in `error` (nothing is logged, so
    // it may run on any thread).
    static std::shared_ptr<const CollisionMesh> Make(std::vector<glm::vec3> vertices,
                                                     std::vector<std::uint32_t> indices,
                                                     std::string* error = nullptr);
    ~CollisionMesh();
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    const std::vector<glm::vec3>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Null for a mesh of no triangles.
    btBvhTriangleMeshShape* Shape() const { return tree.get(); }

private:
    CollisionMesh() = default;
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    std::unique_ptr<btTriangleIndexVertexArray> arrays;  // reads `vertices` and `indices` in place
    std::unique_ptr<btBvhTriangleMeshShape> tree;
};

class MeshCollider : public Collider {
public:
    // Triangles in the node's local units. Arrays that fail the checks of CollisionMesh::Make
    // are refused with a logged error; the collider keeps the triangles it had. False then.
    bool SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
    void SetMesh(std::shared_ptr<const CollisionMesh> value);
    const std::shared_ptr<const CollisionMesh>& Mesh() const { return mesh; }

protected:
    std::string BuildShape(const glm::vec3& scale, std::shared_ptr<btCollisionShape>& out) const override;
    bool JoinsBodies() const override { return false; }
    glm::vec3 ClosestPointLocal(const glm::vec3& local) const override;

private:
    std::shared_ptr<const CollisionMesh> mesh;
};

}  // namespace engine
