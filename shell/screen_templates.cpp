/*
 * Builds the shell's screens, popups, toasts and three mode toolbars in code.
 * RegisterScreenTemplates ties a resource path to each builder; a builder lays out the children
 * under the root it is given and adds the component that drives the screen last, when the children
 * are there to be found. Node names are part of the contract, since components look their parts up
 * by name: PopupText, for one, asks for "txt_content". Cards, toasts and slots come from shared
 * helpers, so a change to a helper reaches several screens.
 */
#include "shell/screen_templates.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/scene/node.h"
#include "engine/data/resources.h"
#include "engine/data/sprite_assets.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/ui_text.h"
#include "shell/art/shell_sprites.h"
#include "shell/game_config.h"
#include "shell/mode_toolbar.h"
#include "shell/popup_confirm.h"
#include "shell/popup_consent.h"
#include "shell/popup_pause.h"
#include "shell/popup_prompts.h"
#include "shell/popup_save_load.h"
#include "shell/popup_text.h"
#include "shell/popup_toast_element.h"
#include "shell/toast_ui_animator_event.h"
#include "shell/ui_home.h"

using namespace engine;

namespace {

using Style = UIFactory::ButtonStyle;

// A screen's root fills its canvas.
RectTransform* ScreenRoot(Node* root) {
    RectTransform* rect = RectTransform::Require(root);
    rect->Stretch();
    return rect;
}

// Places a child by its centre at a fraction of the parent (0..1 from the bottom-left) plus an offset.
void Place(Node* n, glm::vec2 anchor, glm::vec2 offset = {0, 0}) {
    RectTransform* rect = RectTransform::Of(n);
    // With both anchors on one point the child keeps its own size when the parent changes. An
    // anchor of {0.5, 1} with an offset of {0, -90} puts it 90 below the middle of the top edge.
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(offset);
}

Button* PlaceButton(Node* parent, const char* name, const char* label, glm::vec2 size, Style style, glm::vec2 anchor,
                    glm::vec2 offset = {0, 0}) {
    Button* b = UIFactory::MakeButton(parent, name, label, size, style);
    Place(b->node, anchor, offset);
    return b;
}

// A centred popup card on a scrim, with a title; returns the card.
Node* PopupCard(Node* root, const char* title, glm::vec2 size) {
    ScreenRoot(root);
    // The scrim is made before the card so that it comes earlier among the root's children and
    // lies behind it.
    UIFactory::MakeScrim(root);
    Node* card = UIFactory::MakePanel(root, "content", size)->node;
    // The title is 80 narrower than the card, which leaves 40 free on each side. Being 110 high
    // and centred 90 below the top, it takes up the card from 35 to 145 down, so content should
    // start below that.
    UIText* t = UIFactory::MakeText(card, "txt_title", title, {size.x - 80, 110}, UIStyle::kTitleSize, true);
    Place(t->node, {0.5f, 1.0f}, {0, -90});
    return card;
}

void BuildHome(Node* root) {
    ScreenRoot(root);
    UIText* title = UIFactory::MakeText(root, "txt_title", "Quarn", {1000, 200}, 150, true);
    Place(title->node, {0.5f, 0.86f});
    UIText* tagline = UIFactory::MakeText(root, "txt_tagline", "Play with matter", {1000, 80}, UIStyle::kLabelSize);
    tagline->color = Color(1, 1, 1, 0.7f);
    Place(tagline->node, {0.5f, 0.86f}, {0, -140});

    // The four modes as tiles in two rows, each with its icon above its name.
    constexpr glm::vec2 kTile{410, 470};
    constexpr float kGap = 40;
    // Sized to hold the tiles exactly: 2 x 410 + 40 = 860 wide and 2 x 470 + 40 = 980 high.
    Node* content = UIFactory::MakeRect(root, "content", {kTile.x * 2 + kGap, kTile.y * 2 + kGap})->node;
    Place(content, {0.5f, 0.42f});
    struct Mode {
        const char* button;
        const char* label;
        GameMode mode;
        Style style;
    };
    // The order sets the position: the first two fill the top row and the last two the bottom one,
    // left to right. The loop and its signs below are written for exactly four entries.
    const Mode modes[] = {
        {"bt_quarn", "Falling Sand", GameMode::Quarn, Style::Accent},
        {"bt_mireldust", "Life Box", GameMode::LifeBox, Style::Slate},
        {"bt_planetdestroy", "Planet Destroy", GameMode::PlanetDestroy, Style::Slate},
        {"bt_citydestroy", "City Destroy", GameMode::CityDestroy, Style::Slate},
    };
    for (int i = 0; i < 4; ++i) {
        // Tile centres lie (410 + 40) / 2 = 225 to the side and (470 + 40) / 2 = 255 above or
        // below the middle. So i = 1 lands at (225, 255), top right, and i = 2 at (-225, -255),
        // bottom left.
        const glm::vec2 at{(i % 2 == 0 ? -1.0f : 1.0f) * (kTile.x + kGap) / 2, (i < 2 ? 1.0f : -1.0f) * (kTile.y + kGap) / 2};
        Button* b = UIFactory::MakeButton(content, modes[i].button, modes[i].label, kTile, modes[i].style,
                                          SpriteAssets::Load(ShellSprites::ModeIconPath(modes[i].mode)));
        Place(b->node, {0.5f, 0.5f}, at);
        if (UIText* label = UIFactory::LabelOf(b)) label->fontSize = UIStyle::kLabelSize;
    }
    root->AddComponent<UIHome>();
}

void BuildPause(Node* root) {
    Node* card = PopupCard(root, "Paused", {800, 720});
    PlaceButton(card, "bt_resume", "Resume", {600, 170}, Style::Accent, {0.5f, 0.5f}, {0, 10});
    PlaceButton(card, "bt_home", "Home", {600, 170}, Style::Slate, {0.5f, 0.5f}, {0, -210});
    root->AddComponent<PopupPause>();
}

// y is the offset of the label's centre from the top of the card, so it is negative; the slider
// follows 90 lower. The label's node is named after the slider, as in "txt_BrushSlider".
void AddSliderRow(Node* card, const char* label, const char* sliderName, float y, int min, int max) {
    UIText* text = UIFactory::MakeText(card, std::string("txt_") + sliderName, label, {640, 70}, UIStyle::kLabelSize);
    text->alignment = Alignment::MiddleLeft;
    Place(text->node, {0.5f, 1.0f}, {0, y});
    Slider* slider = UIFactory::MakeSlider(card, sliderName, {640, 80}, static_cast<float>(min), static_cast<float>(max), true);
    Place(slider->node, {0.5f, 1.0f}, {0, y - 90});
}

void BuildSetting(Node* root) {
    Node* card = PopupCard(root, "Settings", {840, 900});
    // The limits come from PopupSetting, so the slider and the popup that reads it share one
    // range. The first row reaches down to 360 below the card's top (slider centre at 320, 80
    // high), and the next label begins at 405.
    AddSliderRow(card, "Brush size", "BrushSlider", -230, PopupSetting::kBrushMin, PopupSetting::kBrushMax);
    AddSliderRow(card, "Eraser size", "EraserSlider", -440, PopupSetting::kEraserMin, PopupSetting::kEraserMax);
    PlaceButton(card, "bt_ok", "OK", {500, 160}, Style::Accent, {0.5f, 0.0f}, {0, 130});
    root->AddComponent<PopupSetting>();
}

void BuildSettingSound(Node* root) {
    Node* card = PopupCard(root, "Sound", {800, 760});
    Toggle* music = UIFactory::MakeToggle(card, "ToggleMusic", "Music", {560, 120});
    Place(music->node, {0.5f, 1.0f}, {0, -250});
    Toggle* sound = UIFactory::MakeToggle(card, "ToggleSound", "Sound", {560, 120});
    Place(sound->node, {0.5f, 1.0f}, {0, -400});
    PlaceButton(card, "bt_ok", "OK", {500, 160}, Style::Accent, {0.5f, 0.0f}, {0, 130});
    root->AddComponent<PopupSettingSound>();
}

// A toast's pill, by default in the lower third of the screen, with its line "txt_content"; it
// takes no input.
UIText* ToastPill(Node* root, const char* lineName = "txt_content", float height = 0.33f) {
    // The root covers the whole canvas, so `height` is a fraction of the screen and not of the
    // pill. The text is returned so that a caller can give it a fixed line.
    ScreenRoot(root);
    UIImage* pill = UIFactory::MakePanel(root, "content", {820, 140}, UIStyle::kPanel, UIStyle::kPanelEdge, 70);
    // Both the pill and its text are taken out of input, so that touches on the toast can reach
    // what lies under it.
    pill->raycastTarget = false;
    Place(pill->node, {0.5f, height});
    UIText* text = UIFactory::MakeText(pill->node, lineName, "", {780, 120}, UIStyle::kLabelSize, true);
    text->raycastTarget = false;
    return text;
}

void BuildPopupText(Node* root) {
    ToastPill(root);
    root->AddComponent<PopupText>();
}

// The element toast fades in, holds and fades out over as long as a text toast lives, in real
// time (it also runs out while the game is paused); the end of "show" switches it off.
void BuildPopupToastElement(Node* root) {
    ToastPill(root);
    auto* group = root->AddComponent<CanvasGroup>();
    // Starts invisible, so nothing shows before "show" is played.
    group->alpha = 0;
    group->blocksRaycasts = false;
    auto* animator = root->AddComponent<Animator>();
    animator->useRealTime = true;
    animator->AddState(PopupToastElement::kShowState, GameConfig::TIME_HIDE_POPUP_TEXT, false);
    // Times are fractions of the state's length. If that were 2 s, the toast would fade in for 0.3
    // s, stay full for 1.2 s and fade out for 0.5 s.
    animator->AddCurve(PopupToastElement::kShowState, {{0.0f, 0.0f}, {0.15f, 1.0f}, {0.75f, 1.0f}, {1.0f, 0.0f}},
                       [group](float alpha) { group->alpha = alpha; });
    // The event is found by its name, so the constant of ToastUIAnimatorEvent is used and not a
    // copy of the text.
    animator->AddEvent(PopupToastElement::kShowState, 1.0f, std::string(ToastUIAnimatorEvent::kAutoDisable));
    root->AddComponent<ToastUIAnimatorEvent>();
    root->AddComponent<PopupToastElement>();
}

// Shared by the toolbars that need only a title and a pause button; they differ in the mode handed
// to ModeToolbar.
void BuildModeToolbar(Node* root, GameMode mode, const char* title) {
    ScreenRoot(root);
    UIImage* header = UIFactory::MakePanel(root, "header", {1080, 200});
    RectTransform* rect = RectTransform::Of(header->node);
    // Anchored to both top corners, the header takes its width from the parent: the size delta of
    // 0 adds nothing across, and 200 is its height. The pivot at the top centre makes it hang down
    // from the edge.
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({0, 200});
    rect->SetAnchoredPosition({0, 0});
    UIText* name = UIFactory::MakeText(header->node, "txt_mode", title, {700, 120}, UIStyle::kTitleSize, true);
    Place(name->node, {0.5f, 0.5f});
    // Centred 110 in from the right edge and 150 wide, the button keeps a margin of 35.
    PlaceButton(header->node, "bt_pause", "II", {150, 150}, Style::Slate, {1.0f, 0.5f}, {-110, 0});
    root->AddComponent<ModeToolbar>()->mode = mode;
}

// ---------------------------------------------------------------- save slots and confirmations

// The slot popups show six slots in rows of three: a thumbnail well at about the play area's
// shape (portrait, a little over half as wide as high), the slot's number under it, and a bright
// frame around the selected one.
constexpr int kSlotCount = 6;
// The number of rows is worked out from this and kSlotCount, and the card grows with them.
constexpr int kSlotColumns = 3;
constexpr glm::vec2 kSlotCell{272, 530};
constexpr float kSlotGap = 26;
// Reserved at the bottom of each slot: the number is this high, and the well begins above it.
constexpr float kSlotNumberHeight = 64;
constexpr float kSlotCardPadding = 48;
constexpr float kSlotCardTop = 190;     // the title above the slots
constexpr float kSlotCardBottom = 250;  // the buttons below them
constexpr glm::vec2 kSlotButton{270, 150};
const Color kSlotWell = Color::FromRgb(0x14161c);

void BuildSlot(Node* slots, int index, glm::vec2 at) {
    // The node's name counts from 0 and the visible number from 1, so index 0 is "slot0" and shows
    // "1".
    Button* b = UIFactory::MakeButton(slots, "slot" + std::to_string(index), std::to_string(index + 1), kSlotCell,
                                      Style::Slate);
    Place(b->node, {0.5f, 0.5f}, at);
    Node* face = b->node->FindChild("face");
    // Pins the number along the bottom edge, as wide as its parent, in the strip that the well
    // leaves free.
    if (UIText* number = UIFactory::LabelOf(b)) number->GetRectTransform()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kSlotNumberHeight});

    // The well is placed inside the button's face, not the whole button, so the lip below stays
    // uncovered.
    RectTransform* well = UIFactory::MakeInset(face, "well", {14, kSlotNumberHeight, 14, 14});
    auto* wellImage = well->node->AddComponent<UIImage>();
    UISprites::ApplyRoundedRect(*wellImage, 14, kSlotWell, UIStyle::kSlateLip);
    // None of the pictures on a slot takes input, which leaves presses to the button itself.
    wellImage->raycastTarget = false;
    RectTransform* preview = UIFactory::MakeInset(well->node, "img_preview", {6, 6, 6, 6});
    auto* image = preview->node->AddComponent<UIImage>();
    // The picture a slot has from the start, before any thumbnail is put in its place.
    image->sprite = SpriteAssets::Load(ShellSprites::kNewSlot);
    // Fits a thumbnail of another shape into the well without stretching it.
    image->preserveAspect = true;
    image->raycastTarget = false;

    // Around the whole button, face and lip.
    RectTransform* ring = UIFactory::MakeInset(b->node, "selected", {-10, -10, -10, -10});
    // The negative insets let the frame reach 10 beyond the button on every side. Its corner
    // radius grows by the same 10 to stay parallel to the button's corners, and the clear fill
    // keeps the thumbnail visible through it.
    auto* ringImage = ring->node->AddComponent<UIImage>();
    UISprites::ApplyRoundedRect(*ringImage, UIStyle::kRadius + 10, Color::Clear(), UIStyle::kHighlight, 10);
    ringImage->raycastTarget = false;
    // Starts hidden, so a new card shows no slot as selected.
    ring->node->SetActive(false);
}

