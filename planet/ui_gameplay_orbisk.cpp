/*
 * Runs the planet mode's on-screen controls: weapon buttons, a fold-out planet list, and reset,
 * pause and setting buttons. GetAllComponents finds the parts and fills the button lists from the
 * game's weapon and planet tables; SetUIEvents then ties clicks to those lists, so it needs them
 * filled first. A click leads to SelectWeapon or ShowPlanet, directly for a free row and through a
 * rewarded video for a locked one, whose callback clears the lock in the shared table. The chosen
 * indexes are kept here and passed on to OrbiskMgr, and OnActivate resets them at each showing.
 */
#include "planet/ui_gameplay_orbisk.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/anim/tween.h"
#include "engine/data/resources.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_tweens.h"
#include "planet/orbisk_mgr.h"
#include "services/ads_mgr.h"
#include "shell/game_config.h"
#include "shell/game_data_mgr.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/popup_mgr.h"
#include "shell/sprite_mgr.h"
#include "shell/transform_ultil.h"
#include "shell/ui_mgr.h"

using engine::Node;

namespace {

// Takes null so that callers can pass the result of a lookup straight in; a layout without that
// part is simply passed over.
void SetActive(Node* n, bool value) {
    if (n) n->SetActive(value);
}

AdsMgr* Ads() { return GameMgr::instance ? GameMgr::instance->adsMgr.get() : nullptr; }

// Points at the game's own table, not a copy, so a lock cleared through a row is seen by later
// readers. Null while the game or its data manager does not exist.
std::vector<GameDataMgr::DataWeapon>* WeaponRows() {
    GameMgr* root = GameMgr::instance;
    return root && root->gameDataMgr ? &root->gameDataMgr->dataWeapons : nullptr;
}

std::vector<GameDataMgr::DataPlanet>* PlanetRows() {
    GameMgr* root = GameMgr::instance;
    return root && root->gameDataMgr ? &root->gameDataMgr->dataPlanets : nullptr;
}

// Null for a missing table or an index outside it, so callers need one check only. The pointer
// goes into the vector and holds only until the vector is resized.
template <class Row>
Row* RowAt(std::vector<Row>* rows, int index) {
    if (!rows || index < 0 || index >= static_cast<int>(rows->size())) return nullptr;
    return &(*rows)[static_cast<std::size_t>(index)];
}

template <class Row>
int RowCount(std::vector<Row>* rows) {
    return rows ? static_cast<int>(rows->size()) : 0;
}

std::shared_ptr<engine::Sprite> SpriteAt(const SpriteMgr::Sprites* sprites, int index) {
    if (!sprites || index < 0 || index >= static_cast<int>(sprites->size())) return nullptr;
    return (*sprites)[static_cast<std::size_t>(index)];
}

// Also false when there is no ads manager, so a true result means that ads can be used without
// another check.
bool RewardedLoaded(AdsMgr* ads) {
    return ads && ads->CheckAdsLoaded(AdsNetwork::Mediation, AdsType::RewardVideo, AdditionAdsType::General);
}

// Fills the buttons of a table under `content`: one child per row, made from `prefabPath` while
// the content has too few, each named for its row, showing its name, picture and lock.
template <class Row>
std::vector<Node*> FillButtons(Node* content, std::vector<Row>* rows, const char* prefabPath, const char* imageName,
                               const SpriteMgr::Sprites* sprites, const std::function<std::string(int, const Row&)>& nameOf) {
    std::vector<Node*> buttons;
    if (!content || !rows) return buttons;
    engine::Prefab* prefab = engine::Resources::Load(prefabPath);
    for (int i = 0; i < static_cast<int>(rows->size()); ++i) {
        // Row i uses child i. Children already in the layout are reused before new ones are made,
        // and children past the last row are left as they are.
        if (content->ChildCount() < i + 1) {
            // Without the prefab the list ends at the children already there. It can then be
            // shorter than the table, which is why the click handlers check an index against both.
            if (!prefab) break;
            engine::Resources::Instantiate(prefab, content);
        }
        Node* button = content->GetChild(i);
        const Row& row = (*rows)[static_cast<std::size_t>(i)];
        button->name = nameOf(i, row);
        if (engine::UIText* text = UIGameplayOrbisk::NameOf(button)) text->text = row.name;
        if (Node* image = UIGameplayOrbisk::Part(button, imageName))
            if (auto* picture = image->GetComponent<engine::UIImage>()) picture->sprite = SpriteAt(sprites, i);
        SetActive(UIGameplayOrbisk::Part(button, "active"), false);
        SetActive(UIGameplayOrbisk::Part(button, "go_ads"), row.isUnlockByAds);
        buttons.push_back(button);
    }
    return buttons;
}

std::string WithoutSpaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

}  // namespace

