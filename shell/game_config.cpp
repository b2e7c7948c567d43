/*
 * Supplies the values that have to be computed or looked up at run time, from three kinds of
 * source. Lookup tables sit in one StaticTables object behind Tables(), and layer masks in one
 * Masks object behind GetMasks(); both are built on first use and then shared by every caller. Ad
 * ids, store links and server addresses are not kept here: each static accessor asks
 * engine::Settings again on each call. The masks depend on the layer names, so building them first
 * runs DefineGameLayers.
 */
#include "shell/game_config.h"

#include "engine/scene/layers.h"
#include "engine/data/settings.h"

using engine::Settings;

namespace {

// The static tables, built in this order the first time any of them is read.
struct StaticTables {
    // Kinds without an entry, such as Water or Fire, make Find return nullptr and Get return the
    // caller's fallback, so a missing entry is not the same as a limit of 0. Dinosaur, for
    // example, gives 3.
    OrderedTable<DotElementType, int> LIMIT_LIFEBOX_ELEMENT{
        {DotElementType::Ladybug, 10}, {DotElementType::Bird, 8},      {DotElementType::Tree, 6},
        {DotElementType::GoldFish, 8}, {DotElementType::Grass, 12},    {DotElementType::Flower, 12},
        {DotElementType::Bomb, 5},     {DotElementType::Dog, 5},       {DotElementType::Chicken, 10},
        {DotElementType::Dinosaur, 3}, {DotElementType::Shark, 5},     {DotElementType::PetFood, 25},
        {DotElementType::LianaSeed, 5}, {DotElementType::Tiger, 3},    {DotElementType::Virus, 150},
        {DotElementType::Cat, 5},
    };

    // Offsets are {x, y} with y growing upwards: from cell (4, 7), TopLeft {-1, 1} leads to (3, 8)
    // and Down {0, -1} to (4, 6). Iteration visits the four straight neighbours before the four
    // diagonal ones.
    OrderedTable<AroundType, glm::ivec2> dictIndexArounds{
        {AroundType::Down, {0, -1}},    {AroundType::Top, {0, 1}},      {AroundType::Left, {-1, 0}},
        {AroundType::Right, {1, 0}},    {AroundType::TopLeft, {-1, 1}}, {AroundType::TopRight, {1, 1}},
        {AroundType::DownLeft, {-1, -1}}, {AroundType::DownRight, {1, -1}},
    };

    // The texts are not always the enumerator's spelling: methane maps to "Gas" and gunpowder to
    // "Gun Powder". Code that needs the element should keep the key and not try to derive it from
    // the text.
    OrderedTable<ElementType, std::string> dictNameQuarnElement{
        {ElementType::water, "Water"},
        {ElementType::fire, "Fire"},
        {ElementType::diamond, "Diamond"},
        {ElementType::wood, "Wood"},
        {ElementType::brick, "Brick"},
        {ElementType::acid, "Acid"},
        {ElementType::sand, "Sand"},
        {ElementType::ice, "Ice"},
        {ElementType::snow, "Snow"},
        {ElementType::gunpowder, "Gun Powder"},
        {ElementType::petrol, "Petrol"},
        {ElementType::methane, "Gas"},
        {ElementType::soil, "Soil"},
        {ElementType::grassSeed, "Grass Seeds"},
        {ElementType::flowerSeed, "Flower Seeds"},
        {ElementType::lava, "Lava"},
        {ElementType::blackHole, "BlackHole"},
        {ElementType::thunder, "Thunder"},
        {ElementType::metal, "Metal"},
        {ElementType::fireworkPowder, "Firework Powder"},
        {ElementType::candleWick, "Candle Wick"},
        {ElementType::ant, "Ant"},
        {ElementType::neon, "Neon"},
        {ElementType::tnt, "TNT"},
        {ElementType::lianaSeed, "Liana Seeds"},
        {ElementType::Sodium, "Sodium"},
        {ElementType::fish, "Fish"},
        {ElementType::butterfly, "ButterFly"},
        {ElementType::lotusSeed, "Lotus Seeds"},
        {ElementType::bomb, "Bomb"},
        {ElementType::meteor, "Meteor"},
        {ElementType::nuclearBomb, "Nuclear Bomb"},
        {ElementType::coal, "Coal"},
        {ElementType::grenade, "Grenade"},
        {ElementType::liquidNitrogen, "Liquid Nitrogen"},
        {ElementType::glass, "Glass"},
        {ElementType::flame, "Flame"},
    };

