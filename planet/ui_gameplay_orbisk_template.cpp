// The planet screen's templates: the screen (the top bar, the weapon strip, the planet panel and
// the loading overlay) and the weapon and planet buttons that the screen fills from the tables.

#include <cmath>
#include <memory>
#include <string>

#include "engine/data/resources.h"
#include "engine/gfx/color.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/icon_canvas.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/ui_text.h"
#include "planet/ui_gameplay_orbisk.h"
#include "shell/auto_disable.h"

using namespace engine;

namespace {

// The layout, in canvas units (the canvas is 2520 high; a phone shows about 1100 to 1200 across).
constexpr float kTopBarHeight = 200.0f;
constexpr glm::vec2 kBarButton{150, 150};
constexpr float kBarButtonStep = 170.0f;
constexpr glm::vec2 kChangePlanetButton{330, 150};

// The weapon strip: two rows of buttons, a column UIGameplayOrbisk::kSpacingItemWeapon wide.
constexpr glm::vec2 kWeaponCell{190, 200};
constexpr glm::vec2 kWeaponSpacing{UIGameplayOrbisk::kSpacingItemWeapon - kWeaponCell.x, 12};
constexpr float kStripPadLeft = 10, kStripPadTop = 14, kStripPadBottom = 14;
constexpr float kStripHeight = kStripPadTop + 2 * kWeaponCell.y + kWeaponSpacing.y + kStripPadBottom;
constexpr float kStripBottom = 5.0f;
constexpr glm::vec2 kWeaponIcon{118, 104};
constexpr float kWeaponLabel = 62;
constexpr int kLabelFont = 28;
constexpr int kLabelFontMin = 22;
constexpr glm::vec2 kBadge{60, 46};
// The cooldown: a dark veil over the button that drains downwards.
const Color kOverlay{0.02f, 0.03f, 0.06f, 0.62f};

// The planet panel under the top bar: its title row with the close button, then the planets.
constexpr glm::vec2 kPlanetCell{180, 230};
constexpr float kPlanetPadLeft = 25;
constexpr float kPanelTitleRow = 130;
constexpr float kPanelHeight = kPanelTitleRow + kPlanetCell.y + 40;
constexpr glm::vec2 kPlanetIcon{150, 150};

// The loading veil, gone once the planet's details are on (0.35 s after it is built).
constexpr float kLoadingTime = 0.5f;
const Color kLoadingVeil = Color::FromRgb(0x0b0d14, 0.82f);

RectTransform* Rect(Node* n) { return RectTransform::Of(n); }

UIImage* AddPicture(RectTransform* rt, std::shared_ptr<Sprite> sprite = nullptr) {
    auto* image = rt->node->AddComponent<UIImage>();
    image->sprite = std::move(sprite);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

// ---------------------------------------------------------------- icons

std::shared_ptr<Sprite> PauseIcon() {
    IconCanvas c(IconCanvas::PixelsFor(90));
    const sdf::Shape bars = sdf::Union({[](glm::vec2 p) { return sdf::Box(p, {0.33f, 0.5f}, {0.09f, 0.3f}, 0.04f); },
                                        [](glm::vec2 p) { return sdf::Box(p, {0.67f, 0.5f}, {0.09f, 0.3f}, 0.04f); }});
    c.Shadow(bars, 0.025f);
    c.Fill(bars, Color::White());
    return c.Build("PauseIcon");
}

// A cog: a ring with eight teeth round a hole.
std::shared_ptr<Sprite> SettingIcon() {
    IconCanvas c(IconCanvas::PixelsFor(90));
    const glm::vec2 o{0.5f, 0.5f};
    std::vector<sdf::Shape> parts = {[o](glm::vec2 p) { return sdf::Circle(p, o, 0.27f); }};
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 45.0f;
        parts.push_back([o, a](glm::vec2 p) { return sdf::Box(sdf::Rotate(p, o, -a), {0.5f, 0.78f}, {0.075f, 0.1f}, 0.02f); });
    }
    const sdf::Shape cog = sdf::Union(parts);
    c.Shadow(cog, 0.025f);
    c.Fill(cog, Color::White());
    c.Cut([o](glm::vec2 p) { return sdf::Circle(p, o, 0.11f); });
    return c.Build("SettingIcon");
}

// A round arrow: three quarters of a ring and its head.
std::shared_ptr<Sprite> ResetIcon() {
    IconCanvas c(IconCanvas::PixelsFor(90));
    const glm::vec2 o{0.5f, 0.5f};
    const sdf::Shape arc = [o](glm::vec2 p) {
        const glm::vec2 d = p - o;
        const float ring = std::abs(glm::length(d) - 0.27f) - 0.065f;
        // The gap at the upper right, between 0 and 70 degrees.
        const float angle = std::atan2(d.y, d.x) * 57.29578f;
        return angle > 0.0f && angle < 70.0f ? std::max(ring, 0.08f) : ring;
    };
    const sdf::Shape head = [](glm::vec2 p) {
        return sdf::Polygon(p, {{0.62f, 0.88f}, {0.88f, 0.62f}, {0.6f, 0.57f}});
    };
    const sdf::Shape arrow = sdf::Union({arc, head});
    c.Shadow(arrow, 0.025f);
    c.Fill(arrow, Color::White());
    return c.Build("ResetIcon");
}

// The badge of an item locked behind a video: a warm tag with a white play mark.
std::shared_ptr<Sprite> VideoBadge() {
    static std::shared_ptr<Sprite> sprite = [] {
        IconCanvas c(IconCanvas::PixelsFor(kBadge.x));
        const sdf::Shape tag = [](glm::vec2 p) { return sdf::Box(p, {0.5f, 0.5f}, {0.46f, 0.34f}, 0.12f); };
        c.Shadow(tag, 0.03f);
        c.Fill(tag, UIStyle::kAccent);
        c.Fill([](glm::vec2 p) { return sdf::Polygon(p, {{0.4f, 0.32f}, {0.4f, 0.68f}, {0.68f, 0.5f}}); }, Color::White());
        return c.Build("VideoBadge");
    }();
    return sprite;
}

// A closing cross.
std::shared_ptr<Sprite> CloseIcon() {
    IconCanvas c(IconCanvas::PixelsFor(70));
    const sdf::Shape cross = sdf::Union({[](glm::vec2 p) { return sdf::Segment(p, {0.25f, 0.25f}, {0.75f, 0.75f}, 0.07f); },
                                         [](glm::vec2 p) { return sdf::Segment(p, {0.25f, 0.75f}, {0.75f, 0.25f}, 0.07f); }});
    c.Shadow(cross, 0.025f);
    c.Fill(cross, Color::White());
    return c.Build("CloseIcon");
}

// ---------------------------------------------------------------- buttons

// The bright outline of the chosen item, around the whole button (face and lip).
void AddActiveMarker(Node* button) {
    RectTransform* rt = UIFactory::MakeInset(button, "active", {-6, -6, -6, -6});
    auto* ring = rt->node->AddComponent<UIImage>();
    UISprites::ApplyRoundedRect(*ring, UIStyle::kRadius + 6, Color::Clear(), UIStyle::kHighlight, 8);
    ring->raycastTarget = false;
    rt->node->SetActive(false);
}

void AddBadge(Node* button) {
    RectTransform* badge = RectTransform::Require(Node::Create("go_ads", button));
    badge->Set({1, 1}, {1, 1}, {1, 1}, {-4, -4}, kBadge);
    AddPicture(badge, VideoBadge());
    badge->node->SetActive(false);
}

UIText* AddName(Node* button, float height) {
    UIText* text = UIFactory::MakeText(button, "txt_name", "", {0, height}, kLabelFont, true);
    text->minFontSize = kLabelFontMin;
    text->bestFit = true;
    text->wrap = true;
    text->lineSpacing = 0.92f;
    text->raycastTarget = false;
    text->GetRectTransform()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, UIStyle::kButtonLip + 2}, {-14, height});
    return text;
}

