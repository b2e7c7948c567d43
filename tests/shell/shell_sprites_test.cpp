// The game's own pictures where the screens and modes look for them: the sprite holder's fields,
// a picture for every row of the four shipped tables, the home screen's mode icons, and the
// holders that outlive scene loads.

#include <gtest/gtest.h>

#include <array>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/data/resources.h"
#include "engine/data/sprite_assets.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/scene/log.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "shell/art/shell_sprites.h"
#include "shell/font_mgr.h"
#include "shell/game_data_mgr.h"
#include "shell/general_variables.h"
#include "shell/material_mgr.h"
#include "shell/sprite_mgr.h"
#include "shell/ui_home.h"
#include "shell/ui_mgr.h"
#include "started_game_fixture.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Node;
using engine::Sprite;
using engine::SpriteAssets;

namespace {

// Share of the pixels of the sprite's rectangle that are not (nearly) transparent.
float Covered(const Sprite& sprite) {
    // The texture is dereferenced unchecked, so callers test it for null first. In the rectangle,
    // `z` is the width and `w` the height.
    const engine::Texture2D& t = *sprite.texture;
    const int x0 = static_cast<int>(sprite.rect.x), y0 = static_cast<int>(sprite.rect.y);
    const int w = static_cast<int>(sprite.rect.z), h = static_cast<int>(sprite.rect.w);
    int covered = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) covered += t.GetPixel(x, y).a > 16;
    // A rectangle without area counts as uncovered instead of dividing by zero. Otherwise 9
    // visible pixels in a 10 by 10 rectangle give 0.09.
    return w * h > 0 ? static_cast<float>(covered) / static_cast<float>(w * h) : 0.0f;
}

// A picture: its texture (a texture of its own, or an atlas page) and its rectangle there.
using Picture = std::pair<const engine::Texture2D*, std::array<float, 4>>;

// Every sprite is a picture of its own with something drawn on it.
void ExpectDrawn(const std::shared_ptr<Sprite>& sprite, std::set<Picture>& seen, const std::string& what) {
    // A failed ASSERT leaves only this helper, so the calling test goes on to its next picture.
    ASSERT_NE(sprite, nullptr) << what;
    ASSERT_NE(sprite->texture, nullptr) << what;
    EXPECT_GT(Covered(*sprite), 0.08f) << what;
    // Two sprites on the same atlas page are different pictures as long as their rectangles
    // differ. The caller's `seen` decides how far uniqueness reaches.
    const Picture picture{sprite->texture.get(), {sprite->rect.x, sprite->rect.y, sprite->rect.z, sprite->rect.w}};
    EXPECT_TRUE(seen.insert(picture).second) << what << " shares its picture";
}

class ShellSpritesTest : public StartedGameTest {
protected:
    std::unique_ptr<LogCapture> startLog;
    // The capture has to exist before the game starts, or messages logged during start-up would be
    // lost.
    void BeforeStart() override { startLog = std::make_unique<LogCapture>(); }
};

