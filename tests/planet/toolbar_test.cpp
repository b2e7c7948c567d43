// The planet toolbar: one button per table row with its picture, name and lock, the contents'
// widths, choosing weapons and switching planets, locked items and their videos, the cooldown
// veil in game time, and the bar's buttons.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/data/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "shell/game_config.h"
#include "shell/game_events.h"
#include "shell/popup_mgr.h"
#include "shell/scene_mgr.h"
#include "shell/sprite_mgr.h"
#include "tests/planet/launcher_fixture.h"
#include "tests/shell/recording_ads.h"

using engine::Node;

namespace {

class PlanetToolbarTest : public LauncherTest {
protected:
    RecordingAds* ads = nullptr;

    // A fatal assertion in the base SetUp returns from that function alone, so the failure is
    // checked here before root is dereferenced to install the recorder.
    void SetUp() override {
        LauncherTest::SetUp();
        if (HasFatalFailure()) return;
        ads = RecordingAds::Install(*root->adsMgr);
    }
    // Tests here shrink the tables and clear isUnlockByAds, so RestoreRows is called first, before
    // the base fixture is taken down.
    void TearDown() override {
        RestoreRows();
        LauncherTest::TearDown();
    }

    // Reads the part's own active flag. A part that does not exist counts as hidden, so a false
    // result alone does not prove the part is there; ExpectRows looks the parts up separately.
    static bool Shown(Node* button, const char* part) {
        Node* n = UIGameplayOrbisk::Part(button, part);
        return n && n->ActiveSelf();
    }
    // The buttons whose selection marker shows.
    static std::vector<std::string> Marked(const std::vector<Node*>& buttons) {
        // Names are collected in button order, so comparing with a one-element list checks both
        // that the right marker shows and that no second one does.
        std::vector<std::string> out;
        for (Node* b : buttons)
            if (Shown(b, "active")) out.push_back(b->name);
        return out;
    }
    // An exact match on all four channels, alpha included: a nearly green or half transparent name
    // is not the chosen colour.
    static bool Green(Node* button) {
        const engine::Color c = UIGameplayOrbisk::NameOf(button)->color;
        return c.r == 0 && c.g == 1 && c.b == 0 && c.a == 1;
    }
    // at() throws for a bad index, and a negative one becomes a huge size_t in the cast and throws
    // too, so a wrong row fails the test instead of reading past the vector.
    Node* Weapon(int index) const { return bar->WeaponButtons().at(static_cast<std::size_t>(index)); }
    Node* Planet(int index) const { return bar->PlanetButtons().at(static_cast<std::size_t>(index)); }
    bool PanelShown() const { return bar->trScrollviewPlanet->node->ActiveSelf(); }
    // Goes through the named button's own click handler. The ASSERT leaves this helper but not the
    // calling test, so after a missing button the test runs on with the failure recorded.
    void Click(const char* name) const {
        engine::Button* b = bar->FindButton(name);
        ASSERT_NE(b, nullptr) << name;
        b->Click();
    }
};

// What one button must look like on a freshly built bar: its node name, the text on it, and
// whether the go_ads badge shows.
struct RowCase {
    const char* button;
    const char* label;
    bool locked;
};
// The order counts, since row i is compared with button i and sprite i. Tests also pick weapons by
// these positions: 0 is BigRocket, 4 is Bomb, 7 is BlackHole and 12 is Robot.
const RowCase kWeaponRows[] = {
    {"bt_weapon_BigRocket", "Big Rocket", false},      {"bt_weapon_Meteorite", "Meteorite", false},
    {"bt_weapon_SmallRocket", "Small Rockets", false}, {"bt_weapon_WarShip1", "Warship", false},
    {"bt_weapon_Bomb", "Electric Bomb", false},        {"bt_weapon_MeteoriteShower", "Meteor Shower", false},
    {"bt_weapon_SpaceWorm", "Space Worm", false},      {"bt_weapon_BlackHole", "Black Hole", true},
    {"bt_weapon_Octopus", "Octopus", true},            {"bt_weapon_ButterFly", "Butterfly", false},
    {"bt_weapon_Pixie", "Pixie", false},               {"bt_weapon_DigMachine", "Dig Machine", false},
    {"bt_weapon_Robot", "Robot", true},                {"bt_weapon_ShipSaw", "Saw Ship", false},
    {"bt_weapon_LaserShip1", "Laser Ship", false},     {"bt_weapon_Mothership", "Mothership", true},
    {"bt_weapon_Ship6", "Energy Ship", false},         {"bt_weapon_ThunderShip", "Thunder Ship", false},
};
// Position is the planet's index in the manager as well: choosing row 3 must give CurrentPlanet()
// 3, Neptune. The locked rows are 4 and 5.
const RowCase kPlanetRows[] = {
    {"bt_planet_Earth", "Earth", false},     {"bt_planet_Mars", "Mars", false},       {"bt_planet_Mercury", "Mercury", false},
    {"bt_planet_Neptune", "Neptune", false}, {"bt_planet_Jupiter", "Jupiter", true}, {"bt_planet_Saturn", "Saturn", true},
};

void ExpectRows(const std::vector<Node*>& buttons, const RowCase* rows, std::size_t count, const char* image,
                const SpriteMgr::Sprites& sprites) {
    // Must stop here on a mismatch, because the loop indexes buttons by the expected count.
    ASSERT_EQ(buttons.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].button);
        Node* b = buttons[i];
        EXPECT_EQ(b->name, rows[i].button);
        EXPECT_NE(b->GetComponent<engine::Button>(), nullptr);
        EXPECT_EQ(UIGameplayOrbisk::NameOf(b)->text, rows[i].label);
        // The sprite list is a separate array matched by position. Both asserts guard the
        // comparison below: the first against reading past the list, the second against a null
        // sprite matching a picture that was never set.
        ASSERT_LT(i, sprites.size());
        ASSERT_NE(sprites[i], nullptr);
        EXPECT_EQ(UIGameplayOrbisk::Part(b, image)->GetComponent<engine::UIImage>()->sprite, sprites[i]);
        EXPECT_EQ(UIGameplayOrbisk::Part(b, "go_ads")->ActiveSelf(), rows[i].locked);
        for (const char* part : {"txt_name", image, "active", "go_ads"})
            EXPECT_EQ(UIGameplayOrbisk::Part(b, part)->Parent(), b) << part << " is a direct child";
    }
}

}  // namespace

