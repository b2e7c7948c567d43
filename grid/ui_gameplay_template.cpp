/*
 * Builds the node tree of the falling-sand toolbar in code and registers its builder as a named
 * template. BuildUIGameplay stretches the root, puts in the bottom bar and the toolbar, adds the
 * UIGameplay component, then fills the toolbar with the strip, the tool panel and the toast, in
 * that order, so the panel comes after the strip it covers. Positions come from fixed canvas-unit
 * constants, some of them shared with UIGameplay, so the sizes of cells, panel and slide have to
 * be changed together. Parts with two states, such as pause and play, are both built here, with
 * one of them switched off.
 */
#include "grid/ui_gameplay_template.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/scene/node.h"
#include "engine/data/resources.h"
#include "engine/data/sprite_assets.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/ui_text.h"
#include "grid/scroll_element_event.h"
#include "grid/toolbar_art.h"
#include "grid/toolbar_toast.h"
#include "grid/ui_gameplay.h"
#include "shell/art/shell_sprites.h"
#include "shell/game_config.h"

using namespace engine;

namespace {

using Icon = ToolbarArt::Icon;

// The layout, in canvas units.
constexpr float kBarHeight = UIGameplay::kToolbarHeight;
// The panel: the tool buttons, then a handle that stays on screen when the panel slides out.
constexpr float kHandle = 64;
// Three tool columns fill this width exactly: 3 * 150 + 2 * 10 spacing + 2 * 15 padding = 500. The
// slide is the same length, so sliding out by it leaves just the handle's 64 units of the 564 wide
// panel.
constexpr float kToolButtonsWidth = UIGameplay::kToolSlide;
constexpr float kToolWidth = kToolButtonsWidth + kHandle;
// Two rows fill the bar's 359 units: 12 + 162 + 11 + 162 + 12. The tool cells do the same with 14
// + 160 + 11 + 160 + 14, so a new height or spacing must keep both sums.
constexpr glm::vec2 kElementCell{138, 162};
constexpr glm::vec2 kElementSpacing{8, 11};
constexpr float kStripPadding = 12;
constexpr glm::vec2 kToolCell{150, 160};
constexpr glm::vec2 kToolSpacing{10, 11};
constexpr float kElementIcon = 76;
constexpr float kElementLabel = 62;
constexpr int kElementFont = 28;

const Color kBottomBar = Color::FromHex("#101217");
const Color kToolPanel = Color::FromHex("#2c313d");
const Color kPumpOn = Color::FromHex("#2fb866");
const Color kPumpOnEdge = Color::FromHex("#7cf0a8");

RectTransform* Rect(Node* n) { return RectTransform::Of(n); }

// Puts a picture on an existing rect. It takes no raycasts, so a press on the icon goes to the
// button under it.
UIImage* AddImage(RectTransform* rt, std::shared_ptr<Sprite> sprite) {
    auto* image = rt->node->AddComponent<UIImage>();
    image->sprite = std::move(sprite);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

// The bright outline of the chosen tool, around the whole button (face and lip).
void AddActiveMarker(Node* face) {
    // Negative insets grow the ring beyond the face by 6 on three sides, and by the lip's height
    // as well at the bottom. The radius grows by the same 6, which keeps the ring's corners
    // parallel to the button's.
    RectTransform* rt = UIFactory::MakeInset(face, "active", {-6, -(UIStyle::kButtonLip + 6), -6, -6});
    auto* ring = rt->node->AddComponent<UIImage>();
    UISprites::ApplyRoundedRect(*ring, UIStyle::kRadius + 6, Color::Clear(), UIStyle::kHighlight, 8);
    ring->raycastTarget = false;
    rt->node->SetActive(false);
}

Node* FaceOf(Button* button) { return button->node->FindChild("face"); }

Button* ToolButton(Node* parent, const char* name, const char* label, Icon icon) {
    // The icon gets what is left of the cell's height after the lip, 36% for the label (57.6 of
    // 160) and 12 units of air.
    const float iconSize = kToolCell.y - UIStyle::kButtonLip - kToolCell.y * 0.36f - 12;
    return UIFactory::MakeButton(parent, name, label, kToolCell, UIFactory::ButtonStyle::Slate,
                                 ToolbarArt::MakeIcon(icon, iconSize));
}

// One strip button: swatch and label on the face, and two badges on the button node itself, in
// opposite top corners. The badges take 4 + 52 and 64 + 4 of the 138 units of width, so they can't
// overlap.
void BuildElementButton(Node* content, ElementType element, const char* name) {
    Button* button = UIFactory::MakeButton(content, name, "", kElementCell, UIFactory::ButtonStyle::Slate);
    Node* face = FaceOf(button);

    RectTransform* icon = RectTransform::Require(Node::Create("icon", face));
    icon->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -8}, {kElementIcon, kElementIcon});
    AddImage(icon, ToolbarArt::ElementSwatch(element));

