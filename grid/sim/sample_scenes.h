#pragma once
// Seeded scenes of the falling-sand grid that together exercise every element family, for the
// step's benchmarks and for tests that run the step for many frames. A scene is a plain array of
// fresh records (as the grid manager creates cells), the same for the same size and seed.
//
//     std::vector<BaseElement> cells = MakeSampleScene(SampleScene::Blocks, 231, 428);
//     std::vector<int> order = MakeSampleShuffle(231 * 428);

#include <array>
#include <cstdint>
#include <vector>

#include "grid/sim/base_element.h"

enum class SampleScene {
    Empty,   // all air: the cost of the frame itself
    Sand,    // a brick floor and sand falling from the upper half
    Pool,    // a brick floor, a water pool with sand on the bottom, sand rain and vapour above
    Blocks,  // six blocks side by side over the lower 60 %: sand, water, petrol, burning wood, ice, lava
    Mixed,   // every cell drawn from a weighted mixture of air, sand, water, wood, fire ...
    Life,    // soil, water and stone with seeds, sprouts, ants, fish, butterflies and running pumps
};

inline constexpr std::array<SampleScene, 6> kSampleScenes = {SampleScene::Empty, SampleScene::Sand,
                                                             SampleScene::Pool,  SampleScene::Blocks,
                                                             SampleScene::Mixed, SampleScene::Life};

// The scene's short name ("empty", "sand", "pool", "blocks", "mixed", "life").
const char* SampleSceneName(SampleScene scene);

// The seed every scene is drawn with unless a caller asks for another.
inline constexpr std::uint32_t kSampleSceneSeed = 20240611u;

// The cells of `scene` on a width x height grid (x + y * width), empty for a size below 1.
std::vector<BaseElement> MakeSampleScene(SampleScene scene, int width, int height,
                                         std::uint32_t seed = kSampleSceneSeed);

// A permutation of 0 .. count - 1 (Fisher-Yates over a generator seeded with `seed`).
std::vector<int> MakeSampleShuffle(int count, std::uint32_t seed = kSampleSceneSeed);

// The cells that are not air.
int CountOccupied(const std::vector<BaseElement>& cells);