// The bar is inspected before anything is pressed, so these are the starting values the other
// tests build on.
TEST_F(PlanetToolbarTest, OneButtonPerTableRowWithItsPictureNameAndLock) {
    ExpectRows(bar->WeaponButtons(), kWeaponRows, std::size(kWeaponRows), "img_weapon", root->spriteMgr->spriteWeapons);
    ExpectRows(bar->PlanetButtons(), kPlanetRows, std::size(kPlanetRows), "img_planet", root->spriteMgr->spritePlanets);
    for (Node* b : bar->WeaponButtons()) {
        SCOPED_TRACE(b->name);
        EXPECT_EQ(b->Parent(), bar->trContainWeapon->node);
        EXPECT_FALSE(Shown(b, "active"));
        // An empty veil means no cooldown is running, so the picture is fully visible at the
        // start.
        EXPECT_EQ(UIGameplayOrbisk::OverlayOf(b)->FillAmount(), 0.0f);
        EXPECT_FALSE(Green(b));
        // Children draw in order: the cooldown veil covers the picture, never the name or marker.
        const int veil = UIGameplayOrbisk::OverlayOf(b)->node->GetSiblingIndex();
        EXPECT_GT(veil, UIGameplayOrbisk::Part(b, "img_weapon")->GetSiblingIndex());
        for (const char* above : {"txt_name", "active", "go_ads"})
            EXPECT_GT(UIGameplayOrbisk::Part(b, above)->GetSiblingIndex(), veil) << above << " over the veil";
    }
    for (Node* b : bar->PlanetButtons()) EXPECT_EQ(b->Parent(), bar->rectContentPlanet->node);
    // Shown with Earth marked, nothing chosen, the panel closed.
    EXPECT_EQ(Marked(bar->PlanetButtons()), std::vector<std::string>{"bt_planet_Earth"});
    EXPECT_EQ(bar->current_index_planet, 0);
    // Nothing chosen is written in two ways: -1 for the bar's index, because 0 is already the
    // first row, and 0 for the manager's weapon value.
    EXPECT_EQ(bar->current_index_weapon, -1);
    EXPECT_EQ(mgr->weaponSelected, 0);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(bar->isShowChangePlanet);
}

