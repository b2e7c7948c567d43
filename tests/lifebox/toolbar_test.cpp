// The life-box's toolbar: its 26 kinds with their pictures and names, the strip's width and its
// scrolling, the tools the buttons start, the toast, locked kinds and their videos, the
// interstitial notice, the clear confirmation, the pause, and the box's resize after each showing.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/ui_text.h"
#include "services/remote_config_mgr.h"
#include "shell/general_variables.h"
#include "shell/popup_confirm.h"
#include "shell/popup_pause.h"
#include "shell/transform_ultil.h"
#include "shell/ui_mgr.h"
#include "tests/shell/recording_ads.h"
#include "toolbar_fixture.h"

namespace {

using K = DotElementType;
using Tool = MirelDustMgr::Tool;

class LifeBoxToolbarTest : public LifeBoxToolbarFixture {
protected:
    // The buttons whose selection marks show.
    std::vector<std::string> Marked() const {
        // The names come in the map's order with the eraser last, so tests can compare whole
        // lists. A button without a mark is passed over.
        std::vector<std::string> out;
        for (const auto& [kind, button] : bar->dictButtonElement)
            if (Node* mark = UIGameplayMirel::MarkOf(button); mark && mark->ActiveSelf()) out.push_back(button->node->name);
        if (Node* mark = UIGameplayMirel::MarkOf(bar->bt_eraser); mark && mark->ActiveSelf()) out.push_back("bt_eraser");
        return out;
    }
    // A hidden toast gives an empty string, so text left over from an earlier one is not taken for
    // a toast on screen.
    std::string Toast() const { return bar->go_toast->ActiveSelf() ? bar->txt_toast->text : std::string(); }
    std::vector<std::string> PopupTexts() const {
        std::vector<std::string> out;
        // Popup texts without a content field are skipped instead of being read through null.
        for (PopupText* t : root->popupMgr->trCanvasPopupGeneral->GetComponentsInChildren<PopupText>(false))
            if (t->txt_content) out.push_back(t->txt_content->text);
        return out;
    }
    // The canvas's world coordinates serve as screen pixels here, so the result can be passed
    // straight to the pointer.
    static glm::vec2 ScreenOf(const engine::Button* b) { return engine::RectTransform::Of(b->node)->WorldCenter(); }
    engine::RectTransform* Content() const { return engine::RectTransform::Of(bar->Find("ContentElement")); }
    void ReShow() {
        // Hiding comes first, so that the call after it counts as a new showing, which is what
        // resets marks, badges and the box's size.
        root->popupMgr->HidePopUp(PopupName::UIGameplayMirel);
        root->popupMgr->ShowPopup(PopupName::UIGameplayMirel, CanvasType::CanvasGameplay);
    }
};

struct ButtonCase {
    K kind;
    const char* name;
    const char* label;
    // The tool expected to be running after a press on the button.
    Tool tool;
};
// Kinds and node names do not always match, as with Vapor on bt_cloud or Ladybug on bt_bug, so
// both are written out. Stone alone starts SpawnPlatform.
const ButtonCase kButtons[] = {
    {K::Water, "bt_water", "Water", Tool::SpawnElement},
    {K::Fire, "bt_fire", "Fire", Tool::SpawnElement},
    {K::Stone, "bt_stone", "Stone", Tool::SpawnPlatform},
    {K::Male, "bt_male", "Male", Tool::SpawnSeed},
    {K::Female, "bt_female", "Female", Tool::SpawnSeed},
    {K::Ladybug, "bt_bug", "Bug", Tool::SpawnSeed},
    {K::Bird, "bt_bird", "Bird", Tool::SpawnSeed},
    {K::SeedTree, "bt_seed", "Seed", Tool::SpawnSeed},
    {K::GunPowder, "bt_gunpowder", "GunPowder", Tool::SpawnElement},
    {K::Vapor, "bt_cloud", "Cloud", Tool::SpawnElement},
    {K::GoldFish, "bt_goldfish", "Gold Fish", Tool::SpawnSeed},
    {K::SeedGrass, "bt_grassSeed", "Grass Seed", Tool::SpawnSeed},
    {K::FlowerSeed, "bt_flowerSeed", "Flower Seed", Tool::SpawnSeed},
    {K::Bomb, "bt_bomb", "Bomb", Tool::SpawnSeed},
    {K::Dog, "bt_dog", "Dog", Tool::SpawnSeed},
    {K::Cat, "bt_cat", "Cat", Tool::SpawnSeed},
    {K::Chicken, "bt_chicken", "Chicken", Tool::SpawnSeed},
    {K::Dinosaur, "bt_dinosaur", "Dinosaur", Tool::SpawnSeed},
    {K::Shark, "bt_shark", "Shark", Tool::SpawnSeed},
    {K::PetFood, "bt_petFood", "Pet Food", Tool::SpawnSeed},
    {K::Acid, "bt_acid", "Acid", Tool::SpawnElement},
    {K::Toxic, "bt_toxic", "Toxic", Tool::SpawnElement},
    {K::LianaSeed, "bt_lianaSeed", "Liana Seed", Tool::SpawnSeed},
    {K::Thunder, "bt_thunder", "Thunder", Tool::SpawnSeed},
    {K::Tiger, "bt_tiger", "Tiger", Tool::SpawnSeed},
    {K::Virus, "bt_virus", "Virus", Tool::SpawnElement},
};

TEST_F(LifeBoxToolbarTest, TheStripHoldsTwentySixKindsEachWithItsOwnPictureAndName) {
    ASSERT_EQ(std::size(kButtons), 26u);
    // Equal sizes, together with the lookup of each kind below, mean that the strip holds these
    // kinds and no others.
    ASSERT_EQ(bar->dictButtonElement.size(), std::size(kButtons));
    std::vector<const engine::Sprite*> pictures;
    for (const ButtonCase& c : kButtons) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(bar->dictButtonElement.count(c.kind));
        engine::Button* b = bar->dictButtonElement.at(c.kind);
        EXPECT_EQ(b->node->name, c.name);
        EXPECT_EQ(b->node->Parent()->name, "ContentElement");
        Node* icon = b->node->FindChild("face")->FindChild("icon");
        ASSERT_NE(icon, nullptr);
        const auto& sprite = icon->GetComponent<engine::UIImage>()->sprite;
        ASSERT_NE(sprite, nullptr);
        // The sprite's address stands for the picture, so two buttons sharing one would put the
        // same pointer in the list twice.
        pictures.push_back(sprite.get());
        EXPECT_EQ(engine::UIFactory::LabelOf(b)->text, c.label);
        // The name is held in two places, the button's label and the config's dictionary, and the
        // two must agree.
        EXPECT_EQ(GameConfig::dictNameLifeBoxElement().Get(c.kind, std::string()), c.label);
        // Thumb-sized at the reference canvas.
        const glm::vec2 size = engine::RectTransform::Of(b->node)->Size();
        // The shorter side has to reach the minimum, so a wide but flat button would fail.
        EXPECT_GE(std::min(size.x, size.y), engine::UIStyle::kButtonMin);
        // Unlocked as built: no badge.
        ASSERT_NE(UIGameplayMirel::BadgeOf(b), nullptr);
        EXPECT_FALSE(UIGameplayMirel::BadgeOf(b)->ActiveSelf());
    }
    // Every kind shows a picture of its own.
    std::sort(pictures.begin(), pictures.end());
    // Once sorted, equal pointers are neighbours; unique returns the end only if it found no pair
    // to drop.
    EXPECT_EQ(std::unique(pictures.begin(), pictures.end()), pictures.end());
    for (engine::Button* b : {bar->bt_eraser, bar->bt_clear}) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->node->Parent()->name, "ContentElement");
    }
    ASSERT_NE(bar->bt_pause, nullptr);
    ASSERT_NE(bar->rectFloorPoint, nullptr);
    ASSERT_NE(bar->animator_toast, nullptr);
    // Shown with nothing chosen and no toast.
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(Toast(), "");
}

