/*
 * Couples resource paths with functions that draw the matching picture; registering only stores
 * callables with SpriteAssets. A path and its drawing are joined by position alone: the index of a
 * path in its list is the argument its callback gets. Lists made from the weapon enumerations
 * leave out value 0, so their callbacks add 1 to the index. Reordering a list without its drawing
 * side would put the wrong picture at a path.
 */
#include "shell/art/shell_sprites.h"

#include <functional>

#include "engine/data/sprite_assets.h"
#include "engine/gfx/sprite.h"
#include "shell/art/drawings.h"

using engine::SpriteAssets;

namespace {

// The maps the city table names, as its paths spell them.
constexpr const char* kCityMaps[] = {"Downtown", "Harbor", "OldTown", "Skyline", "GreenFarm", "SunnyFarm"};
// The position is the index handed to art::PlanetIcon. More names than kPlanetCount do not
// compile, while fewer would leave null entries for PlanetPaths to append.
constexpr const char* kPlanetNames[art::kPlanetCount] = {"Earth", "Mars", "Mercury", "Neptune", "Jupiter", "RingedPlanet"};

// Suffixes start at 0 and are not padded: "LifeBox/Grass" with a count of 3 gives Grass0, Grass1
// and Grass2. A count of 0 gives an empty list.
std::vector<std::string> Numbered(const std::string& prefix, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) paths.push_back(prefix + std::to_string(i));
    return paths;
}

void RegisterEach(const std::vector<std::string>& paths, const std::function<std::shared_ptr<engine::Sprite>(int)>& draw) {
    // Both captures are copies, because the stored callable outlives this loop and the referenced
    // `draw`.
    for (int i = 0; i < static_cast<int>(paths.size()); ++i) SpriteAssets::Register(paths[static_cast<std::size_t>(i)], [draw, i] { return draw(i); });
}

}  // namespace

std::string ShellSprites::ModeIconPath(GameMode mode) { return "UI/Home/" + std::string(EnumName(mode)); }
std::string ShellSprites::HouseAdPosterPath(GameMode mode) { return "Ads/House/" + std::string(EnumName(mode)); }

std::vector<std::string> ShellSprites::WeaponPaths() {
    std::vector<std::string> paths;
    // Starts at 1 to leave out None, so element 0 is BigRocket, whose value is 1.
    for (int w = 1; w < EnumCount<WeaponType>; ++w) paths.push_back("UI/Weapons/" + std::string(EnumName(static_cast<WeaponType>(w))));
    return paths;
}

std::vector<std::string> ShellSprites::PlanetPaths() {
    std::vector<std::string> paths;
    for (const char* name : kPlanetNames) paths.push_back(std::string("UI/Planets/") + name);
    return paths;
}

std::vector<std::string> ShellSprites::CityPaths() {
    std::vector<std::string> paths;
    for (const char* map : kCityMaps) paths.push_back(std::string("UI/Cities/") + map);
    return paths;
}

std::vector<std::string> ShellSprites::CityWeaponPaths() {
    std::vector<std::string> paths;
    for (int w = 1; w < EnumCount<WeaponVostrel>; ++w)
        paths.push_back("UI/CityWeapons/" + std::string(EnumName(static_cast<WeaponVostrel>(w))));
    return paths;
}

std::vector<std::string> ShellSprites::GrassPaths() { return Numbered("LifeBox/Grass", art::kGrassCount); }
std::vector<std::string> ShellSprites::FlowerPaths() { return Numbered("LifeBox/Flower", art::kFlowerCount); }
std::vector<std::string> ShellSprites::BodyFlowerPaths() { return Numbered("LifeBox/FlowerStem", art::kBodyFlowerCount); }
std::vector<std::string> ShellSprites::ThunderPaths() { return Numbered("LifeBox/Thunder", art::kThunderCount); }

void ShellSprites::Register() {
    for (int m = 0; m < EnumCount<GameMode>; ++m) {
        const auto mode = static_cast<GameMode>(m);
        // A mode added to the enumeration gets its icon and poster paths through this loop, so art
        // must be able to draw it.
        SpriteAssets::Register(ModeIconPath(mode), [mode] { return art::ModeIcon(mode); });
        SpriteAssets::Register(HouseAdPosterPath(mode), [mode] { return art::HouseAdPoster(mode); });
    }
    SpriteAssets::Register(kPumpActive, [] { return art::PumpBadge(true); });
    SpriteAssets::Register(kPumpDeactive, [] { return art::PumpBadge(false); });
    SpriteAssets::Register(kNewSlot, [] { return art::NewSlot(); });
    // Adding 1 undoes the skip in WeaponPaths: index 0 draws value 1, BigRocket.
    RegisterEach(WeaponPaths(), [](int i) { return art::WeaponIcon(static_cast<WeaponType>(i + 1)); });
    RegisterEach(PlanetPaths(), [](int i) { return art::PlanetIcon(i); });
    // CityPaths walks the same array in the same order, so index 2 is OldTown in both the path and
    // the drawing.
    RegisterEach(CityPaths(), [](int i) { return art::CityIcon(kCityMaps[i]); });
    RegisterEach(CityWeaponPaths(), [](int i) { return art::CityWeaponIcon(static_cast<WeaponVostrel>(i + 1)); });
    RegisterEach(GrassPaths(), [](int i) { return art::Grass(i); });
    RegisterEach(FlowerPaths(), [](int i) { return art::Flower(i); });
    RegisterEach(BodyFlowerPaths(), [](int i) { return art::BodyFlower(i); });
    RegisterEach(ThunderPaths(), [](int i) { return art::Thunder(i); });
}