TEST_F(PlanetToolbarTest, TheContentsAreTwoHundredTenAColumnOfTwoAndTwoHundredAPlanetAndFifty) {
    struct WidthCase {
        int rows;
        float weapons, planets;
    };
    // Weapons fill two rows, so the width is 210 times the row count halved and rounded up: 17 and
    // 18 weapons both need 9 columns, 1890, while 19 start a tenth, 2100. Planets stand in one
    // line at 200 apiece plus 50, so 6 give 1250, and an empty table still gives 50. These are
    // whole numbers that a float holds exactly, hence EXPECT_EQ.
    const WidthCase widths[] = {{0, 0, 50}, {1, 210, 250}, {2, 210, 450}, {6, 630, 1250}, {17, 1890, 3450}, {18, 1890, 3650},
                                {19, 2100, 3850}};
    for (const WidthCase& w : widths) {
        EXPECT_EQ(UIGameplayOrbisk::WeaponContentWidth(210, w.rows), w.weapons) << w.rows;
        EXPECT_EQ(UIGameplayOrbisk::PlanetContentWidth(200, w.rows), w.planets) << w.rows;
    }
    // The live bar must agree with the formulas for its own tables: 18 weapons and 6 planets.
    EXPECT_FLOAT_EQ(bar->trContainWeapon->Size().x, 1890.0f);
    EXPECT_FLOAT_EQ(bar->rectContentPlanet->Size().x, 1250.0f);
    // Two rows of nine columns, every button inside the content.
    Frame();
    glm::vec3 c[4];
    bar->trContainWeapon->GetWorldCorners(c);
    // Corners 0 and 2 are opposite, so min and max give the edges whichever way the rectangle is
    // turned. The edges are copied out now because the loop reuses c for the buttons.
    const float left = std::min(c[0].x, c[2].x), right = std::max(c[0].x, c[2].x);
    std::vector<float> columns, rows;
    for (Node* b : bar->WeaponButtons()) {
        engine::RectTransform::Of(b)->GetWorldCorners(c);
        EXPECT_GE(std::min(c[0].x, c[2].x), left - 0.5f) << b->name;
        EXPECT_LE(std::max(c[0].x, c[2].x), right + 0.5f) << b->name;
        // Rounded to whole units so that buttons sharing a column or row give the same value in
        // spite of float noise.
        columns.push_back(std::round(std::min(c[0].x, c[2].x)));
        rows.push_back(std::round(std::min(c[0].y, c[2].y)));
    }
    // std::unique drops equal neighbours and nothing else, so the values are sorted first. The 18
    // left edges then collapse to 9 columns and the 18 lower edges to 2 rows.
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    EXPECT_EQ(columns.size(), 9u);
    EXPECT_EQ(rows.size(), 2u);
}

