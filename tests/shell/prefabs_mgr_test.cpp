/*
 * Checks the catalogues that map prefab names, dot elements and city weapons to resource paths,
 * and the getters that turn an entry into a loaded prefab. The first tests compare the catalogues
 * with hand-written lists, without loading anything. The later ones register empty templates under
 * the expected paths and check that a getter returns that very object, keeps it after the first
 * success, and logs an error when there is no entry or no template. The template registry is
 * static, so the fixture clears it around each test.
 */
#include "shell/prefabs_mgr.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/scene/log.h"
#include "engine/scene/random.h"
#include "engine/data/resources.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefab;
using engine::Resources;

namespace {

class PrefabsMgrTest : public ::testing::Test {
protected:
    // A template left by another suite would let a load succeed where a test expects it to fail.
    void SetUp() override { Resources::ClearTemplates(); }
    void TearDown() override { Resources::ClearTemplates(); }
    // The templates have no build function because the tests compare prefab pointers and never
    // create an instance.
    static Prefab* Register(const std::string& path) { return Resources::RegisterTemplate(path, nullptr); }

    // GoogleTest makes a new fixture object for each test, so each one starts with a catalogue
    // that has loaded nothing. The member is built before SetUp runs, which also shows that
    // constructing the catalogue needs no templates.
    PrefabsMgr mgr{nullptr};
};

TEST_F(PrefabsMgrTest, EveryPrefabNameHasItsPath) {
    // The paths are written out because they cannot be derived from the enumerators: BigRocket is
    // "Weapons/Bigrocket" with a small r, and BaseEffectExplosion is "Effects/SmallExplosion".
    // Copying them from the catalogue under test would prove nothing.
    const std::pair<PrefabName, const char*> expected[] = {
        {PrefabName::BaseCube, "Other/BaseCube"},
        {PrefabName::Debris, "Other/Debris"},
        {PrefabName::Box1, "Other/Box1"},
        {PrefabName::Carrot, "Other/Carrot"},
        {PrefabName::Fan, "Other/Fan"},
        {PrefabName::Fence, "Other/Fence"},
        {PrefabName::Straw1, "Other/Straw1"},
        {PrefabName::Straw2, "Other/Straw2"},
        {PrefabName::Vegetable1, "Other/Vegetable1"},
        {PrefabName::BigRocket, "Weapons/Bigrocket"},
        {PrefabName::Asteroid1, "Weapons/Asteroid1"},
        {PrefabName::Asteroid2, "Weapons/Asteroid2"},
        {PrefabName::Asteroid3, "Weapons/Asteroid3"},
        {PrefabName::SmallRocket, "Weapons/Smallrocket"},
        {PrefabName::Warship1, "Weapons/Warship1"},
        {PrefabName::ElectricBomb, "Weapons/ElectricBomb"},
        {PrefabName::SmallMeteorite1, "Weapons/SmallMeteorite1"},
        {PrefabName::SmallMeteorite2, "Weapons/SmallMeteorite2"},
        {PrefabName::SmallMeteorite3, "Weapons/SmallMeteorite3"},
        {PrefabName::SpaceWorm, "Weapons/SpaceWorm"},
        {PrefabName::BlackHole, "Weapons/BlackHole"},
        {PrefabName::Octopus, "Weapons/Octopus"},
        {PrefabName::PollenCube, "Weapons/PollenCube"},
        {PrefabName::ButterFly, "Weapons/ButterFly"},
        {PrefabName::Uxie, "Weapons/Uxie"},
        {PrefabName::DigMachine, "Weapons/DigMachine"},
        {PrefabName::Robot, "Weapons/Robot"},
        {PrefabName::ShipSaw, "Weapons/ShipSaw"},
        {PrefabName::LaserShip1, "Weapons/LaserShip1"},
        {PrefabName::Mothership, "Weapons/Mothership"},
        {PrefabName::Ship6, "Weapons/Ship6"},
        {PrefabName::ThunderShip, "Weapons/ThunderShip"},
        {PrefabName::BaseEffectExplosion, "Effects/SmallExplosion"},
        {PrefabName::EffectExplosionPlanet, "Effects/EffectExplosionPlanet"},
        {PrefabName::BulletUxie, "Bullets/BulletUxie"},
        {PrefabName::SmallBulletRobot, "Bullets/SmallBulletRobot"},
        {PrefabName::RocketRobot, "Bullets/RocketRobot"},
        {PrefabName::BulletGunMothership, "Bullets/BulletGunMothership"},
        {PrefabName::BodyLiana, "DotElements/bodyLiana"},
        {PrefabName::LeafLiana, "DotElements/leafLiana"},
        {PrefabName::FireEffect, "EffectsVQX/FireEffect"},
        {PrefabName::CarExplosion, "EffectsVQX/CarExplosion"},
        {PrefabName::EffectThunderStrike, "EffectsVQX/EffectThunderStrike"},
        {PrefabName::tree_01, "Trees/tree_01"},
        {PrefabName::tree_02, "Trees/tree_02"},
        {PrefabName::tree_03, "Trees/tree_03"},
        {PrefabName::tree_05, "Trees/tree_05"},
        {PrefabName::tree_06, "Trees/tree_06"},
        {PrefabName::tree_07, "Trees/tree_07"},
        {PrefabName::tree_08, "Trees/tree_08"},
        {PrefabName::Tower1, "Towers/Tower1"},
        {PrefabName::Tower2, "Towers/Tower2"},
        {PrefabName::Tower3, "Towers/Tower3"},
        {PrefabName::Tower4, "Towers/Tower4"},
        {PrefabName::Tower5, "Towers/Tower5"},
        {PrefabName::Tower6, "Towers/Tower6"},
        {PrefabName::Shop1, "Towers/Shop/Shop1"},
        {PrefabName::Shop2, "Towers/Shop/Shop2"},
        {PrefabName::Shop3, "Towers/Shop/Shop3"},
        {PrefabName::Farm1, "Farms/Farm1"},
        {PrefabName::Farm2, "Farms/Farm2"},
        {PrefabName::Farm3, "Farms/Farm3"},
        {PrefabName::Farm4, "Farms/Farm4"},
        {PrefabName::Farm5, "Farms/Farm5"},
        {PrefabName::Farm6, "Farms/Farm6"},
        {PrefabName::Farm7, "Farms/Farm7"},
        {PrefabName::Car1, "Vehicle/Car1"},
        {PrefabName::Car2, "Vehicle/Car2"},
        {PrefabName::Car3, "Vehicle/Car3"},
    };
    EXPECT_EQ(std::size(expected), 69u);
    // Equal sizes, together with the lookup of each expected name below, rule out extra entries as
    // well as missing ones. A new prefab therefore needs a row above and both counts raised.
    EXPECT_EQ(mgr.dictPrefabs.size(), 69u);
    for (const auto& [name, path] : expected) {
        auto it = mgr.dictPrefabs.find(name);
        // Has to be an ASSERT, because the next lines dereference the iterator.
        ASSERT_NE(it, mgr.dictPrefabs.end()) << EnumName(name);
        EXPECT_EQ(it->second.resoucePath, path);
        EXPECT_EQ(it->second._prefab, nullptr);  // nothing is loaded before it is asked for
    }
}

TEST_F(PrefabsMgrTest, EveryDotElementButWoodHasItsPath) {
    // Several file names differ from their enumerators: Children is "baby", Male is "male2", and
    // Tiger keeps its capital T while the other files start with a small letter. The comparison is
    // exact, so the case matters.
    const std::pair<DotElementType, const char*> expected[] = {
        {DotElementType::Water, "DotElements/water"},         {DotElementType::Fire, "DotElements/fire"},
        {DotElementType::Stone, "DotElements/stone"},         {DotElementType::Vapor, "DotElements/vapor"},
        {DotElementType::Male, "DotElements/male2"},          {DotElementType::Female, "DotElements/female2"},
        {DotElementType::Children, "DotElements/baby"},       {DotElementType::OldHuman, "DotElements/oldhuman2"},
        {DotElementType::Ash, "DotElements/ash"},             {DotElementType::Ladybug, "DotElements/ladybug"},
        {DotElementType::Bomb, "DotElements/bomb"},           {DotElementType::Virus, "DotElements/virus"},
        {DotElementType::Bird, "DotElements/bird"},           {DotElementType::SeedTree, "DotElements/seedtree"},
        {DotElementType::Tree, "DotElements/tree"},           {DotElementType::GunPowder, "DotElements/gunpowder"},
        {DotElementType::Spark, "DotElements/spark"},         {DotElementType::GoldFish, "DotElements/goldfish"},
        {DotElementType::SeedGrass, "DotElements/seedgrass"}, {DotElementType::Grass, "DotElements/grass"},
        {DotElementType::FlowerSeed, "DotElements/flowerSeed"}, {DotElementType::Flower, "DotElements/flower"},
        {DotElementType::Dog, "DotElements/dog2"},            {DotElementType::Cat, "DotElements/cat"},
        {DotElementType::Chicken, "DotElements/chicken"},     {DotElementType::Dinosaur, "DotElements/dinosaur"},
        {DotElementType::Shark, "DotElements/shark"},         {DotElementType::PetFood, "DotElements/petFood"},
        {DotElementType::Acid, "DotElements/acid"},           {DotElementType::Toxic, "DotElements/toxic"},
        {DotElementType::Liana, "DotElements/liana"},         {DotElementType::LianaSeed, "DotElements/lianaSeed"},
        {DotElementType::Thunder, "DotElements/thunder"},     {DotElementType::Tiger, "DotElements/Tiger"},
    };
    // The 34 pairs above match this count, so an entry without a pair fails here.
    EXPECT_EQ(mgr.dictElementPrefab.size(), 34u);
    for (const auto& [type, path] : expected) {
        auto it = mgr.dictElementPrefab.find(type);
        ASSERT_NE(it, mgr.dictElementPrefab.end()) << EnumName(type);
        EXPECT_EQ(it->second.resoucePath, path);
    }
    // Wood is a valid enumerator without a prefab of its own, and count() checks that without
    // inserting an entry the way operator[] would.
    EXPECT_EQ(mgr.dictElementPrefab.count(DotElementType::Wood), 0u);
    // The dogs have a list of their own for the random getter. The catalogue's single Dog entry
    // has the path of the second one, "dog2".
    ASSERT_EQ(mgr.listDogs.size(), 2u);
    EXPECT_EQ(mgr.listDogs[0].resoucePath, "DotElements/dog1");
    EXPECT_EQ(mgr.listDogs[1].resoucePath, "DotElements/dog2");
}

TEST_F(PrefabsMgrTest, CityWeaponsHaveTheirPaths) {
    // These are separate prefabs from the planet weapons even where the file name is the same:
    // Rocket is "WeaponsVQX/Smallrocket", while PrefabName::SmallRocket is "Weapons/Smallrocket".
    const std::pair<WeaponVostrel, const char*> expected[] = {
        {WeaponVostrel::Rocket, "WeaponsVQX/Smallrocket"},      {WeaponVostrel::Meteroid, "WeaponsVQX/AsteroidVQX"},
        {WeaponVostrel::Bomber, "WeaponsVQX/Bomber"},           {WeaponVostrel::Helicopter, "WeaponsVQX/Helicopter"},
        {WeaponVostrel::Dragon, "WeaponsVQX/PixelDragon"},      {WeaponVostrel::Tornado, "WeaponsVQX/Tornado"},
        {WeaponVostrel::Rhino, "WeaponsVQX/Rhino"},             {WeaponVostrel::NuclearBomb, "WeaponsVQX/NuclearBomb"},
        {WeaponVostrel::BlackHole, "WeaponsVQX/BlackholePrefab"},
    };
    EXPECT_EQ(mgr.dictWeaponsVostrel.size(), 9u);
    for (const auto& [type, path] : expected) {
        auto it = mgr.dictWeaponsVostrel.find(type);
        ASSERT_NE(it, mgr.dictWeaponsVostrel.end()) << EnumName(type);
        EXPECT_EQ(it->second.resoucePath, path);
    }
    // EarthQuake and Thunder are real city weapons with no prefab in this catalogue, so code that
    // goes through the weapon types has to expect a missing entry for them, just as for None.
    for (WeaponVostrel none : {WeaponVostrel::None, WeaponVostrel::EarthQuake, WeaponVostrel::Thunder})
        EXPECT_EQ(mgr.dictWeaponsVostrel.count(none), 0u) << EnumName(none);
}

TEST_F(PrefabsMgrTest, RandomListsShareTheCatalogueEntries) {
    ASSERT_EQ(mgr.listAsteroid.size(), 3u);
    // Compares addresses, not paths: the lists point at the catalogue's own entries. A template
    // loaded through a random getter is then also the one GetPrefab finds, and the other way
    // round. The entries must therefore not be erased or moved while the lists exist.
    EXPECT_EQ(mgr.listAsteroid[0], &mgr.dictPrefabs.at(PrefabName::Asteroid1));
    EXPECT_EQ(mgr.listAsteroid[2], &mgr.dictPrefabs.at(PrefabName::Asteroid3));
    ASSERT_EQ(mgr.listSmallMeteorites.size(), 3u);
    EXPECT_EQ(mgr.listSmallMeteorites[1], &mgr.dictPrefabs.at(PrefabName::SmallMeteorite2));
}

TEST_F(PrefabsMgrTest, TemplatesLoadOnceAndAFailedLoadIsRetried) {
    {
        // The inner scope ends this capture before the second one starts, so the expected error
        // here does not count towards the zero checked further down.
        LogCapture log;
        // Tower3 has an entry but no template yet. The failure must not be remembered, or the call
        // after registration would still return null.
        EXPECT_EQ(mgr.GetPrefab(PrefabName::Tower3), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("Towers/Tower3"));
    }
    Prefab* tower = Register("Towers/Tower3");
    LogCapture log;
    EXPECT_EQ(mgr.GetPrefab(PrefabName::Tower3), tower);  // retried once the template exists
    // Kept from now on: the catalogue does not ask the resources again, even once they forget it.
    Resources::ClearTemplates();
    // The registry is empty now, so a second load would return null and log an error. Getting the
    // same pointer, with no error counted below, shows that the entry kept its first result.
    EXPECT_EQ(mgr.GetPrefab(PrefabName::Tower3), tower);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // Registered after the registry was cleared, since anything registered earlier would be gone.
    // These two lines check that the other catalogues load through their own paths as well.
    Prefab* tiger = Register("DotElements/Tiger");
    Prefab* rocket = Register("WeaponsVQX/Smallrocket");
    EXPECT_EQ(mgr.GetDotElementPrefab(DotElementType::Tiger), tiger);
    EXPECT_EQ(mgr.GetWeaponVostrel(WeaponVostrel::Rocket), rocket);
}

TEST_F(PrefabsMgrTest, KeysWithoutAnEntryGiveNothingAndALoggedError) {
    LogCapture log;
    EXPECT_EQ(mgr.GetDotElementPrefab(DotElementType::Wood), nullptr);
    EXPECT_EQ(mgr.GetWeaponVostrel(WeaponVostrel::EarthQuake), nullptr);
    EXPECT_EQ(mgr.GetWeaponVostrel(WeaponVostrel::None), nullptr);
    // No enumerator has the value 500, so there is no name to print and the message has to carry
    // the number, which the last check looks for.
    EXPECT_EQ(mgr.GetPrefab(static_cast<PrefabName>(500)), nullptr);
    // Four failed lookups give four errors, so a getter neither stays silent nor reports the same
    // miss twice.
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_TRUE(log.Contains("Wood"));
    EXPECT_TRUE(log.Contains("500"));
}

TEST_F(PrefabsMgrTest, RandomGettersDrawEveryEntry) {
    // The sets hold the exact prefabs that may be drawn. A null from a failed load, or a prefab of
    // another kind, is in none of them and fails the membership checks.
    std::set<Prefab*> asteroids = {Register("Weapons/Asteroid1"), Register("Weapons/Asteroid2"),
                                   Register("Weapons/Asteroid3")};
    std::set<Prefab*> meteorites = {Register("Weapons/SmallMeteorite1"), Register("Weapons/SmallMeteorite2"),
                                    Register("Weapons/SmallMeteorite3")};
    std::set<Prefab*> dogs = {Register("DotElements/dog1"), Register("DotElements/dog2")};
    // A fixed seed makes the draws the same in each run, so the limits below cannot fail by chance
    // from one run to the next.
    engine::Random::InitState(12345);
    std::map<Prefab*, int> counts;
    const int draws = 600;
    for (int i = 0; i < draws; ++i) {
        Prefab* a = mgr.GetRandomAsteroid();
        // Stops at the first wrong prefab instead of reporting up to 600 failures, and does so
        // before the counting, so counts never gets a key that is not an asteroid.
        ASSERT_TRUE(asteroids.count(a));
        ++counts[a];
        ASSERT_TRUE(meteorites.count(mgr.GetRandomSmallMeteorite()));
        ASSERT_TRUE(dogs.count(mgr.GetRandomDog()));
    }
    // Each asteroid about a third of the time (far outside chance if one is never drawn).
    ASSERT_EQ(counts.size(), 3u);
    for (auto& [prefab, n] : counts) {
        // With 600 draws the expected share is 200, and the limits accept 141 to 259. The standard
        // deviation is about 11.5, so 60 is roughly five of them: wide enough for a fair draw,
        // narrow enough to catch a clearly uneven one.
        EXPECT_GT(n, draws / 3 - 60) << prefab->path;
        EXPECT_LT(n, draws / 3 + 60) << prefab->path;
    }
}

}  // namespace
