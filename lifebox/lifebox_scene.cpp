/*
 * Turns the layout's canvas measures into world units, builds the box and its manager from them,
 * and registers the mode's content with the shell. RegisterLifeboxContent hands over
 * BuildMainScenePart as a scene builder; when that runs, it works out the visible width, and
 * BuildLifeboxScene creates the box first and gives it to the manager before the manager wakes.
 */
#include "lifebox/lifebox_scene.h"

#include "engine/gfx/window.h"
#include "engine/scene/node.h"
#include "lifebox/animal_templates.h"
#include "lifebox/dot_templates.h"
#include "lifebox/human_templates.h"
#include "lifebox/life_box_frame.h"
#include "lifebox/mirel_dust_mgr.h"
#include "lifebox/plant_templates.h"
#include "lifebox/ui_gameplay_mirel.h"
#include "shell/mode_registry.h"
#include "shell/scenes.h"

using engine::Node;

namespace {

constexpr float kCanvasHeightUnits = 2520.0f;

// The canvas height spans the camera's full 10 units, so 252 canvas units make one world unit: the
// 200 unit top bar comes to about 0.79.
float CanvasToWorld(float units) { return units / kCanvasHeightUnits * 2.0f * LifeBoxLayout::kCameraHalfHeight; }

// An edge of the box at `at`, its marker `offset` from it.
void MakeEdge(Node* box, const char* name, glm::vec3 at, glm::vec3 offset) {
    Node* edge = Node::Create(name, box);
    edge->SetPosition(at);
    Node::Create("point", edge)->SetLocalPosition(offset);
}

void BuildMainScenePart() {
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // A 1080 by 1920 screen gives 1080 / 1920 * 10 = 5.625 units; a height of zero falls back to a
    // square view instead of dividing by it.
    const float widthWorld = h > 0 ? w / h * 2.0f * LifeBoxLayout::kCameraHalfHeight : 2.0f * LifeBoxLayout::kCameraHalfHeight;
    BuildLifeboxScene(widthWorld);
}

}  // namespace

float LifeBoxLayout::TopY() { return kCameraHalfHeight - CanvasToWorld(kTopBarUnits) - kInset; }

float LifeBoxLayout::DefaultFloorY() { return -kCameraHalfHeight + CanvasToWorld(kBottomUnits); }

MirelDustMgr* BuildLifeboxScene(float screenWidthWorld) {
    const float half = screenWidthWorld * 0.5f;
    const float inset = LifeBoxLayout::kInset;
    Node* box = Node::Create("ContainBound");
    MakeEdge(box, "left", {-half, 0, 0}, {inset, 0, 0});
    MakeEdge(box, "right", {half, 0, 0}, {-inset, 0, 0});
    // TopY already has the inset taken off (5 - 0.79 - 0.14, about 4.07), so this marker sits on
    // its edge with no offset.
    MakeEdge(box, "top", {0, LifeBoxLayout::TopY(), 0}, {0, 0, 0});
    MakeEdge(box, "down", {0, LifeBoxLayout::DefaultFloorY(), 0}, {0, inset, 0});
    box->AddComponent<LifeBoxFrame>()->Build();
    box->SetActive(false);

    // Built inactive so that its fields are set before its creation hook runs.
    Node* root = Node::Create("MirelDustMgr");
    root->SetActive(false);
    auto* mgr = root->AddComponent<MirelDustMgr>();
    mgr->trContainBound = box;
    root->SetActive(true);
    return mgr;
}

void RegisterLifeboxContent() {
    RegisterMatterDotTemplates();
    RegisterAnimalTemplates();
    RegisterHumanTemplates();
    RegisterPlantTemplates();
    RegisterUIGameplayMirelTemplate();
    // Both hooks look the manager up when called, so the mode can be registered before the scene
    // exists; without a manager they do nothing.
    ModeRegistry::Register(GameMode::LifeBox, {[] {
                                                   if (MirelDustMgr::instance) MirelDustMgr::instance->EnterGamelay();
                                               },
                                               [] {
                                                   if (MirelDustMgr::instance) MirelDustMgr::instance->BackToHome();
                                               }});
    static bool sceneAdded = false;
    // Only this step is guarded: the registrations above run again on a repeated call, but a
    // builder added twice would mean a second box and manager.
    if (!sceneAdded) {
        sceneAdded = true;
        AddMainSceneBuilder(BuildMainScenePart);
    }
}
