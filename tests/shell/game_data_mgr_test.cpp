/*
 * Builds GameDataMgr objects from CSV tables and checks the vectors, the weapon index, the city
 * count and the log messages that come out. Loading happens inside the constructor, so a test
 * first puts its tables on disk, then installs a sprite loader or a LogCapture if it needs one,
 * and constructs the manager last. One fixture reads the shipped tables, the other a small set in
 * a temporary folder, where a test overwrites the table it is about. The assets folder and the
 * sprite loader are static settings that outlive a manager, so the second fixture puts both back
 * afterwards.
 */
#include "shell/game_data_mgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "engine/gfx/sprite.h"
#include "engine/scene/log.h"
#include "engine/data/resources.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Resources;

namespace {

// The game's own tables, as shipped.
class GameDataAssetsTest : public ::testing::Test {
protected:
    // The folder is static state that the other fixture changes too, so it is set before each test
    // rather than taken as an earlier test left it.
    void SetUp() override { Resources::SetAssetsDir(""); }
};

TEST_F(GameDataAssetsTest, ShippedTablesLoadWhole) {
    // The capture has to exist before the manager does, because the tables are read, and their
    // problems logged, during construction.
    LogCapture log;
    GameDataMgr data(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(data.gameMgr, nullptr);

    // One planet weapon per WeaponType after None, six planets in generator order.
    EXPECT_EQ(data.dataWeapons.size(), 18u);
    // EnumCount includes None, so 19 enumerators give 18 rows. This ties the table to the enum: a
    // weapon type added without a row fails here even if the literal above is updated.
    EXPECT_EQ(static_cast<int>(data.dataWeapons.size()), EnumCount<WeaponType> - 1);
    EXPECT_EQ(data.dataPlanets.size(), 6u);
    // A failed EXPECT lets the test run on, so this ASSERT is what keeps the next line from
    // indexing an empty vector.
    ASSERT_GE(data.dataPlanets.size(), 1u);
    EXPECT_EQ(data.dataPlanets[0].name, "Earth");
    for (const auto& w : data.dataWeapons) EXPECT_FALSE(w.name.empty());

    // Cities and farms: every row names its map and sprite, and both kinds occur.
    EXPECT_EQ(data.dataCitys.size(), 6u);
    EXPECT_EQ(data.maxCity, 6);
    int farms = 0;
    for (const auto& city : data.dataCitys) {
        EXPECT_FALSE(city.mapName.empty()) << city.name;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test. A path with the folder further in, such as "X/UI/Cities/A", gives
        // npos and fails.
        EXPECT_EQ(city.spriteUIPath.rfind("UI/Cities/", 0), 0u) << city.spriteUIPath;
        // The comparison adds 1 for a farm and 0 for a city.
        farms += city.mapType == MapCityType::Farm;
    }
    EXPECT_EQ(farms, 2);
    EXPECT_EQ(data.dataCitys[0].mapType, MapCityType::City);

    // Every city weapon once, and the index points back at its row.
    EXPECT_EQ(data.dataWeaponsCityDestroy.size(), 11u);
    EXPECT_EQ(data.newIndexWeaponCityDestroy.size(), 11u);
    // Starts at 1 to pass over None. The cast relies on the enumerators being numbered without
    // gaps.
    for (int w = 1; w < EnumCount<WeaponVostrel>; ++w) {
        const auto weapon = static_cast<WeaponVostrel>(w);
        auto it = data.newIndexWeaponCityDestroy.find(weapon);
        ASSERT_NE(it, data.newIndexWeaponCityDestroy.end()) << EnumName(weapon);
        EXPECT_EQ(data.dataWeaponsCityDestroy[it->second].weaponType, weapon);
    }
}

// Tables written by each test into a folder of their own.
class GameDataTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id keeps test programs running in parallel apart, and the counter separates
        // tests within one process: process 4321 uses quarn_game_data_4321_0, then
        // quarn_game_data_4321_1.
        dir = fs::temp_directory_path() / ("quarn_game_data_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Process ids are reused, so a run that died before TearDown may have left a folder of
        // this name with old tables in it.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Resources::SetAssetsDir(dir.string());
        Write("dataWeapon.csv", "name,isUnlockByAds\nRocket,false\nBomb,true\n");
        Write("dataPlanet.csv", "name,isUnlockByAds\nEarth,false\n");
        // The four rows each cover a different reading rule: A is plain, B spells its type in
        // lower case, C has a quoted name containing a comma and no sprite path, and D leaves the
        // unlock flag and the type empty.
        Write("dataCity.csv",
              "name,isUnlockByAds,mapType,spriteUIPath,mapName\n"
              "A,false,City,UI/Cities/A,MapA\nB,true,farm,UI/Cities/B,MapB\n"
              "\"C, the third\",false,City,,MapC\nD,,,UI/Cities/D,MapD\n");
        Write("dataWeaponCityDestroy.csv",
              "name,isUnlockByAds,weaponType,spriteUIPath\nRocket,false,Rocket,UI/W/Rocket\nQuake,true,EarthQuake,UI/W/Quake\n");
    }
    void TearDown() override {
        // A test's loader may capture that test's local variables by reference. They are gone by
        // now, so the loader must not stay installed for a later manager to call.
        GameDataMgr::SetSpriteLoader(nullptr);
        Resources::SetAssetsDir("");
        std::error_code ec;
        // The error_code overload reports a failed delete through ec instead of throwing out of
        // TearDown.
        fs::remove_all(dir, ec);
    }
    // Opening the stream truncates an existing file, which is how a test replaces a table from
    // SetUp. The temporary stream is closed at the end of the statement, so the text is on disk
    // before a manager reads it. Binary mode keeps each line end a single byte.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }

    fs::path dir;
};

TEST_F(GameDataTablesTest, RowsKeepFileOrderAndCellValues) {
    std::vector<std::string> asked;
    // Records the paths in the order they are requested and names each sprite after its path, so
    // the checks below can tell which request filled which row.
    GameDataMgr::SetSpriteLoader([&](const std::string& path) {
        asked.push_back(path);
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = path;
        return sprite;
    });
    LogCapture log;
    GameDataMgr data(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    ASSERT_EQ(data.dataWeapons.size(), 2u);
    EXPECT_EQ(data.dataWeapons[1].name, "Bomb");
    EXPECT_TRUE(data.dataWeapons[1].isUnlockByAds);

    ASSERT_EQ(data.dataCitys.size(), 4u);
    EXPECT_EQ(data.maxCity, 4);
    // The cell says "farm" and the enumerator is Farm, so type names are matched without regard to
    // case.
    EXPECT_EQ(data.dataCitys[1].mapType, MapCityType::Farm);
    EXPECT_TRUE(data.dataCitys[1].isUnlockByAds);
    EXPECT_EQ(data.dataCitys[2].name, "C, the third");
    EXPECT_EQ(data.dataCitys[2].spriteMapUI, nullptr);  // no path, no sprite
    EXPECT_EQ(data.dataCitys[3].mapType, MapCityType::City);  // empty cells keep the defaults
    EXPECT_FALSE(data.dataCitys[3].isUnlockByAds);
    ASSERT_NE(data.dataCitys[0].spriteMapUI, nullptr);
    EXPECT_EQ(data.dataCitys[0].spriteMapUI->name, "UI/Cities/A");

    ASSERT_EQ(data.dataWeaponsCityDestroy.size(), 2u);
    // The index holds zero-based positions in the vector: the second data row is 1.
    EXPECT_EQ(data.newIndexWeaponCityDestroy.at(WeaponVostrel::EarthQuake), 1);
    ASSERT_NE(data.dataWeaponsCityDestroy[1].spriteUI, nullptr);
    EXPECT_EQ(data.dataWeaponsCityDestroy[1].spriteUI->name, "UI/W/Quake");

    // Cities first, then the city weapons, each in row order.
    const std::vector<std::string> expected = {"UI/Cities/A", "UI/Cities/B", "UI/Cities/D", "UI/W/Rocket", "UI/W/Quake"};
    // Six rows lead to five requests, because city C has no path and the loader is not called for
    // it.
    EXPECT_EQ(asked, expected);
}

TEST_F(GameDataTablesTest, WithoutASpriteLoaderRowsHaveNoSprites) {
    GameDataMgr data(nullptr);
    ASSERT_EQ(data.dataCitys.size(), 4u);
    // The row does have a path, UI/Cities/A. The sprite is null because no loader is set, and the
    // row itself is still kept.
    EXPECT_EQ(data.dataCitys[0].spriteMapUI, nullptr);
    EXPECT_EQ(data.dataWeaponsCityDestroy[0].spriteUI, nullptr);
}

// The third row's "rocket" counts as Rocket again, so the first row wins. The duplicate is dropped
// from the vector as well as from the index, which leaves two rows with Rocket at 0 and Bomber at
// 1.
TEST_F(GameDataTablesTest, ASecondRowForACityWeaponIsLoggedAndLeftOut) {
    Write("dataWeaponCityDestroy.csv",
          "name,isUnlockByAds,weaponType,spriteUIPath\n"
          "Rocket,false,Rocket,UI/W/Rocket\nBomber,false,Bomber,UI/W/Bomber\nRocket again,true,rocket,UI/W/Other\n");
    LogCapture log;
    GameDataMgr data(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Rocket again"));
    ASSERT_EQ(data.dataWeaponsCityDestroy.size(), 2u);
    EXPECT_EQ(data.dataWeaponsCityDestroy[0].name, "Rocket");
    EXPECT_EQ(data.newIndexWeaponCityDestroy.at(WeaponVostrel::Rocket), 0);
    EXPECT_EQ(data.newIndexWeaponCityDestroy.at(WeaponVostrel::Bomber), 1);
}

TEST_F(GameDataTablesTest, AMissingOrDamagedTableIsOneErrorAndEmpty) {
    struct Case {
        const char* label;
        const char* file;
        const char* text;  // nullptr: the file is missing
    };
    const Case cases[] = {
        {"missing", "dataCity.csv", nullptr},
        {"empty", "dataCity.csv", ""},
        {"header of another table", "dataCity.csv", "id,title\n1,x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears what SetUp or the previous case wrote, so a case with null text really finds no
        // file. Removing a file that is already absent is not an error.
        fs::remove(dir / c.file);
        if (c.text) Write(c.file, c.text);
        // A new capture in each pass starts the count at zero, so errors from earlier cases do not
        // add up.
        LogCapture log;
        GameDataMgr data(nullptr);
        // The foreign header lacks all five city columns and still gives one error for the table,
        // not one for each column.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(data.dataCitys.empty());
        EXPECT_EQ(data.maxCity, 0);
        // The other tables still load.
        EXPECT_EQ(data.dataWeapons.size(), 2u);
        EXPECT_EQ(data.dataWeaponsCityDestroy.size(), 2u);
    }
}

TEST_F(GameDataTablesTest, AHeaderWithoutAColumnNamesTheTableAndTheColumnOnce) {
    // Every row would silently become a city of the first kind.
    Write("dataCity.csv", "name,isUnlockByAds,spriteUIPath,mapName\nA,false,,MapA\nB,true,,MapB\n");
    LogCapture log;
    GameDataMgr data(nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.lines[0].text,
              "CSV 'dataCity': the header has no column 'mapType'; that field keeps its default in every row");
    // With a single column missing the rows are kept, unlike a header that shares no column with
    // the table.
    ASSERT_EQ(data.dataCitys.size(), 2u);
    EXPECT_EQ(data.dataCitys[1].mapName, "MapB");
    EXPECT_EQ(data.dataCitys[1].mapType, MapCityType::City);
}

TEST_F(GameDataTablesTest, DamagedRowsAreLeftOutAndTheRestKept) {
    Write("dataCity.csv",
          "name,isUnlockByAds,mapType,spriteUIPath,mapName\nA,false,City,,MapA\nB,false,Island,,MapB\nC,maybe,Farm,,MapC\n"
          "D,false,Farm,,MapD\n");
    LogCapture log;
    GameDataMgr data(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("line 3"));
    EXPECT_TRUE(log.Contains("line 4"));
    ASSERT_EQ(data.dataCitys.size(), 2u);
    EXPECT_EQ(data.dataCitys[1].name, "D");
    // The count follows the rows that were kept, 2, not the 4 in the file.
    EXPECT_EQ(data.maxCity, 2);
}

}  // namespace
