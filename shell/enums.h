/*
 * Makes a scoped enumeration and a constexpr table of its names from each word list, and offers
 * templates that count, check, print and parse the values. A list macro takes another macro X and
 * applies it to each word, so one list can yield both the enumerators and their text. EnumCount
 * measures the table, IsEnumDefined tests against that count, EnumName reads the table after that
 * test, and ParseEnum searches it. Values come from position alone, so inserting, removing or
 * moving a word renumbers those after it.
 */
#pragma once
// Every enumeration the game shares, with its values in declaration order, and the name tables
// that turn values into text and back (map files, data tables and analytics name them).
// Standard headers only: the grid's pure simulation code includes this file.

#include <cstdint>
#include <optional>
#include <string_view>

// Each list is written once; the enumeration and its name table are both made from it.

#define QUARN_ELEMENT_TYPE(X)                                                                                    \
    X(air) X(water) X(fire) X(vapor) X(diamond) X(wood) X(ash) X(brick) X(acid) X(sand) X(ice) X(snow) X(spark) \
    X(gunpowder) X(petrol) X(methane) X(soil) X(grassSeed) X(sproutGrass) X(flowerSeed) X(sproutFlower)         \
    X(treeWood) X(petal) X(acidGas) X(lava) X(blackHole) X(thunder) X(pumpThunder) X(thunderPoint) X(metal)     \
    X(pumpWater) X(pumpFire) X(pumpAcid) X(pumpSand) X(pumpSnow) X(pumpGunpowder) X(pumpPetrol) X(pumpMethane) \
    X(pumpSoil) X(pumpLava) X(fireworkPowder) X(fireWork) X(pumpFireworkPowder) X(candleWick) X(ant) X(neon)   \
    X(pumpNeon) X(tnt) X(sproutLiana) X(lianaSeed) X(Sodium) X(NaOH) X(fish) X(butterfly) X(lotusSeed)         \
    X(sproutLotus) X(lotus) X(lotusLeaf) X(bomb) X(meteor) X(nuclearBomb) X(simpleColor) X(coal) X(grenade)    \
    X(liquidNitrogen) X(Nitrogen) X(freezeSolid) X(glass) X(meltingGlass) X(flame) X(pumpFlame)

// The lower-case s of space is kept in the text EnumName returns, while ParseEnum also accepts
// "Space".
#define QUARN_SUBSTANCE_STATE(X) X(Solid) X(Liquid) X(Gas) X(Powder) X(space)

#define QUARN_GRAVITY_DIRECTION(X) X(Left) X(Right) X(Up) X(Down) X(UpLeft) X(UpRight) X(DownLeft) X(DownRight)

// The first four values are ordered differently from GravityDirection, so the two cannot be cast
// into each other: 0 is Down here but Left there. Values 4 to 7 do line up, with Top in place of
// Up.
#define QUARN_AROUND_TYPE(X) X(Down) X(Top) X(Left) X(Right) X(TopLeft) X(TopRight) X(DownLeft) X(DownRight)

// Shares many words with ElementType but not their numbers: Water is 0 here and water is 1 there.
// As parsing ignores case, only the template argument of ParseEnum tells the two apart.
#define QUARN_DOT_ELEMENT_TYPE(X)                                                                             \
    X(Water) X(Fire) X(Stone) X(Vapor) X(Male) X(Female) X(Children) X(OldHuman) X(Ash) X(Ladybug) X(Bomb)   \
    X(Bird) X(SeedTree) X(Tree) X(GunPowder) X(Spark) X(GoldFish) X(SeedGrass) X(Grass) X(FlowerSeed)       \
    X(Flower) X(Dog) X(Cat) X(Chicken) X(Dinosaur) X(Shark) X(PetFood) X(Acid) X(Toxic) X(Wood) X(Liana)    \
    X(LianaSeed) X(Thunder) X(Tiger) X(Virus)

// None has to stay first, because ShellSprites starts at 1 to skip it. The 19 values therefore
// give 18 icon paths, and each word is part of its path, so renaming one changes the path too.
#define QUARN_WEAPON_TYPE(X)                                                                                  \
    X(None) X(BigRocket) X(Meteorite) X(SmallRocket) X(WarShip1) X(Bomb) X(MeteoriteShower) X(SpaceWorm)     \
    X(BlackHole) X(Octopus) X(ButterFly) X(Pixie) X(DigMachine) X(Robot) X(ShipSaw) X(LaserShip1)           \
    X(Mothership) X(Ship6) X(ThunderShip)

