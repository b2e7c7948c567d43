/*
 * Builds the weapon meshes in code. Model functions feed boxes, cones and icosphere faces to a
 * MeshBuilder, which sorts the triangles into a plain and a glowing part; Build joins them into
 * one mesh whose submeshes 0 and 1 follow the order of Materials. Triangles share no vertices and
 * carry one normal each, which gives flat facets, and colours sit in the vertices, so differently
 * coloured models can use the same two materials. Irregular shapes and shades come from hashed
 * integer keys, so equal arguments give equal meshes.
 */
#include "planet/weapons/weapon_art.h"

#include <cmath>
#include <cstdint>

#include "engine/gfx3d/material.h"
#include "engine/gfx3d/mesh.h"

using engine::Color;

namespace WeaponArt {

namespace {

constexpr float kPi = 3.14159265358979f;

// A repeatable value in [0, 1) for an integer key (the shapes never touch the engine's random).
float Hash01(std::uint32_t key) {
    // Shifts and odd multipliers spread each key bit over the word, so neighbouring keys such as
    // point indices give unrelated values.
    key ^= key >> 16;
    key *= 0x7feb352du;
    key ^= key >> 15;
    key *= 0x846ca68bu;
    key ^= key >> 16;
    // A float holds 24-bit integers exactly, so the largest result is 16777215 / 16777216 and
    // cannot round up to 1.
    return static_cast<float>(key & 0xffffffu) / static_cast<float>(0x1000000u);
}

// The twelve corners and twenty faces of an icosahedron, split `splits` times, on the unit sphere.
void Icosphere(int splits, std::vector<glm::vec3>& points, std::vector<glm::uvec3>& faces) {
    // The golden ratio, about 1.618: with it the corners (±1, ±t, 0) and their cyclic shifts are
    // evenly spaced.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : points) p = glm::normalize(p);
    faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
             {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
             {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    // Each pass cuts a face into four: 20 faces and 12 points become 80 and 42, then 320 and 162.
    for (int s = 0; s < splits; ++s) {
        std::vector<glm::uvec3> next;
        std::vector<std::pair<std::uint64_t, unsigned>> cache;
        auto middle = [&](unsigned a, unsigned b) {
            // The two faces on an edge may name its ends in opposite order; sorting them gives one
            // key, so the midpoint is made once. With two copies, Rock would displace each by its
            // own hash and the surface would split open there.
            const std::uint64_t key = (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
            for (auto& [k, index] : cache)
                if (k == key) return index;
            // The middle of a chord lies inside the sphere; normalising lifts it to the surface
            // and makes halving the sum unnecessary.
            points.push_back(glm::normalize(points[a] + points[b]));
            const auto index = static_cast<unsigned>(points.size() - 1);
            cache.emplace_back(key, index);
            return index;
        };
        for (const glm::uvec3& f : faces) {
            const unsigned ab = middle(f.x, f.y), bc = middle(f.y, f.z), ca = middle(f.z, f.x);
            next.insert(next.end(), {{f.x, ab, ca}, {f.y, bc, ab}, {f.z, ca, bc}, {ab, bc, ca}});
        }
        faces = std::move(next);
    }
}

// A colour a little lighter or darker, by `amount` in [-1, 1].
Color Shade(Color c, float amount) {
    // The factor runs from 0.82 to 1.18, so only the upper end needs clamping.
    const float k = 1.0f + 0.18f * amount;
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

}  // namespace

void MeshBuilder::Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, Color color, glm::vec3 inside, int part) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    // The cross product is twice the area, so triangles with repeated or collinear corners are
    // dropped before the division.
    if (length <= 1e-9f) return;
    n /= length;
    // Callers may pass corners in either winding: a normal that faces `inside` is negated and two
    // corners swapped to match. This holds only while `inside` lies behind the triangle's plane.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
        std::swap(b, c);
        n = -n;
    }
    Part& p = parts[part == kGlowPart ? 1 : 0];
    const engine::Color32 c32 = color.ToColor32();
    for (const glm::vec3& v : {a, b, c}) {
        p.positions.push_back(v);
        p.normals.push_back(n);
        p.colors.push_back(c32);
    }
}

void MeshBuilder::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Color color, glm::vec3 inside, int part) {
    // The cut runs from a to c, so the corners must go round the outline in order, in either
    // direction.
    Triangle(a, b, c, color, inside, part);
    Triangle(a, c, d, color, inside, part);
}

void MeshBuilder::Box(glm::vec3 center, glm::vec3 size, glm::quat rotation, Color color, int part) {
    const glm::vec3 h = size * 0.5f;
    auto corner = [&](float x, float y, float z) { return center + rotation * (glm::vec3(x, y, z) * h); };
    const glm::vec3 c[8] = {corner(-1, -1, -1), corner(1, -1, -1), corner(1, 1, -1), corner(-1, 1, -1),
                            corner(-1, -1, 1),  corner(1, -1, 1),  corner(1, 1, 1),  corner(-1, 1, 1)};
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    const float shades[6] = {-0.4f, 0.3f, -0.6f, 0.5f, -0.2f, 0.1f};
    // The tints are faint: the +y face gets 0.5 * 0.3 = 0.15, which Shade turns into a factor of
    // 1.027.
    for (int f = 0; f < 6; ++f)
        Quad(c[faces[f][0]], c[faces[f][1]], c[faces[f][2]], c[faces[f][3]], Shade(color, shades[f] * 0.3f), center,
             part);
}

void MeshBuilder::Cone(float z0, float r0, float z1, float r1, int segments, Color color, int part) {
    // The middle of the axis lies behind the side and both end caps, so it serves for all their
    // windings.
    const glm::vec3 inside(0, 0, (z0 + z1) * 0.5f);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const glm::vec3 d0(std::cos(a0), std::sin(a0), 0), d1(std::cos(a1), std::sin(a1), 0);
        const Color side = Shade(color, (i % 2 == 0) ? 0.15f : -0.15f);
        const glm::vec3 p00 = d0 * r0 + glm::vec3(0, 0, z0), p01 = d1 * r0 + glm::vec3(0, 0, z0);
        const glm::vec3 p10 = d0 * r1 + glm::vec3(0, 0, z1), p11 = d1 * r1 + glm::vec3(0, 0, z1);
        // At a zero radius the two points of that ring coincide, so the side shrinks to one
        // triangle and that end gets no cap below.
        if (r0 > 0 && r1 > 0) {
            Quad(p00, p01, p11, p10, side, inside, part);
        } else if (r0 > 0) {
            Triangle(p00, p01, p10, side, inside, part);
        } else if (r1 > 0) {
            Triangle(p00, p11, p10, side, inside, part);
        }
        if (r0 > 0) Triangle(glm::vec3(0, 0, z0), p00, p01, Shade(color, -0.5f), inside, part);
        if (r1 > 0) Triangle(glm::vec3(0, 0, z1), p10, p11, Shade(color, 0.3f), inside, part);
    }
}