// The card with its title and the slots; the caller adds the buttons along the bottom.
Node* SlotCard(Node* root, const char* title) {
    // Division rounded up, so a part-filled row still counts: 6 slots give (6 + 3 - 1) / 3 = 2
    // rows, and 7 would give 3.
    const int rows = (kSlotCount + kSlotColumns - 1) / kSlotColumns;
    // Three columns and two rows come to 3 x 272 + 2 x 26 = 868 by 2 x 530 + 26 = 1086. With
    // padding, title and buttons the card is 964 by 1526.
    const glm::vec2 area{kSlotColumns * kSlotCell.x + (kSlotColumns - 1) * kSlotGap, rows * kSlotCell.y + (rows - 1) * kSlotGap};
    Node* card = PopupCard(root, title, {area.x + 2 * kSlotCardPadding, area.y + kSlotCardTop + kSlotCardBottom});
    Node* slots = UIFactory::MakeRect(card, "slots", area)->node;
    // The band for the buttons is 60 deeper than the one for the title, so the slots move up by
    // half of that, 30. This leaves exactly 190 above them and 250 below.
    Place(slots, {0.5f, 0.5f}, {0, (kSlotCardBottom - kSlotCardTop) / 2});
    for (int i = 0; i < kSlotCount; ++i) {
        const int column = i % kSlotColumns, row = i / kSlotColumns;
        // Columns and rows are counted from the middle of the grid, with y growing upwards so that
        // row 0 is on top. Slot 4 is column 1, row 1: x is 0 and y is -0.5 x (530 + 26) = -278.
        const glm::vec2 at{(static_cast<float>(column) - (kSlotColumns - 1) / 2.0f) * (kSlotCell.x + kSlotGap),
                           ((rows - 1) / 2.0f - static_cast<float>(row)) * (kSlotCell.y + kSlotGap)};
        BuildSlot(slots, i, at);
    }
    return card;
}