// A screen built from other tables: as many buttons as rows, whatever the template held.
TEST_F(PlanetToolbarTest, AScreenBuiltFromShorterTablesHasAButtonPerRowAndNoMore) {
    // The tables are cut before the screen is instantiated, since its buttons are built from them.
    // Row 2, SmallRocket, is normally unlocked; locking it shows that the badge follows the data
    // and not a fixed position.
    root->gameDataMgr->dataWeapons.resize(3);
    root->gameDataMgr->dataWeapons[2].isUnlockByAds = true;
    root->gameDataMgr->dataPlanets.resize(1);
    Node* canvas = engine::World::Get().FindRoot("CanvasGameplay");
    ASSERT_NE(canvas, nullptr);
    Node* other = engine::Resources::Instantiate(engine::Resources::Load("UI/UIGameplayOrbisk"), canvas);
    auto* screen = other->GetComponent<UIGameplayOrbisk>();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->WeaponButtons().size(), 3u);
    // Counts the content's real children as well as the button list, so template buttons left over
    // in the content would be caught.
    EXPECT_EQ(screen->trContainWeapon->node->ChildCount(), 3);
    // Three weapons need two columns, 2 * 210 = 420.
    EXPECT_FLOAT_EQ(screen->trContainWeapon->Size().x, 420.0f);
    EXPECT_EQ(screen->WeaponButtons()[2]->name, "bt_weapon_SmallRocket");
    EXPECT_TRUE(Shown(screen->WeaponButtons()[2], "go_ads"));
    EXPECT_FALSE(Shown(screen->WeaponButtons()[0], "go_ads"));
    ASSERT_EQ(screen->PlanetButtons().size(), 1u);
    EXPECT_FLOAT_EQ(screen->rectContentPlanet->Size().x, 250.0f);
    // Its presses stay within its rows.
    screen->OnClickWeapon(5);
    screen->OnClickPlanet(3);
    EXPECT_EQ(screen->current_index_weapon, -1);
    EXPECT_EQ(mgr->CurrentPlanet(), 0);
    // The newest screen has taken over the manager's pointer from the fixture's bar. Destroying it
    // must leave null and not a dangling pointer, which is checked after a frame has passed.
    EXPECT_EQ(root->uiMgr->uiGameplayOrbisk, screen);
    engine::Node::Destroy(other);
    Frame();
    EXPECT_EQ(root->uiMgr->uiGameplayOrbisk, nullptr);
}

TEST_F(PlanetToolbarTest, AWeaponButtonChoosesItsWeaponInGreenAndAnnouncesAnInterstitialWhenDue) {
    bar->OnClickWeapon(0);
    EXPECT_EQ(mgr->weaponSelected, static_cast<int>(WeaponType::BigRocket));
    EXPECT_EQ(bar->current_index_weapon, 0);
    EXPECT_EQ(Marked(bar->WeaponButtons()), std::vector<std::string>{"bt_weapon_BigRocket"});
    EXPECT_TRUE(Green(Weapon(0)));
    EXPECT_FALSE(root->popupMgr->CheckPopupActive(PopupName::PopupDelayShowAds));

    // From here an interstitial is due. The choice above was made before this was set, so the pair
    // shows that the notice depends on the ad service and not on the click.
    ads->interstitialCanShow = true;
    bar->OnClickWeapon(4);
    EXPECT_EQ(mgr->weaponSelected, static_cast<int>(WeaponType::Bomb));
    EXPECT_EQ(Marked(bar->WeaponButtons()), std::vector<std::string>{"bt_weapon_Bomb"});
    EXPECT_FALSE(Green(Weapon(0)));
    EXPECT_TRUE(Green(Weapon(4)));
    EXPECT_TRUE(root->popupMgr->CheckPopupActive(PopupName::PopupDelayShowAds));
    // Closed by hand, so that the check after the repeated press can see whether that press opened
    // it again.
    root->popupMgr->HidePopUp(PopupName::PopupDelayShowAds);

    // The same button again: nothing, not even the notice.
    bar->OnClickWeapon(4);
    EXPECT_FALSE(root->popupMgr->CheckPopupActive(PopupName::PopupDelayShowAds));
    EXPECT_EQ(mgr->weaponSelected, static_cast<int>(WeaponType::Bomb));

    // A click on the button itself goes the same way.
    Weapon(1)->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(mgr->weaponSelected, static_cast<int>(WeaponType::Meteorite));
    // Indices outside the rows change nothing.
    for (int i : {-1, 18, 99}) bar->OnClickWeapon(i);
    EXPECT_EQ(mgr->weaponSelected, static_cast<int>(WeaponType::Meteorite));
    EXPECT_EQ(bar->current_index_weapon, 1);

    // Must undo all the signs of a choice together: the manager's value, the bar's index, the
    // marker and the green name.
    bar->ResetWeaponSelected();
    EXPECT_EQ(mgr->weaponSelected, 0);
    EXPECT_EQ(bar->current_index_weapon, -1);
    EXPECT_TRUE(Marked(bar->WeaponButtons()).empty());
    EXPECT_FALSE(Green(Weapon(1)));
}

