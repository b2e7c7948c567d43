#pragma once
// The matter dots' pictures, painted in code as pixel art (a dark outline, lit from above), about
// as large on screen as the dots' colliders, and a flipbook for the ones that flicker. Each
// picture is painted once and shared by every instance.

#include <memory>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
struct Sprite;
}

namespace dot_art {

// 100 pixels per world unit: a 7-pixel drop with its outline is 0.09 across.
inline constexpr float kPixelsPerUnit = 100.0f;
// The bomb is drawn larger, about 0.2 across, so that its fuse reads.
inline constexpr float kBombPixelsPerUnit = 75.0f;

inline constexpr int kDropVariants = 3;  // close shades of water, acid and toxin, so a pool shimmers
inline constexpr int kGrainVariants = 3;
inline constexpr int kFireFrames = 3;

std::shared_ptr<engine::Sprite> Water(int variant);
std::shared_ptr<engine::Sprite> Acid(int variant);
std::shared_ptr<engine::Sprite> Toxic(int variant);
std::shared_ptr<engine::Sprite> Gunpowder(int variant);
std::shared_ptr<engine::Sprite> Ash(int variant);
std::shared_ptr<engine::Sprite> Stone();
std::shared_ptr<engine::Sprite> Fire(int frame);
std::shared_ptr<engine::Sprite> Vapor();
// White, so that the spark's colour loop tints it.
std::shared_ptr<engine::Sprite> Spark();
std::shared_ptr<engine::Sprite> Bomb();
std::shared_ptr<engine::Sprite> PetFood();
std::shared_ptr<engine::Sprite> Virus();

}  // namespace dot_art

// Shows its frames one after another on the node's sprite renderer, in game time (a pause
// freezes it); each instance starts on another frame so that neighbours do not flicker together.
class SpriteFlipbook : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::Sprite>> frames;
    float framesPerSecond = 12.0f;

    void OnActivate() override;
    void OnUpdate() override;

private:
    void Show();
    int frame = 0;
    float elapsed = 0;
};
