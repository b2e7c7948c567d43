#pragma once
// The sprites that screens and modes share, set on the template "Manager/SpriteMgrPrefab": the pump
// badges of the grid's element buttons, the picture of an empty save slot, the planet toolbar's
// weapon and planet pictures, and the life-box's grass, blossoms, flower stems and thunder bolts.
// The object survives scene loads.

#include <memory>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
struct Sprite;
}

class SpriteMgr : public engine::Behaviour {
public:
    using Sprites = std::vector<std::shared_ptr<engine::Sprite>>;

    std::shared_ptr<engine::Sprite> sprite_pump_active;    // on the chosen element while pumps are on
    std::shared_ptr<engine::Sprite> sprite_pump_deactive;  // on the other pumpable elements
    std::shared_ptr<engine::Sprite> sprite_newSlot;        // a save slot with nothing in it
    Sprites spriteWeapons;        // entry i: WeaponType i + 1, the weapon of row i of "dataWeapon"
    Sprites spritePlanets;        // entry i: planet i, row i of "dataPlanet"
    Sprites spriteGrassElements;  // grass tufts
    Sprites spriteFlowers;        // blossoms
    Sprites spriteBodyFlowers;    // flower stems
    Sprites spriteThunders;       // thunder bolts

    void OnCreate() override;

    // Registers the template "Manager/SpriteMgrPrefab" with every sprite set.
    static void RegisterTemplate();
};
