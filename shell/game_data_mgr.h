#pragma once
// The game's data tables: weapons and planets of the planet mode, cities and weapons of the city
// mode, read once at start-up from the CSV text assets "dataWeapon", "dataPlanet", "dataCity" and
// "dataWeaponCityDestroy". Row order carries meaning: row i of dataWeapon is WeaponType i + 1,
// row i of dataPlanet is planet i, row i of dataCity is city i.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/enums.h"

namespace engine {
struct Sprite;
}

class GameMgr;

class GameDataMgr {
public:
    struct DataWeapon {
        std::string name;
        bool isUnlockByAds = false;
    };
    struct DataPlanet {
        std::string name;
        bool isUnlockByAds = false;
    };
    struct DataCity {
        std::string name;
        bool isUnlockByAds = false;
        MapCityType mapType = MapCityType::City;
        std::string spriteUIPath;
        std::string mapName;
        std::shared_ptr<engine::Sprite> spriteMapUI;  // not in the table
    };
    struct DataWeaponCity {
        std::string name;
        bool isUnlockByAds = false;
        WeaponVostrel weaponType = WeaponVostrel::None;
        std::string spriteUIPath;
        std::shared_ptr<engine::Sprite> spriteUI;  // not in the table
    };

    // Turns a sprite path of a row into a sprite (nullptr when there is none). Set by the UI layer
    // before the root is built; while unset, rows get no sprites.
    using SpriteLoader = std::function<std::shared_ptr<engine::Sprite>(const std::string& path)>;
    static void SetSpriteLoader(SpriteLoader loader);

    // Reads the tables (InitData).
    explicit GameDataMgr(GameMgr* gameMgr);

    GameMgr* gameMgr;
    std::vector<DataWeapon> dataWeapons;
    std::vector<DataPlanet> dataPlanets;
    std::vector<DataCity> dataCitys;
    std::vector<DataWeaponCity> dataWeaponsCityDestroy;
    // Row of each city weapon in dataWeaponsCityDestroy.
    std::map<WeaponVostrel, int> newIndexWeaponCityDestroy;
    int maxCity = 0;

    // Reads the four tables, then loads the row sprites and indexes the city weapons. A missing or
    // damaged table is one logged error and leaves that table empty; a damaged row is logged and
    // left out; a second row for a city weapon already listed is logged and left out.
    void InitData();

private:
    static SpriteLoader& Loader();
};