void BuildSaveLoad(Node* root) {
    Node* card = SlotCard(root, "Save Slots");
    // Half the bottom band, so the buttons are centred in the space kept for them.
    const float y = kSlotCardBottom / 2;
    // The centres are 270 + 30 = 300 apart, which leaves gaps of 30. The three buttons span 870
    // and fit the card's 964.
    PlaceButton(card, "bt_save", "Save", kSlotButton, Style::Accent, {0.5f, 0.0f}, {-(kSlotButton.x + 30), y});
    PlaceButton(card, "bt_load", "Load", kSlotButton, Style::Accent, {0.5f, 0.0f}, {0, y});
    PlaceButton(card, "bt_close", "Close", kSlotButton, Style::Slate, {0.5f, 0.0f}, {kSlotButton.x + 30, y});
    root->AddComponent<PopupSaveLoad>();
}

void BuildLoad(Node* root) {
    Node* card = SlotCard(root, "Load");
    const float y = kSlotCardBottom / 2;
    // Each of the two buttons sits 135 + 20 = 155 from the middle, leaving a gap of 40.
    PlaceButton(card, "bt_back", "Back", kSlotButton, Style::Slate, {0.5f, 0.0f}, {-(kSlotButton.x / 2 + 20), y});
    PlaceButton(card, "bt_load", "Load", kSlotButton, Style::Accent, {0.5f, 0.0f}, {kSlotButton.x / 2 + 20, y});
    root->AddComponent<PopupLoad>();
}