TEST_F(LifeBoxToolbarTest, TheStripIsFourteenColumnsWideAndEveryButtonFitsInIt) {
    struct WidthCase {
        int buttons;
        float width;
    };
    // spacing x (n / 2 + 1 + n % 2)
    const WidthCase widths[] = {{0, 195}, {1, 390}, {2, 390}, {25, 2730}, {26, 2730}, {27, 2925}};
    // Integer division rounds down and the remainder adds a column for an odd button: 25 gives 12
    // + 1 + 1 = 14 columns and 26 gives 13 + 1 + 0 = 14, both 2730 wide, while 27 needs 15. The
    // lone 1 is the tools' column, which is there even with no buttons.
    for (const WidthCase& w : widths) EXPECT_EQ(UIGameplayMirel::ContentWidth(195, w.buttons), w.width) << w.buttons;

    engine::RectTransform* content = Content();
    EXPECT_EQ(bar->spacing_item, 195.0f);
    // 14 columns of 195.
    EXPECT_FLOAT_EQ(content->Size().x, 2730.0f);
    // Its height is the strip's: two rows.
    EXPECT_GT(content->Size().y, 2 * engine::UIStyle::kButtonMin);
    Frame();
    glm::vec3 c[4];
    content->GetWorldCorners(c);
    // Corners 0 and 2 lie diagonally opposite, so their minimum and maximum give the edges.
    const float left = std::min(c[0].x, c[2].x), right = std::max(c[0].x, c[2].x);
    const float bottom = std::min(c[0].y, c[2].y), top = std::max(c[0].y, c[2].y);
    std::vector<float> columns;
    for (const auto& [kind, button] : bar->dictButtonElement) {
        button->node->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        // The half pixel allows for rounding in the layout.
        EXPECT_GE(std::min(c[0].x, c[2].x), left - 0.5f) << button->node->name;
        EXPECT_LE(std::max(c[0].x, c[2].x), right + 0.5f) << button->node->name;
        EXPECT_GE(std::min(c[0].y, c[2].y), bottom - 0.5f) << button->node->name;
        EXPECT_LE(std::max(c[0].y, c[2].y), top + 0.5f) << button->node->name;
        // Left edges are rounded to whole pixels, so that the two buttons of a column give the
        // same number and merge below.
        columns.push_back(std::round(std::min(c[0].x, c[2].x)));
    }
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    // 26 kinds in pairs make 13 columns; with the tools' column that is the 14 the width was
    // reckoned for.
    EXPECT_EQ(columns.size(), 13u) << "two kinds a column, beside the tools' column";
}