TEST_F(PlanetToolbarTest, ALockedWeaponAsksForAVideoAndItsRewardUnlocksAndChoosesIt) {
    constexpr int kBlackHole = 7, kRobot = 12;
    // A known choice is made first, so that a locked press which wrongly cleared the selection
    // would be noticed as well as one that wrongly changed it.
    bar->OnClickWeapon(0);
    // No video loaded: nothing.
    bar->OnClickWeapon(kBlackHole);
    EXPECT_EQ(ads->rewardedVideos, 0);
    EXPECT_EQ(mgr->weaponSelected, static_cast<int>(WeaponType::BigRocket));

    // A video: shown, and nothing changes until it rewards.
    ads->rewardedLoaded = true;
    // Makes an interstitial due on purpose. Without this, the missing notice checked after the
    // reward would prove nothing.
    ads->interstitialCanShow = true;
    bar->OnClickWeapon(kBlackHole);
    EXPECT_EQ(ads->rewardedVideos, 1);
    EXPECT_EQ(mgr->weaponSelected, static_cast<int>(WeaponType::BigRocket));
    EXPECT_TRUE(Shown(Weapon(kBlackHole), "go_ads"));
    // Fatal, because the next line calls it. Firing the callback by hand separates showing the
    // video from earning its reward, so the state in between can be checked above.
    ASSERT_TRUE(ads->callbackRewardvideoDone);
    ads->callbackRewardvideoDone();
    EXPECT_FALSE(root->gameDataMgr->dataWeapons[kBlackHole].isUnlockByAds);
    EXPECT_FALSE(Shown(Weapon(kBlackHole), "go_ads"));
    EXPECT_EQ(mgr->weaponSelected, static_cast<int>(WeaponType::BlackHole));
    EXPECT_EQ(Marked(bar->WeaponButtons()), std::vector<std::string>{"bt_weapon_BlackHole"});
    EXPECT_FALSE(root->popupMgr->CheckPopupActive(PopupName::PopupDelayShowAds)) << "no interstitial after a reward";
    // Unlocked for the run: a press picks it at once.
    bar->OnClickWeapon(0);
    bar->OnClickWeapon(kBlackHole);
    EXPECT_EQ(ads->rewardedVideos, 1);
    EXPECT_EQ(mgr->weaponSelected, static_cast<int>(WeaponType::BlackHole));

    // A reward that comes after the mode was left unlocks the weapon and chooses nothing.
    bar->OnClickWeapon(kRobot);
    ASSERT_EQ(ads->rewardedVideos, 2);
    // The robot's video is still open when the mode is left. The selection is then set to 0, so
    // any choice made by the late reward would show up.
    mgr->BackToHome();
    root->sceneMgr->LoadSceneHome();
    ASSERT_FALSE(bar->IsActiveAndEnabled());
    mgr->weaponSelected = 0;
    ads->callbackRewardvideoDone();
    EXPECT_FALSE(root->gameDataMgr->dataWeapons[kRobot].isUnlockByAds);
    EXPECT_EQ(mgr->weaponSelected, 0);
}