// A card of two choices: the title, a body line (named `bodyName`) under it, the cancelling button
// on the left and the confirming one on the right.
struct CardChoices {
    const char* cancelName;
    const char* cancelLabel;
    const char* confirmName;
    const char* confirmLabel;
};
// The node names are passed in because each popup looks its buttons and body up under its own
// names; the layout is the same for all of them.
Node* ChoiceCard(Node* root, const char* title, const char* bodyName, const char* line, CardChoices choices) {
    Node* card = PopupCard(root, title, {860, 640});
    UIText* body = UIFactory::MakeText(card, bodyName, line, {740, 170}, UIStyle::kLabelSize);
    body->color = Color(1, 1, 1, 0.8f);
    Place(body->node, {0.5f, 0.5f}, {0, 40});
    // At 185 either side of the middle and 320 wide, the buttons are 50 apart and end 85 short of
    // the card's edges.
    PlaceButton(card, choices.cancelName, choices.cancelLabel, {320, 160}, Style::Slate, {0.5f, 0.0f}, {-185, 130});
    PlaceButton(card, choices.confirmName, choices.confirmLabel, {320, 160}, Style::Accent, {0.5f, 0.0f}, {185, 130});
    return card;
}

// A yes/no card: the question, a line under it, "No" on the left and "Yes" on the right.
Node* QuestionCard(Node* root, const char* question, const char* line) {
    return ChoiceCard(root, question, "txt_body", line, {"bt_cancel", "No", "bt_confirm", "Yes"});
}