TEST_F(LifeBoxToolbarTest, DraggingTheStripScrollsToItsEndWithoutPressingAButton) {
    engine::ScrollRect* scroll = bar->Find("Scroll View")->GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    // The last kind in the table, used here to tell whether the end of the strip has come into
    // view.
    engine::Button* virus = bar->dictButtonElement.at(K::Virus);
    const float screenRight = static_cast<float>(engine::Screen::width());
    EXPECT_GT(ScreenOf(virus).x, screenRight) << "out of sight to begin with";
    // Drag from the water button far to the left, and let go.
    glm::vec2 p = ScreenOf(bar->dictButtonElement.at(K::Water));
    Input::BeginFrame();
    Input::PointerDown(p);
    Frame();
    // 30 steps of 40 pixels, 1200 pixels to the left in all, well past what would pass for a
    // press.
    for (int i = 0; i < 30; ++i) {
        p.x -= 40.0f;
        MoveTo(p);
    }
    Release();
    // Gives the strip time to glide on and settle after the pointer is let go.
    Frames(120);
    // The drag began on the water button, so a release taken for a click would have started its
    // tool.
    EXPECT_EQ(mgr->RunningTool(), Tool::None) << "the press became a drag";
    EXPECT_TRUE(Marked().empty());
    const glm::vec2 end = ScreenOf(virus);
    EXPECT_LT(end.x, screenRight);
    EXPECT_GT(end.x, 0.0f);
    // 1 is the right end of the scroll range.
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 1.0f, 1e-3f);
    // The drag must not leave the buttons dead: a click on the one brought into view still picks
    // it.
    virus->Click();
    EXPECT_EQ(mgr->elementSelected, K::Virus);
}