// Two weapons share one step of spacing and an odd one still takes a full step: 7 rows at a
// spacing of 100 give ceil(3.5) * 100 = 400.
float UIGameplayOrbisk::WeaponContentWidth(float spacing, int rows) {
    return spacing * std::ceil(static_cast<float>(rows) / 2.0f);
}

float UIGameplayOrbisk::PlanetContentWidth(float spacing, int rows) {
    return spacing * static_cast<float>(rows) + kPlanetContentExtra;
}

// Row 0 is the weapon type with value 1, so the name is looked up one higher than the index. A row
// past the end of the enum gets its number in place of a name.
std::string UIGameplayOrbisk::WeaponButtonName(int index) {
    const int w = index + 1;
    if (w > 0 && w < EnumCount<WeaponType>) return "bt_weapon_" + std::string(EnumName(static_cast<WeaponType>(w)));
    return "bt_weapon_" + std::to_string(w);
}

// A row named "Red Star" becomes "bt_planet_RedStar"; a name that is empty or all spaces falls
// back to the index.
std::string UIGameplayOrbisk::PlanetButtonName(int index, const std::string& rowName) {
    const std::string name = WithoutSpaces(rowName);
    return "bt_planet_" + (name.empty() ? std::to_string(index) : name);
}

// Null goes through as null, so lookups can be chained from a button that may be missing.
Node* UIGameplayOrbisk::Part(Node* button, const char* child) { return button ? button->FindChild(child) : nullptr; }

engine::UIImage* UIGameplayOrbisk::OverlayOf(Node* button) {
    Node* n = Part(button, "img_overlay");
    return n ? n->GetComponent<engine::UIImage>() : nullptr;
}

engine::UIText* UIGameplayOrbisk::NameOf(Node* button) {
    Node* n = Part(button, "txt_name");
    return n ? n->GetComponent<engine::UIText>() : nullptr;
}

// ------------------------------------------------------------------ creation

void UIGameplayOrbisk::OnCreate() {
    BaseUI::OnCreate();
    if (GameMgr::instance && GameMgr::instance->uiMgr) GameMgr::instance->uiMgr->uiGameplayOrbisk = this;
}

void UIGameplayOrbisk::OnDestroyed() {
    BaseUI::OnDestroyed();
    // The slot is cleared only while it still points here; if another panel has registered itself
    // since, its entry stays.
    if (GameMgr::instance && GameMgr::instance->uiMgr && GameMgr::instance->uiMgr->uiGameplayOrbisk == this)
        GameMgr::instance->uiMgr->uiGameplayOrbisk = nullptr;
}

void UIGameplayOrbisk::GetAllComponents() {
    BaseUI::GetAllComponents();
    if (Node* n = Find("ScrollviewPlanet")) trScrollviewPlanet = engine::RectTransform::Of(n);
    if (Node* n = Find("containWeapons")) trContainWeapon = engine::RectTransform::Of(n);
    if (Node* n = Find("rectContentPlanet")) rectContentPlanet = engine::RectTransform::Of(n);
    bt_change_planet = FindButton("bt_change_planet");
    go_loading = Find("go_loading");

    SpriteMgr* sprites = GameMgr::instance ? GameMgr::instance->spriteMgr : nullptr;
    auto* weapons = WeaponRows();
    // The content is sized from the number of rows in the table, not from the buttons that get
    // made.
    if (trContainWeapon)
        trContainWeapon->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                                   WeaponContentWidth(spacing_item_weapon, RowCount(weapons)));
    weaponButtons = FillButtons<GameDataMgr::DataWeapon>(
        trContainWeapon ? trContainWeapon->node : nullptr, weapons, "UI/bt_weaponPrefab", "img_weapon",
        sprites ? &sprites->spriteWeapons : nullptr, [](int i, const GameDataMgr::DataWeapon&) { return WeaponButtonName(i); });

    auto* planets = PlanetRows();
    if (rectContentPlanet)
        rectContentPlanet->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                                     PlanetContentWidth(spacing_item_planet, RowCount(planets)));
    planetButtons = FillButtons<GameDataMgr::DataPlanet>(
        rectContentPlanet ? rectContentPlanet->node : nullptr, planets, "UI/bt_planetPrefab", "img_planet",
        sprites ? &sprites->spritePlanets : nullptr,
        [](int i, const GameDataMgr::DataPlanet& row) { return PlanetButtonName(i, row.name); });
}

