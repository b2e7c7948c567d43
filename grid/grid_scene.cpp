#include "grid/grid_scene.h"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/pixel_art.h"
#include "engine/gfx/quad_renderer.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/window.h"
#include "engine/scene/node.h"
#include "engine/data/resources.h"
#include "engine/scene/world.h"
#include "grid/grid_mgr.h"
#include "grid/grid_save_slots.h"
#include "grid/ui_boundary.h"
#include "grid/ui_gameplay_template.h"
#include "shell/mode_registry.h"
#include "shell/scenes.h"

using engine::Node;

namespace {

// Sprites ride above the grid quad.
constexpr int kGridSortingOrder = 0;
constexpr int kCellSpriteSortingOrder = 10;

// The sprites that ride on bomb, meteor and nuclear-bomb cells, painted in the toolkit's pixel-art
// look: a one-pixel rim (light round their dark bodies, so they read on the dark grid) and light
// from above. About 12 cells across, one sprite pixel to a little less than a cell.
constexpr float kCellSpritePixelsPerUnit = 64;

std::shared_ptr<engine::Sprite> PaintCellSprite(std::span<const std::string_view> rows,
                                                std::initializer_list<std::pair<char, unsigned>> inks,
                                                const char* name) {
    return engine::PixelArt::PaintLegend(rows, inks, kCellSpritePixelsPerUnit, name);
}

// A round black bomb with a highlight, its fuse burning at the top right.
std::shared_ptr<engine::Sprite> BombSprite() {
    static constexpr std::string_view kRows[] = {
        "..........yr..", ".........ryy..", "........f.r...", ".......f......", "......f.......",
        ".....bbbb.....", "...bbbbbbbb...", "..bbhhbbbbbb..", ".bbhhbbbbbbbb.", ".bbhbbbbbbbbb.",
        ".bbbbbbbbbbbb.", ".bbbbbbbbbbsb.", "..bbbbbbbbsb..", "...bbbbbbbb...", ".....bbbb.....",
    };
    static auto sprite = PaintCellSprite(
        kRows, {{'b', 0x2e3140}, {'h', 0x8a90a2}, {'s', 0x1c1e27}, {'f', 0xc9a45c}, {'y', 0xffd84a}, {'r', 0xff8a3d}},
        "BombSprite");
    return sprite;
}

// A rock with a fiery tail above it (it falls; the placer turns it for a slanted flight).
std::shared_ptr<engine::Sprite> MeteorSprite() {
    static constexpr std::string_view kRows[] = {
        "..y...y...y...", "..fy..yy.yf...", "...fyyyyyff...", "..ffyyyyyyf...", "...ffyyyyff...",
        "....rrrrrr....", "...rrgrrrdrr..", "..rrgggrrrrr..", "..rgrrrrdrrr..", "..rrrrrrrrgr..",
        "..rrdrrrrrrr..", "...rrrrgrrr...", "....rrrrrr....",
    };
    static auto sprite = PaintCellSprite(
        kRows, {{'r', 0x8a5a3a}, {'g', 0xb07c50}, {'d', 0x5a3a26}, {'f', 0xff6a1a}, {'y', 0xffd23f}}, "MeteorSprite");
    return sprite;
}

// A fat olive bomb falling nose down: a box fin on top and a band of yellow warning stripes.
std::shared_ptr<engine::Sprite> NuclearBombSprite() {
    static constexpr std::string_view kRows[] = {
        "....kkkkkk....", "....k.kk.k....", "....kkkkkk....", ".....kggk.....", "....gggggG....",
        "...ggggggGG...", "..gggggggGGG..", "..yykkyykkyy..", "..ykkyykkyyk..", "..kkyykkyykk..",
        "..gggggggGGG..", "...ggggggGG...", "....ggggGG....", ".....gggG.....", "......gg......",
    };
    static auto sprite = PaintCellSprite(kRows, {{'k', 0x2a3020}, {'g', 0x5a6a3a}, {'G', 0x7a8c50}, {'y', 0xffd84a}},
                                         "NuclearBombSprite");
    return sprite;
}

void RegisterCellSprite(const char* path, std::shared_ptr<engine::Sprite> (*sprite)()) {
    if (engine::Resources::HasTemplate(path)) return;
    engine::Resources::RegisterTemplate(path, [sprite](Node* root) {
        auto* renderer = root->AddComponent<engine::SpriteRenderer>();
        renderer->sprite = sprite();
        renderer->sortingOrder = kCellSpriteSortingOrder;
    });
}

void BuildMainScenePart() {
    engine::World& world = engine::World::Get();
    BuildGridScene(world.FindRoot("QuarnObject"), world.FindRoot("CanvasGameplay"));
}

}  // namespace

void LayoutGridBoundary(Node* boundary, float alignBottom) {
    if (!boundary) return;
    static const char* const kNames[5] = {"Center", "Left", "Right", "Top", "Bottom"};
    for (int i = boundary->ChildCount(); i < 5; ++i) Node::Create(kNames[i], boundary);
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    const float bottom = std::clamp(alignBottom * height / kReferenceCanvasHeight, 0.0f, height);
    const float centreX = width * 0.5f;
    const float centreY = (bottom + height) * 0.5f;
    const glm::vec3 positions[5] = {
        {centreX, centreY, 0}, {0, centreY, 0}, {width, centreY, 0}, {centreX, height, 0}, {centreX, bottom, 0},
    };
    for (int i = 0; i < 5; ++i) boundary->GetChild(i)->SetPosition(positions[i]);
}

GridMgr* BuildGridScene(Node* quarnObject, Node* canvasGameplay) {
    Node* boundary = Node::Create("Boundary", canvasGameplay);
    LayoutGridBoundary(boundary);
    boundary->AddComponent<UIBoundary>();

    Node* quad = Node::Create("GridQuad", quarnObject);
    auto* renderer = quad->AddComponent<engine::QuadRenderer>();
    renderer->sortingOrder = kGridSortingOrder;
    Node::Create("Cell00", quad);

    // Built inactive so that its fields are set before its creation hook runs.
    Node* root = Node::Create("GridMgr");
    root->SetActive(false);
    auto* grid = root->AddComponent<GridMgr>();
    grid->targetRender = renderer;
    grid->trContainBonndary = boundary;
    root->SetActive(true);
    return grid;
}

void RegisterGridContent() {
    RegisterCellSprite("Elements/BombPrefab", BombSprite);
    RegisterCellSprite("Elements/MeteorPrefab", MeteorSprite);
    RegisterCellSprite("Elements/NuclearBombPrefab", NuclearBombSprite);
    RegisterUIGameplayTemplate();
    InstallGridSaveSlots();
    // The mode's entry and leave, called by the shell's mode switching.
    ModeRegistry::Register(GameMode::Quarn, {[] {
                                                 if (GridMgr::instance) GridMgr::instance->EnterGame();
                                             },
                                             [] {
                                                 if (GridMgr::instance) GridMgr::instance->BackToHome();
                                             }});
    static bool sceneAdded = false;
    if (!sceneAdded) {
        sceneAdded = true;
        AddMainSceneBuilder(BuildMainScenePart);
    }
}