TEST_F(PlanetToolbarTest, APlanetButtonSwitchesThePlanetAndClosesThePanel) {
    // A weapon is chosen so that there is something for the planet switch to clear.
    bar->OnClickWeapon(2);
    Click("bt_change_planet");
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(bar->isShowChangePlanet);
    Planet(3)->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(mgr->CurrentPlanet(), 3);
    EXPECT_EQ(bar->current_index_planet, 3);
    EXPECT_EQ(Marked(bar->PlanetButtons()), std::vector<std::string>{"bt_planet_Neptune"});
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(bar->isShowChangePlanet);
    EXPECT_EQ(mgr->weaponSelected, 0) << "a switch clears the weapon";
    EXPECT_TRUE(Marked(bar->WeaponButtons()).empty());
    // The planet button shows the planet.
    EXPECT_EQ(bar->bt_change_planet->node->FindChild("face")->FindChild("txt_current")->GetComponent<engine::UIText>()->text,
              "Neptune");

    // The same planet again only closes the panel: no rebuild.
    Click("bt_change_planet");
    // A hole is cut before the reference count is taken, so a rebuild that put the carved cells
    // back would change the count.
    mgr->DestroyAtPos({0, 0, -34}, 3, true);
    const int cells = CountOf(13);
    bar->OnClickPlanet(3);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(CountOf(13), cells);
    // The toggle and the panel's own close button.
    Click("bt_change_planet");
    Click("bt_change_planet");
    EXPECT_FALSE(PanelShown());
    Click("bt_change_planet");
    Click("bt_hide");
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(bar->isShowChangePlanet);
}

TEST_F(PlanetToolbarTest, ALockedPlanetAsksForAVideoAndItsRewardSwitchesOnlyWhileTheModeIsShown) {
    constexpr int kJupiter = 4, kSaturn = 5;
    Click("bt_change_planet");
    // No video is available yet, so the press asks for nothing and keeps the planet, but it still
    // closes the panel.
    bar->OnClickPlanet(kJupiter);
    EXPECT_EQ(ads->rewardedVideos, 0);
    EXPECT_EQ(mgr->CurrentPlanet(), 0);
    EXPECT_FALSE(PanelShown()) << "closed in every case";

    ads->rewardedLoaded = true;
    bar->OnClickPlanet(kJupiter);
    EXPECT_EQ(ads->rewardedVideos, 1);
    EXPECT_EQ(mgr->CurrentPlanet(), 0);
    ads->callbackRewardvideoDone();
    EXPECT_FALSE(root->gameDataMgr->dataPlanets[kJupiter].isUnlockByAds);
    EXPECT_FALSE(Shown(Planet(kJupiter), "go_ads"));
    EXPECT_EQ(mgr->CurrentPlanet(), kJupiter);
    EXPECT_EQ(bar->current_index_planet, kJupiter);
    EXPECT_EQ(Marked(bar->PlanetButtons()), std::vector<std::string>{"bt_planet_Jupiter"});
    // The loading veil is up right after the switch and must be gone 0.6 s later without further
    // input.
    EXPECT_TRUE(bar->go_loading->ActiveSelf());
    Wait(0.6f);
    EXPECT_FALSE(bar->go_loading->ActiveSelf()) << "the veil goes by itself";

    // After leaving, a reward unlocks the planet but builds nothing behind the home screen.
    bar->OnClickPlanet(kSaturn);
    ASSERT_EQ(ads->rewardedVideos, 2);
    mgr->BackToHome();
    root->sceneMgr->LoadSceneHome();
    ads->callbackRewardvideoDone();
    EXPECT_FALSE(root->gameDataMgr->dataPlanets[kSaturn].isUnlockByAds);
    // -1 stands for no planet at all, as 0 would be Earth. The empty terrain confirms that the
    // late reward built nothing.
    EXPECT_EQ(mgr->CurrentPlanet(), -1);
    EXPECT_EQ(terrain->CountSolid(), 0);
    // Shown again, Earth is marked and no planet carries a badge any more.
    root->sceneMgr->LoadGameplayPlanetDestroy();
    EXPECT_EQ(Marked(bar->PlanetButtons()), std::vector<std::string>{"bt_planet_Earth"});
    for (Node* b : bar->PlanetButtons()) EXPECT_FALSE(Shown(b, "go_ads")) << b->name;
}