TEST_F(LifeBoxToolbarTest, AnElementButtonMarksItselfStartsItsToolAndShowsItsName) {
    for (const ButtonCase& c : kButtons) {
        SCOPED_TRACE(c.name);
        bar->dictButtonElement.at(c.kind)->Click();
        // The previous kind was still selected when this one was clicked, so a list with one name
        // also shows that the old mark was removed.
        EXPECT_EQ(Marked(), std::vector<std::string>{c.name});
        EXPECT_EQ(mgr->RunningTool(), c.tool);
        EXPECT_EQ(mgr->elementSelected, c.kind);
        EXPECT_EQ(Toast(), c.label);
    }
    // The same button again restarts its tool and its toast.
    bar->dictButtonElement.at(K::Water)->Click();
    // Kept for comparison, since the kind of tool is the same before and after the second click
    // and only the handle tells a restart.
    const engine::RoutineHandle first = mgr->corouSpawnElement;
    // Lets the toast's animation move away from its start; without this, the check for time zero
    // would hold with no restart at all.
    Frames(40);
    bar->dictButtonElement.at(K::Water)->Click();
    EXPECT_NE(mgr->corouSpawnElement, first);
    EXPECT_EQ(mgr->RunningTool(), Tool::SpawnElement);
    EXPECT_EQ(bar->animator_toast->StateTime(), 0.0f);

    // The eraser leaves no element marked.
    bar->bt_eraser->Click();
    EXPECT_EQ(Marked(), std::vector<std::string>{"bt_eraser"});
    EXPECT_EQ(mgr->RunningTool(), Tool::Eraser);
    EXPECT_EQ(Toast(), "Eraser");
    // The toast goes by itself.
    Frames(200);
    EXPECT_EQ(Toast(), "");
}

TEST_F(LifeBoxToolbarTest, APickAnnouncesAnInterstitialOnlyWhenOneMayBeShown) {
    RecordingAds* ads = RecordingAds::Install(*root->adsMgr);
    // Loaded alone is not enough: the first pick must bring no notice, and only the permission to
    // show, given below, makes the difference.
    ads->interstitialLoaded = true;
    bar->dictButtonElement.at(K::Dog)->Click();
    EXPECT_FALSE(root->popupMgr->CheckPopupActive(PopupName::PopupDelayShowAds));
    ads->interstitialCanShow = true;
    bar->dictButtonElement.at(K::Cat)->Click();
    EXPECT_TRUE(root->popupMgr->CheckPopupActive(PopupName::PopupDelayShowAds));
    // The kind is picked at once; the notice does not hold the choice back.
    EXPECT_EQ(mgr->elementSelected, K::Cat);
}

