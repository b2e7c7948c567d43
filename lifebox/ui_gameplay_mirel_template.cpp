// The life-box screen's template: the top bar, the strip of element buttons with the eraser and
// clear at its end, the floor marker and the toast.

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/data/resources.h"
#include "engine/gfx/color.h"
#include "engine/gfx/pixel_art.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/ui_text.h"
#include "lifebox/dot_art.h"
#include "lifebox/ui_gameplay_mirel.h"
#include "shell/art/drawings.h"
#include "shell/game_config.h"
#include "shell/toast_ui_animator_event.h"

using namespace engine;

namespace {

using K = DotElementType;

// The layout, in canvas units.
constexpr float kTopBarHeight = 200.0f;
constexpr float kStripHeight = 359.0f;
constexpr float kStripBottom = 5.0f;  // the bar under the strip, with no banner shown
constexpr glm::vec2 kCell{138, 162};
constexpr glm::vec2 kSpacing{8, 11};
constexpr int kColumns = 7;
constexpr float kIcon = 76;
constexpr float kLabel = 62;
constexpr int kLabelFont = 28;
constexpr int kLabelFontMin = 22;

RectTransform* Rect(Node* n) { return RectTransform::Of(n); }

// The bright outline of the chosen tool, around the whole button (face and lip).
void AddMark(Node* face) {
    RectTransform* rt = UIFactory::MakeInset(face, "active", {-6, -(UIStyle::kButtonLip + 6), -6, -6});
    auto* ring = rt->node->AddComponent<UIImage>();
    UISprites::ApplyRoundedRect(*ring, UIStyle::kRadius + 6, Color::Clear(), UIStyle::kHighlight, 8);
    ring->raycastTarget = false;
    rt->node->SetActive(false);
}

std::shared_ptr<Sprite> Paint(std::initializer_list<std::string_view> rows,
                              std::initializer_list<std::pair<char, unsigned>> inks, const char* name) {
    const std::vector<std::string_view> grid(rows);
    const std::vector<std::pair<char, unsigned>> legend(inks);
    return PixelArt::Paint(
        grid,
        [legend](char key, int, int) {
            for (const auto& [k, rgb] : legend)
                if (k == key) return Color::FromRgb(rgb);
            return Color::Clear();
        },
        100.0f, name);
}

// A slanted eraser: a white sleeve over a pink rubber.
std::shared_ptr<Sprite> EraserIcon() {
    static auto sprite = Paint({"......wwwppppp", ".....wwwppppp.", "....wwwppppp..", "...wwwppppp...", "..wwwppppp....",
                                ".wwwppppp.....", "wwwppppp......"},
                               {{'w', 0xe8ecf4}, {'p', 0xf07aa0}}, "EraserIcon");
    return sprite;
}

// A bin with its lid.
std::shared_ptr<Sprite> ClearIcon() {
    static auto sprite = Paint({"....hhhh....", ".hhhhhhhhhh.", "............", "..gggggggg..", "..gdggdggd..",
                                "..gdggdggd..", "..gdggdggd..", "..gdggdggd..", "..gggggggg..", "...gggggg..."},
                               {{'h', 0xc6ccd8}, {'g', 0x9aa2b4}, {'d', 0x6a7284}}, "ClearIcon");
    return sprite;
}

// The kind's picture: the dot it places.
std::shared_ptr<Sprite> ElementIcon(K kind) {
    switch (kind) {
        case K::Water: return dot_art::Water(0);
        case K::Fire: return dot_art::Fire(0);
        case K::Stone: return dot_art::Stone();
        case K::GunPowder: return dot_art::Gunpowder(0);
        case K::Vapor: return dot_art::Vapor();
        case K::Bomb: return dot_art::Bomb();
        case K::PetFood: return dot_art::PetFood();
        case K::Acid: return dot_art::Acid(0);
        case K::Toxic: return dot_art::Toxic(0);
        case K::Thunder: return art::Thunder(0);
        case K::Virus: return dot_art::Virus();
        default: return nullptr;
    }
}

Button* StripButton(Node* content, const char* name, const std::string& label, std::shared_ptr<Sprite> icon) {
    Button* button = UIFactory::MakeButton(content, name, "", kCell, UIFactory::ButtonStyle::Slate);
    Node* face = button->node->FindChild("face");

    RectTransform* image = RectTransform::Require(Node::Create("icon", face));
    image->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {kIcon, kIcon});
    auto* picture = image->node->AddComponent<UIImage>();
    picture->sprite = std::move(icon);
    picture->preserveAspect = true;
    picture->raycastTarget = false;