void BuildConfirmSave(Node* root) {
    // The pointer from c_str() is good for the whole call even if Title returns a temporary
    // string, which lives until the statement ends.
    QuestionCard(root, PopupConfirmSave::Title(0).c_str(), "The save in this slot will be replaced.");
    root->AddComponent<PopupConfirmSave>();
}

void BuildConfirmClear(Node* root) {
    QuestionCard(root, "Clear everything?", "Everything on the screen will be removed.");
    root->AddComponent<PopupConfirmClear>();
}

// ---------------------------------------------------------------- prompts

// The notice before an interstitial: a pill in the middle of the play area, taking no input.
void BuildDelayShowAds(Node* root) {
    // This line is named "txtContent", unlike the "txt_content" of the other toasts. A height of
    // 0.55 puts the pill a little above the middle.
    ToastPill(root, "txtContent", 0.55f)->text = "A short ad is coming up";
    root->AddComponent<PopupDelayShowAds>();
}

void BuildRate(Node* root) {
    ChoiceCard(root, "Enjoying the game?", "txt_content", "A rating in the store helps us a lot.",
               {"bt_back", "Not now", "bt_rate", "Rate"});
    root->AddComponent<PopupRate>();
}

// The action button's label is the text the configuration sets ("txt_action").
void BuildUpdateApp(Node* root) {
    Node* card = ChoiceCard(root, PopupUpdateApp::kDefaultTitle, "txt_content", PopupUpdateApp::kDefaultContent,
                            {"bt_close", "Later", "bt_action", PopupUpdateApp::kDefaultAction});
    // Lets the body adapt its size to the box, since the configured text can be longer than the
    // default. ChoiceCard made this node as a text, so the component is there.
    if (Node* body = card->FindChild("txt_content")) body->GetComponent<UIText>()->bestFit = true;
    // MakeButton gives the label its own name, so the node is renamed to the one the popup looks
    // for; "bt_action" itself keeps its name.
    if (Node* action = card->FindChild("bt_action"))
        if (UIText* label = UIFactory::LabelOf(action->GetComponent<Button>())) label->node->name = "txt_action";
    root->AddComponent<PopupUpdateApp>();
}