    // Each element is listed once, so erasing a single entry is enough to unlock it. All five also
    // have a text in dictNameQuarnElement.
    std::vector<ElementType> elementQuarnLock{
        ElementType::lava, ElementType::nuclearBomb, ElementType::thunder, ElementType::butterfly, ElementType::lianaSeed,
    };

    // The values run from 0.9 for Meteorite and Bomb to 6.5 for SpaceWorm and Octopus. A weapon
    // added to the enumeration but not here gets whatever fallback the caller passes to Get.
    OrderedTable<WeaponType, float> TimeDelaySpawnWeapon{
        {WeaponType::BigRocket, 1.2f},  {WeaponType::Meteorite, 0.9f},       {WeaponType::SmallRocket, 1.3f},
        {WeaponType::WarShip1, 1.0f},   {WeaponType::Bomb, 0.9f},            {WeaponType::MeteoriteShower, 1.5f},
        {WeaponType::SpaceWorm, 6.5f},  {WeaponType::BlackHole, 3.0f},       {WeaponType::Octopus, 6.5f},
        {WeaponType::ButterFly, 5.0f},  {WeaponType::Pixie, 4.0f},           {WeaponType::DigMachine, 2.5f},
        {WeaponType::Robot, 3.0f},      {WeaponType::ShipSaw, 2.0f},         {WeaponType::LaserShip1, 4.0f},
        {WeaponType::Mothership, 3.0f}, {WeaponType::Ship6, 3.0f},           {WeaponType::ThunderShip, 3.0f},
    };

    // This table and LIMIT_LIFEBOX_ELEMENT cover different kinds: Tree, Grass and Flower have a
    // limit but no text here, while Water and Stone have a text but no limit. Finding a kind in
    // one table therefore says nothing about the other. Some texts differ from the key, such as
    // "Cloud" for Vapor and "Bug" for Ladybug.
    OrderedTable<DotElementType, std::string> dictNameLifeBoxElement{
        {DotElementType::Water, "Water"},
        {DotElementType::Fire, "Fire"},
        {DotElementType::Bird, "Bird"},
        {DotElementType::Ladybug, "Bug"},
        {DotElementType::Male, "Male"},
        {DotElementType::Female, "Female"},
        {DotElementType::Stone, "Stone"},
        {DotElementType::SeedTree, "Seed"},
        {DotElementType::GunPowder, "GunPowder"},
        {DotElementType::Vapor, "Cloud"},
        {DotElementType::GoldFish, "Gold Fish"},
        {DotElementType::SeedGrass, "Grass Seed"},
        {DotElementType::FlowerSeed, "Flower Seed"},
        {DotElementType::Bomb, "Bomb"},
        {DotElementType::Dog, "Dog"},
        {DotElementType::Cat, "Cat"},
        {DotElementType::Chicken, "Chicken"},
        {DotElementType::Dinosaur, "Dinosaur"},
        {DotElementType::Shark, "Shark"},
        {DotElementType::PetFood, "Pet Food"},
        {DotElementType::Toxic, "Toxic"},
        {DotElementType::Acid, "Acid"},
        {DotElementType::LianaSeed, "Liana Seed"},
        {DotElementType::Thunder, "Thunder"},
        {DotElementType::Tiger, "Tiger"},
        {DotElementType::Virus, "Virus"},
    };

    std::vector<DotElementType> elementLifeBoxLock{};

