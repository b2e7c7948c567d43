#pragma once
// The plants' pictures, painted in code as pixel art in the look of the matter dots (a dark
// outline, lit from above, 100 pixels per world unit on screen): four seeds that tell apart at a
// glance (an acorn, a pale grain, a striped flower seed, a green bean with a sprout), a tree in
// three stages of growth, the liana's root, stem tiles and leaves, and the flickering marks of a
// poisoned or eroding plant. Each picture is painted once and shared.
//
// Plant pictures stand on their pivot (the bottom centre), as plants grow up from where their
// seed lay. The liana's pieces are drawn for the liana's scale (LianaScale world units per tile).

#include <memory>

namespace engine {
struct Sprite;
}

namespace plant_art {

inline constexpr float kPixelsPerUnit = 100.0f;
// Seeds are drawn a little larger than the matter dots, so that the four kinds tell apart.
inline constexpr float kSeedPixelsPerUnit = 80.0f;
// World units per liana tile: the liana's scale, so one tile is one local unit.
inline constexpr float kLianaScale = 0.07f;
// A leaf at the end of its growth is about this many times a tile in the liana's frame.
inline constexpr float kLeafGrownScale = 43.0f;

inline constexpr int kTreeStages = 3;
inline constexpr int kTileVariants = 3;
inline constexpr int kEffectFrames = 3;

std::shared_ptr<engine::Sprite> SeedTree();
std::shared_ptr<engine::Sprite> SeedGrass();
std::shared_ptr<engine::Sprite> FlowerSeed();
std::shared_ptr<engine::Sprite> LianaSeed();

// Stage 0 a sapling, 1 a young tree, 2 a grown tree with fruit.
std::shared_ptr<engine::Sprite> Tree(int stage);
// Heights of the stages in world units (for colliders and flame points).
float TreeHeight(int stage);
float TreeWidth(int stage);

std::shared_ptr<engine::Sprite> LianaRoot();
// Tiles and leaves are drawn in greys: their colour (green, or violet when poisoned) tints them.
std::shared_ptr<engine::Sprite> LianaTile(int variant);
// Pointing right from its pivot (the stem end, at the left).
std::shared_ptr<engine::Sprite> LianaLeaf();
// The same, glowing, for a burning piece (it darkens to char as its life runs out).
std::shared_ptr<engine::Sprite> LianaTileBurning();
std::shared_ptr<engine::Sprite> LianaLeafBurning();
// The leaf's length in its own units (for its collider).
float LianaLeafLength();

// Violet bubbles rising (poisoned) and yellow-green fizz (eroding).
std::shared_ptr<engine::Sprite> Toxicosis(int frame);
std::shared_ptr<engine::Sprite> Erode(int frame);

}  // namespace plant_art
