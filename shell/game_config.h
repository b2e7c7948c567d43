#pragma once
// The game's fixed values: constants, the static tables (built once, on first use, in a fixed
// order), the deployment settings behind the ad ids, store links and server addresses, the physics
// layers and their masks, and the object tags that contact handlers compare.

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/color.h"
#include "shell/enums.h"

// A table keyed by an enumeration that keeps its entries in insertion order: iterating it gives
// the entries in the order they were written, and Find looks a key up.
template <class K, class V>
class OrderedTable {
public:
    using Entry = std::pair<K, V>;

    OrderedTable(std::initializer_list<Entry> list) : entries(list) {}

    // The value of `key`, or nullptr when the table has no entry for it.
    const V* Find(K key) const {
        for (const Entry& e : entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    bool Contains(K key) const { return Find(key) != nullptr; }
    // The value of `key`, or `fallback` when there is none.
    V Get(K key, V fallback) const {
        const V* v = Find(key);
        return v ? *v : fallback;
    }

    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    const Entry& operator[](std::size_t i) const { return entries[i]; }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    std::vector<Entry> entries;
};

class GameConfig {
public:
    static constexpr int GAME_VERSION_CODE = 5;
    static constexpr float TIME_HIDE_POPUP_TEXT = 1.5f;
    static constexpr float TimePopupDelayShowAds = 1.5f;
    static constexpr int LIMIT_DOT_ELEMENT = 750;
    static constexpr int LIMIT_HUMAN_ELEMENT = 10;
    static constexpr int LIMIT_SPARK_ELEMENT = 100;
    static constexpr float TIME_DELAY_SHOW_LIMIT_ELEMENT = 3.0f;
    static constexpr float INTER_PLANETDESTROY_DELAY = 60.0f;
    static constexpr float INTER_LIFEBOX_DELAY = 60.0f;

    static constexpr float Damage_Laser = 3.0f;
    static constexpr float Damage_Missile = 95.0f;
    static constexpr float Damage_SmallRocket = 25.0f;
    static constexpr float Damage_LaserDragon = 3.0f;
    static constexpr float Damage_LaserShip1 = 3.0f;
    static constexpr float Damage_LaserShip2 = 5.0f;
    static constexpr float Damage_Meteorite = 100.0f;
    static constexpr float Damage_Bomb = 70.0f;
    static constexpr float Damame_Bulletwarship = 20.0f;
    static constexpr float Damage_SuperLaserDestroy = 25.0f;

    static constexpr int ThicknessGroundVQX = 19;
    static constexpr int ProbabilityDebrisFire = 9;
    static constexpr int MinFireForever = 20;

    // Ambient sky colours of the city mode: by default, and after a nuclear bomb.
    static constexpr engine::Color ColorDefaultEnvironment{0.21176471f, 0.22745098f, 0.25882354f, 1.0f};
    static constexpr engine::Color ColorFireEnvironment{0.83137256f, 0.33333334f, 0.0f, 1.0f};

    // Store-page addresses (settings "LINK_RATE_ANDROID", "LINK_RATE_IOS"; empty when unset).
    static std::string LINK_RATE_ANDROID();
    static std::string LINK_RATE_IOS();
    // The Android store page; the rating popup opens it.
    static std::string LinkRateGame();

    // The static tables. All are built together on the first call of any of them.
    static const OrderedTable<DotElementType, int>& LIMIT_LIFEBOX_ELEMENT();
    static const OrderedTable<AroundType, glm::ivec2>& dictIndexArounds();
    static const OrderedTable<ElementType, std::string>& dictNameQuarnElement();
    // Grid elements locked behind a rewarded video; a watched video removes its element for the
    // rest of the run, so this list is the one table that changes.
    static std::vector<ElementType>& elementQuarnLock();
    static const OrderedTable<WeaponType, float>& TimeDelaySpawnWeapon();
    static const OrderedTable<DotElementType, std::string>& dictNameLifeBoxElement();
    // Life-box kinds locked behind a rewarded video (none as built); changes like elementQuarnLock.
    static std::vector<DotElementType>& elementLifeBoxLock();
    static const std::vector<DotElementType>& listDotElements();
    static const OrderedTable<WeaponVostrel, float>& IntervalSpawnWeaponVostrel();
};

// Identifiers of the two ad networks. Every value is a deployment setting read from the settings
// file under the constant's own name (for example "Mediation_SdkKey"); an absent one is empty.
class AdsConfig {
public:
    static std::string ID_DIRECT_ANDROID_APP();
    static std::string ID_DIRECT_IOS_APP();
    static std::string ID_DIRECT_ANDROID_BANNER();
    static std::string ID_DIRECT_ANDROID_INTERSTITIAL();
    static std::string ID_DIRECT_ANDROID_REWARDVIDEO();
    // Equals the banner id unless set on its own.
    static std::string ID_DIRECT_ANDROID_BANNER_PAUSEGAME();
    static std::string ID_DIRECT_IOS_BANNER();
    static std::string ID_DIRECT_IOS_INTERSTITIAL();
    static std::string ID_DIRECT_IOS_REWARDVIDEO();
    static std::string ID_DIRECT_IOS_BANNER_PAUSEGAME();

    static std::string Mediation_SdkKey();
    static std::string Mediation_Android_InterstitialAdUnitId();
    static std::string Mediation_Android_RewardedAdUnitId();
    static std::string Mediation_Android_BannerAdUnitId();
    static std::string Mediation_IOS_InterstitialAdUnitId();
    static std::string Mediation_IOS_RewardedAdUnitId();
    static std::string Mediation_IOS_BannerAdUnitId();
    // Placeholders: nothing sets up these two formats. Default "not-used".
    static std::string Mediation_Android_RewardedInterstitialAdUnitId();
    static std::string Mediation_IOS_RewardedInterstitialAdUnitId();
    static std::string Mediation_Android_MRecAdUnitId();
    static std::string Mediation_IOS_MRecAdUnitId();

    // The two app ids, read when the object is made.
    AdsConfig();
    std::string Direct_Android_AppID;
    std::string Direct_IOS_AppID;
};

class AudioConfig {
public:
    // Mixer bounds in decibels.
    static constexpr float MIN_MUSIC_VOLUME = -50.0f;
    static constexpr float MAX_MUSIC_VOLUME = 0.0f;
    static constexpr float MIN_SFX_VOLUME = -50.0f;
    static constexpr float MAX_SFX_VOLUME = 0.0f;
    static constexpr float VOLUME_OFF = -90.0f;

    static constexpr const char* Music_bghome = "AudioSources/Musics/music_home";
    static constexpr const char* Music_bggameplay = "AudioSources/Musics/music_gameplay";
    static constexpr const char* Sound_EarthQuake = "Sounds/earthquake";
    static constexpr const char* Sound_Thunder_Strike = "Sounds/thunderStrike";
};

// Addresses of the per-platform app-configuration documents (settings "URL_CONFIG_ANDROID",
// "URL_CONFIG_IOS"; empty when unset, and then nothing is fetched).
class ServerConfig {
public:
    static std::string URL_CONFIG_ANDROID();
    static std::string URL_CONFIG_IOS();
};

// The game's physics layers and the masks built from them on first use.
class LayermaskMgr {
public:
    static constexpr const char* Layer_CorePlanet = "corePlanet";
    static constexpr const char* Layer_Weapon = "Weapon";
    static constexpr const char* Layer_Bullet = "Bullet";
    static constexpr const char* Layer_Element = "element";
    static constexpr const char* Layer_Human = "human";
    static constexpr const char* Layer_Flying = "flying";
    static constexpr const char* Layer_Tree = "tree";
    static constexpr const char* Layer_Spark = "spark";
    static constexpr const char* Layer_Gas = "gas";
    static constexpr const char* Layer_Solid = "solid";
    static constexpr const char* Layer_Liquid = "liquid";
    static constexpr const char* Layer_Fire = "fire";
    static constexpr const char* Layer_Powder = "powder";
    static constexpr const char* Layer_Animal = "animal";
    static constexpr const char* Layer_Debris = "debris";
    static constexpr const char* Layer_Ground = "ground";

    // Gives the sixteen layers above their indexes in the engine's layer table: corePlanet 6
    // (the planet's terrain layer), Weapon 7 ... animal 19, debris 21, ground 22 (the city's
    // terrain layer). Safe to call more than once; the masks call it before they are built.
    static void DefineGameLayers();

    static std::uint32_t maskCorePlanet();
    static std::uint32_t maskDebris();
    static std::uint32_t maskDebrisAndGround();
    static std::uint32_t maskElement();
    static std::uint32_t maskTriggerEraser();
    static std::uint32_t maskSolid();
    static std::uint32_t maskAnimal();
    static std::uint32_t maskWood();
    static std::uint32_t maskWater();
};

// Object tags that contact handlers compare (case-sensitive).
class Tags {
public:
    static constexpr const char* Shield = "Shield";
    static constexpr const char* Tag_Boundary = "boundary";
    static constexpr const char* ElementTag_Water = "water";
    static constexpr const char* ElementTag_Fire = "fire";
    static constexpr const char* ElementTag_Stone = "stone";
    static constexpr const char* ElementTag_vapor = "vapor";
    static constexpr const char* ElementTag_male = "male";
    static constexpr const char* ElementTag_female = "female";
    static constexpr const char* ElementTag_child = "children";
    static constexpr const char* ElementTag_oldhuman = "oldhuman";
    static constexpr const char* ElementTag_ash = "ash";
    static constexpr const char* ElementTag_ladybug = "ladybug";
    static constexpr const char* ElementTag_spark = "spark";
    static constexpr const char* ElementTag_dinosaur = "dinosaur";
    static constexpr const char* ElementTag_tree = "tree";
    static constexpr const char* ElementTag_goldfish = "goldfish";
    static constexpr const char* ElementTag_petFood = "petfood";
    static constexpr const char* ElementTag_Acid = "acid";
    static constexpr const char* ElementTag_Toxic = "toxic";
    static constexpr const char* ElementTag_Thunder = "thunder";
    static constexpr const char* ElementTag_Liana = "liana";
    static constexpr const char* ElementTag_Wood = "wood";
    static constexpr const char* ElementTag_Tiger = "tiger";
    static constexpr const char* ElementTag_Virus = "virus";
    static constexpr const char* Debris = "debris";
    static constexpr const char* Ground = "ground";
    static constexpr const char* Car = "car";
    static constexpr const char* Animal = "animal";
    static constexpr const char* Cube = "cube";
};
