/*
 * Checks the game's constant tables, its layer masks and the values it reads from the settings.
 * The tables are tested for size, unique keys, order and sample entries, and the masks are rebuilt
 * from layer names and compared bit by bit. The settings tests write a JSON file of their own,
 * load it into the process-wide settings and then read the values back through the config
 * accessors, so the load has to come first.
 */
#include "shell/game_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/layers.h"
#include "engine/data/settings.h"

namespace fs = std::filesystem;
using engine::Layers;
using engine::Settings;

namespace {

TEST(GameConfigTest, TablesHaveTheirSizes) {
    EXPECT_EQ(GameConfig::dictNameQuarnElement().size(), 37u);
    EXPECT_EQ(GameConfig::elementQuarnLock().size(), 5u);
    // One less than the 19 weapon types, because None has no cooldown; the vostrel table below has
    // 11 entries for 12 values for the same reason.
    EXPECT_EQ(GameConfig::TimeDelaySpawnWeapon().size(), 18u);
    EXPECT_EQ(GameConfig::dictNameLifeBoxElement().size(), 26u);
    EXPECT_EQ(GameConfig::listDotElements().size(), 5u);
    EXPECT_EQ(GameConfig::IntervalSpawnWeaponVostrel().size(), 11u);
    EXPECT_EQ(GameConfig::LIMIT_LIFEBOX_ELEMENT().size(), 16u);
    EXPECT_EQ(GameConfig::dictIndexArounds().size(), 8u);
    EXPECT_TRUE(GameConfig::elementLifeBoxLock().empty());
}

// Each table keyed by an enumeration holds a key once; cooldown tables cover every weapon but None.
template <class K, class V>
std::set<K> Keys(const OrderedTable<K, V>& table) {
    std::set<K> keys;
    // insert reports false in its second member when the key is already there, so a duplicate is
    // named in the failure instead of silently vanishing into the set.
    for (const auto& [k, v] : table) EXPECT_TRUE(keys.insert(k).second) << EnumName(k);
    return keys;
}

TEST(GameConfigTest, KeysAreUniqueAndCooldownsCoverEveryWeapon) {
    Keys(GameConfig::LIMIT_LIFEBOX_ELEMENT());
    Keys(GameConfig::dictIndexArounds());
    Keys(GameConfig::dictNameLifeBoxElement());
    // 18 distinct keys with None absent, out of 19 values, leave no weapon without a cooldown. A
    // size check alone could be met by a repeated key.
    EXPECT_EQ(Keys(GameConfig::TimeDelaySpawnWeapon()).size(), 18u);
    EXPECT_FALSE(GameConfig::TimeDelaySpawnWeapon().Contains(WeaponType::None));
    EXPECT_EQ(Keys(GameConfig::IntervalSpawnWeaponVostrel()).size(), 11u);
    EXPECT_FALSE(GameConfig::IntervalSpawnWeaponVostrel().Contains(WeaponVostrel::None));

    // The grid's names run in ElementType order (the toolbar lays its buttons out by it).
    const auto& names = GameConfig::dictNameQuarnElement();
    // Strictly less, so this also rules out duplicate keys, and the table needs no call to Keys.
    for (std::size_t i = 1; i < names.size(); ++i) EXPECT_LT(names[i - 1].first, names[i].first) << i;
}

TEST(GameConfigTest, LookupsAndInsertionOrder) {
    // What the grid toolbar shows for each element, word for word, in the toolbar's order.
    using E = ElementType;
    // Written out in full, not derived from the table, so that a changed label or a moved entry
    // shows up. Some labels differ from the element's name, such as Gas for methane, so they can't
    // be generated from the enumeration.
    const std::vector<std::pair<ElementType, std::string>> expected = {
        {E::water, "Water"},
        {E::fire, "Fire"},
        {E::diamond, "Diamond"},
        {E::wood, "Wood"},
        {E::brick, "Brick"},
        {E::acid, "Acid"},
        {E::sand, "Sand"},
        {E::ice, "Ice"},
        {E::snow, "Snow"},
        {E::gunpowder, "Gun Powder"},
        {E::petrol, "Petrol"},
        {E::methane, "Gas"},
        {E::soil, "Soil"},
        {E::grassSeed, "Grass Seeds"},
        {E::flowerSeed, "Flower Seeds"},
        {E::lava, "Lava"},
        {E::blackHole, "BlackHole"},
        {E::thunder, "Thunder"},
        {E::metal, "Metal"},
        {E::fireworkPowder, "Firework Powder"},
        {E::candleWick, "Candle Wick"},
        {E::ant, "Ant"},
        {E::neon, "Neon"},
        {E::tnt, "TNT"},
        {E::lianaSeed, "Liana Seeds"},
        {E::Sodium, "Sodium"},
        {E::fish, "Fish"},
        {E::butterfly, "ButterFly"},
        {E::lotusSeed, "Lotus Seeds"},
        {E::bomb, "Bomb"},
        {E::meteor, "Meteor"},
        {E::nuclearBomb, "Nuclear Bomb"},
        {E::coal, "Coal"},
        {E::grenade, "Grenade"},
        {E::liquidNitrogen, "Liquid Nitrogen"},
        {E::glass, "Glass"},
        {E::flame, "Flame"},
    };
    const auto& names = GameConfig::dictNameQuarnElement();
    // Must stop the test on a mismatch, since the loop below indexes both lists by the length of
    // the expected one.
    ASSERT_EQ(names.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(names[i].first, expected[i].first) << i;
        EXPECT_EQ(names[i].second, expected[i].second) << EnumName(expected[i].first);
    }

    EXPECT_EQ(*GameConfig::dictNameQuarnElement().Find(ElementType::methane), "Gas");
    // Find gives a null pointer for an absent key, so a caller has to test the result before
    // reading through it.
    EXPECT_EQ(GameConfig::dictNameQuarnElement().Find(ElementType::air), nullptr);
    EXPECT_EQ(*GameConfig::dictNameLifeBoxElement().Find(DotElementType::Vapor), "Cloud");
    EXPECT_EQ(GameConfig::dictNameLifeBoxElement()[3].first, DotElementType::Ladybug);
    EXPECT_EQ(GameConfig::LIMIT_LIFEBOX_ELEMENT().Get(DotElementType::Virus, 0), 150);
    // Get hands back its second argument when the key is absent. Water has no limit, so -1
    // returns, while Virus above yields its own 150 and not the 0 passed in.
    EXPECT_EQ(GameConfig::LIMIT_LIFEBOX_ELEMENT().Get(DotElementType::Water, -1), -1);
    EXPECT_EQ(GameConfig::LIMIT_LIFEBOX_ELEMENT()[0].first, DotElementType::Ladybug);
    EXPECT_EQ(GameConfig::LIMIT_LIFEBOX_ELEMENT()[15].first, DotElementType::Cat);
    EXPECT_EQ(GameConfig::dictIndexArounds()[0].second, glm::ivec2(0, -1));
    // The top neighbours have a positive y, so y grows upwards in these offsets, and the first
    // entry, (0, -1), is the cell below.
    EXPECT_EQ(*GameConfig::dictIndexArounds().Find(AroundType::TopLeft), glm::ivec2(-1, 1));
    EXPECT_FLOAT_EQ(GameConfig::TimeDelaySpawnWeapon().Get(WeaponType::BigRocket, 0), 1.2f);
    EXPECT_FLOAT_EQ(GameConfig::TimeDelaySpawnWeapon().Get(WeaponType::ThunderShip, 0), 3.0f);
    EXPECT_FLOAT_EQ(GameConfig::IntervalSpawnWeaponVostrel().Get(WeaponVostrel::Tornado, 0), 9.0f);
    EXPECT_EQ(GameConfig::elementQuarnLock().front(), ElementType::lava);
    EXPECT_EQ(GameConfig::elementQuarnLock().back(), ElementType::lianaSeed);
    EXPECT_EQ(GameConfig::listDotElements().back(), DotElementType::Vapor);
    // Compared after conversion to whole 0-255 channels, which avoids comparing the stored colours
    // as floats.
    EXPECT_EQ(GameConfig::ColorDefaultEnvironment.ToColor32(), engine::Color32(54, 58, 66, 255));
    EXPECT_EQ(GameConfig::ColorFireEnvironment.ToColor32(), engine::Color32(212, 85, 0, 255));
}

TEST(LayermaskMgrTest, MasksComeFromTheNamedLayers) {
    // Each mask has one bit per layer, so the number of set bits is the number of layers it
    // covers. The element mask serves as the reference for the checks that follow.
    const std::uint32_t element = LayermaskMgr::maskElement();
    EXPECT_EQ(element, LayermaskMgr::maskTriggerEraser());
    EXPECT_EQ(__builtin_popcount(element), 11);
    // The planet's and the city's terrains sit on layers 6 and 22.
    EXPECT_EQ(Layers::NameToLayer("corePlanet"), 6);
    EXPECT_EQ(LayermaskMgr::maskCorePlanet(), 1u << 6);
    EXPECT_EQ(Layers::NameToLayer("ground"), 22);
    EXPECT_NE(LayermaskMgr::maskDebrisAndGround() & (1u << 22), 0u);
    EXPECT_EQ(LayermaskMgr::maskDebrisAndGround(), LayermaskMgr::maskDebris() | (1u << 22));
    // The solid probes see the life-box's walls (ground), which the eraser's mask leaves out.
    EXPECT_EQ(LayermaskMgr::maskSolid(), (1u << Layers::NameToLayer("solid")) | (1u << 22));
    // Removing the element bits from the solid mask leaves exactly bit 22. So the solid layer is
    // part of the element mask and ground is not.
    EXPECT_EQ(LayermaskMgr::maskSolid() & ~element, 1u << 22);
    EXPECT_EQ(LayermaskMgr::maskWood(), 1u << Layers::NameToLayer("tree"));
    EXPECT_EQ(LayermaskMgr::maskWater(), 1u << Layers::NameToLayer("liquid"));
    EXPECT_EQ(__builtin_popcount(LayermaskMgr::maskAnimal()), 3);
    // Nothing is left once the element bits are removed, so the three animal layers all lie inside
    // the element mask.
    EXPECT_EQ(LayermaskMgr::maskAnimal() & ~element, 0u);
    // The game layers stay clear of the engine's built-in ones.
    EXPECT_EQ(element & 0x3Fu, 0u);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    // Weapon and Bullet are named but in no mask.
    EXPECT_GE(Layers::NameToLayer("Weapon"), 6);
    EXPECT_GE(Layers::NameToLayer("Bullet"), 6);
}

// Gives each test a settings file of its own. The loaded settings are global, so TearDown has to
// reset them, or values from one test would be seen by the next.
class SettingsBackedConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter separates tests within one process and the process id separates test runs
        // going on side by side, so no two of them share a file.
        static std::atomic<int> counter{0};
        file = fs::temp_directory_path() /
               ("quarn_config_settings_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".json");
    }
    void TearDown() override {
        Settings::ResetForTests();
        // With an error code, remove reports a failure instead of throwing, so a test that never
        // wrote its file can still be torn down.
        std::error_code ec;
        fs::remove(file, ec);
    }
    void Use(const std::string& json) {
        // The temporary stream closes at the semicolon, so Load sees the complete text.
        std::ofstream(file) << json;
        Settings::Load(file.string());
    }
    fs::path file;
};