void UIGameplayOrbisk::SetUIEvents() {
    BaseUI::SetUIEvents();
    if (Node* panel = trScrollviewPlanet ? trScrollviewPlanet->node : nullptr)
        if (Node* hide = TransformUltil::FindTransformRecursive(panel, "bt_hide"))
            if (auto* button = hide->GetComponent<engine::Button>()) button->onClick.AddListener([this] { HidePanelChangePlanet(); });
    // The index is captured by value, so each button keeps the number of its own row after the
    // loop has moved on.
    for (int i = 0; i < static_cast<int>(weaponButtons.size()); ++i)
        if (auto* button = weaponButtons[static_cast<std::size_t>(i)]->GetComponent<engine::Button>())
            button->onClick.AddListener([this, i] { OnClickWeapon(i); });
    for (int i = 0; i < static_cast<int>(planetButtons.size()); ++i)
        if (auto* button = planetButtons[static_cast<std::size_t>(i)]->GetComponent<engine::Button>())
            button->onClick.AddListener([this, i] { OnClickPlanet(i); });
    Bind("bt_reset", [this] { OnClickReset(); });
    Bind("bt_pause", [this] { OnClickPause(); });
    Bind("bt_setting", [this] { OnClickSetting(); });
    if (bt_change_planet) bt_change_planet->onClick.AddListener([this] { OnClickChangePlanet(); });
}

// ------------------------------------------------------------------ each showing

void UIGameplayOrbisk::OnActivate() {
    // Each showing starts with the planet list shut, no weapon chosen and planet 0 marked,
    // whatever was chosen before.
    isShowChangePlanet = false;
    AlignFooterWithBanner();
    SetActive(go_loading, true);
    if (AdsMgr* ads = Ads()) ads->ShowAds(AdsNetwork::Mediation, AdsType::Banner, AdditionAdsType::General);
    for (Node* button : weaponButtons) SetActive(Part(button, "active"), false);
    ResetWeaponSelected();
    auto* planets = PlanetRows();
    // The lock badges are read from the table again, so a planet unlocked earlier in the run shows
    // no lock.
    for (int i = 0; i < static_cast<int>(planetButtons.size()); ++i)
        if (const auto* row = RowAt(planets, i)) SetActive(Part(planetButtons[static_cast<std::size_t>(i)], "go_ads"), row->isUnlockByAds);
    ResetPlanetSelected(0);
    HidePanelChangePlanet();
}

// Drops the choice both here, where -1 means none, and in the manager, so that the buttons and the
// weapon in use agree.
void UIGameplayOrbisk::ResetWeaponSelected() {
    current_index_weapon = -1;
    if (OrbiskMgr::instance) OrbiskMgr::instance->weaponSelected = static_cast<int>(WeaponType::None);
    for (Node* button : weaponButtons) {
        SetActive(Part(button, "active"), false);
        if (engine::UIText* text = NameOf(button)) text->color = colorDefault;
        // The countdown tweens go on: a later step of theirs fills the overlay again.
        if (engine::UIImage* overlay = OverlayOf(button)) overlay->SetFillAmount(0);
    }
}

void UIGameplayOrbisk::ResetPlanetSelected(int defaulPlanet) {
    current_index_planet = 0;
    for (Node* button : planetButtons) SetActive(Part(button, "active"), false);
    // An index without a button leaves no planet marked.
    if (defaulPlanet >= 0 && defaulPlanet < static_cast<int>(planetButtons.size()))
        SetActive(Part(planetButtons[static_cast<std::size_t>(defaulPlanet)], "active"), true);
    ShowCurrentOnButton();
}