// The root of a button template made a slate button: the darker lip over the whole rectangle
// and the face above it ("face"), which darkens while pressed.
Button* MakeButtonRoot(Node* root, glm::vec2 size) {
    RectTransform* rt = RectTransform::Require(root);
    rt->SetSizeDelta(size);
    auto* lip = root->AddComponent<UIImage>();
    UISprites::ApplyRoundedRect(*lip, UIStyle::kRadius, UIStyle::kSlateLip, UIStyle::kSlateLip);
    RectTransform* faceRt = UIFactory::MakeInset(root, "face", {0, UIStyle::kButtonLip, 0, 0});
    auto* face = faceRt->node->AddComponent<UIImage>();
    UISprites::ApplyRoundedRect(*face, UIStyle::kRadius, UIStyle::kSlate, UIStyle::kSlateEdge);
    face->raycastTarget = false;
    auto* button = root->AddComponent<Button>();
    button->targetGraphic = face;
    button->UpdateVisual();
    return button;
}

// A weapon: its picture above its name, the cooldown veil over the face and picture, then the
// name, the marker and the badge above the veil, so the chosen weapon's name still reads while it
// cools down.
void BuildWeaponButton(Node* root) {
    MakeButtonRoot(root, kWeaponCell);
    RectTransform* icon = RectTransform::Require(Node::Create("img_weapon", root));
    icon->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, kWeaponIcon);
    AddPicture(icon);
    RectTransform* veil = UIFactory::MakeInset(root, "img_overlay", {0, 0, 0, 0});
    auto* overlay = veil->node->AddComponent<UIImage>();
    UISprites::ApplyRoundedRect(*overlay, UIStyle::kRadius, kOverlay, kOverlay);
    overlay->type = UIImage::Type::Filled;
    overlay->fillMethod = UIImage::FillMethod::Vertical;
    overlay->fillOrigin = UIImage::kOriginBottom;
    overlay->SetFillAmount(0);
    overlay->raycastTarget = false;
    AddName(root, kWeaponLabel);
    AddActiveMarker(root);
    AddBadge(root);
}