TEST_F(ShellSpritesTest, StartUpDrawsEveryPictureWithoutAMiss) {
    EXPECT_EQ(startLog->Count(LogLevel::Error), 0);
    // The count alone would not say what went wrong; this prints the text of each error.
    for (const auto& line : startLog->lines)
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(ShellSpritesTest, TheSpriteHolderHasEveryFieldSizedForTheTables) {
    SpriteMgr* sprites = root->spriteMgr;
    ASSERT_NE(sprites, nullptr);
    const GameDataMgr& data = *root->gameDataMgr;
    // Sprites and table rows are matched by position. Equal sizes are asserted because the loops
    // below use one index for both.
    ASSERT_EQ(sprites->spriteWeapons.size(), data.dataWeapons.size());
    ASSERT_EQ(sprites->spriteWeapons.size(), 18u);
    ASSERT_EQ(sprites->spritePlanets.size(), data.dataPlanets.size());
    ASSERT_EQ(sprites->spritePlanets.size(), 6u);
    // One set for the whole holder, so a weapon may not share its picture with a planet, a flower
    // or a badge either.
    std::set<Picture> seen;
    ExpectDrawn(sprites->sprite_pump_active, seen, "sprite_pump_active");
    ExpectDrawn(sprites->sprite_pump_deactive, seen, "sprite_pump_deactive");
    ExpectDrawn(sprites->sprite_newSlot, seen, "sprite_newSlot");
    for (std::size_t i = 0; i < sprites->spriteWeapons.size(); ++i)
        ExpectDrawn(sprites->spriteWeapons[i], seen, "weapon row " + std::to_string(i) + " " + data.dataWeapons[i].name);
    for (std::size_t i = 0; i < sprites->spritePlanets.size(); ++i)
        ExpectDrawn(sprites->spritePlanets[i], seen, "planet row " + std::to_string(i) + " " + data.dataPlanets[i].name);
    const std::pair<const char*, const SpriteMgr::Sprites*> lifeBox[] = {
        {"spriteGrassElements", &sprites->spriteGrassElements}, {"spriteFlowers", &sprites->spriteFlowers},
        {"spriteBodyFlowers", &sprites->spriteBodyFlowers}, {"spriteThunders", &sprites->spriteThunders}};
    for (const auto& [name, list] : lifeBox) {
        EXPECT_GE(list->size(), 3u) << name;
        for (std::size_t i = 0; i < list->size(); ++i) ExpectDrawn((*list)[i], seen, name + std::to_string(i));
    }
    // The pump badges differ: the chosen element's is the bright one.
    const engine::Texture2D& on = *sprites->sprite_pump_active->texture;
    const engine::Texture2D& off = *sprites->sprite_pump_deactive->texture;
    // One point is used for both badges, which needs textures of equal width.
    ASSERT_EQ(on.width(), off.width());
    const int x = on.width() / 5, y = on.height() / 2;  // on the disc, beside the tap
    // Active must be clearly green, with green more than 60 above red; inactive must be close to
    // grey, with the two less than 30 apart.
    EXPECT_GT(on.GetPixel(x, y).g, on.GetPixel(x, y).r + 60);
    EXPECT_LT(std::abs(off.GetPixel(x, y).g - off.GetPixel(x, y).r), 30);
    // The holder is the template's, kept across scene loads.
    EXPECT_EQ(sprites->node->name, "SpriteMgrPrefab");
}

TEST_F(ShellSpritesTest, EveryRowOfTheFourShippedTablesGetsItsPicture) {
    const GameDataMgr& data = *root->gameDataMgr;
    ASSERT_EQ(data.dataCitys.size(), 6u);
    ASSERT_EQ(data.dataWeaponsCityDestroy.size(), 11u);
    // Shared by both loops: the 6 cities and 11 weapons need 17 different pictures.
    std::set<Picture> seen;
    for (const auto& city : data.dataCitys) {
        ExpectDrawn(city.spriteMapUI, seen, city.name);
        // Compares pointers, not pixels: loading the same path again has to give the very sprite
        // the row holds.
        EXPECT_EQ(city.spriteMapUI, SpriteAssets::Load(city.spriteUIPath)) << city.name;
    }
    for (const auto& weapon : data.dataWeaponsCityDestroy) {
        ExpectDrawn(weapon.spriteUI, seen, weapon.name);
        EXPECT_EQ(weapon.spriteUI, SpriteAssets::Load(weapon.spriteUIPath)) << weapon.name;
    }
    // The planet mode's rows take their pictures from the holder, entry by row.
    for (std::size_t i = 0; i < data.dataWeapons.size(); ++i)
        EXPECT_EQ(root->spriteMgr->spriteWeapons[i], SpriteAssets::Load(ShellSprites::WeaponPaths()[i])) << data.dataWeapons[i].name;
}

TEST_F(ShellSpritesTest, EachModeButtonShowsItsIconAboveItsName) {
    UIHome* home = root->uiMgr->uiHome;
    ASSERT_NE(home, nullptr);
    struct Case {
        const char* button;
        const char* label;
        GameMode mode;
    };
    // Button names and labels differ for two modes: `bt_quarn` reads "Falling Sand", and
    // `bt_mireldust` opens `LifeBox`.
    const Case cases[] = {{"bt_quarn", "Falling Sand", GameMode::Quarn},
                          {"bt_mireldust", "Life Box", GameMode::LifeBox},
                          {"bt_planetdestroy", "Planet Destroy", GameMode::PlanetDestroy},
                          {"bt_citydestroy", "City Destroy", GameMode::CityDestroy}};
    std::set<Picture> seen;
    for (const Case& c : cases) {
        engine::Button* button = home->FindButton(c.button);
        ASSERT_NE(button, nullptr) << c.button;
        // The icon sits two levels down, under "face". A missing "face" becomes null here, so it
        // fails the assertion below instead of crashing.
        Node* icon = button->node->FindChild("face") ? button->node->FindChild("face")->FindChild("icon") : nullptr;
        ASSERT_NE(icon, nullptr) << c.button;
        const auto& sprite = icon->GetComponent<engine::UIImage>()->sprite;
        EXPECT_EQ(sprite, SpriteAssets::Load(ShellSprites::ModeIconPath(c.mode))) << c.button;
        ExpectDrawn(sprite, seen, c.button);
        ASSERT_NE(engine::UIFactory::LabelOf(button), nullptr);
        EXPECT_EQ(engine::UIFactory::LabelOf(button)->text, c.label);
        // The icon stands above the label.
        EXPECT_GT(engine::RectTransform::Of(icon)->WorldCenter().y,
                  engine::UIFactory::LabelOf(button)->GetRectTransform()->WorldCenter().y) << c.button;
    }
}

TEST_F(ShellSpritesTest, FontAndMaterialHoldersAndTheSlotRecordOutliveASceneLoad) {
    // Kept for comparison after the load: finding the same pointers shows that the holders
    // survived, not that new ones were made under the same names.
    auto* fonts = engine::World::Get().FindRoot("FontMgr");
    auto* materials = engine::World::Get().FindRoot("MaterialMgr");
    ASSERT_NE(fonts, nullptr);
    ASSERT_NE(materials, nullptr);
    ASSERT_NE(fonts->GetComponent<FontMgr>(), nullptr);
    EXPECT_EQ(fonts->GetComponent<FontMgr>()->FontScoreColor.size(), 3u);
    ASSERT_NE(materials->GetComponent<MaterialMgr>(), nullptr);

    // A scene with a single node of its own. Finding "Other" afterwards proves that the load took
    // place, so the survivors mean something.
    engine::World::Get().RegisterScene("Elsewhere", [] { Node::Create("Other"); });
    engine::World::Get().LoadScene("Elsewhere");
    Frame();
    EXPECT_NE(engine::World::Get().FindRoot("Other"), nullptr);
    EXPECT_EQ(engine::World::Get().FindRoot("QuarnObject"), nullptr);  // the scene's own content went
    EXPECT_EQ(engine::World::Get().FindRoot("FontMgr"), fonts);
    EXPECT_EQ(engine::World::Get().FindRoot("MaterialMgr"), materials);
    EXPECT_NE(root->spriteMgr->node, nullptr);
    EXPECT_EQ(engine::World::Get().FindRoot("SpriteMgrPrefab"), root->spriteMgr->node);

    // The record a save slot's preview is parsed into starts empty.
    const ModelMatrixTile& slot = root->generalVariables->modelMatrixLoaded;
    EXPECT_EQ(slot.width, 0);
    EXPECT_EQ(slot.height, 0);
    EXPECT_TRUE(slot.tiles.empty());
}

// A table that names a picture nobody drew: one error naming it, and the row has none.
class RowSpriteMissTest : public ShellTest {};

TEST_F(RowSpriteMissTest, APathWithNoPictureIsOneErrorNamingIt) {
    namespace fs = std::filesystem;
    // Lies in the fixture's temporary directory, so it is removed together with it.
    const fs::path assets = dir / "assets";
    fs::create_directories(assets);
    // Read before the directory is switched below, while it still leads to the shipped tables.
    const fs::path shipped = engine::Resources::AssetsDir();
    // The other three tables are copied unchanged, which leaves the city table as the only source
    // of a missing picture.
    for (const char* table : {"dataWeapon.csv", "dataPlanet.csv", "dataWeaponCityDestroy.csv"}) fs::copy_file(shipped / table, assets / table);
    // The three rows cover a picture that exists, a path without one, and an empty path. The
    // temporary stream closes at the end of this statement, so the file is complete before it is
    // read.
    std::ofstream(assets / "dataCity.csv") << "name,isUnlockByAds,mapType,spriteUIPath,mapName\n"
                                              "Downtown,false,City,UI/Cities/Downtown,City1\n"
                                              "Atlantis,false,City,UI/Cities/Atlantis,City9\n"
                                              "Plain,false,Farm,,Farm9\n";
    RegisterShellContent();
    engine::Resources::SetAssetsDir(assets.string());
    // Opened after registration, so that only messages from building the game data are counted.
    LogCapture log;
    GameDataMgr data(nullptr);
    // Set again straight after the load, ahead of the assertion that could end the test early and
    // leave later tests reading the temporary tables.
    engine::Resources::SetAssetsDir("");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    int naming = 0;
    // Counts only lines that are errors and also name the path. With exactly one error in total, a
    // result of 1 means that this is the one.
    for (const auto& line : log.lines) naming += line.level == LogLevel::Error && line.text.find("UI/Cities/Atlantis") != std::string::npos;
    EXPECT_EQ(naming, 1);
    // Has to hold before the rows are indexed; it also shows that a row without a picture is kept,
    // not dropped.
    ASSERT_EQ(data.dataCitys.size(), 3u);
    EXPECT_NE(data.dataCitys[0].spriteMapUI, nullptr);
    EXPECT_EQ(data.dataCitys[1].spriteMapUI, nullptr);
    EXPECT_EQ(data.dataCitys[2].spriteMapUI, nullptr);  // no path: no picture, and nothing to say
    // The miss in one table must not cost the rows of another their pictures.
    for (const auto& weapon : data.dataWeaponsCityDestroy) EXPECT_NE(weapon.spriteUI, nullptr) << weapon.name;
}

}  // namespace
