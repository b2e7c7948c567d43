/*
 * Plays a fixed show of the planet mode for checking its looks. BuildPlanetTourScene makes its own
 * camera, lets BuildPlanetScene build the rest around it, and leaves the manager with a PlanetTour
 * behaviour. That behaviour's routine steps through the planets on a timer, then returns to planet
 * 0 and carves craters through camera rays.
 */
#include "planet/planet_tour.h"

#include "engine/gfx/camera.h"
#include "engine/gfx/color.h"
#include "engine/physics3d/physics3d.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "planet/orbisk_mgr.h"
#include "planet/planet_scene.h"
#include "shell/game_config.h"

using engine::Node;

namespace {

constexpr float kSecondsPerPlanet = 1.5f;
constexpr float kCraterDelay = 0.6f;
// The ringed planet is tipped towards the viewer so its rings open up.
constexpr float kRingedPlanetPitch = 22.0f;
constexpr int kRingedPlanet = 5;

struct Crater {
    glm::vec2 screen;  // parts of the screen's width and height
    float radius;
};
constexpr Crater kCraters[] = {
    {{0.42f, 0.62f}, 6}, {{0.62f, 0.70f}, 3}, {{0.36f, 0.46f}, 4}, {{0.58f, 0.52f}, 10}, {{0.50f, 0.80f}, 3},
};

class PlanetTour : public engine::Behaviour {
public:
    OrbiskMgr* mgr = nullptr;

    void OnStart() override { StartRoutine(Run()); }

private:
    engine::Routine Run() {
        mgr->EnterGame();
        for (int planet = 0; planet < OrbiskMgr::kPlanetCount; ++planet) {
            // Planet 0 gets no switch of its own, since EnterGame has just run.
            if (planet > 0) mgr->SwitchPlanet(planet);
            // Child 0 of the yaw node is the pitch node that BuildPlanetScene put there.
            if (planet == kRingedPlanet && mgr->trContainCam && mgr->trContainCam->ChildCount() > 0)
                mgr->trContainCam->GetChild(0)->SetLocalEulerAngles({kRingedPlanetPitch, 0, 0});
            co_await engine::WaitSeconds{kSecondsPerPlanet};
        }
        mgr->SwitchPlanet(0);
        co_await engine::WaitSeconds{kCraterDelay};
        engine::Camera* camera = mgr->maincam;
        const glm::vec4 rect = camera->PixelRect();
        for (const Crater& c : kCraters) {
            // The rect holds its origin in x and y and its size in z and w: on a 1000 by 2000 view
            // at 0, 0 the first crater aims at pixel 420, 1240.
            const glm::vec2 pixel{rect.x + c.screen.x * rect.z, rect.y + c.screen.y * rect.w};
            const engine::Ray ray = camera->ScreenPointToRay(pixel);
            const engine::RaycastHit hit = engine::Physics::Raycast(ray, 400, LayermaskMgr::maskCorePlanet());
            // A ray that misses the planet carves nothing.
            if (hit) mgr->DestroyAtPos(hit.point, c.radius, true);
        }
    }
};

}  // namespace

void BuildPlanetTourScene() {
    // The layers come first, as the planet's collider and the crater rays depend on them.
    LayermaskMgr::DefineGameLayers();
    Node* cameraNode = Node::Create("Main Camera");
    cameraNode->tag = "MainCamera";
    cameraNode->SetPosition({0, 0, -10});
    auto* camera = cameraNode->AddComponent<engine::Camera>();
    camera->backgroundColor = engine::Color::FromHex("#14161c");
    OrbiskMgr* mgr = BuildPlanetScene(camera);
    // Run relies on mgr, so it has to be set before OnStart fires.
    Node::Create("PlanetTour")->AddComponent<PlanetTour>()->mgr = mgr;
}