// A planet: its picture above its name, the marker and the badge.
void BuildPlanetButton(Node* root) {
    MakeButtonRoot(root, kPlanetCell);
    RectTransform* icon = RectTransform::Require(Node::Create("img_planet", root));
    icon->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -12}, kPlanetIcon);
    AddPicture(icon);
    AddName(root, 52);
    AddActiveMarker(root);
    AddBadge(root);
}

// ---------------------------------------------------------------- the screen

Button* BarButton(Node* parent, const char* name, std::shared_ptr<Sprite> icon, float fromRight) {
    Button* button = UIFactory::MakeButton(parent, name, "", kBarButton, UIFactory::ButtonStyle::Slate);
    Rect(button->node)->SetAnchors({1, 0.5f}, {1, 0.5f});
    Rect(button->node)->SetAnchoredPosition({-fromRight, 0});
    Node* face = button->node->FindChild("face");
    RectTransform* picture = UIFactory::MakeInset(face, "icon", {22, 22, 22, 22});
    AddPicture(picture, std::move(icon));
    return button;
}

void BuildTopBar(Node* root) {
    UIImage* header = UIFactory::MakePanel(root, "header", {1080, kTopBarHeight});
    Rect(header->node)->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kTopBarHeight});

    // The planet button: the current planet's picture and name; it opens the planet panel.
    Button* change = UIFactory::MakeButton(header->node, "bt_change_planet", "", kChangePlanetButton,
                                           UIFactory::ButtonStyle::Slate);
    Rect(change->node)->SetAnchors({0, 0.5f}, {0, 0.5f});
    Rect(change->node)->SetAnchoredPosition({30 + kChangePlanetButton.x / 2, 0});
    Node* face = change->node->FindChild("face");
    RectTransform* picture = RectTransform::Require(Node::Create("img_current", face));
    picture->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {14, 0}, {112, 112});
    AddPicture(picture);
    UIText* name = UIFactory::MakeText(face, "txt_current", "Planets", {0, 110}, UIStyle::kLabelSize, true);
    name->bestFit = true;
    name->minFontSize = kLabelFontMin;
    name->wrap = false;
    name->raycastTarget = false;
    name->GetRectTransform()->Set({0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {136, 0}, {-150, 110});

    BarButton(header->node, "bt_pause", PauseIcon(), 30 + kBarButton.x / 2);
    BarButton(header->node, "bt_setting", SettingIcon(), 30 + kBarButton.x / 2 + kBarButtonStep);
    BarButton(header->node, "bt_reset", ResetIcon(), 30 + kBarButton.x / 2 + 2 * kBarButtonStep);
}