// Also relies on None being 0. The spelling counts as well: Meteroid yields
// "UI/CityWeapons/Meteroid".
#define QUARN_WEAPON_VOSTREL(X)                                                                               \
    X(None) X(Rocket) X(Meteroid) X(Bomber) X(Helicopter) X(Dragon) X(Tornado) X(Rhino) X(NuclearBomb)       \
    X(BlackHole) X(EarthQuake) X(Thunder)

#define QUARN_MAP_CITY_TYPE(X) X(City) X(Farm)

// Has no None, so loops over the modes start at 0.
#define QUARN_GAME_MODE(X) X(Quarn) X(PlanetDestroy) X(LifeBox) X(CityDestroy)

#define QUARN_POPUP_NAME(X)                                                                                   \
    X(UIHome) X(UIGameplay) X(PopupSetting) X(PopupLoad) X(PopupSaveLoad) X(PopupConfirmSave)                \
    X(PopupConfirmClear) X(PopupToastElement) X(PopupUpdateApp) X(PopupRate) X(UIGameplayOrbisk) X(PopupPause) \
    X(PopupSettingSound) X(PopupChangeWeapon) X(UIGameplayMirel) X(PopupVideoNotAvailable)                   \
    X(UIGameplayCityDestroy) X(PopupDelayShowAds)

#define QUARN_CANVAS_TYPE(X) \
    X(CanvasMainHome) X(CanvasPopupHome) X(CanvasGameplay) X(CanvasPopupGameplay) X(CanvasPopupGeneral)

// The digits in a name are not offsets: tree_05 directly follows tree_03, so its value is one
// higher, not two.
#define QUARN_PREFAB_NAME(X)                                                                                  \
    X(BaseCube) X(Debris) X(Box1) X(Carrot) X(Fan) X(Fence) X(Straw1) X(Straw2) X(Vegetable1)                \
    X(BigRocket) X(Asteroid1) X(Asteroid2) X(Asteroid3) X(SmallRocket) X(Warship1) X(ElectricBomb)          \
    X(SmallMeteorite1) X(SmallMeteorite2) X(SmallMeteorite3) X(SpaceWorm) X(BlackHole) X(Octopus)           \
    X(PollenCube) X(ButterFly) X(Uxie) X(DigMachine) X(Robot) X(ShipSaw) X(LaserShip1) X(Mothership) X(Ship6) \
    X(ThunderShip) X(BaseEffectExplosion) X(EffectExplosionPlanet) X(BulletUxie) X(SmallBulletRobot)         \
    X(RocketRobot) X(BulletGunMothership) X(BodyLiana) X(LeafLiana) X(FireEffect) X(CarExplosion)            \
    X(EffectThunderStrike) X(tree_01) X(tree_02) X(tree_03) X(tree_05) X(tree_06) X(tree_07) X(tree_08)      \
    X(Tower1) X(Tower2) X(Tower3) X(Tower4) X(Tower5) X(Tower6) X(Shop1) X(Shop2) X(Shop3) X(Farm1) X(Farm2) \
    X(Farm3) X(Farm4) X(Farm5) X(Farm6) X(Farm7) X(Car1) X(Car2) X(Car3)

#define QUARN_ADS_NETWORK(X) X(Direct) X(Mediation)

#define QUARN_ADS_TYPE(X) X(Banner) X(Interstitial) X(RewardVideo)

#define QUARN_ADDITION_ADS_TYPE(X) X(General) X(BannerPauseGame)

// The name table of an enumeration: names[i] is the name of value i.
template <class E>
struct EnumNames;

// The comma belongs to the expansion, so a list ends with a trailing one, which both an
// enumeration and a braced initialiser allow.
#define QUARN_ENUM_VALUE(name) name,
// # turns the word into text exactly as written, keeping its letter case.
#define QUARN_ENUM_TEXT(name) #name,
// LIST is the bare name of a list macro and expands only where the body calls it. For MapCityType
// the result is City = 0 and Farm = 1, with the names "City" and "Farm". The fixed 32-bit type
// lets any std::int32_t be cast to the enumeration, even one with no name, and IsEnumDefined
// depends on that.
#define QUARN_DECLARE_ENUM(Type, LIST)                                    \
    enum class Type : std::int32_t { LIST(QUARN_ENUM_VALUE) };            \
    template <>                                                           \
    struct EnumNames<Type> {                                              \
        static constexpr std::string_view names[] = {LIST(QUARN_ENUM_TEXT)}; \
    };

