#include "grid/grid_scene.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/quad_renderer.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/window.h"
#include "engine/scene/node.h"
#include "engine/data/resources.h"
#include "engine/scene/world.h"
#include "grid/grid_mgr.h"
#include "grid/ui_boundary.h"
#include "grid/ui_gameplay_template.h"
#include "shell/mode_registry.h"
#include "shell/scenes.h"

using engine::Node;

namespace {

// Sprites ride above the grid quad.
constexpr int kGridSortingOrder = 0;
constexpr int kCellSpriteSortingOrder = 10;

struct Ink {
    char key;
    engine::Color32 colour;
};

// A picture from text rows, top row first; '.' (and any key not in the legend) is transparent.
std::shared_ptr<engine::Texture2D> Draw(std::initializer_list<std::string_view> rows, std::initializer_list<Ink> legend) {
    const int height = static_cast<int>(rows.size());
    int width = 0;
    for (auto row : rows) width = std::max(width, static_cast<int>(row.size()));
    auto texture = std::make_shared<engine::Texture2D>(width, height);
    int y = height - 1;  // the texture's row 0 is the bottom one
    for (auto row : rows) {
        for (int x = 0; x < static_cast<int>(row.size()); ++x)
            for (const Ink& ink : legend)
                if (ink.key == row[x]) texture->SetPixel(x, y, ink.colour);
        --y;
    }
    return texture;
}

// Outline, body, highlight, fuse, spark.
std::shared_ptr<engine::Sprite> BombSprite() {
    static auto sprite = engine::Sprite::FromTexture(
        Draw({
                 ".........yr.",
                 "........ryy.",
                 ".......f.r..",
                 "......f.....",
                 "....oooo....",
                 "..oobbbboo..",
                 ".obhhbbbbbo.",
                 ".obhbbbbbbo.",
                 ".obbbbbbbbo.",
                 ".obbbbbbbso.",
                 "..obbbbsso..",
                 "...oooooo...",
             },
             {{'o', {17, 18, 22, 255}}, {'b', {46, 48, 58, 255}}, {'h', {120, 126, 146, 255}},
              {'s', {30, 31, 38, 255}}, {'f', {201, 164, 92, 255}}, {'y', {255, 216, 74, 255}},
              {'r', {255, 138, 61, 255}}}),
        60);
    return sprite;
}

// A rock with a fiery tail above it (it falls; the placer turns it for a slanted flight).
std::shared_ptr<engine::Sprite> MeteorSprite() {
    static auto sprite = engine::Sprite::FromTexture(
        Draw({
                 "...y....y...",
                 "...fy..yf...",
                 "..ffy.yyf...",
                 "..fyyyyyff..",
                 "..ffyyyyf...",
                 "...kkkkkk...",
                 "..krrgrrrk..",
                 ".krgrrrrrrk.",
                 ".krrrrrgrrk.",
                 ".krrgrrrrrk.",
                 "..krrrrrrk..",
                 "...kkkkkk...",
             },
             {{'k', {40, 26, 20, 255}}, {'r', {138, 90, 58, 255}}, {'g', {170, 118, 74, 255}},
              {'f', {255, 106, 26, 255}}, {'y', {255, 210, 63, 255}}}),
        50);
    return sprite;
}

// An olive capsule with tail fins on top and a yellow warning band.
std::shared_ptr<engine::Sprite> NuclearBombSprite() {
    static auto sprite = engine::Sprite::FromTexture(
        Draw({
                 "...kk....kk...",
                 "...kgk..kgk...",
                 "....kgkkgk....",
                 ".....kggk.....",
                 "....kgggGk....",
                 "...kggggGGk...",
                 "...kyyyyyyk...",
                 "...kykyykyk...",
                 "...kyyyyyyk...",
                 "...kggggGGk...",
                 "...kgggggGk...",
                 "....kggggk....",
                 ".....kggk.....",
                 "......kk......",
             },
             {{'k', {30, 36, 24, 255}}, {'g', {90, 106, 58, 255}}, {'G', {122, 140, 80, 255}},
              {'y', {255, 216, 74, 255}}}),
        50);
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
