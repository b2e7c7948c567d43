// The life-box screen's template: the top bar, the strip of buttons that scrolls sideways (the
// eraser and clear first, then every kind with its own picture), the floor marker and the toast.

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/data/resources.h"
#include "engine/gfx/color.h"
#include "engine/gfx/pixel_art.h"
#include "engine/gfx/sprite_atlas.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/ui_text.h"
#include "lifebox/animal_art.h"
#include "lifebox/dot_art.h"
#include "lifebox/human_art.h"
#include "lifebox/plant_art.h"
#include "lifebox/ui_gameplay_mirel.h"
#include "shell/art/drawings.h"
#include "shell/game_config.h"
#include "shell/toast_ui_animator_event.h"

using namespace engine;

namespace {

using K = DotElementType;

// The layout, in canvas units. The strip's height (with the bar under it) is what the box leaves
// free at the bottom before the first resize (LifeBoxLayout).
constexpr float kTopBarHeight = 200.0f;
constexpr float kStripHeight = 359.0f;
constexpr float kStripBottom = 5.0f;  // the bar under the strip, with no banner shown
// A column of the strip is UIGameplayMirel::kSpacingItem wide: a button and the gap after it.
constexpr glm::vec2 kCell{180, 160};
constexpr glm::vec2 kSpacing{UIGameplayMirel::kSpacingItem - kCell.x, 12};
constexpr float kPadLeft = 8, kPadTop = 14, kPadBottom = 13;
constexpr glm::vec2 kIcon{100, 84};
constexpr float kLabel = 54;
constexpr int kLabelFont = 28;
constexpr int kLabelFontMin = 22;
constexpr glm::vec2 kBadge{60, 46};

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
    return SpriteAtlas::Shared().Add(PixelArt::PaintLegend(grid, inks, 100.0f, name));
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

// The badge of a kind locked behind a video: a warm tag with a white play mark.
std::shared_ptr<Sprite> VideoBadge() {
    static auto sprite = Paint({"oooooooooooo", "oooowoooooooo", "oooowwwoooooo", "oooowwwwwoooo", "oooowwwoooooo",
                                "oooowoooooooo", "oooooooooooo"},
                               {{'o', 0xff8a3d}, {'w', 0xffffff}}, "VideoBadge");
    return sprite;
}

// The kind's own picture: the dot, creature or seed it places, standing still.
std::shared_ptr<Sprite> ElementIcon(K kind) {
    using human_art::Figure;
    switch (kind) {
        case K::Water: return dot_art::Water(0);
        case K::Fire: return dot_art::Fire(0);
        case K::Stone: return dot_art::Stone();
        case K::Male: return human_art::Icon(Figure::Man);
        case K::Female: return human_art::Icon(Figure::Woman);
        case K::Ladybug: return animal_art::LadybugFly()[0];
        case K::Bird: return animal_art::BirdFly()[0];
        case K::SeedTree: return plant_art::SeedTree();
        case K::GunPowder: return dot_art::Gunpowder(0);
        case K::Vapor: return dot_art::Vapor();
        case K::GoldFish: return animal_art::GoldfishSwim()[0];
        case K::SeedGrass: return plant_art::SeedGrass();
        case K::FlowerSeed: return plant_art::FlowerSeed();
        case K::Bomb: return dot_art::Bomb();
        case K::Dog: return animal_art::DogIdle(animal_art::DogCoat::Brown)[0];
        case K::Cat: return animal_art::CatIdle()[0];
        case K::Chicken: return animal_art::ChickenIdle()[0];
        case K::Dinosaur: return animal_art::DinosaurIdle()[0];
        case K::Shark: return animal_art::SharkSwim()[0];
        case K::PetFood: return dot_art::PetFood();
        case K::Acid: return dot_art::Acid(0);
        case K::Toxic: return dot_art::Toxic(0);
        case K::LianaSeed: return plant_art::LianaSeed();
        case K::Thunder: return art::Thunder(0);
        case K::Tiger: return animal_art::TigerIdle()[0];
        case K::Virus: return dot_art::Virus();
        default: return nullptr;
    }
}

Button* StripButton(Node* content, const char* name, const std::string& label, std::shared_ptr<Sprite> icon) {
    Button* button = UIFactory::MakeButton(content, name, "", kCell, UIFactory::ButtonStyle::Slate);
    Node* face = button->node->FindChild("face");

    RectTransform* image = RectTransform::Require(Node::Create("icon", face));
    image->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -8}, kIcon);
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

void ElementButton(Node* content, const UIGameplayMirel::ElementButton& b) {
    Button* button = StripButton(content, b.childName, GameConfig::dictNameLifeBoxElement().Get(b.elementType, std::string()),
                                 ElementIcon(b.elementType));
    // The video badge in the corner, shown while the kind is locked.
    RectTransform* badge = RectTransform::Require(Node::Create("go_ads", button->node));
    badge->Set({1, 1}, {1, 1}, {1, 1}, {-4, -4}, kBadge);
    auto* image = badge->node->AddComponent<UIImage>();
    image->sprite = VideoBadge();
    image->preserveAspect = true;
    image->raycastTarget = false;
    badge->node->SetActive(false);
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

    // The strip scrolls sideways under a mask; a press between the buttons still reaches it.
    RectTransform* view = UIFactory::MakeInset(footer->node, "Scroll View", {6, 0, 6, 0});
    auto* hit = view->node->AddComponent<UIImage>();
    hit->color = Color::Clear();
    view->node->AddComponent<RectMask>();

    RectTransform* content = RectTransform::Require(Node::Create("ContentElement", view->node));
    // Its width is set by the screen (UIGameplayMirel::ContentWidth), its height is the strip's.
    content->Set({0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    auto* grid = content->node->AddComponent<GridLayoutGroup>();
    grid->padding = {kPadLeft, 0, kPadTop, kPadBottom};
    grid->cellSize = kCell;
    grid->spacing = kSpacing;
    grid->startAxis = GridLayoutGroup::Axis::Vertical;
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 2;
    // The tools in the first column, always in reach; the kinds after them.
    StripButton(content->node, "bt_eraser", "Eraser", EraserIcon());
    StripButton(content->node, "bt_clear", "Clear", ClearIcon());
    for (const UIGameplayMirel::ElementButton& b : UIGameplayMirel::ElementButtons()) ElementButton(content->node, b);

    auto* scroll = view->node->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->movementType = ScrollRect::MovementType::Elastic;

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