// These lines must stand between the lists and the #undefs. A new enumeration needs its list above
// and a line here; without the line EnumNames stays undefined for it and the templates below do
// not compile.
QUARN_DECLARE_ENUM(ElementType, QUARN_ELEMENT_TYPE)
QUARN_DECLARE_ENUM(SubstanceState, QUARN_SUBSTANCE_STATE)
QUARN_DECLARE_ENUM(GravityDirection, QUARN_GRAVITY_DIRECTION)
QUARN_DECLARE_ENUM(AroundType, QUARN_AROUND_TYPE)
QUARN_DECLARE_ENUM(DotElementType, QUARN_DOT_ELEMENT_TYPE)
QUARN_DECLARE_ENUM(WeaponType, QUARN_WEAPON_TYPE)
QUARN_DECLARE_ENUM(WeaponVostrel, QUARN_WEAPON_VOSTREL)
QUARN_DECLARE_ENUM(MapCityType, QUARN_MAP_CITY_TYPE)
QUARN_DECLARE_ENUM(GameMode, QUARN_GAME_MODE)
QUARN_DECLARE_ENUM(PopupName, QUARN_POPUP_NAME)
QUARN_DECLARE_ENUM(CanvasType, QUARN_CANVAS_TYPE)
QUARN_DECLARE_ENUM(PrefabName, QUARN_PREFAB_NAME)
QUARN_DECLARE_ENUM(AdsNetwork, QUARN_ADS_NETWORK)
QUARN_DECLARE_ENUM(AdsType, QUARN_ADS_TYPE)
QUARN_DECLARE_ENUM(AdditionAdsType, QUARN_ADDITION_ADS_TYPE)

#undef QUARN_DECLARE_ENUM
#undef QUARN_ENUM_TEXT
#undef QUARN_ENUM_VALUE
#undef QUARN_ADDITION_ADS_TYPE
#undef QUARN_ADS_TYPE
#undef QUARN_ADS_NETWORK
#undef QUARN_PREFAB_NAME
#undef QUARN_CANVAS_TYPE
#undef QUARN_POPUP_NAME
#undef QUARN_GAME_MODE
#undef QUARN_MAP_CITY_TYPE
#undef QUARN_WEAPON_VOSTREL
#undef QUARN_WEAPON_TYPE
#undef QUARN_DOT_ELEMENT_TYPE
#undef QUARN_AROUND_TYPE
#undef QUARN_GRAVITY_DIRECTION
#undef QUARN_SUBSTANCE_STATE
#undef QUARN_ELEMENT_TYPE

// Number of declared values (they run from 0 to EnumCount - 1).
template <class E>
inline constexpr int EnumCount = static_cast<int>(sizeof(EnumNames<E>::names) / sizeof(EnumNames<E>::names[0]));

// True when the value is one of the declared ones (a cast from outside data may not be).
template <class E>
constexpr bool IsEnumDefined(E value) {
    const auto i = static_cast<std::int32_t>(value);
    // The type is signed, so the lower bound is needed to reject a cast from -1. For MapCityType 0
    // and 1 pass, and 2 does not.
    return i >= 0 && i < EnumCount<E>;
}

// The value's name as declared; empty for a value outside the declared range.
template <class E>
constexpr std::string_view EnumName(E value) {
    // The check guards the array index. The returned view points at a string literal, so it stays
    // valid for the whole run.
    return IsEnumDefined(value) ? EnumNames<E>::names[static_cast<std::int32_t>(value)] : std::string_view{};
}

namespace enum_detail {
// Handles ASCII letters only and ignores the locale; digits and underscores pass unchanged. Unlike
// std::tolower it can run at compile time.
constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Equal lengths also keep b[i] in range in the loop below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}
}  // namespace enum_detail

// The value named by `text`, letter case ignored; nothing when no value has that name.
template <class E>
constexpr std::optional<E> ParseEnum(std::string_view text) {
    // Scans in declaration order and the first match wins, so two words in one list must differ by
    // more than case. "FARM" for MapCityType fails against City, then matches Farm and returns
    // value 1. Empty text finds nothing, as no name is empty.
    for (int i = 0; i < EnumCount<E>; ++i)
        if (enum_detail::EqualsIgnoreCase(EnumNames<E>::names[i], text)) return static_cast<E>(i);
    // An empty optional keeps an unknown name distinct from value 0, which is a real value such as
    // None.
    return std::nullopt;
}
