#pragma once
// The game's own pictures, drawn in code and registered by resource path (engine::SpriteAssets):
// the home screen's mode icons, the pump badges and the empty save slot, the planet mode's weapons
// and planets, the city mode's cities and weapons (the paths their tables name), and the
// life-box's grass, blossoms, flower stems and thunder bolts. Each is drawn when first loaded.

#include <string>
#include <vector>

#include "shell/enums.h"

class ShellSprites {
public:
    // Registers every path below.
    static void Register();

    static constexpr const char* kPumpActive = "UI/Pump/Active";
    static constexpr const char* kPumpDeactive = "UI/Pump/Deactive";
    static constexpr const char* kNewSlot = "UI/Slots/NewSlot";

    // "UI/Home/Quarn" ... : the icon above each mode's button on the home screen.
    static std::string ModeIconPath(GameMode mode);
    // "Ads/House/Quarn" ... : the big picture of the house ad that announces each mode.
    static std::string HouseAdPosterPath(GameMode mode);
    // One per WeaponType after None, in order ("UI/Weapons/BigRocket" ...).
    static std::vector<std::string> WeaponPaths();
    // One per planet index 0 to 5 ("UI/Planets/Earth" ...).
    static std::vector<std::string> PlanetPaths();
    // Every path the city tables may name: "UI/Cities/<map>" and "UI/CityWeapons/<WeaponVostrel>".
    static std::vector<std::string> CityPaths();
    static std::vector<std::string> CityWeaponPaths();
    // The life-box's variants ("LifeBox/Grass0" ...).
    static std::vector<std::string> GrassPaths();
    static std::vector<std::string> FlowerPaths();
    static std::vector<std::string> BodyFlowerPaths();
    static std::vector<std::string> ThunderPaths();
};