TEST_F(SettingsBackedConfigTest, DeploymentValuesComeFromTheSettings) {
    Use(R"({"LINK_RATE_ANDROID": "https://store.example/android", "LINK_RATE_IOS": "https://store.example/ios",
            "URL_CONFIG_ANDROID": "https://config.example/a.json", "Mediation_SdkKey": "sdk",
            "ID_DIRECT_ANDROID_APP": "app-a", "ID_DIRECT_IOS_APP": "app-i", "ID_DIRECT_ANDROID_BANNER": "banner-a",
            "Mediation_Android_BannerAdUnitId": "m-banner"})");
    // In the build these tests run in, the rating link follows the Android entry; the iOS one has
    // to be asked for by its own accessor.
    EXPECT_EQ(GameConfig::LinkRateGame(), "https://store.example/android");
    EXPECT_EQ(GameConfig::LINK_RATE_IOS(), "https://store.example/ios");
    EXPECT_EQ(ServerConfig::URL_CONFIG_ANDROID(), "https://config.example/a.json");
    EXPECT_EQ(ServerConfig::URL_CONFIG_IOS(), "");
    EXPECT_EQ(AdsConfig::Mediation_SdkKey(), "sdk");
    EXPECT_EQ(AdsConfig::Mediation_Android_BannerAdUnitId(), "m-banner");
    EXPECT_EQ(AdsConfig::ID_DIRECT_ANDROID_BANNER_PAUSEGAME(), "banner-a");  // follows the banner id
    // Constructed only after the settings are loaded, so that its members can pick up the
    // application ids from them.
    AdsConfig ids;
    EXPECT_EQ(ids.Direct_Android_AppID, "app-a");
    EXPECT_EQ(ids.Direct_IOS_AppID, "app-i");
}

TEST_F(SettingsBackedConfigTest, NothingIsCompiledIn) {
    // The file has no keys, so whatever the accessors return is the code's own fallback. A real
    // link, key or ad id built into the program would show up here.
    Use("{}");
    EXPECT_EQ(GameConfig::LinkRateGame(), "");
    EXPECT_EQ(ServerConfig::URL_CONFIG_ANDROID(), "");
    EXPECT_EQ(AdsConfig::Mediation_SdkKey(), "");
    EXPECT_EQ(AdsConfig::Mediation_Android_InterstitialAdUnitId(), "");
    EXPECT_EQ(AdsConfig::ID_DIRECT_IOS_BANNER_PAUSEGAME(), "");
    // This one falls back to a fixed word, so code that uses the id has to expect that text when
    // the key isn't set.
    EXPECT_EQ(AdsConfig::Mediation_Android_MRecAdUnitId(), "not-used");
}

}  // namespace
