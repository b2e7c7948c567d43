// The falling-sand toolbar wears the shared sprite holder's pump badges, and the grid's save record
// is the one the shell keeps for a slot's preview.

#include <gtest/gtest.h>

#include <type_traits>

#include "engine/gfx/window.h"
#include "engine/scene/random.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "grid/grid_mgr.h"
#include "grid/grid_scene.h"
#include "grid/ui_gameplay.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/mode_registry.h"
#include "shell/scene_mgr.h"
#include "shell/sprite_mgr.h"
#include "shell/ui_mgr.h"
#include "tests/shell/started_game_fixture.h"

static_assert(std::is_same_v<GridMgr::ModelMatrixTile, decltype(GeneralVariables::modelMatrixLoaded)>);
static_assert(std::is_same_v<decltype(GridMgr::ModelMatrixTile::tiles)::value_type, GridMgr::BaseElement>);

namespace {

class ToolbarSpritesTest : public StartedGameTest {
protected:
    void BeforeStart() override {
        engine::Screen::SetSizeForTests(540, 1170);
        engine::Random::InitState(7);
    }
    void RegisterMoreContent() override { RegisterGridContent(); }
    void TearDown() override {
        ModeRegistry::Clear();
        engine::Screen::SetSizeForTests(0, 0);
        StartedGameTest::TearDown();
    }
};

TEST_F(ToolbarSpritesTest, PumpBadgesComeFromTheSpriteHolder) {
    root->sceneMgr->LoadGameplayQuarn();
    Frame();
    UIGameplay* ui = root->uiMgr->uiGameplay;
    ASSERT_NE(ui, nullptr);
    SpriteMgr* sprites = root->spriteMgr;
    ASSERT_NE(sprites, nullptr);
    ASSERT_NE(sprites->sprite_pump_active, nullptr);
    EXPECT_EQ(ui->spritePumpActive, sprites->sprite_pump_active);
    EXPECT_EQ(ui->spritePumpDeactive, sprites->sprite_pump_deactive);
    // Before pumps are switched on, every badge already wears the dim face.
    for (const auto& [element, button] : ui->dictButtonElement) {
        engine::Node* badge = button->node->FindChild("pump_icon");
        ASSERT_NE(badge, nullptr) << EnumName(element);
        EXPECT_EQ(badge->GetComponent<engine::UIImage>()->sprite, sprites->sprite_pump_deactive) << EnumName(element);
    }
}

}  // namespace
