#include "planet/planet_palette.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "engine/gfx3d/material.h"

using engine::Color;
using engine::VoxelBlockKind;

namespace {

// A planet's colours by id. Ids a planet never places keep the shared interior shades, so a
// crater through any planet shows rock, then mantle, then the glowing core.
using Table = std::array<unsigned, PlanetPalette::kBlockKindCount>;

constexpr Table kInterior = {
    0xffd24a,  // 0 inner core: white-hot yellow
    0xff7a22,  // 1 outer core: orange
    0xc23b22,  // 2 mantle: deep red
    0x8c3f2b,  // 3 lower crust: baked red-brown
    0x6e5a4b,  // 4 crust: brown-grey rock
    0x2f6fd6,  // 5 ocean
    0xd9b86a,  // 6 sand
    0x4f9e45,  // 7 grass
    0xe39b56,  // 8 dust
    0xc4532c,  // 9 rust plains
    0x8e3a22,  // 10 dark highlands
    0xf1e6cc,  // 11 pale cloud
    0x6d9cf0,  // 12 light blue cloud
    0x2d4fb5,  // 13 deep blue cloud
    0x5e5955,  // 14 dark crater floor
    0x8fcbe6,  // 15 ice
    0x9c958c,  // 16 dusty grey rock
};

// A planet's own shades over the shared ones.
Table With(std::initializer_list<std::pair<int, unsigned>> shades) {
    Table t = kInterior;
    for (const auto& [id, rgb] : shades) t[static_cast<std::size_t>(id)] = rgb;
    return t;
}

// Every planet's inner layers stand apart from its surface, darker and of another hue, so that a
// crater reads as a hole at a glance; the surfaces keep each planet's own look.
const Table kPlanets[PlanetPalette::kPlanetCount] = {
    // Earth: rock under the sea floor, the ocean, deserts and beaches, forests and grassland.
    With({{4, 0x7a5a3e}, {5, 0x2a66cf}, {6, 0xdcc07a}, {7, 0x4f9e45}}),
    // Mars: a dark basalt mantle under the rust, pale dust basins, rust plains, dark highlands.
    With({{2, 0x4a3a3c}, {8, 0xe4a566}, {9, 0xc4532c}, {10, 0x7f3520}}),
    // Mercury: baked red-brown deep rock, warm brown rock under the grey, dark crater floors,
    // sunlit grey regolith.
    With({{4, 0x9a4428}, {7, 0x8c5c3c}, {14, 0x5a5652}, {16, 0xa59f96}}),
    // Neptune: a dark icy mantle, pale cloud bands, the deep blue atmosphere, bright ice under the
    // clouds.
    With({{4, 0x263d66}, {12, 0x6193ea}, {13, 0x2b4fb8}, {15, 0xa6e0ee}}),
    // Jupiter: dark maroon deep cloud, rust-brown belts, tan cloud tops, white zones.
    With({{3, 0x5e2f2a}, {4, 0xb8693c}, {7, 0xdcbb8c}, {11, 0xf4ebd8}}),
    // The ringed planet: dark umber deep cloud, the darker inner ring and belts, golden cloud tops,
    // the pale bands and wide outer ring.
    With({{3, 0x5a3f2a}, {4, 0xa9834f}, {7, 0xd8b264}, {11, 0xf0e2bd}}),
};

}  // namespace

std::vector<VoxelBlockKind> PlanetPalette::BlockKinds(int planetIndex) {
    const Table& t = kPlanets[planetIndex >= 0 && planetIndex < kPlanetCount ? planetIndex : 0];
    std::vector<VoxelBlockKind> kinds;
    kinds.reserve(t.size());
    for (int id = 0; id < kBlockKindCount; ++id)
        kinds.push_back({Color::FromRgb(t[static_cast<std::size_t>(id)]), id <= 1 ? kCoreMaterial : 0});
    return kinds;
}

std::vector<std::shared_ptr<engine::Material>> PlanetPalette::Materials() {
    auto rock = engine::Material::Lit();
    auto core = engine::Material::Lit();
    core->emission = Color(0.45f, 0.2f, 0.04f, 1);
    return {rock, core};
}
