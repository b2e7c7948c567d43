/*
 * Builds the template that carries the shared sprites and keeps its object alive across scene
 * loads. RegisterTemplate hands over a builder that adds the component and fills its fields from
 * the paths in ShellSprites, single pictures one by one and sets through LoadAll.
 */
#include "shell/sprite_mgr.h"

#include <string>

#include "engine/data/resources.h"
#include "engine/data/sprite_assets.h"
#include "engine/scene/node.h"
#include "shell/art/shell_sprites.h"
#include "shell/enums.h"

using engine::SpriteAssets;

void SpriteMgr::OnCreate() { engine::Node::DontDestroyOnLoad(node); }

namespace {

// Pushes one entry per path, in path order and whatever Load returns, so entry i always belongs to
// path i. Code that picks a weapon or planet by index relies on this.
SpriteMgr::Sprites LoadAll(const std::vector<std::string>& paths) {
    SpriteMgr::Sprites sprites;
    sprites.reserve(paths.size());
    for (const std::string& path : paths) sprites.push_back(SpriteAssets::Load(path));
    return sprites;
}

}  // namespace

void SpriteMgr::RegisterTemplate() {
    engine::Resources::RegisterTemplate("Manager/SpriteMgrPrefab", [](engine::Node* root) {
        auto* sprites = root->AddComponent<SpriteMgr>();
        sprites->sprite_pump_active = SpriteAssets::Load(ShellSprites::kPumpActive);
        sprites->sprite_pump_deactive = SpriteAssets::Load(ShellSprites::kPumpDeactive);
        sprites->sprite_newSlot = SpriteAssets::Load(ShellSprites::kNewSlot);
        sprites->spriteWeapons = LoadAll(ShellSprites::WeaponPaths());
        sprites->spritePlanets = LoadAll(ShellSprites::PlanetPaths());
        sprites->spriteGrassElements = LoadAll(ShellSprites::GrassPaths());
        sprites->spriteFlowers = LoadAll(ShellSprites::FlowerPaths());
        sprites->spriteBodyFlowers = LoadAll(ShellSprites::BodyFlowerPaths());
        sprites->spriteThunders = LoadAll(ShellSprites::ThunderPaths());
    });
}
