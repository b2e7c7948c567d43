#pragma once
// The template catalogues: resource paths by PrefabName, DotElementType and WeaponVostrel, each
// template loaded on first use and kept. A key without an entry gives nullptr and a logged error.

#include <map>
#include <string>
#include <vector>

#include "shell/enums.h"

namespace engine {
class Prefab;
}

class GameMgr;

class PrefabsMgr {
public:
    class PrefabInfo {
    public:
        explicit PrefabInfo(std::string path) : resoucePath(std::move(path)) {}

        engine::Prefab* _prefab = nullptr;
        std::string resoucePath;

        // The template, loaded from resoucePath on first use; a failed load (logged by the
        // loader) leaves it empty and is tried again on the next use.
        engine::Prefab* ObjectPrefab();
    };

    // Fills the catalogues (SetPrefabInfo).
    explicit PrefabsMgr(GameMgr* gameMgr);
    PrefabsMgr(const PrefabsMgr&) = delete;  // the lists point into dictPrefabs
    PrefabsMgr& operator=(const PrefabsMgr&) = delete;

    GameMgr* gameMgr;
    std::map<PrefabName, PrefabInfo> dictPrefabs;
    std::vector<PrefabInfo*> listAsteroid;         // entries of dictPrefabs
    std::vector<PrefabInfo*> listSmallMeteorites;  // entries of dictPrefabs
    std::map<DotElementType, PrefabInfo> dictElementPrefab;
    std::vector<PrefabInfo> listDogs;
    std::map<WeaponVostrel, PrefabInfo> dictWeaponsVostrel;

    void SetPrefabInfo();

    engine::Prefab* GetPrefab(PrefabName name);
    engine::Prefab* GetDotElementPrefab(DotElementType elementType);
    engine::Prefab* GetWeaponVostrel(WeaponVostrel weaponType);
    // A uniformly drawn entry of the list (engine random).
    engine::Prefab* GetRandomAsteroid();
    engine::Prefab* GetRandomSmallMeteorite();
    engine::Prefab* GetRandomDog();
};