// Copies the parts, so the builder can go on being filled afterwards. Indices simply count up
// across both: with 30 vertices in the first part, the second starts at index 30.
std::shared_ptr<engine::Mesh> MeshBuilder::Build() const {
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<glm::vec3> positions, normals;
    std::vector<engine::Color32> colors;
    std::vector<std::uint32_t> indices[2];
    for (int p = 0; p < 2; ++p) {
        for (std::size_t i = 0; i < parts[p].positions.size(); ++i) {
            indices[p].push_back(static_cast<std::uint32_t>(positions.size()));
            positions.push_back(parts[p].positions[i]);
            normals.push_back(parts[p].normals[i]);
            colors.push_back(parts[p].colors[i]);
        }
    }
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetColors(std::move(colors));
    mesh->SetIndices(std::move(indices[0]), 0);
    mesh->SetIndices(std::move(indices[1]), 1);
    return mesh;
}

int MeshBuilder::TriangleCount() const {
    return static_cast<int>((parts[0].positions.size() + parts[1].positions.size()) / 3);
}

// Both materials are made on the first call and shared from then on, so changing one changes it
// for each model that uses it.
std::vector<std::shared_ptr<engine::Material>> Materials() {
    static const auto lit = engine::Material::Lit();
    static const auto glow = [] {
        auto m = engine::Material::Unlit();
        m->cullBackFaces = false;
        return m;
    }();
    return {lit, glow};
}