void BuildChangeWeapon(Node* root) {
    // The body starts empty, to be filled in once the weapon is known.
    ChoiceCard(root, "Change weapon?", "txt_content", "", {"bt_cancel", "Cancel", "bt_ok", "OK"});
    root->AddComponent<PopupChangeWeapon>();
}

// The consent form: a question, what either answer means, "No thanks" on the left and "Accept"
// on the right.
void BuildConsent(Node* root) {
    // Taller than the choice cards to hold the longer text. The body, 420 high and raised by 60,
    // ends 150 below the middle, and the buttons begin at 240 below it, so about 90 stays free
    // between them.
    Node* card = PopupCard(root, "Personalised ads?", {900, 900});
    UIText* body = UIFactory::MakeText(card, "txt_body",
                                       "Ads keep this game free. With your consent they can be chosen to suit you; "
                                       "without it you see ads that are not personalised. The game is the same "
                                       "either way.",
                                       {780, 420}, UIStyle::kLabelSize);
    body->color = Color(1, 1, 1, 0.85f);
    Place(body->node, {0.5f, 0.5f}, {0, 60});
    PlaceButton(card, "bt_decline", "No thanks", {360, 160}, Style::Slate, {0.5f, 0.0f}, {-200, 130});
    PlaceButton(card, "bt_accept", "Accept", {360, 160}, Style::Accent, {0.5f, 0.0f}, {200, 130});
    root->AddComponent<PopupConsent>();
}

}  // namespace

// Only records the builders by path; no screen is built here. It has to run before a path is first
// loaded, and the strings must match the ones asked for, letter case included.
void RegisterScreenTemplates() {
    Resources::RegisterTemplate("UI/UIHome", BuildHome);
    Resources::RegisterTemplate("UI/PopupPause", BuildPause);
    Resources::RegisterTemplate("UI/PopupSetting", BuildSetting);
    Resources::RegisterTemplate("UI/PopupSettingSound", BuildSettingSound);
    Resources::RegisterTemplate("UI/PopupSaveLoad", BuildSaveLoad);
    Resources::RegisterTemplate("UI/PopupLoad", BuildLoad);
    Resources::RegisterTemplate("UI/PopupConfirmSave", BuildConfirmSave);
    Resources::RegisterTemplate("UI/PopupConfirmClear", BuildConfirmClear);
    // The path is a constant of PopupConsent, so the popup and this registration cannot drift
    // apart.
    Resources::RegisterTemplate(PopupConsent::kTemplatePath, BuildConsent);
    Resources::RegisterTemplate("UI/PopupDelayShowAds", BuildDelayShowAds);
    Resources::RegisterTemplate("UI/PopupRate", BuildRate);
    Resources::RegisterTemplate("UI/PopupUpdateApp", BuildUpdateApp);
    Resources::RegisterTemplate("UI/PopupChangeWeapon", BuildChangeWeapon);
    Resources::RegisterTemplate("UI/PopupText", BuildPopupText);
    Resources::RegisterTemplate("UI/PopupToastElement", BuildPopupToastElement);
    // The lambdas adapt the shared toolbar builder to the one-argument form by fixing the mode and
    // title. The toolbar of GameMode::Quarn is not among the templates registered here.
    Resources::RegisterTemplate("UI/UIGameplayOrbisk", [](Node* r) { BuildModeToolbar(r, GameMode::PlanetDestroy, "Planet Destroy"); });
    Resources::RegisterTemplate("UI/UIGamePlayMirel", [](Node* r) { BuildModeToolbar(r, GameMode::LifeBox, "Life Box"); });
    Resources::RegisterTemplate("UI/UIGameplayVostrel", [](Node* r) { BuildModeToolbar(r, GameMode::CityDestroy, "City Destroy"); });
}
