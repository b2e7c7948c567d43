/*
 * Fills the catalogues of template paths once, from the constructor, then hands out templates by
 * key or by random draw. The keyed getters go through Lookup and the random ones through Pick, and
 * both end in ObjectPrefab, which does the loading and keeps the result in the entry. The asteroid
 * and meteorite lists point at entries of dictPrefabs, so a template drawn at random and one asked
 * for by name share one load. listDogs holds entries of its own.
 */
#include "shell/prefabs_mgr.h"

#include <type_traits>

#include "engine/scene/log.h"
#include "engine/scene/random.h"
#include "engine/data/resources.h"

engine::Prefab* PrefabsMgr::PrefabInfo::ObjectPrefab() {
    if (!_prefab) _prefab = engine::Resources::Load(resoucePath);
    return _prefab;
}

PrefabsMgr::PrefabsMgr(GameMgr* gameMgr) : gameMgr(gameMgr) { SetPrefabInfo(); }

void PrefabsMgr::SetPrefabInfo() {
    // All six containers are emptied together. Clearing dictPrefabs destroys the entries that
    // listAsteroid and listSmallMeteorites point at, so those lists must never outlive a refill of
    // the map.
    dictPrefabs.clear();
    listAsteroid.clear();
    listSmallMeteorites.clear();
    dictElementPrefab.clear();
    listDogs.clear();
    dictWeaponsVostrel.clear();

    // Templates by PrefabName: folder plus file name, which is the value's name unless given.
    auto add = [this](const char* folder, PrefabName name, const char* file = nullptr) {
        // For example, Fan in "Other/" becomes "Other/Fan", while BigRocket with the file
        // "Bigrocket" becomes "Weapons/Bigrocket". Renaming an enum value without a given file
        // therefore changes the path that is loaded.
        const std::string fileName = file ? std::string(file) : std::string(EnumName(name));
        // emplace keeps the first entry when a name is added twice, so a later add for the same
        // name has no effect.
        dictPrefabs.emplace(name, PrefabInfo(folder + fileName));
    };
    for (PrefabName n : {PrefabName::BaseCube, PrefabName::Debris, PrefabName::Box1, PrefabName::Carrot, PrefabName::Fan,
                         PrefabName::Fence, PrefabName::Straw1, PrefabName::Straw2, PrefabName::Vegetable1})
        add("Other/", n);
    add("Weapons/", PrefabName::BigRocket, "Bigrocket");
    for (PrefabName n : {PrefabName::Asteroid1, PrefabName::Asteroid2, PrefabName::Asteroid3}) add("Weapons/", n);
    add("Weapons/", PrefabName::SmallRocket, "Smallrocket");
    for (PrefabName n : {PrefabName::Warship1, PrefabName::ElectricBomb, PrefabName::SmallMeteorite1,
                         PrefabName::SmallMeteorite2, PrefabName::SmallMeteorite3, PrefabName::SpaceWorm,
                         PrefabName::BlackHole, PrefabName::Octopus, PrefabName::PollenCube, PrefabName::ButterFly,
                         PrefabName::Uxie, PrefabName::DigMachine, PrefabName::Robot, PrefabName::ShipSaw,
                         PrefabName::LaserShip1, PrefabName::Mothership, PrefabName::Ship6, PrefabName::ThunderShip})
        add("Weapons/", n);
    add("Effects/", PrefabName::BaseEffectExplosion, "SmallExplosion");
    add("Effects/", PrefabName::EffectExplosionPlanet);
    for (PrefabName n : {PrefabName::BulletUxie, PrefabName::SmallBulletRobot, PrefabName::RocketRobot,
                         PrefabName::BulletGunMothership})
        add("Bullets/", n);
    add("DotElements/", PrefabName::BodyLiana, "bodyLiana");
    add("DotElements/", PrefabName::LeafLiana, "leafLiana");
    for (PrefabName n : {PrefabName::FireEffect, PrefabName::CarExplosion, PrefabName::EffectThunderStrike})
        add("EffectsVQX/", n);
    for (PrefabName n : {PrefabName::tree_01, PrefabName::tree_02, PrefabName::tree_03, PrefabName::tree_05,
                         PrefabName::tree_06, PrefabName::tree_07, PrefabName::tree_08})
        add("Trees/", n);
    for (PrefabName n : {PrefabName::Tower1, PrefabName::Tower2, PrefabName::Tower3, PrefabName::Tower4,
                         PrefabName::Tower5, PrefabName::Tower6})
        add("Towers/", n);
    for (PrefabName n : {PrefabName::Shop1, PrefabName::Shop2, PrefabName::Shop3}) add("Towers/Shop/", n);
    for (PrefabName n : {PrefabName::Farm1, PrefabName::Farm2, PrefabName::Farm3, PrefabName::Farm4, PrefabName::Farm5,
                         PrefabName::Farm6, PrefabName::Farm7})
        add("Farms/", n);
    for (PrefabName n : {PrefabName::Car1, PrefabName::Car2, PrefabName::Car3}) add("Vehicle/", n);

    // This has to follow the adds above, because at() throws for a name that is not in the map.
    // The pointers stay valid when more templates are added, since std::map does not move its
    // entries.
    for (PrefabName n : {PrefabName::Asteroid1, PrefabName::Asteroid2, PrefabName::Asteroid3})
        listAsteroid.push_back(&dictPrefabs.at(n));
    for (PrefabName n : {PrefabName::SmallMeteorite1, PrefabName::SmallMeteorite2, PrefabName::SmallMeteorite3})
        listSmallMeteorites.push_back(&dictPrefabs.at(n));

    // Dot elements ("DotElements/"; Wood has no template).
    static constexpr std::pair<DotElementType, const char*> kDotFiles[] = {
        {DotElementType::Water, "water"},       {DotElementType::Fire, "fire"},
        {DotElementType::Stone, "stone"},       {DotElementType::Vapor, "vapor"},
        {DotElementType::Male, "male2"},        {DotElementType::Female, "female2"},
        {DotElementType::Children, "baby"},     {DotElementType::OldHuman, "oldhuman2"},
        {DotElementType::Ash, "ash"},           {DotElementType::Ladybug, "ladybug"},
        {DotElementType::Bomb, "bomb"},         {DotElementType::Bird, "bird"},
        {DotElementType::SeedTree, "seedtree"}, {DotElementType::Tree, "tree"},
        {DotElementType::GunPowder, "gunpowder"}, {DotElementType::Spark, "spark"},
        {DotElementType::GoldFish, "goldfish"}, {DotElementType::SeedGrass, "seedgrass"},
        {DotElementType::Grass, "grass"},       {DotElementType::FlowerSeed, "flowerSeed"},
        {DotElementType::Flower, "flower"},     {DotElementType::Dog, "dog2"},
        {DotElementType::Cat, "cat"},           {DotElementType::Chicken, "chicken"},
        {DotElementType::Dinosaur, "dinosaur"}, {DotElementType::Shark, "shark"},
        {DotElementType::PetFood, "petFood"},   {DotElementType::Acid, "acid"},
        {DotElementType::Toxic, "toxic"},       {DotElementType::Liana, "liana"},
        {DotElementType::LianaSeed, "lianaSeed"}, {DotElementType::Thunder, "thunder"},
        {DotElementType::Tiger, "Tiger"},       {DotElementType::Virus, "virus"},
    };
    // The folder is made a std::string first, because two C strings cannot be joined with +.
    for (const auto& [type, file] : kDotFiles) dictElementPrefab.emplace(type, PrefabInfo(std::string("DotElements/") + file));
    // The second dog has the same path as the Dog element above but is a separate entry, so each
    // of the two keeps its own loaded pointer.
    listDogs.emplace_back("DotElements/dog1");
    listDogs.emplace_back("DotElements/dog2");

    // City weapons ("WeaponsVQX/"; None, EarthQuake and Thunder have no template).
    static constexpr std::pair<WeaponVostrel, const char*> kCityWeaponFiles[] = {
        {WeaponVostrel::Rocket, "Smallrocket"},   {WeaponVostrel::Meteroid, "AsteroidVQX"},
        {WeaponVostrel::Bomber, "Bomber"},        {WeaponVostrel::Helicopter, "Helicopter"},
        {WeaponVostrel::Dragon, "PixelDragon"},   {WeaponVostrel::Tornado, "Tornado"},
        {WeaponVostrel::Rhino, "Rhino"},          {WeaponVostrel::NuclearBomb, "NuclearBomb"},
        {WeaponVostrel::BlackHole, "BlackholePrefab"},
    };
    for (const auto& [type, file] : kCityWeaponFiles)
        dictWeaponsVostrel.emplace(type, PrefabInfo(std::string("WeaponsVQX/") + file));
}