namespace {

// Four fins at the tail, a nose cone, a body and a nozzle with its glow.
std::shared_ptr<engine::Mesh> RocketModel(float length, float radius, Color body, Color trim, Color glow) {
    // The model lies along z, centred, with its nose at +z: a length of 4.6 runs from -2.3 to 2.3,
    // and the nose cone starts at 1.012.
    MeshBuilder b;
    const float tail = -length * 0.5f;
    const float noseStart = length * 0.22f;
    const int segments = 10;
    b.Cone(tail + length * 0.08f, radius, noseStart, radius, segments, body);
    b.Cone(noseStart, radius, length * 0.5f, 0, segments, trim);
    // A coloured ring just behind the nose.
    b.Cone(noseStart - length * 0.08f, radius * 1.04f, noseStart - length * 0.03f, radius * 1.04f, segments, trim);
    // The nozzle flares out at the back; its hot mouth glows.
    b.Cone(tail, radius * 0.95f, tail + length * 0.08f, radius * 0.7f, segments, Color::FromRgb(0x3a3d46));
    // Starts slightly behind the tail, so that the glowing disc is not hidden by the nozzle's own
    // end cap.
    b.Cone(tail - length * 0.01f, radius * 0.78f, tail + length * 0.02f, radius * 0.5f, segments, glow, kGlowPart);
    for (int i = 0; i < 4; ++i) {
        // Fins stand at 45, 135, 225 and 315 degrees. The one turn both places the box and rotates
        // it, so its width points outward, from 0.9 to 2.2 radii, with the root sunk in the body.
        const glm::quat turn = glm::angleAxis(kPi * 0.5f * static_cast<float>(i) + kPi * 0.25f, glm::vec3(0, 0, 1));
        const glm::vec3 centre = turn * glm::vec3(radius * 1.55f, 0, tail + length * 0.2f);
        b.Box(centre, glm::vec3(radius * 1.3f, radius * 0.14f, length * 0.26f), turn, trim);
    }
    return b.Build();
}

}  // namespace

std::shared_ptr<engine::Mesh> BigRocket() {
    // Built on the first call and then shared, so altering the returned mesh alters it for each
    // holder.
    static const auto mesh =
        RocketModel(4.6f, 0.55f, Color::FromRgb(0xf2f2f5), Color::FromRgb(0xe0413a), Color::FromRgb(0xffb347));
    return mesh;
}

std::shared_ptr<engine::Mesh> SmallRocket() {
    static const auto mesh =
        RocketModel(2.2f, 0.26f, Color::FromRgb(0xb9c0cc), Color::FromRgb(0xffd24a), Color::FromRgb(0xff7a2e));
    return mesh;
}