void BuildWeaponStrip(Node* root) {
    UIImage* footer = UIFactory::MakePanel(root, "footer", {0, kStripHeight});
    Rect(footer->node)->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, kStripBottom}, {0, kStripHeight});

    // The strip scrolls sideways under a mask; a press between the buttons still reaches it.
    RectTransform* view = UIFactory::MakeInset(footer->node, "ScrollviewWeapon", {6, 0, 6, 0});
    auto* hit = view->node->AddComponent<UIImage>();
    hit->color = Color::Clear();
    view->node->AddComponent<RectMask>();

    // Its width is set by the screen from the weapon table, its height is the strip's.
    RectTransform* content = RectTransform::Require(Node::Create("containWeapons", view->node));
    content->Set({0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    auto* grid = content->node->AddComponent<GridLayoutGroup>();
    grid->padding = {kStripPadLeft, 0, kStripPadTop, kStripPadBottom};
    grid->cellSize = kWeaponCell;
    grid->spacing = kWeaponSpacing;
    grid->startAxis = GridLayoutGroup::Axis::Vertical;
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 2;

    auto* scroll = view->node->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->movementType = ScrollRect::MovementType::Elastic;
}

void BuildPlanetPanel(Node* root) {
    UIImage* panel = UIFactory::MakePanel(root, "ScrollviewPlanet", {0, kPanelHeight});
    Rect(panel->node)->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -(kTopBarHeight + 16)}, {-24, kPanelHeight});

    UIText* title = UIFactory::MakeText(panel->node, "txt_title", "Choose a planet", {0, 100}, UIStyle::kLabelSize, true);
    title->raycastTarget = false;
    title->GetRectTransform()->Set({0, 1}, {1, 1}, {0, 1}, {40, -16}, {-220, 100});
    title->alignment = Alignment::MiddleLeft;

    Button* hide = UIFactory::MakeButton(panel->node, "bt_hide", "", {120, 120}, UIFactory::ButtonStyle::Slate);
    Rect(hide->node)->Set({1, 1}, {1, 1}, {1, 1}, {-16, -6}, {120, 120});
    AddPicture(UIFactory::MakeInset(hide->node->FindChild("face"), "icon", {22, 22, 22, 22}), CloseIcon());

    RectTransform* view = UIFactory::MakeInset(panel->node, "ScrollPlanets", {6, 10, 6, kPanelTitleRow});
    auto* hit = view->node->AddComponent<UIImage>();
    hit->color = Color::Clear();
    view->node->AddComponent<RectMask>();
    RectTransform* content = RectTransform::Require(Node::Create("rectContentPlanet", view->node));
    content->Set({0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    auto* grid = content->node->AddComponent<GridLayoutGroup>();
    grid->padding = {kPlanetPadLeft, 0, 10, 10};
    grid->cellSize = kPlanetCell;
    grid->spacing = {UIGameplayOrbisk::kSpacingItemPlanet - kPlanetCell.x, 0};
    grid->startAxis = GridLayoutGroup::Axis::Horizontal;
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 1;
    auto* scroll = view->node->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->movementType = ScrollRect::MovementType::Elastic;
    panel->node->SetActive(false);
}

// The veil over a planet being built: it takes the pointer and goes by itself.
void BuildLoading(Node* root) {
    RectTransform* veil = UIFactory::MakeInset(root, "go_loading", {0, 0, 0, 0});
    auto* image = veil->node->AddComponent<UIImage>();
    image->color = kLoadingVeil;
    UIText* text = UIFactory::MakeText(veil->node, "txt_loading", "Loading...", {700, 120}, UIStyle::kTitleSize, true);
    text->raycastTarget = false;
    veil->node->AddComponent<AutoDisable>()->timeDelay = kLoadingTime;
    veil->node->SetActive(false);
}

void BuildUIGameplayOrbisk(Node* root) {
    RectTransform::Require(root)->Stretch();
    BuildTopBar(root);
    BuildWeaponStrip(root);
    BuildPlanetPanel(root);
    BuildLoading(root);
    // Its hooks run once the whole tree is built.
    root->AddComponent<UIGameplayOrbisk>();
}

}  // namespace

void RegisterUIGameplayOrbiskTemplates() {
    Resources::RegisterTemplate("UI/bt_weaponPrefab", BuildWeaponButton);
    Resources::RegisterTemplate("UI/bt_planetPrefab", BuildPlanetButton);
    Resources::RegisterTemplate("UI/UIGameplayOrbisk", BuildUIGameplayOrbisk);
}