    // None of these five kinds has an entry in LIMIT_LIFEBOX_ELEMENT.
    std::vector<DotElementType> listDotElements{
        DotElementType::Water, DotElementType::GunPowder, DotElementType::Toxic, DotElementType::Acid, DotElementType::Vapor,
    };

    // Keyed by the same enumeration as the weaponType column of the city weapon table that
    // GameDataMgr reads, so a new city weapon needs an entry here as well as a row there.
    OrderedTable<WeaponVostrel, float> IntervalSpawnWeaponVostrel{
        {WeaponVostrel::Rocket, 1.0f},     {WeaponVostrel::Meteroid, 1.0f},  {WeaponVostrel::Bomber, 5.0f},
        {WeaponVostrel::Helicopter, 5.0f}, {WeaponVostrel::Dragon, 8.0f},    {WeaponVostrel::Tornado, 9.0f},
        {WeaponVostrel::Rhino, 8.0f},      {WeaponVostrel::NuclearBomb, 5.0f}, {WeaponVostrel::BlackHole, 6.0f},
        {WeaponVostrel::EarthQuake, 8.0f}, {WeaponVostrel::Thunder, 1.0f},
    };
};

// A local static is constructed when control first reaches it, and the language guarantees that
// this happens once even with several threads. Code that runs during static initialisation can
// therefore read the tables too. That guarantee covers construction only, not later changes to the
// two lock lists.
StaticTables& Tables() {
    static StaticTables tables;
    return tables;
}

}  // namespace

// GameConfig -------------------------------------------------------------------------------------

std::string GameConfig::LINK_RATE_ANDROID() { return Settings::Get("LINK_RATE_ANDROID"); }
std::string GameConfig::LINK_RATE_IOS() { return Settings::Get("LINK_RATE_IOS"); }
std::string GameConfig::LinkRateGame() { return LINK_RATE_ANDROID(); }

const OrderedTable<DotElementType, int>& GameConfig::LIMIT_LIFEBOX_ELEMENT() { return Tables().LIMIT_LIFEBOX_ELEMENT; }
const OrderedTable<AroundType, glm::ivec2>& GameConfig::dictIndexArounds() { return Tables().dictIndexArounds; }
const OrderedTable<ElementType, std::string>& GameConfig::dictNameQuarnElement() { return Tables().dictNameQuarnElement; }
// Returns the shared list itself, not a copy, so an erase is seen by every later caller. It also
// invalidates iterators at and after the erased position, which matters when erasing inside a
// loop.
std::vector<ElementType>& GameConfig::elementQuarnLock() { return Tables().elementQuarnLock; }
const OrderedTable<WeaponType, float>& GameConfig::TimeDelaySpawnWeapon() { return Tables().TimeDelaySpawnWeapon; }
const OrderedTable<DotElementType, std::string>& GameConfig::dictNameLifeBoxElement() {
    return Tables().dictNameLifeBoxElement;
}
std::vector<DotElementType>& GameConfig::elementLifeBoxLock() { return Tables().elementLifeBoxLock; }
const std::vector<DotElementType>& GameConfig::listDotElements() { return Tables().listDotElements; }
const OrderedTable<WeaponVostrel, float>& GameConfig::IntervalSpawnWeaponVostrel() {
    return Tables().IntervalSpawnWeaponVostrel;
}

// AdsConfig --------------------------------------------------------------------------------------

