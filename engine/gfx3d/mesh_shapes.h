#pragma once
// Ready-made meshes, centred on the origin, front faces outwards, with normals and UVs (no
// colours: the material colours them).

#include <memory>

#include <glm/glm.hpp>

#include "engine/gfx3d/mesh.h"

namespace engine {

// Six flat faces, four vertices each (hard edges).
std::shared_ptr<Mesh> MakeBoxMesh(glm::vec3 size = glm::vec3(1.0f));
// Smooth normals; `segments` around the y axis (at least 3), `rings` from pole to pole (at least 2).
std::shared_ptr<Mesh> MakeSphereMesh(float radius = 0.5f, int segments = 24, int rings = 16);

}  // namespace engine