// Copies the picture and name from the chosen planet's own button, so the list must be filled
// before this is called. If a part is missing on either side, only that part is skipped.
void UIGameplayOrbisk::ShowCurrentOnButton() {
    if (!bt_change_planet) return;
    Node* button = current_index_planet >= 0 && current_index_planet < static_cast<int>(planetButtons.size())
                       ? planetButtons[static_cast<std::size_t>(current_index_planet)]
                       : nullptr;
    if (!button) return;
    if (Node* picture = TransformUltil::FindTransformRecursive(bt_change_planet->node, "img_current"))
        if (auto* image = picture->GetComponent<engine::UIImage>())
            if (Node* from = Part(button, "img_planet"))
                if (auto* source = from->GetComponent<engine::UIImage>()) image->sprite = source->sprite;
    if (Node* label = TransformUltil::FindTransformRecursive(bt_change_planet->node, "txt_current"))
        if (auto* text = label->GetComponent<engine::UIText>())
            if (engine::UIText* name = NameOf(button)) text->text = name->text;
}

// The flag is cleared together with the panel because OnClickChangePlanet flips the flag and shows
// the panel to match; if they drifted apart, the next click would seem to do nothing.
void UIGameplayOrbisk::HidePanelChangePlanet() {
    if (trScrollviewPlanet) trScrollviewPlanet->node->SetActive(false);
    isShowChangePlanet = false;
}

// ------------------------------------------------------------------ weapons

void UIGameplayOrbisk::SelectWeapon(int index) {
    // After a reset the index is -1 and there is no old button to clear.
    if (current_index_weapon >= 0 && current_index_weapon < static_cast<int>(weaponButtons.size())) {
        Node* old = weaponButtons[static_cast<std::size_t>(current_index_weapon)];
        SetActive(Part(old, "active"), false);
        if (engine::UIText* text = NameOf(old)) text->color = colorDefault;
    }
    current_index_weapon = index;
    // The manager counts weapons from 1: index 3 is stored as 4, and StartCountdownOverlayWeapon
    // takes the 1 off again.
    if (OrbiskMgr::instance) OrbiskMgr::instance->weaponSelected = index + 1;
    // The index must have a button by now; OnClickWeapon and RewardWeapon check that before they
    // call.
    Node* button = weaponButtons[static_cast<std::size_t>(index)];
    SetActive(Part(button, "active"), true);
    if (engine::UIText* text = NameOf(button)) text->color = colorActive;
}

// A free weapon is chosen at once. A locked one is chosen only in the reward callback, so nothing
// changes on the buttons while the video plays.
void UIGameplayOrbisk::OnClickWeapon(int index) {
    if (index == current_index_weapon) return;
    GameDataMgr::DataWeapon* row = RowAt(WeaponRows(), index);
    if (!row || index >= static_cast<int>(weaponButtons.size())) return;
    AdsMgr* ads = Ads();
    if (!row->isUnlockByAds) {
        SelectWeapon(index);
        // The weapon is already chosen when this popup opens, so the choice does not depend on the
        // ad.
        if (ads && ads->IsAdsCanShow(AdsNetwork::Mediation, AdsType::Interstitial, AdditionAdsType::General))
            GameMgr::instance->popupMgr->ShowPopup(PopupName::PopupDelayShowAds, CanvasType::CanvasPopupGameplay);
        return;
    }
    // With no video ready the click has no effect and the lock stays.
    if (!RewardedLoaded(ads)) return;
    // The reward may arrive after this panel is gone. The callback therefore asks through the node
    // reference first, and touches the panel only if the node still resolves.
    const engine::NodeRef self = node->Ref();
    ads->ShowAds(AdsNetwork::Mediation, AdsType::RewardVideo, AdditionAdsType::General, [this, self, index] {
        if (Node::Resolve(self)) RewardWeapon(index);
    });
}

void UIGameplayOrbisk::RewardWeapon(int index) {
    // The lock is cleared before the checks below, so a reward earned counts even when there is no
    // button to update or the mode has been left.
    if (GameDataMgr::DataWeapon* row = RowAt(WeaponRows(), index)) row->isUnlockByAds = false;
    if (index < 0 || index >= static_cast<int>(weaponButtons.size())) return;
    SetActive(Part(weaponButtons[static_cast<std::size_t>(index)], "go_ads"), false);
    // The unlock is for the run; the weapon is chosen only while the mode is still on screen.
    if (IsActiveAndEnabled()) SelectWeapon(index);
}

