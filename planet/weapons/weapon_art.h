#pragma once
// The planet weapons' models, built in code: flat-shaded low-poly parts coloured per face, the
// glowing parts in a second sub-mesh drawn unlit. Every model faces +z (its flight direction).
//
//   look->mesh = WeaponArt::BigRocket();
//   look->materials = WeaponArt::Materials();   // sub-mesh 0 lit, 1 glowing
//
// Shapes are built once and shared by every instance.

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/gfx/color.h"

namespace engine {
class Mesh;
class Material;
}  // namespace engine

namespace WeaponArt {

constexpr int kLitPart = 0;
constexpr int kGlowPart = 1;

// Collects flat triangles, each with its colour, into the lit or the glowing sub-mesh.
class MeshBuilder {
public:
    // A triangle facing away from `inside` (its winding is fixed to match).
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, engine::Color color, glm::vec3 inside, int part = kLitPart);
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, engine::Color color, glm::vec3 inside,
              int part = kLitPart);
    // A box of `size` at `center`, turned by `rotation`.
    void Box(glm::vec3 center, glm::vec3 size, glm::quat rotation, engine::Color color, int part = kLitPart);
    // A (truncated) cone along z from z0 (radius r0) to z1 (radius r1), closed at both ends.
    void Cone(float z0, float r0, float z1, float r1, int segments, engine::Color color, int part = kLitPart);
    std::shared_ptr<engine::Mesh> Build() const;
    int TriangleCount() const;

private:
    struct Part {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec3> normals;
        std::vector<engine::Color32> colors;
    };
    Part parts[2];
};

// Sub-mesh 0 lit, sub-mesh 1 glowing (unlit).
std::vector<std::shared_ptr<engine::Material>> Materials();

// A white rocket with red fins and nose, a dark nozzle with an orange glow; about 4.6 long.
std::shared_ptr<engine::Mesh> BigRocket();
// A slim grey rocket with yellow fins and a hot nozzle; about 2.2 long.
std::shared_ptr<engine::Mesh> SmallRocket();
// A lumpy rock of radius about `radius`: shape `variant` (any integer) decides its lumps and
// shades; hot orange cracks glow on the larger ones.
std::shared_ptr<engine::Mesh> Rock(int variant, float radius, bool glowingCracks);
// A dark sphere with a glowing blue band and six blue spikes; radius about 1.
std::shared_ptr<engine::Mesh> ElectricBomb();
// A small glowing orb (the pixie's bullet) and a pollen cube.
std::shared_ptr<engine::Mesh> Orb(engine::Color color, float radius);
std::shared_ptr<engine::Mesh> PollenCube(float size);

}  // namespace WeaponArt
