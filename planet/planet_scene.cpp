/*
 * Assembles the planet mode's scene and ties it to the shell. RegisterPlanetContent hands the
 * shell BuildMainScenePart, which looks up the main camera and passes it to BuildPlanetScene. That
 * function builds the camera rig, the scenery and the planet first and the manager last, because
 * the manager is given pointers to the others. The mode's entry and leave look up
 * OrbiskMgr::instance when they are called, and do nothing while there is none.
 */
#include "planet/planet_scene.h"

#include "engine/gfx/camera.h"
#include "engine/gfx3d/light.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/voxel/scene/voxel_terrain_component.h"
#include "planet/orbisk_mgr.h"
#include "planet/planet_palette.h"
#include "planet/planet_tour.h"
#include "planet/space_backdrop.h"
#include "planet/ui_gameplay_orbisk.h"
#include "planet/weapons/weapon_templates.h"
#include "shell/mode_registry.h"
#include "shell/scenes.h"

using engine::Node;

namespace {

constexpr int kTerrainHalf = 48;
constexpr int kCorePlanetLayer = 6;
// Where weapons appear: below the middle of the view, a little in front of the camera.
constexpr glm::vec3 kSpawnOffset{0, -6, 25};
// The sun rides with the rig: it shines over the player's left shoulder and from a little
// above, so the face turned to the player is always the lit one.
constexpr glm::vec3 kSunAngles{30, 35, 0};
constexpr float kSunIntensity = 0.72f;
const engine::Color kSunColor = engine::Color::FromRgb(0xfff4e6);

// Without a root node "Main Camera" that carries a Camera, the planet part is left out and no
// manager is made.
void BuildMainScenePart() {
    Node* cameraNode = engine::World::Get().FindRoot("Main Camera");
    if (!cameraNode) return;
    if (auto* camera = cameraNode->GetComponent<engine::Camera>()) BuildPlanetScene(camera);
}

}  // namespace

OrbiskMgr* BuildPlanetScene(engine::Camera* camera) {
    Node* yaw = Node::Create("ContainCam");
    Node* pitch = Node::Create("PitchCam", yaw);
    // Yaw holds pitch and pitch holds the camera, so a turn of either carries the camera and the
    // sun along, while the planet and the stars stay outside the rig.
    camera->node->SetParent(pitch, false);
    Node* spawn = Node::Create("PointSpawnWeapon", camera->node);
    spawn->SetAsFirstSibling();
    spawn->SetLocalPosition(kSpawnOffset);

    Node* sun = Node::Create("Sun", pitch);
    sun->SetLocalEulerAngles(kSunAngles);
    auto* light = sun->AddComponent<engine::DirectionalLight>();
    light->intensity = kSunIntensity;
    light->color = kSunColor;
    sun->SetActive(false);

    Node* space = Node::Create("Space");
    SpaceBackdrop::Build(space);
    space->SetActive(false);

    Node* planetNode = Node::Create("Planet");
    auto* planet = planetNode->AddComponent<engine::VoxelTerrainComponent>();
    // The upper corner is inclusive, hence the - 1: cells -48..47 make 96 on each axis.
    planet->terrain.Setup(glm::ivec3(-kTerrainHalf), glm::ivec3(kTerrainHalf - 1));
    planet->terrain.SetBlockKinds(PlanetPalette::BlockKinds(0));
    planet->SetMaterials(PlanetPalette::Materials());
    planet->SetColliderLayer(kCorePlanetLayer);

    // Built inactive so that its fields are set before its creation hook runs.
    Node* root = Node::Create("OrbiskMgr");
    root->SetActive(false);
    auto* mgr = root->AddComponent<OrbiskMgr>();
    mgr->voxelPlanet = planet;
    mgr->maincam = camera;
    mgr->trContainCam = yaw;
    mgr->sceneryInMode = {sun, space};
    root->SetActive(true);
    return mgr;
}

void RegisterPlanetContent() {
    RegisterUIGameplayOrbiskTemplates();
    RegisterPlanetWeaponTemplates();
    ModeRegistry::Register(GameMode::PlanetDestroy, {[] {
                                                         if (OrbiskMgr::instance) OrbiskMgr::instance->EnterGame();
                                                     },
                                                     [] {
                                                         if (OrbiskMgr::instance) OrbiskMgr::instance->BackToHome();
                                                     }});
    // The guard covers only the two calls below it. A repeated call runs the registrations above
    // again, but does not add the main scene builder a second time.
    static bool registered = false;
    if (registered) return;
    registered = true;
    AddMainSceneBuilder(BuildMainScenePart);
    engine::World::Get().RegisterScene(kPlanetTourSceneName, BuildPlanetTourScene);
}
