// The save and load popups over the grid's own slots, in the game's main scene: a painting saved
// into a slot through the popup, cleared through the confirmation and loaded back is the same
// painting, and the slot shows its picture.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "grid/grid_mgr.h"
#include "shell/game_events.h"
#include "shell/general_variables.h"
#include "shell/popup_confirm.h"
#include "shell/popup_mgr.h"
#include "shell/popup_save_load.h"
#include "shell/save_slots.h"
#include "shell/sprite_mgr.h"
#include "shell/ui_mgr.h"
#include "tests/grid/ui_gameplay_fixture.h"

namespace {

using E = ElementType;

class SaveLoadFlowTest : public UIGameplayTest {
protected:
    void SetUp() override {
        UIGameplayTest::SetUp();
        root->generalVariables->Path_SaveData = (dir / "DataQuarn" / "Slot{0}").string();
        root->generalVariables->Path_SaveImage = (dir / "DataQuarn" / "ImageSlot{0}").string();
    }
    PopupSaveLoad* OpenSaveLoad() {
        ui->bt_saveload->Click();
        Idle(1);  // its first frame
        return root->popupMgr->Current<PopupSaveLoad>(PopupName::PopupSaveLoad);
    }
    std::vector<BaseElement> NonAir() const {
        std::vector<BaseElement> out;
        for (const BaseElement& cell : grid->cells.Records())
            if (cell.elementType != E::air) out.push_back(cell);
        return out;
    }
    static bool SameRecords(const std::vector<BaseElement>& a, const std::vector<BaseElement>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::memcmp(&a[i], &b[i], sizeof(BaseElement)) != 0) return false;
        return true;
    }
};

TEST_F(SaveLoadFlowTest, APaintingSavedClearedAndLoadedThroughThePopupsComesBackWholeWithItsThumbnail) {
    ASSERT_NE(SaveSlots::Current(), nullptr);
    // Diamond and brick have no rule: their records stay as painted while the grid steps.
    for (int x = 3; x < 30; ++x) grid->ChangeTileElement(x, 5, E::brick);
    for (int y = 6; y < 20; ++y) grid->ChangeTileElement(10, y, E::diamond);
    ASSERT_FALSE(grid->IsSlotTaken(0));

    // What the save wrote, taken at the moment it reports the save.
    std::vector<BaseElement> saved;
    const int token = 0;
    root->gameEvents->onSaveToSlot.Add(&token, [&](int slot) {
        if (slot == 0) saved = NonAir();
    });

    PopupSaveLoad* popup = OpenSaveLoad();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->slotUIs[0].img_preview->sprite, root->spriteMgr->sprite_newSlot);
    popup->FindButton("bt_save")->Click();
    Idle(91);
    root->gameEvents->onSaveToSlot.Remove(&token);
    EXPECT_EQ(PopupTexts(), (std::vector<std::string>{"Saving", "Save done!"}));
    ASSERT_TRUE(grid->IsSlotTaken(0));
    ASSERT_EQ(saved.size(), 27u + 14u);
    // The slot shows the grid's picture: one pixel per cell.
    std::shared_ptr<engine::Sprite> thumbnail = popup->slotUIs[0].img_preview->sprite;
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_NE(thumbnail->texture, nullptr);
    EXPECT_EQ(thumbnail->texture->width(), grid->grid_width);
    EXPECT_EQ(thumbnail->texture->height(), grid->grid_height);
    std::shared_ptr<engine::Sprite> fromFile = SaveSlots::Current()->LoadSpriteSave(0);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->texture->width(), grid->grid_width);

    ui->bt_clear->Click();
    root->uiMgr->popupConfirmClear->FindButton("bt_confirm")->Click();
    EXPECT_TRUE(NonAir().empty());

    popup = OpenSaveLoad();
    EXPECT_EQ(popup->indexSelected, 0);
    popup->FindButton("bt_load")->Click();
    Idle(46);
    EXPECT_FALSE(popup->node->ActiveSelf());
    EXPECT_FALSE(grid->_isPause);
    EXPECT_TRUE(SameRecords(NonAir(), saved));
}

}  // namespace
