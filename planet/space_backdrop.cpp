/*
 * Builds the star field as one mesh and hangs it on a node. MakeStarMesh draws a direction, size,
 * brightness and tint for each star and appends a coloured square to shared arrays; Build puts the
 * result on a renderer with an unlit material. The random draws come in a fixed order from one
 * generator, so adding or moving a draw changes the stars that follow.
 */
#include "planet/space_backdrop.h"

#include <cmath>
#include <random>
#include <vector>

#include "engine/gfx3d/material.h"
#include "engine/gfx3d/mesh.h"
#include "engine/gfx3d/mesh_renderer.h"
#include "engine/scene/node.h"

using engine::Color32;

namespace {

// A star is 1.2 to 3.2 units wide at 700 units: one to four pixels on a phone-sized screen.
constexpr float kMinStarSize = 1.2f;
constexpr float kMaxStarSize = 3.2f;

}  // namespace

std::shared_ptr<engine::Mesh> SpaceBackdrop::MakeStarMesh(int count, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<glm::vec3> positions, normals;
    std::vector<Color32> colors;
    std::vector<std::uint32_t> indices;
    for (int i = 0; i < count; ++i) {
        // A uniform direction on the sphere.
        const float y = 2.0f * unit(rng) - 1.0f;
        // Equal steps in height cut a sphere into bands of equal area, so an even y with an even
        // angle does not crowd the poles.
        const float angle = 6.2831853f * unit(rng);
        // The max keeps a rounding error below zero away from the square root.
        const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const glm::vec3 dir{ring * std::cos(angle), y, ring * std::sin(angle)};
        // Most stars are faint; a few are large and bright.
        const float t = unit(rng);
        // The cube pulls sizes towards the small end: t = 0.5 gives 1.2 + 2 * 0.125 = 1.45.
        const float size = kMinStarSize + (kMaxStarSize - kMinStarSize) * t * t * t;
        const float brightness = 0.45f + 0.55f * std::sqrt(unit(rng));
        const float tint = unit(rng);
        glm::vec3 rgb{1.0f};
        // About 18 stars in 100 turn out blue-white, 10 warm and the rest white.
        if (tint < 0.18f) rgb = {0.72f, 0.82f, 1.0f};       // blue-white
        else if (tint < 0.28f) rgb = {1.0f, 0.86f, 0.66f};  // warm
        rgb *= brightness;
        // Colour parts and brightness stay at or below 1, so the products fit a byte.
        const Color32 c{static_cast<std::uint8_t>(rgb.r * 255.0f), static_cast<std::uint8_t>(rgb.g * 255.0f),
                        static_cast<std::uint8_t>(rgb.b * 255.0f), 255};

        // A square facing the origin: cross(side1, side2) points inward.
        const glm::vec3 facing = -dir;
        // Near the poles the y axis is almost parallel to facing and their cross product shrinks
        // to nothing, which normalize cannot handle, so the x axis steps in.
        const glm::vec3 helper = std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        const glm::vec3 side1 = glm::normalize(glm::cross(helper, facing)) * size;
        // Facing has length 1 and is square to side1, so side2 comes out just as long.
        const glm::vec3 side2 = glm::cross(facing, side1);
        const glm::vec3 corner = dir * kSkyRadius - 0.5f * (side1 + side2);
        const auto base = static_cast<std::uint32_t>(positions.size());
        for (const glm::vec3& p : {corner, corner + side1, corner + side2, corner + side1 + side2}) {
            positions.push_back(p);
            normals.push_back(facing);
            colors.push_back(c);
        }
        // Both triangles share the diagonal from base + 1 to base + 2 and wind the same way.
        indices.insert(indices.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
    }
    return engine::Mesh::FromArrays(std::move(positions), std::move(indices), std::move(normals), std::move(colors));
}

engine::Node* SpaceBackdrop::Build(engine::Node* parent) {
    engine::Node* stars = engine::Node::Create("Stars", parent);
    auto* look = stars->AddComponent<engine::MeshRenderer>();
    look->mesh = MakeStarMesh();
    auto material = engine::Material::Unlit();
    material->cullBackFaces = false;
    look->SetMaterial(material);
    return stars;
}
