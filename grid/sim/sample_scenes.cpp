/*
 * Fills grids with repeatable starting contents and supplies a matching visiting order and a count
 * of filled cells. MakeSampleScene walks the grid row by row, asks Pick for each cell's element,
 * then draws its colour from the same generator. Pick decides by position, by percentage rolls, or
 * through Draw and a weight table. Because that generator is shared, an added, removed or
 * reordered roll changes the cells that follow it.
 */
#include "grid/sim/sample_scenes.h"

#include <numeric>
#include <utility>

#include "grid/sim/xorshift.h"

namespace {

using ET = ElementType;

struct Weighted {
    ET type;
    int weight;  // out of 100
};

// The weights add up to exactly 100, so every roll lands on an entry; raising one means lowering
// another.
constexpr std::array<Weighted, 14> kMixture = {{
    {ET::air, 40}, {ET::sand, 14}, {ET::water, 14}, {ET::wood, 6}, {ET::fire, 4}, {ET::brick, 3},
    {ET::diamond, 2}, {ET::lava, 3}, {ET::vapor, 3}, {ET::gunpowder, 2}, {ET::acid, 2}, {ET::methane, 2},
    {ET::soil, 3}, {ET::snow, 2},
}};

constexpr std::array<Weighted, 21> kLife = {{
    {ET::air, 44},       {ET::soil, 10},        {ET::water, 10},      {ET::sand, 5},         {ET::brick, 3},
    {ET::grassSeed, 3},  {ET::flowerSeed, 2},   {ET::sproutGrass, 3}, {ET::sproutFlower, 2}, {ET::treeWood, 2},
    {ET::lianaSeed, 1},  {ET::sproutLiana, 2},  {ET::lotusSeed, 1},   {ET::ant, 3},          {ET::fish, 3},
    {ET::butterfly, 2},  {ET::pumpWater, 1},    {ET::pumpSand, 1},    {ET::pumpSoil, 1},     {ET::pumpMethane, 1},
    {ET::metal, 1},
}};

// The six materials of the block scene, left to right.
constexpr std::array<ET, 6> kBlocks = {ET::sand, ET::water, ET::petrol, ET::wood, ET::ice, ET::lava};
constexpr int kBurningWoodPercent = 8;  // cells of the wood block that are already fire

// The four colours scene cells are painted with (the step repaints cells from its palettes).
constexpr std::array<RGBA32, 4> kColors = {RGBA32{200, 180, 90, 255}, RGBA32{40, 90, 200, 255},
                                           RGBA32{230, 80, 20, 255}, RGBA32{120, 120, 120, 255}};

// Walks the table, taking each weight off the roll until the remainder falls inside an entry. With
// kMixture a roll of 60 becomes 20 after air and 6 after sand, which is below 14, so it gives
// water.
template <std::size_t N>
ET Draw(const std::array<Weighted, N>& table, XorShift32& r) {
    int roll = r.NextInt(0, 100);
    for (const Weighted& w : table) {
        if (roll < w.weight) return w.type;
        roll -= w.weight;
    }
    return ET::air;
}

ET Pick(SampleScene scene, int x, int y, int width, int height, XorShift32& r) {
    switch (scene) {
        case SampleScene::Empty: return ET::air;
        case SampleScene::Sand:
            if (y < 3) return ET::brick;
            // The height test comes first, so cells in the lower half use up no roll.
            if (y >= height / 2 && r.NextInt(0, 100) < 50) return ET::sand;
            return ET::air;
        case SampleScene::Pool: {
            if (y < 3) return ET::brick;
            // Integer division leaves this mixed band empty below a height of 40; at 428 it covers
            // rows 3 to 41.
            if (y < height / 10) return r.NextInt(0, 100) < 70 ? ET::sand : ET::water;
            if (y < height * 4 / 10) return ET::water;
            const int roll = r.NextInt(0, 100);
            if (roll < 10) return ET::sand;
            if (roll < 14) return ET::vapor;
            // Only a roll of 14 gets here and passes, and then only in every seventh column, so
            // fire stays rare.
            if (roll < 15 && x % 7 == 0) return ET::fire;
            return ET::air;
        }
        case SampleScene::Blocks: {
            if (y >= height * 6 / 10) return ET::air;
            // Maps the column to one of six near-equal strips: at width 231, column 38 gives 0 and
            // column 39 gives 1. As x stays below width, the index never reaches 6.
            const ET block = kBlocks[static_cast<std::size_t>(x * 6 / width)];
            if (block == ET::wood && r.NextInt(0, 100) < kBurningWoodPercent) return ET::fire;
            return block;
        }
        case SampleScene::Mixed: return Draw(kMixture, r);
        case SampleScene::Life:
            if (y < 2) return ET::brick;
            return Draw(kLife, r);
    }
    return ET::air;
}

}  // namespace

const char* SampleSceneName(SampleScene scene) {
    switch (scene) {
        case SampleScene::Empty: return "empty";
        case SampleScene::Sand: return "sand";
        case SampleScene::Pool: return "pool";
        case SampleScene::Blocks: return "blocks";
        case SampleScene::Mixed: return "mixed";
        case SampleScene::Life: return "life";
    }
    // Reached only by a value that names no scene.
    return "?";
}

std::vector<BaseElement> MakeSampleScene(SampleScene scene, int width, int height, std::uint32_t seed) {
    if (width < 1 || height < 1) return {};
    // Both sides are widened before multiplying, so the product is not computed in int.
    std::vector<BaseElement> cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    XorShift32 r = XorShift32::FromSeed(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const ET type = Pick(scene, x, y, width, height, r);
            BaseElement& c = cells[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * width];
            c = BaseElement{};
            c.SetBaseInfo(x, y, type, kColors[static_cast<std::size_t>(r.NextInt(0, 4))]);
        }
    return cells;
}

std::vector<int> MakeSampleShuffle(int count, std::uint32_t seed) {
    if (count < 1) return {};
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // The changed seed keeps the order from starting on the scene's own generator seed when both
    // get the same argument.
    XorShift32 r = XorShift32::FromSeed(seed ^ 0x9e3779b9u);
    // The partner is drawn from 0 to i inclusive, so an entry may stay put; position i is final
    // after its swap.
    for (int i = count - 1; i > 0; --i)
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(r.NextInt(0, i + 1))]);
    return order;
}

int CountOccupied(const std::vector<BaseElement>& cells) {
    int n = 0;
    for (const BaseElement& c : cells) n += c.elementType != ElementType::air;
    return n;
}