TEST_F(LifeBoxToolbarTest, ALockedKindAsksForAVideoAndIsUnlockedForTheRunByItsReward) {
    // Set before the bar is shown again, as the showing is what brings the badges in line with the
    // list.
    GameConfig::elementLifeBoxLock() = {K::Tiger, K::Shark};
    ReShow();
    for (const auto& [kind, button] : bar->dictButtonElement)
        EXPECT_EQ(UIGameplayMirel::BadgeOf(button)->ActiveSelf(), kind == K::Tiger || kind == K::Shark) << EnumName(kind);
    RecordingAds* ads = RecordingAds::Install(*root->adsMgr);
    // Gives a known selection, against which the presses on locked kinds are measured.
    bar->dictButtonElement.at(K::Water)->Click();

    // No video loaded: the notice, and nothing else.
    bar->dictButtonElement.at(K::Tiger)->Click();
    EXPECT_EQ(PopupTexts(), std::vector<std::string>{"Video Not Available!"});
    EXPECT_EQ(ads->rewardedVideos, 0);
    // Water stays selected: a press on a locked kind must not disturb the tool in use.
    EXPECT_EQ(mgr->elementSelected, K::Water);
    EXPECT_EQ(Marked(), std::vector<std::string>{"bt_water"});

    // A video: shown, and nothing changes until it rewards.
    ads->rewardedLoaded = true;
    // Allowed on purpose, so that the missing notice after the reward is due to the reward and not
    // to an interstitial being unavailable.
    ads->interstitialCanShow = true;
    bar->dictButtonElement.at(K::Tiger)->Click();
    EXPECT_EQ(ads->rewardedVideos, 1);
    EXPECT_EQ(mgr->elementSelected, K::Water);
    // The bar has to hand its callback over when it asks for the video; fatal, as the next line
    // calls it.
    ASSERT_TRUE(ads->callbackRewardvideoDone);
    // Plays the part of the ad service. Unlocking, the badge, the selection, the tool and the
    // toast all follow from this one call.
    ads->callbackRewardvideoDone();
    // Only the kind whose video was watched leaves the list; the shark stays locked.
    EXPECT_EQ(GameConfig::elementLifeBoxLock(), std::vector<K>{K::Shark});
    EXPECT_FALSE(UIGameplayMirel::BadgeOf(bar->dictButtonElement.at(K::Tiger))->ActiveSelf());
    EXPECT_EQ(mgr->elementSelected, K::Tiger);
    EXPECT_EQ(mgr->RunningTool(), Tool::SpawnSeed);
    EXPECT_EQ(Marked(), std::vector<std::string>{"bt_tiger"});
    EXPECT_EQ(Toast(), "Tiger");
    EXPECT_FALSE(root->popupMgr->CheckPopupActive(PopupName::PopupDelayShowAds)) << "no interstitial after a reward";

    // Unlocked for the run: shown again, it has no badge and a press picks it at once.
    ReShow();
    EXPECT_FALSE(UIGameplayMirel::BadgeOf(bar->dictButtonElement.at(K::Tiger))->ActiveSelf());
    EXPECT_TRUE(UIGameplayMirel::BadgeOf(bar->dictButtonElement.at(K::Shark))->ActiveSelf());
    bar->dictButtonElement.at(K::Tiger)->Click();
    // Still 1, so picking the unlocked kind asked for no second video.
    EXPECT_EQ(ads->rewardedVideos, 1);
    EXPECT_EQ(mgr->elementSelected, K::Tiger);

    // A reward that comes after the mode was left unlocks the kind but starts no tool.
    bar->dictButtonElement.at(K::Shark)->Click();
    // The video has been asked for but has not rewarded yet, and the mode is left in between.
    ASSERT_EQ(ads->rewardedVideos, 2);
    root->popupMgr->HidePopUp(PopupName::UIGameplayMirel);
    mgr->BackToHome();
    ads->callbackRewardvideoDone();
    // The reward is kept although the bar is hidden, while the next check makes sure that no tool
    // starts in a box nobody is playing in.
    EXPECT_TRUE(GameConfig::elementLifeBoxLock().empty());
    EXPECT_EQ(mgr->RunningTool(), Tool::None);
}

