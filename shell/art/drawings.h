#pragma once
// The shell's pictures, one function each (the files of this folder draw them; ShellSprites
// registers them by path).

#include <memory>
#include <string_view>

#include "shell/art/art_kit.h"
#include "shell/enums.h"

namespace engine {
struct Sprite;
}

namespace art {

// Canvas units the pictures are drawn for (their buttons' icon areas).
inline constexpr float kModeIconUnits = 250.0f;
inline constexpr float kRowIconUnits = 160.0f;
inline constexpr float kBadgeUnits = 56.0f;
inline constexpr float kSlotUnits = 240.0f;
inline constexpr float kHouseAdPosterUnits = 720.0f;

// The picture of a mode on its home-screen button, and as a drawing in the unit square.
Drawing ModeDrawing(GameMode mode);
std::shared_ptr<engine::Sprite> ModeIcon(GameMode mode);
// The big picture of a house ad announcing a mode.
std::shared_ptr<engine::Sprite> HouseAdPoster(GameMode mode);
std::shared_ptr<engine::Sprite> PumpBadge(bool active);
std::shared_ptr<engine::Sprite> NewSlot();

std::shared_ptr<engine::Sprite> WeaponIcon(WeaponType weapon);
inline constexpr int kPlanetCount = 6;
std::shared_ptr<engine::Sprite> PlanetIcon(int planet);

std::shared_ptr<engine::Sprite> CityIcon(std::string_view map);
std::shared_ptr<engine::Sprite> CityWeaponIcon(WeaponVostrel weapon);

// Life-box sprites: pixel art for the world, 100 pixels per unit.
inline constexpr int kGrassCount = 3;
inline constexpr int kFlowerCount = 4;
inline constexpr int kBodyFlowerCount = 3;
inline constexpr int kThunderCount = 3;
std::shared_ptr<engine::Sprite> Grass(int variant);
std::shared_ptr<engine::Sprite> Flower(int variant);
std::shared_ptr<engine::Sprite> BodyFlower(int variant);
std::shared_ptr<engine::Sprite> Thunder(int variant);

}  // namespace art
