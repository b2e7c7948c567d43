#pragma once
// The planet mode's screen ("UI/UIGameplayOrbisk"): a top bar with the planet button, reset,
// settings and pause; at the bottom a strip that scrolls sideways with the weapons in two rows,
// one button per row of "dataWeapon" (its picture above its name, the name green while chosen, a
// dark cooldown fill that shrinks after each launch); and the planet panel, opened by the planet
// button, with one button per row of "dataPlanet".
//
// - Each showing clears the weapon choice, marks Earth, shows the video badge of the planets still
//   locked, lifts the strip above the banner, shows the banner and the loading overlay (which
//   hides itself), and closes the planet panel.
// - A weapon button chooses its weapon (then the interstitial notice when one may be shown); a
//   planet button switches to its planet. A locked one asks for a rewarded video when one is
//   loaded (else nothing happens); the video's reward unlocks it for the run, and chooses the
//   weapon or switches the planet only while the mode is still on screen.
// - Reset builds the current planet again (after an interstitial when one is due); pause raises
//   the pause and opens the pause popup; settings opens the sound settings without pausing.

#include <string>
#include <vector>

#include "engine/gfx/color.h"
#include "shell/base_ui.h"
#include "shell/enums.h"

namespace engine {
class Button;
class Node;
class RectTransform;
class UIImage;
class UIText;
}  // namespace engine

class UIGameplayOrbisk : public BaseUI {
public:
    static constexpr float kSpacingItemWeapon = 210.0f;
    static constexpr float kSpacingItemPlanet = 200.0f;
    // The planet content's room beside its buttons.
    static constexpr float kPlanetContentExtra = 50.0f;

    engine::RectTransform* trContainWeapon = nullptr;
    engine::RectTransform* rectContentPlanet = nullptr;
    engine::RectTransform* trScrollviewPlanet = nullptr;
    int current_index_weapon = -1;
    int current_index_planet = -1;
    float spacing_item_weapon = kSpacingItemWeapon;
    float spacing_item_planet = kSpacingItemPlanet;
    engine::Color colorActive{0, 1, 0, 1};  // (0, 255, 0, 255)
    engine::Color colorDefault{1, 1, 1, 1};
    engine::Node* go_loading = nullptr;
    bool isShowChangePlanet = false;
    engine::Button* bt_change_planet = nullptr;

    // Widths of the two contents for `rows` table rows: the weapons in two rows of columns, the
    // planets side by side with room to spare.
    static float WeaponContentWidth(float spacing, int rows);
    static float PlanetContentWidth(float spacing, int rows);
    // The click names of the buttons made for the tables' rows.
    static std::string WeaponButtonName(int index);
    static std::string PlanetButtonName(int index, const std::string& rowName);

    void OnCreate() override;
    void OnDestroyed() override;
    void OnActivate() override;
    void GetAllComponents() override;
    void SetUIEvents() override;

    void ResetWeaponSelected();
    void ResetPlanetSelected(int defaulPlanet);
    void HidePanelChangePlanet();
    void OnClickWeapon(int index);
    void OnClickPlanet(int index);
    void StartCountdownOverlayWeapon(WeaponType _weapontype);

    // The buttons made for the tables, in row order, and the parts of one.
    const std::vector<engine::Node*>& WeaponButtons() const { return weaponButtons; }
    const std::vector<engine::Node*>& PlanetButtons() const { return planetButtons; }
    static engine::Node* Part(engine::Node* button, const char* child);
    static engine::UIImage* OverlayOf(engine::Node* button);
    static engine::UIText* NameOf(engine::Node* button);

private:
    void SelectWeapon(int index);
    void ShowPlanet(int index);
    void RewardWeapon(int index);
    void RewardPlanet(int index);
    void OnClickReset();
    void OnClickPause();
    void OnClickSetting();
    void OnClickChangePlanet();
    // The planet button shows the current planet's picture and name.
    void ShowCurrentOnButton();

    std::vector<engine::Node*> weaponButtons;
    std::vector<engine::Node*> planetButtons;
};

// Registers "UI/UIGameplayOrbisk" (replacing the shell's plain bar), "UI/bt_weaponPrefab" and
// "UI/bt_planetPrefab".
void RegisterUIGameplayOrbiskTemplates();
