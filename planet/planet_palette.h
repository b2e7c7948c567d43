#pragma once
// The block kinds behind the planets' ids 0 to 16. Every planet reads the same ids its own way
// (id 7 is Earth's land, Jupiter's cloud tops and the ringed planet's gold), so each planet has
// its own table, set on the terrain when the planet is built.
//
// Shared by all six: ids 0 and 1 are the molten core, drawn with material 1 (it glows a little in
// the deepest craters); every other id uses material 0, the plain lit one.

#include <memory>
#include <vector>

#include "engine/voxel/voxel_terrain.h"

namespace engine {
class Material;
}

class PlanetPalette {
public:
    static constexpr int kPlanetCount = 6;
    static constexpr int kBlockKindCount = 17;  // ids 0..16
    static constexpr int kCoreMaterial = 1;

    // The table of planet `planetIndex` (0 Earth ... 5 the ringed planet); an index outside 0..5
    // gets Earth's.
    static std::vector<engine::VoxelBlockKind> BlockKinds(int planetIndex);
    // Material 0: lit, showing the vertex colours; material 1: the same with a warm glow.
    static std::vector<std::shared_ptr<engine::Material>> Materials();
};