TEST_F(LifeBoxToolbarTest, AnInterstitialIsReadyWhenSwitchedOnDueAndLoaded) {
    RecordingAds* ads = RecordingAds::Install(*root->adsMgr);
    // A reference to the live config, so that each case's switch is what IsInterReady reads.
    auto& config = root->remoteConfigMgr->Android_config;
    struct Case {
        int switchOn;
        float sinceLast;
        bool loaded;
        bool ready;
    };
    // The first case meets all three conditions and each of the others breaks one. 60.5 and 59.5 s
    // stand on both sides of the waiting time, and the 2 shows that only a switch of exactly 1
    // counts as on.
    const Case cases[] = {{1, 60.5f, true, true},  {1, 59.5f, true, false}, {0, 60.5f, true, false},
                          {2, 60.5f, true, false}, {1, 60.5f, false, false}};
    for (const Case& c : cases) {
        config.ads_show_inter = c.switchOn;
        // Moves the last showing into the past instead of waiting: with 60.5 the mark lies that
        // many seconds before now.
        root->generalVariables->markTimeLastShowInter = engine::Time::time() - c.sinceLast;
        ads->interstitialLoaded = c.loaded;
        EXPECT_EQ(bar->IsInterReady(), c.ready) << c.switchOn << " " << c.sinceLast << " " << c.loaded;
    }
}

TEST_F(LifeBoxToolbarTest, PressesOnTheStripPlaceNothing) {
    // Picks a tool that fills the box wherever it is pressed, so that a press reaching through the
    // strip would show in the count.
    bar->dictButtonElement.at(K::Water)->Click();
    for (const auto& [kind, button] : bar->dictButtonElement) {
        const glm::vec2 at = ScreenOf(button);
        // Part of the strip lies outside the screen until it is scrolled, and a pointer cannot
        // land on a button there.
        if (at.x < 0 || at.x > static_cast<float>(engine::Screen::width())) continue;
        Input::BeginFrame();
        Input::PointerDown(at);
        Frame();
        Release();
    }
    EXPECT_EQ(mgr->cnt_dot_element, 0);
    // Both are screen heights: the strip's marker lies below the lower edge of the play area, so
    // the two do not overlap.
    EXPECT_LT(bar->rectFloorPoint->node->Position().y, Pixel(mgr->minBoundGrid).y);
}

TEST_F(LifeBoxToolbarTest, ClearAsksFirstAndEmptiesTheBoxOnlyOnYesAfterAnInterstitial) {
    RecordingAds* ads = RecordingAds::Install(*root->adsMgr);
    // A short drag with the stone tool puts down a row, so there is something to lose when the box
    // is cleared.
    bar->dictButtonElement.at(K::Stone)->Click();
    Press({0.0f, 1.0f});
    MoveTo({1.0f, 1.0f});
    Release();
    const int stones = mgr->cnt_dot_element;
    ASSERT_GT(stones, 0);

    bar->bt_clear->Click();
    PopupConfirmClear* confirm = root->uiMgr->popupConfirmClear;
    // Fetched after the click that opens it. The same object is used again for the second opening.
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->node->ActiveInHierarchy());
    EXPECT_EQ(confirm->node->Parent(), root->popupMgr->trCanvasPopupGeneral);
    // Cancel first: the box must keep its stones and no interstitial may be shown.
    confirm->FindButton("bt_cancel")->Click();
    Frames(30);
    EXPECT_EQ(mgr->cnt_dot_element, stones);
    // The counter and the stones really present are compared separately, as one could change
    // without the other.
    EXPECT_EQ(CountPlaced(K::Stone), stones);
    EXPECT_EQ(ads->interstitials, 0);

    bar->bt_clear->Click();
    ASSERT_TRUE(confirm->node->ActiveInHierarchy());
    confirm->FindButton("bt_confirm")->Click();
    Frames(30);
    // Exactly one, shown on yes alone; neither opening the question nor cancelling it adds any.
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_EQ(mgr->cnt_dot_element, 0);
    // Not just the counter is back at zero, the elements are gone as well.
    EXPECT_TRUE(Elements().empty());
    // Play goes on with the same tool afterwards.
    EXPECT_FALSE(root->generalVariables->isLockGameplay);
    // Game time must run at normal speed again; a popup that left it changed would freeze or slow
    // the box.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Press({0.0f, 2.0f});
    Release();
    // One press of the stone tool, still selected from before the clearing, puts down four dots.
    EXPECT_EQ(mgr->cnt_dot_element, 4);
}