// The veil drains in game time: it stands still under the pause popup, as the cooldown does.
TEST_F(PlanetToolbarTest, TheCooldownVeilDrainsInGameTimeAndStopsWhilePaused) {
    bar->OnClickWeapon(1);
    Tap(kOnPlanet);
    const float launched = LastLaunch(WeaponType::Meteorite);
    ASSERT_GT(launched, 0.0f);
    Frames(20);
    const float before = Overlay(WeaponType::Meteorite);
    // The fill falls from 1 to 0 over 0.9 s. 22 frames of 1/90 s are 0.244 s, 0.272 of the
    // cooldown, leaving about 0.728. One frame is worth 1/81, about 0.012, far above the
    // tolerance, so the frame count must match exactly: 20 from the line above and 2 more since
    // the launch.
    EXPECT_NEAR(before, 1.0f - 22.0f / 90.0f / 0.9f, 2e-3f);

    Click("bt_pause");
    ASSERT_TRUE(root->popupMgr->CheckPopupActive(PopupName::PopupPause));
    // 200 frames at 1/90 s are about 2.2 s, more than twice the cooldown. A veil run on real time
    // would be empty by now, so the exact equality below is a strict test.
    Frames(200);
    EXPECT_EQ(Overlay(WeaponType::Meteorite), before);
    // Still cooling down after the pause's real seconds: a press on the planet (through the popup's
    // scrim nothing reaches it; once closed) launches nothing yet.
    root->popupMgr->HidePopUp(PopupName::PopupPause);
    Frame();
    Tap(kOnPlanet);
    EXPECT_EQ(LastLaunch(WeaponType::Meteorite), launched);
    EXPECT_LT(Overlay(WeaponType::Meteorite), before);
    // A full cooldown is waited out although part has already passed, so the veil must reach
    // exactly 0 and the next tap must launch.
    Wait(0.9f);
    EXPECT_EQ(Overlay(WeaponType::Meteorite), 0.0f);
    Tap(kOnPlanet);
    EXPECT_GT(LastLaunch(WeaponType::Meteorite), launched);
}

TEST_F(PlanetToolbarTest, ResetRebuildsThePlanetAfterAnInterstitialPauseAndSettingsOpenTheirPopups) {
    // Mars is chosen instead of the starting planet, so a reset that fell back to Earth would fail
    // the planet check below.
    bar->OnClickPlanet(1);
    mgr->DestroyAtPos({0, 0, -34}, 5, true);
    // Taken after the carving, so a higher count following the reset means that the lost cells are
    // back.
    const auto carved = terrain->CountSolid();
    Click("bt_reset");
    EXPECT_EQ(ads->interstitials, 1) << "asked for; the ad service applies its own gates";
    EXPECT_GT(terrain->CountSolid(), carved);
    EXPECT_EQ(mgr->CurrentPlanet(), 1);
    EXPECT_TRUE(bar->go_loading->ActiveSelf());

    Click("bt_setting");
    EXPECT_TRUE(root->popupMgr->CheckPopupActive(PopupName::PopupSettingSound));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "settings do not pause";
    root->popupMgr->HidePopUp(PopupName::PopupSettingSound);

    int pauses = 0;
    // The listener is registered under the address of the local counter and captures it by
    // reference. It has to be removed before the test returns, or the event would keep a callback
    // into a dead stack variable.
    root->gameEvents->onPauseGame.Add(&pauses, [&pauses] { ++pauses; });
    Click("bt_pause");
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(root->popupMgr->CheckPopupActive(PopupName::PopupPause));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    root->gameEvents->onPauseGame.Remove(&pauses);
}