    UIText* text = UIFactory::LabelOf(button);
    text->text = label;
    text->fontSize = kLabelFont;
    text->minFontSize = kLabelFontMin;
    text->wrap = label.find(' ') != std::string::npos;
    text->bestFit = true;
    text->lineSpacing = 0.92f;
    text->GetRectTransform()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 2}, {-12, kLabel});
    AddMark(face);
    return button;
}

void BuildTopBar(Node* root) {
    UIImage* header = UIFactory::MakePanel(root, "header", {1080, kTopBarHeight});
    Rect(header->node)->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kTopBarHeight});
    UIText* name = UIFactory::MakeText(header->node, "txt_mode", "Life Box", {700, 120}, UIStyle::kTitleSize, true);
    Rect(name->node)->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    Button* pause = UIFactory::MakeButton(header->node, "bt_pause", "II", {150, 150}, UIFactory::ButtonStyle::Slate);
    Rect(pause->node)->SetAnchors({1, 0.5f}, {1, 0.5f});
    Rect(pause->node)->SetAnchoredPosition({-110, 0});
}

void BuildStrip(Node* root) {
    UIImage* footer = UIFactory::MakePanel(root, "footer", {0, kStripHeight});
    Rect(footer->node)->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, kStripBottom}, {0, kStripHeight});

    RectTransform* content = UIFactory::MakeInset(footer->node, "ContentElement", {0, 0, 0, 0});
    auto* grid = content->node->AddComponent<GridLayoutGroup>();
    grid->padding = {12, 12, 16, 12};
    grid->cellSize = kCell;
    grid->spacing = kSpacing;
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = kColumns;
    grid->childAlignment = Alignment::MiddleCenter;
    for (const UIGameplayMirel::ElementButton& b : UIGameplayMirel::ElementButtons())
        StripButton(content->node, b.childName, GameConfig::dictNameLifeBoxElement().Get(b.elementType, std::string()),
                    ElementIcon(b.elementType));
    StripButton(content->node, "bt_eraser", "Eraser", EraserIcon());
    StripButton(content->node, "bt_clear", "Clear", ClearIcon());
    grid->Apply();

    // The box's floor: the strip's top edge.
    RectTransform* floor = RectTransform::Require(Node::Create("floorPoint", footer->node));
    floor->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

// The toast above the strip: fades in, holds and fades out in real time, then switches itself off.
void BuildToast(Node* root) {
    UIImage* pill = UIFactory::MakePanel(root, "Toast", {640, 110}, UIStyle::kPanel, UIStyle::kPanelEdge, 55);
    pill->raycastTarget = false;
    Rect(pill->node)->Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, kStripBottom + kStripHeight + 60}, {640, 110});
    UIText* text = UIFactory::MakeText(pill->node, "txt_content", "", {600, 90}, UIStyle::kLabelSize, true);
    text->raycastTarget = false;
    auto* group = pill->node->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    auto* animator = pill->node->AddComponent<Animator>();
    animator->useRealTime = true;
    animator->AddState("show", GameConfig::TIME_HIDE_POPUP_TEXT, false);
    animator->AddCurve("show", {{0.0f, 0.0f}, {0.1f, 1.0f}, {0.75f, 1.0f}, {1.0f, 0.0f}},
                       [group](float alpha) { group->alpha = alpha; });
    animator->AddEvent("show", 1.0f, std::string(ToastUIAnimatorEvent::kAutoDisable));
    pill->node->AddComponent<ToastUIAnimatorEvent>();
    pill->node->SetActive(false);
}

void BuildUIGameplayMirel(Node* root) {
    RectTransform::Require(root)->Stretch();
    BuildTopBar(root);
    BuildStrip(root);
    BuildToast(root);
    // Its hooks run once the whole tree is built.
    root->AddComponent<UIGameplayMirel>();
}

}  // namespace

void RegisterUIGameplayMirelTemplate() { Resources::RegisterTemplate("UI/UIGamePlayMirel", BuildUIGameplayMirel); }