#define QUARN_ADS_SETTING(name) \
    std::string AdsConfig::name() { return Settings::Get(#name); }

// The macro turns the accessor's name into the settings key with #name, so the two cannot drift
// apart: this line defines ID_DIRECT_ANDROID_APP() to read the key "ID_DIRECT_ANDROID_APP".
// Renaming an accessor therefore also changes the key that deployments must set.
QUARN_ADS_SETTING(ID_DIRECT_ANDROID_APP)
QUARN_ADS_SETTING(ID_DIRECT_IOS_APP)
QUARN_ADS_SETTING(ID_DIRECT_ANDROID_BANNER)
QUARN_ADS_SETTING(ID_DIRECT_ANDROID_INTERSTITIAL)
QUARN_ADS_SETTING(ID_DIRECT_ANDROID_REWARDVIDEO)
QUARN_ADS_SETTING(ID_DIRECT_IOS_BANNER)
QUARN_ADS_SETTING(ID_DIRECT_IOS_INTERSTITIAL)
QUARN_ADS_SETTING(ID_DIRECT_IOS_REWARDVIDEO)
QUARN_ADS_SETTING(Mediation_SdkKey)
QUARN_ADS_SETTING(Mediation_Android_InterstitialAdUnitId)
QUARN_ADS_SETTING(Mediation_Android_RewardedAdUnitId)
QUARN_ADS_SETTING(Mediation_Android_BannerAdUnitId)
QUARN_ADS_SETTING(Mediation_IOS_InterstitialAdUnitId)
QUARN_ADS_SETTING(Mediation_IOS_RewardedAdUnitId)
QUARN_ADS_SETTING(Mediation_IOS_BannerAdUnitId)

#undef QUARN_ADS_SETTING

std::string AdsConfig::ID_DIRECT_ANDROID_BANNER_PAUSEGAME() {
    // The fallback is an ordinary argument, so the plain banner id is looked up before this call
    // even when the pause-screen id has its own value.
    return Settings::Get("ID_DIRECT_ANDROID_BANNER_PAUSEGAME", ID_DIRECT_ANDROID_BANNER());
}
std::string AdsConfig::ID_DIRECT_IOS_BANNER_PAUSEGAME() {
    return Settings::Get("ID_DIRECT_IOS_BANNER_PAUSEGAME", ID_DIRECT_IOS_BANNER());
}

namespace {
// Not an empty string, so a caller that tests these ids for emptiness will see them as set.
constexpr const char* kUnusedAdUnit = "not-used";
}
std::string AdsConfig::Mediation_Android_RewardedInterstitialAdUnitId() {
    return Settings::Get("Mediation_Android_RewardedInterstitialAdUnitId", kUnusedAdUnit);
}
std::string AdsConfig::Mediation_IOS_RewardedInterstitialAdUnitId() {
    return Settings::Get("Mediation_IOS_RewardedInterstitialAdUnitId", kUnusedAdUnit);
}
std::string AdsConfig::Mediation_Android_MRecAdUnitId() {
    return Settings::Get("Mediation_Android_MRecAdUnitId", kUnusedAdUnit);
}
std::string AdsConfig::Mediation_IOS_MRecAdUnitId() { return Settings::Get("Mediation_IOS_MRecAdUnitId", kUnusedAdUnit); }

// Copies the two ids once; a setting that changes afterwards shows up in the static accessors but
// not in an existing object.
AdsConfig::AdsConfig() : Direct_Android_AppID(ID_DIRECT_ANDROID_APP()), Direct_IOS_AppID(ID_DIRECT_IOS_APP()) {}

// ServerConfig -----------------------------------------------------------------------------------

std::string ServerConfig::URL_CONFIG_ANDROID() { return Settings::Get("URL_CONFIG_ANDROID"); }
std::string ServerConfig::URL_CONFIG_IOS() { return Settings::Get("URL_CONFIG_IOS"); }

// LayermaskMgr -----------------------------------------------------------------------------------

void LayermaskMgr::DefineGameLayers() {
    struct Slot {
        int index;
        const char* name;
    };
    // Index 20 is left out, so the sixteen names occupy 6 to 19, then 21 and 22.
    static constexpr Slot kSlots[] = {
        {6, Layer_CorePlanet}, {7, Layer_Weapon}, {8, Layer_Bullet},  {9, Layer_Element},  {10, Layer_Human},
        {11, Layer_Flying},    {12, Layer_Tree},  {13, Layer_Spark},  {14, Layer_Gas},     {15, Layer_Solid},
        {16, Layer_Liquid},    {17, Layer_Fire},  {18, Layer_Powder}, {19, Layer_Animal},  {21, Layer_Debris},
        {22, Layer_Ground},
    };
    // A name that already resolves to its index is skipped, which makes repeated calls harmless; a
    // name found at another index is defined again at the one listed here.
    for (const Slot& slot : kSlots)
        if (engine::Layers::NameToLayer(slot.name) != slot.index) engine::Layers::Define(slot.index, slot.name);
}

namespace {

struct Masks {
    std::uint32_t maskCorePlanet, maskDebris, maskDebrisAndGround, maskElement, maskTriggerEraser, maskSolid, maskAnimal,
        maskWood, maskWater;
};

Masks BuildMasks() {
    // Must come first: the masks below are looked up by layer name, so the names have to be in the
    // engine's table by then.
    LayermaskMgr::DefineGameLayers();
    using engine::Layers;
    using L = LayermaskMgr;
    // Zeroes every field, so a mask added to the struct but not filled in below selects no layer
    // instead of holding an indeterminate value.
    Masks m{};
    m.maskCorePlanet = Layers::Mask({L::Layer_CorePlanet});
    m.maskDebris = Layers::Mask({L::Layer_Debris});
    m.maskDebrisAndGround = Layers::Mask({L::Layer_Debris, L::Layer_Ground});
    // Eleven layers, leaving out corePlanet, Weapon, Bullet, debris and ground.
    m.maskElement = Layers::Mask({L::Layer_Element, L::Layer_Human, L::Layer_Flying, L::Layer_Tree, L::Layer_Spark,
                                  L::Layer_Gas, L::Layer_Solid, L::Layer_Liquid, L::Layer_Fire, L::Layer_Powder,
                                  L::Layer_Animal});
    // The same eleven layers as maskElement, but written out separately: a layer added to one list
    // does not reach the other.
    m.maskTriggerEraser = Layers::Mask({L::Layer_Element, L::Layer_Human, L::Layer_Flying, L::Layer_Tree, L::Layer_Spark,
                                        L::Layer_Gas, L::Layer_Solid, L::Layer_Liquid, L::Layer_Fire, L::Layer_Powder,
                                        L::Layer_Animal});
    // The life-box's walls sit on "ground", out of reach of the eraser and a blast (maskElement);
    // the solid probes (walks, chases, lianas) must still meet them. No other mode casts this mask.
    m.maskSolid = Layers::Mask({L::Layer_Solid, L::Layer_Ground});
    // Covers humans and flying creatures as well as the animal layer, so a hit on this mask does
    // not prove that the object is an animal.
    m.maskAnimal = Layers::Mask({L::Layer_Human, L::Layer_Flying, L::Layer_Animal});
    m.maskWood = Layers::Mask({L::Layer_Tree});
    m.maskWater = Layers::Mask({L::Layer_Liquid});
    return m;
}

const Masks& GetMasks() {
    // The masks are fixed at this point, and later changes to the layer table do not reach them.
    // Nothing that BuildMasks calls may ask for a mask, because re-entering the initialisation of
    // a local static is undefined behaviour.
    static const Masks masks = BuildMasks();
    return masks;
}

}  // namespace

// The first call of any of these nine accessors also defines the game layers as a side effect.
std::uint32_t LayermaskMgr::maskCorePlanet() { return GetMasks().maskCorePlanet; }
std::uint32_t LayermaskMgr::maskDebris() { return GetMasks().maskDebris; }
std::uint32_t LayermaskMgr::maskDebrisAndGround() { return GetMasks().maskDebrisAndGround; }
std::uint32_t LayermaskMgr::maskElement() { return GetMasks().maskElement; }
std::uint32_t LayermaskMgr::maskTriggerEraser() { return GetMasks().maskTriggerEraser; }
std::uint32_t LayermaskMgr::maskSolid() { return GetMasks().maskSolid; }
std::uint32_t LayermaskMgr::maskAnimal() { return GetMasks().maskAnimal; }
std::uint32_t LayermaskMgr::maskWood() { return GetMasks().maskWood; }
std::uint32_t LayermaskMgr::maskWater() { return GetMasks().maskWater; }