std::shared_ptr<engine::Mesh> Rock(int variant, float radius, bool glowingCracks) {
    std::vector<glm::vec3> points;
    std::vector<glm::uvec3> faces;
    Icosphere(2, points, faces);
    // Seeds lie 7919 apart, more than the largest offset used below (5000 + 319), so neighbouring
    // variants draw on separate keys.
    const auto seed = static_cast<std::uint32_t>(variant) * 7919u + 17u;
    // Lumps: a few big bumps and dents over small noise, flattened a little on one axis.
    glm::vec3 bumps[4];
    // The tiny added vector keeps normalise from a zero length if all three hashes come out at
    // exactly 0.5.
    for (int i = 0; i < 4; ++i)
        bumps[i] = glm::normalize(glm::vec3(Hash01(seed + 11u * i) - 0.5f, Hash01(seed + 11u * i + 3) - 0.5f,
                                            Hash01(seed + 11u * i + 7) - 0.5f) +
                                  glm::vec3(1e-3f));
    const glm::vec3 squash(1.0f, 0.8f + 0.2f * Hash01(seed + 101), 0.85f + 0.25f * Hash01(seed + 103));
    for (std::size_t i = 0; i < points.size(); ++i) {
        float r = 1.0f + 0.16f * (Hash01(seed + 1000u + static_cast<std::uint32_t>(i)) - 0.5f);
        for (int k = 0; k < 4; ++k) {
            const float near = glm::dot(points[i], bumps[k]);
            // A lump reaches points within about 45 degrees of its centre and grows linearly
            // toward it: for an even k, a dot of 0.85 adds 0.11 and a dot of 1 adds 0.22. Odd ones
            // dent instead.
            if (near > 0.7f) r += (k % 2 == 0 ? 0.22f : -0.18f) * (near - 0.7f) / 0.3f;
        }
        points[i] *= r * radius * squash;
    }
    const Color rocks[3] = {Color::FromRgb(0x7a6a5c), Color::FromRgb(0x8d8478), Color::FromRgb(0x5f5750)};
    // The unsigned cast keeps the index in range for a negative variant too.
    const Color base = rocks[static_cast<std::uint32_t>(variant) % 3];
    MeshBuilder b;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const glm::uvec3 face = faces[f];
        const float h = Hash01(seed + 5000u + static_cast<std::uint32_t>(f));
        // About 8 faces in 100 pass this test. For the others the same hash sets the shade, from
        // -0.8 to 0.8.
        if (glowingCracks && h > 0.92f) {
            b.Triangle(points[face.x], points[face.y], points[face.z], Color::FromRgb(0xff7a2e), glm::vec3(0),
                       kGlowPart);
        } else {
            b.Triangle(points[face.x], points[face.y], points[face.z], Shade(base, (h - 0.5f) * 1.6f), glm::vec3(0));
        }
    }
    return b.Build();
}

std::shared_ptr<engine::Mesh> ElectricBomb() {
    static const auto mesh = [] {
        std::vector<glm::vec3> points;
        std::vector<glm::uvec3> faces;
        Icosphere(1, points, faces);
        MeshBuilder b;
        const Color shell = Color::FromRgb(0x2b3140);
        for (std::size_t f = 0; f < faces.size(); ++f) {
            const glm::uvec3 face = faces[f];
            const float shade = Hash01(static_cast<std::uint32_t>(f) + 77u) - 0.5f;
            b.Triangle(points[face.x], points[face.y], points[face.z], Shade(shell, shade), glm::vec3(0));
        }
        // The glowing band round the middle and six spikes along the axes.
        b.Cone(-0.16f, 1.06f, 0.16f, 1.06f, 16, Color::FromRgb(0x5fd3ff), kGlowPart);
        const glm::vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const glm::vec3& axis : axes) {
            // Needs to be perpendicular to the axis: y serves the two x axes and x the other four,
            // and the cross product gives the second direction of the spike's base.
            glm::vec3 side = std::abs(axis.x) > 0.5f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
            const glm::vec3 other = glm::cross(axis, side);
            const glm::vec3 tip = axis * 1.6f;
            // Below the shell's surface, so the open bottom of the spike stays hidden.
            const glm::vec3 base = axis * 0.85f;
            const float w = 0.18f;
            const glm::vec3 c[4] = {base + w * side, base + w * other, base - w * side, base - w * other};
            for (int i = 0; i < 4; ++i)
                b.Triangle(c[i], c[(i + 1) % 4], tip, Color::FromRgb(0xaee9ff), base - axis * 0.2f, kGlowPart);
        }
        return b.Build();
    }();
    return mesh;
}

std::shared_ptr<engine::Mesh> Orb(Color color, float radius) {
    std::vector<glm::vec3> points;
    std::vector<glm::uvec3> faces;
    Icosphere(1, points, faces);
    MeshBuilder b;
    // Colour and radius differ by call, so each call builds a new mesh; all of it goes to the
    // glowing part and submesh 0 stays empty.
    for (const glm::uvec3& face : faces)
        b.Triangle(points[face.x] * radius, points[face.y] * radius, points[face.z] * radius, color, glm::vec3(0),
                   kGlowPart);
    return b.Build();
}

std::shared_ptr<engine::Mesh> PollenCube(float size) {
    MeshBuilder b;
    // Centred on the origin, so that turning its node tumbles the cube about its own middle.
    b.Box(glm::vec3(0), glm::vec3(size), glm::quat(1, 0, 0, 0), Color::FromRgb(0xffe066));
    return b.Build();
}

}  // namespace WeaponArt