void UIGameplayOrbisk::StartCountdownOverlayWeapon(WeaponType _weapontype) {
    const int index = static_cast<int>(_weapontype) - 1;
    if (index < 0 || index >= static_cast<int>(weaponButtons.size())) return;
    engine::UIImage* overlay = OverlayOf(weaponButtons[static_cast<std::size_t>(index)]);
    if (!overlay) return;
    // An older countdown on this overlay has to stop first, or two tweens would write the same
    // fill amount.
    engine::Tween::KillTarget(overlay);
    // The fill falls evenly from 1 to 0 over the weapon's own delay: with a delay of 2 s, the
    // overlay stands at 0.75 after 0.5 s.
    overlay->SetFillAmount(1);
    // Game time: the overlay stands still while the game is paused, as the cooldown does.
    engine::UITween::FillAmount(overlay, 0, GameConfig::TimeDelaySpawnWeapon().Get(_weapontype, 0.0f))
        .SetEase(engine::Ease::Linear);
}

// ------------------------------------------------------------------ planets

void UIGameplayOrbisk::ShowPlanet(int index) {
    // The old mark has to go before current_index_planet is overwritten, as that index is the only
    // record of which button carries it.
    if (current_index_planet >= 0 && current_index_planet < static_cast<int>(planetButtons.size()))
        SetActive(Part(planetButtons[static_cast<std::size_t>(current_index_planet)], "active"), false);
    if (OrbiskMgr::instance) OrbiskMgr::instance->SwitchPlanet(index);
    current_index_planet = index;
    SetActive(Part(planetButtons[static_cast<std::size_t>(index)], "active"), true);
    ShowCurrentOnButton();
    // A weapon choice does not carry over to the next planet; the player picks again.
    ResetWeaponSelected();
}

// Follows the same two paths as OnClickWeapon. A click on the planet already shown does not
// rebuild it; that is left to the reset button.
void UIGameplayOrbisk::OnClickPlanet(int index) {
    GameDataMgr::DataPlanet* row = RowAt(PlanetRows(), index);
    if (index != current_index_planet && row && index < static_cast<int>(planetButtons.size())) {
        AdsMgr* ads = Ads();
        if (!row->isUnlockByAds) {
            ShowPlanet(index);
        } else if (RewardedLoaded(ads)) {
            const engine::NodeRef self = node->Ref();
            ads->ShowAds(AdsNetwork::Mediation, AdsType::RewardVideo, AdditionAdsType::General, [this, self, index] {
                if (Node::Resolve(self)) RewardPlanet(index);
            });
        }
    }
    // Reached on every path, including a repeated choice or a locked planet with no video ready,
    // and it does not wait for a video's reward.
    HidePanelChangePlanet();
}

void UIGameplayOrbisk::RewardPlanet(int index) {
    // As with weapons, the unlock is recorded first and holds even if the planet is not shown now.
    if (GameDataMgr::DataPlanet* row = RowAt(PlanetRows(), index)) row->isUnlockByAds = false;
    if (index < 0 || index >= static_cast<int>(planetButtons.size())) return;
    SetActive(Part(planetButtons[static_cast<std::size_t>(index)], "go_ads"), false);
    // A reward that arrives after leaving must not build a planet behind the home screen.
    if (!IsActiveAndEnabled()) return;
    ShowPlanet(index);
    SetActive(go_loading, true);
}

// ------------------------------------------------------------------ the bar

void UIGameplayOrbisk::OnClickReset() {
    if (AdsMgr* ads = Ads()) ads->ShowAds(AdsNetwork::Mediation, AdsType::Interstitial, AdditionAdsType::General);
    // Resetting means switching to the planet already shown. ResetWeaponSelected is not called
    // here, unlike in ShowPlanet.
    if (OrbiskMgr::instance) OrbiskMgr::instance->SwitchPlanet(current_index_planet);
    SetActive(go_loading, true);
}

void UIGameplayOrbisk::OnClickPause() {
    GameMgr* root = GameMgr::instance;
    if (!root) return;
    // Listeners hear of the pause before the popup is asked for.
    root->gameEvents->onPauseGame.Raise();
    root->popupMgr->ShowPopup(PopupName::PopupPause, CanvasType::CanvasPopupGeneral);
}

// Unlike OnClickPause, this raises no pause event of its own.
void UIGameplayOrbisk::OnClickSetting() {
    if (GameMgr* root = GameMgr::instance) root->popupMgr->ShowPopup(PopupName::PopupSettingSound, CanvasType::CanvasPopupGeneral);
}

// Opens the planet list on one click and shuts it on the next, going by the flag and not by the
// panel's own state.
void UIGameplayOrbisk::OnClickChangePlanet() {
    isShowChangePlanet = !isShowChangePlanet;
    if (trScrollviewPlanet) trScrollviewPlanet->node->SetActive(isShowChangePlanet);
}