TEST_F(LifeBoxToolbarTest, PauseStopsTimeAndItsHomeButtonLeavesTheModeEmpty) {
    bar->dictButtonElement.at(K::Water)->Click();
    Press({0.0f, 1.0f});
    Release();
    ASSERT_GT(mgr->cnt_dot_element, 0);
    bar->bt_pause->Click();
    // Pausing works through the time scale, so whatever runs on game time stands still.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    auto* popup = root->popupMgr->trCanvasPopupGeneral->GetComponentInChildren<PopupPause>();
    ASSERT_NE(popup, nullptr);
    Node* pause = popup->node;
    ASSERT_TRUE(pause->ActiveInHierarchy());
    // Paused, the tools hold back.
    Press({1.0f, 2.0f});
    Release();
    // Read just before the way home is taken; being above zero, it shows that the zero afterwards
    // comes from leaving and not from a box that was empty anyway.
    const int placed = mgr->cnt_dot_element;

    // The button may sit at any depth inside the popup, so it is searched for by name through the
    // whole subtree.
    TransformUltil::FindTransformRecursive(pause, "bt_home")->GetComponent<engine::Button>()->Click();
    Frames(5);
    EXPECT_EQ(mgr->cnt_dot_element, 0);
    EXPECT_GT(placed, 0);
    EXPECT_TRUE(Elements().empty());
    // Leaving has to undo the whole mode: the walls are switched off, no tool is left running and
    // the toolbar is hidden.
    EXPECT_FALSE(mgr->trContainBound->ActiveSelf());
    EXPECT_EQ(mgr->RunningTool(), Tool::None);
    EXPECT_FALSE(bar->node->ActiveInHierarchy());
}

TEST_F(LifeBoxToolbarTest, EachShowingClearsTheMarksAndResizesTheBoxATenthOfASecondLater) {
    // The floor as the first showing set it, which each later resize has to bring back.
    const float floorY = mgr->minBoundGrid.y;
    bar->dictButtonElement.at(K::Fire)->Click();
    // Moves the floor to a place the toolbar would not choose, so that a later resize can be seen.
    // The next line makes sure that it did move.
    mgr->ResizeRangePlay({270.0f, 585.0f});
    ASSERT_NEAR(mgr->minBoundGrid.y, LifeBoxLayout::kInset, 1e-4f);

    ReShow();
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(Toast(), "");
    Frames(8);  // 0.089 s: the box is as it was
    EXPECT_NEAR(mgr->minBoundGrid.y, LifeBoxLayout::kInset, 1e-4f);
    // Ten frames in all, 0.111 s, just past the delay.
    Frames(2);
    EXPECT_NEAR(mgr->minBoundGrid.y, floorY, 1e-4f);
    // The floor is the strip's marker seen through the camera, plus the inset.
    const glm::vec3 marker = root->mainCamera->ScreenToWorldPoint({glm::vec2(bar->rectFloorPoint->node->Position()), 10.0f});
    EXPECT_NEAR(mgr->minBoundGrid.y, marker.y + LifeBoxLayout::kInset, 1e-4f);

    // A showing that ends within its tenth of a second resizes nothing, even once shown again.
    mgr->ResizeRangePlay({270.0f, 585.0f});
    // Frames from this showing: hidden at 4, shown again at 8 and checked at 14, 0.156 s after the
    // first showing but only 0.067 s after the second. A timer left over from the first would have
    // moved the floor by then.
    ReShow();
    Frames(4);
    root->popupMgr->HidePopUp(PopupName::UIGameplayMirel);
    Frames(4);
    root->popupMgr->ShowPopup(PopupName::UIGameplayMirel, CanvasType::CanvasGameplay);
    Frames(6);  // the first showing's 0.1 s are over, the second's are not
    EXPECT_NEAR(mgr->minBoundGrid.y, LifeBoxLayout::kInset, 1e-4f);
    // Ten frames after the second showing, 0.111 s, its own resize has happened.
    Frames(4);
    EXPECT_NEAR(mgr->minBoundGrid.y, floorY, 1e-4f);
}

}  // namespace
