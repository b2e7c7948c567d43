/*
 * Fills the game's data tables from CSV assets while a GameDataMgr is being constructed. InitData
 * reads the four tables, then attaches sprites to cities and city weapons through a loader shared
 * by all instances, and indexes the city weapons by type. SetSpriteLoader has to run before
 * construction, since rows already read are not given sprites later.
 */
#include "shell/game_data_mgr.h"

#include "engine/data/csv.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/log.h"
#include "engine/data/resources.h"

using engine::CsvColumns;

namespace {

// The table's rows, or none when the asset is missing (the miss is logged by the loader) or
// damaged (logged by the reader).
template <class T>
std::vector<T> ReadTable(const CsvColumns<T>& columns, const std::string& path) {
    std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) return {};
    return columns.Read(*text, path).rows;
}

std::shared_ptr<engine::Sprite> LoadSprite(const GameDataMgr::SpriteLoader& loader, const std::string& path) {
    // Without a loader or a path the sprite stays null, and the row is still kept.
    if (!loader || path.empty()) return nullptr;
    return loader(path);
}

}  // namespace

GameDataMgr::SpriteLoader& GameDataMgr::Loader() {
    static SpriteLoader loader;
    return loader;
}

void GameDataMgr::SetSpriteLoader(SpriteLoader loader) { Loader() = std::move(loader); }

GameDataMgr::GameDataMgr(GameMgr* gameMgr) : gameMgr(gameMgr) { InitData(); }

void GameDataMgr::InitData() {
    // The column sets are static, so they are built once and reused by later InitData calls.
    // Enumeration columns name their parser explicitly.
    static const CsvColumns<DataWeapon> weaponColumns{
        {"name", &DataWeapon::name},
        {"isUnlockByAds", &DataWeapon::isUnlockByAds},
    };
    static const CsvColumns<DataPlanet> planetColumns{
        {"name", &DataPlanet::name},
        {"isUnlockByAds", &DataPlanet::isUnlockByAds},
    };
    static const CsvColumns<DataCity> cityColumns{
        {"name", &DataCity::name},
        {"isUnlockByAds", &DataCity::isUnlockByAds},
        {"mapType", &DataCity::mapType, ParseEnum<MapCityType>},
        {"spriteUIPath", &DataCity::spriteUIPath},
        {"mapName", &DataCity::mapName},
    };
    static const CsvColumns<DataWeaponCity> weaponCityColumns{
        {"name", &DataWeaponCity::name},
        {"isUnlockByAds", &DataWeaponCity::isUnlockByAds},
        {"weaponType", &DataWeaponCity::weaponType, ParseEnum<WeaponVostrel>},
        {"spriteUIPath", &DataWeaponCity::spriteUIPath},
    };

    // 1. The four tables.
    dataWeapons = ReadTable(weaponColumns, "dataWeapon");
    dataPlanets = ReadTable(planetColumns, "dataPlanet");
    dataCitys = ReadTable(cityColumns, "dataCity");
    std::vector<DataWeaponCity> weaponCityRows = ReadTable(weaponCityColumns, "dataWeaponCityDestroy");

    const SpriteLoader& loader = Loader();

    // 2. Cities and their map sprites.
    maxCity = static_cast<int>(dataCitys.size());
    for (DataCity& city : dataCitys) city.spriteMapUI = LoadSprite(loader, city.spriteUIPath);

    // 3. City weapons: sprite and row index; each weapon has one row.
    dataWeaponsCityDestroy.clear();
    newIndexWeaponCityDestroy.clear();
    for (DataWeaponCity& row : weaponCityRows) {
        // Checked before the sprite is loaded, so a rejected row costs no load.
        if (newIndexWeaponCityDestroy.count(row.weaponType)) {
            engine::Log::Error("dataWeaponCityDestroy: a second row for " + std::string(EnumName(row.weaponType)) +
                               " (" + engine::Csv::Quoted(row.name) + ") is left out; the first row is kept");
            continue;
        }
        row.spriteUI = LoadSprite(loader, row.spriteUIPath);
        // The size before the push is the position the row is about to take. With rows A, B, A, C
        // the second A is skipped and C gets index 2, not 3. The type must be read before the row
        // is moved from.
        newIndexWeaponCityDestroy.emplace(row.weaponType, static_cast<int>(dataWeaponsCityDestroy.size()));
        dataWeaponsCityDestroy.push_back(std::move(row));
    }
}