    UIText* label = UIFactory::LabelOf(button);
    // An element without a display name gets an empty label.
    label->text = GameConfig::dictNameQuarnElement().Get(element, std::string());
    label->fontSize = kElementFont;
    label->minFontSize = 22;
    // Names of two words may take two lines; a single word only shrinks to fit.
    label->wrap = label->text.find(' ') != std::string::npos;
    label->bestFit = true;
    label->lineSpacing = 0.92f;
    label->GetRectTransform()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 2}, {-12, kElementLabel});
    AddActiveMarker(face);

    RectTransform* pump = RectTransform::Require(Node::Create("pump_icon", button->node));
    pump->Set({0, 1}, {0, 1}, {0, 1}, {4, -4}, {52, 52});
    AddImage(pump, SpriteAssets::Load(ShellSprites::kPumpDeactive));
    pump->node->SetActive(false);

    // Unlike the pump badge, this one is left active on each button built here, whether or not the
    // element is locked.
    RectTransform* ads = RectTransform::Require(Node::Create("go_ads", button->node));
    ads->Set({1, 1}, {1, 1}, {1, 1}, {-4, -4}, {64, 48});
    AddImage(ads, ToolbarArt::MakeIcon(Icon::Video, 64));
}

void BuildStrip(Node* toolbar, UIGameplay* screen) {
    RectTransform* view = RectTransform::Require(Node::Create("Scroll View", toolbar));
    view->Stretch();
    // With the pivot on the left edge, widening the view while the panel is away extends it to the
    // right and leaves its left edge in place.
    view->SetPivot({0, 0.5f});
    view->SetAnchoredPosition({0, 0});
    auto* hit = view->node->AddComponent<UIImage>();  // presses between the buttons reach the strip
    hit->color = Color::Clear();
    view->node->AddComponent<RectMask>();
    view->node->AddComponent<ScrollElementEvent>()->uIGameplay = screen;

    RectTransform* content = RectTransform::Require(Node::Create("ContentElement", view->node));
    // Anchored to the view's left edge at full height with zero width; the grid's preferred-size
    // fit supplies the width.
    content->Set({0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    auto* grid = content->node->AddComponent<GridLayoutGroup>();
    // The tool panel covers the strip's left end while it is shown.
    grid->padding = {kToolWidth + kStripPadding, kStripPadding + 4, kStripPadding, kStripPadding};
    grid->cellSize = kElementCell;
    grid->spacing = kElementSpacing;
    // Buttons fill a column from top to bottom before the next one starts. The 37 buttons make 19
    // columns, so the content is 576 + 19 * 138 + 18 * 8 + 16 = 3358 wide.
    grid->startAxis = GridLayoutGroup::Axis::Vertical;
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 2;
    grid->horizontalFit = GridLayoutGroup::Fit::PreferredSize;
    for (const UIGameplay::ElementButton& b : UIGameplay::ElementButtons())
        BuildElementButton(content->node, b.element, b.childName);
    // Runs after the buttons exist, because the content's width depends on how many there are.
    grid->Apply();

    // The strip's frame as first laid out; the strip itself is the "Scroll View".
    RectTransform* frame = RectTransform::Require(Node::Create("parentElement", toolbar));
    frame->Stretch();
}

void BuildToolPanel(Node* toolbar) {
    UIImage* panel = UIFactory::MakePanel(toolbar, "Tool", {kToolWidth, 0}, kToolPanel, UIStyle::kPanelEdge);
    RectTransform* tool = Rect(panel->node);
    tool->Set({0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {kToolWidth, 0});

    // Keeps the tool grid clear of the handle's 64 units at the panel's right.
    RectTransform* fixed = UIFactory::MakeInset(panel->node, "FixedTool", {0, 0, kHandle, 0});
    auto* grid = fixed->node->AddComponent<GridLayoutGroup>();
    grid->padding = {15, 15, 14, 14};
    grid->cellSize = kToolCell;
    grid->spacing = kToolSpacing;
    // Six buttons in three columns give two rows, in the order they are created below.
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;

    ToolButton(fixed->node, "bt_new", "Clear", Icon::Clear);
    Button* eraser = ToolButton(fixed->node, "bt_eraser", "Eraser", Icon::Eraser);
    AddActiveMarker(FaceOf(eraser));

    // The pump: the tap ("on") always, over a lit face ("off") while pumps are on.
    Button* pump = ToolButton(fixed->node, "bt_pump", "Pump", Icon::Pump);
    Node* pumpFace = FaceOf(pump);
    if (Node* icon = pumpFace->FindChild("icon")) icon->name = "on";
    RectTransform* lit = UIFactory::MakeInset(pumpFace, "off", {0, 0, 0, 0});
    UISprites::ApplyRoundedRect(*lit->node->AddComponent<UIImage>(), UIStyle::kRadius, kPumpOn, kPumpOnEdge, 6);
    lit->node->GetComponent<UIImage>()->raycastTarget = false;
    // First among the face's children, so the lit background lies behind the tap icon and the
    // label instead of hiding them.
    lit->node->SetSiblingIndex(0);
    lit->node->SetActive(false);

    Button* pause = ToolButton(fixed->node, "bt_pause", "Pause", Icon::Pause);
    Node* pauseFace = FaceOf(pause);
    if (Node* icon = pauseFace->FindChild("icon")) {
        icon->name = "icon_pause";
        RectTransform* from = Rect(icon);
        RectTransform* play = RectTransform::Require(Node::Create("icon_play", pauseFace));
        // The play icon copies the pause icon's rect, so swapping the two doesn't move the
        // picture. Without an "icon" child on the face, neither the renaming nor the play icon
        // happens.
        play->Set(from->AnchorMin(), from->AnchorMax(), from->Pivot(), from->AnchoredPosition(), from->SizeDelta());
        AddImage(play, ToolbarArt::MakeIcon(Icon::Play, from->Size().y));
        play->node->SetSiblingIndex(icon->GetSiblingIndex() + 1);
        play->node->SetActive(false);
    }
    ToolButton(fixed->node, "bt_setting", "Settings", Icon::Settings);
    ToolButton(fixed->node, "bt_saveload", "Save", Icon::SaveLoad);
    grid->Apply();

    // The handle at the panel's right edge slides it away and back; both buttons sit there, one
    // shown at a time.
    auto handle = [&](const char* name, Icon icon) {
        Button* b = UIFactory::MakeButton(panel->node, name, "", {kHandle - 8, kBarHeight - 28}, UIFactory::ButtonStyle::Slate);
        // Replaces the size given to MakeButton: 52 wide and 28 shorter than the panel, ending 8
        // units inside its right edge. That is 504 to 556 across the panel, or 4 to 56 once it has
        // slid out by 500.
        Rect(b->node)->Set({1, 0}, {1, 1}, {1, 0.5f}, {-8, 0}, {kHandle - 12, -28});
        RectTransform* glyph = RectTransform::Require(Node::Create("icon", FaceOf(b)));
        glyph->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kHandle - 12, kHandle - 12});
        AddImage(glyph, ToolbarArt::MakeIcon(icon, kHandle - 12));
        return b;
    };
    handle("bt_hide", Icon::ChevronLeft);
    // The panel starts shown, so the button that brings it back starts hidden.
    handle("bt_show", Icon::ChevronRight)->node->SetActive(false);
}

void BuildToast(Node* toolbar) {
    UIImage* pill = UIFactory::MakePanel(toolbar, "Toast", {640, 110}, UIStyle::kPanel, UIStyle::kPanelEdge, 55);
    pill->raycastTarget = false;
    // Anchored to the toolbar's top centre with its pivot at the bottom, so the pill floats 150
    // units above the bar. The corner radius of 55 is half its height, which makes the ends round.
    Rect(pill->node)->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {0, 150}, {640, 110});
    UIText* text = UIFactory::MakeText(pill->node, "txt_content", "", {600, 90}, UIStyle::kLabelSize, true);
    text->raycastTarget = false;
    auto* group = pill->node->AddComponent<CanvasGroup>();
    // The toast lies over the play area, so presses have to pass through it.
    group->blocksRaycasts = false;
    ToolbarToast::SetUpAnimator(*pill->node->AddComponent<Animator>());
    pill->node->AddComponent<ToolbarToast>();
}

void BuildUIGameplay(Node* root) {
    RectTransform::Require(root)->Stretch();

    // Child 0: the bar under the toolbar (behind the banner); child 1: the toolbar on top of it.
    UIImage* bottom = UIFactory::MakePanel(root, "BottomBar", {0, 5}, kBottomBar, kBottomBar, 0);
    // The 5 units are the bar's height with no banner and no safe-area inset, matching the
    // constant part of BottomBarHeight. The toolbar starts at the same 5, directly on top, so the
    // two have to move together.
    Rect(bottom->node)->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 5});
    UIImage* bar = UIFactory::MakePanel(root, "Toolbar", {0, kBarHeight});
    Rect(bar->node)->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, kBarHeight});

    // Its hooks run once the whole tree is built.
    auto* screen = root->AddComponent<UIGameplay>();
    BuildStrip(bar->node, screen);
    BuildToolPanel(bar->node);
    BuildToast(bar->node);
}

}  // namespace

void RegisterUIGameplayTemplate() { Resources::RegisterTemplate("UI/UIGameplay", BuildUIGameplay); }