namespace {

// Shared by the three keyed getters; `what` names the kind of key in the error text and plays no
// part in the search.
template <class K>
engine::Prefab* Lookup(std::map<K, PrefabsMgr::PrefabInfo>& catalogue, K key, const char* what) {
    // find leaves the map as it was when the key is missing. operator[] would have to insert an
    // entry, and PrefabInfo has no default constructor for that.
    auto it = catalogue.find(key);
    if (it == catalogue.end()) {
        // A value that EnumName has no name for is logged as its number, so a key cast from a bad
        // integer can still be recognised in the log.
        const std::string_view name = EnumName(key);
        engine::Log::Error(std::string("PrefabsMgr: no template for ") + what + " " +
                           (name.empty() ? std::to_string(static_cast<int>(key)) : std::string(name)));
        return nullptr;
    }
    return it->second.ObjectPrefab();
}

// Accepts both kinds of list: pointers into dictPrefabs and entries held by value. An empty list
// gives nullptr without logging.
template <class Info>
engine::Prefab* Pick(std::vector<Info>& list) {
    if (list.empty()) return nullptr;
    // Relies on Range leaving out its upper bound: three asteroids must give an index from 0 to 2.
    // The entry is taken by reference so that a template loaded here is kept in the list; a copy
    // would lose it and load again at the next draw.
    auto& entry = list[engine::Random::Range(0, static_cast<int>(list.size()))];
    // The choice must be made at compile time, because only one of -> and . compiles for a given
    // Info.
    if constexpr (std::is_pointer_v<Info>) {
        return entry->ObjectPrefab();
    } else {
        return entry.ObjectPrefab();
    }
}

}  // namespace

engine::Prefab* PrefabsMgr::GetPrefab(PrefabName name) { return Lookup(dictPrefabs, name, "PrefabName"); }

engine::Prefab* PrefabsMgr::GetDotElementPrefab(DotElementType elementType) {
    return Lookup(dictElementPrefab, elementType, "DotElementType");
}

engine::Prefab* PrefabsMgr::GetWeaponVostrel(WeaponVostrel weaponType) {
    return Lookup(dictWeaponsVostrel, weaponType, "WeaponVostrel");
}

engine::Prefab* PrefabsMgr::GetRandomAsteroid() { return Pick(listAsteroid); }
engine::Prefab* PrefabsMgr::GetRandomSmallMeteorite() { return Pick(listSmallMeteorites); }
engine::Prefab* PrefabsMgr::GetRandomDog() { return Pick(listDogs); }
