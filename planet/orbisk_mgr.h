#pragma once
// The planet-destroy mode's manager: enters and leaves the mode, builds one of six voxel planets
// at the world's origin and resets the mode when the planet is switched, and carves the planet
// for every weapon (DestroyAtPos).
//
//   OrbiskMgr::instance->EnterGame();                    // Earth, seen by the camera rig
//   OrbiskMgr::instance->SwitchPlanet(4);                // Jupiter; its bands follow 0.35 s later
//   OrbiskMgr::instance->DestroyAtPos(hit, 6, true);     // a crater, meshes and colliders redone
//
// When things happen:
// - A generator fills its spheres and refreshes at once, then waits 0.35 s of game time (not
//   while paused) for its detail step: surface shapes, bands, dashed edges, scattered blocks.
//   Switching the planet again or leaving the mode before then drops the waiting detail step, so
//   it never lands on the next planet or on the cleared terrain.
// - The launcher routine (tap to launch, drag to turn the rig) starts afresh at every switch and
//   stops when the mode is left.
// - Main thread only.

#include <array>
#include <initializer_list>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx/color.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace engine {
class Camera;
class Node;
class VoxelTerrainComponent;
}  // namespace engine

class OrbiskMgr : public engine::Behaviour {
public:
    static constexpr int kPlanetCount = 6;
    static constexpr int kWeaponTypeCount = 19;  // WeaponType values, None included
    // Every radius below assumes one world unit a cell.
    static constexpr int kPlanetRadius = 35;
    static constexpr float kDetailStepDelay = 0.35f;
    static constexpr float kReadyLaunchTime = -100.0f;
    static constexpr int kMercuryScatterCount = 900;
    // The fill light of space: the sides turned from the sun stay readable.
    static constexpr engine::Color kAmbientInMode{0.42f, 0.43f, 0.48f, 1.0f};

    engine::VoxelTerrainComponent* voxelPlanet = nullptr;  // set by the scene
    static OrbiskMgr* instance;
    // Neighbour order of the surface-shape growth.
    std::array<glm::ivec2, 8> aroundDeltaPos{{{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}}};
    int weaponSelected = 0;  // a WeaponType value, 0 = none
    // Game time of each weapon's last launch, by WeaponType.
    std::array<float, kWeaponTypeCount> last_mark_spawns{};
    engine::Camera* maincam = nullptr;            // set by the scene: the root's main camera
    engine::Node* trPointSpawnWeapon = nullptr;  // the camera's first child, found at creation
    engine::Node* trContainCam = nullptr;        // set by the scene: the rig's yaw node
    engine::RoutineHandle corouUsingWeapon = 0;

    // Shown only while the mode is on (the stars, the sun); set by the scene.
    std::vector<engine::Node*> sceneryInMode;

    void OnCreate() override;
    void OnStart() override {}
    void OnDestroyed() override;

    void EnterGame();
    void SwitchPlanet(int index);
    void BackToHome();
    void DestroyAtPos(glm::vec3 _posDestroy, float _radius, bool _isRefresh);

    // The launcher routine: every frame, a press on the planet launches the chosen weapon when its
    // cooldown is over, and a press anywhere else (or on the planet with nothing to launch) that
    // is held turns the rig, 20 pixels a degree, the pitch within [-90, 90]. A press over the
    // toolbar, or with two fingers on the screen, neither launches nor turns.
    engine::Routine ieCheckUsingWeapon();
    // The launcher's press state, fresh at each start of the routine.
    bool isRotatePlanet = false;
    glm::vec3 startMarkInputPos{0};
    float currentAngleX = 0;
    float currentAngleY = 0;
    static constexpr float kLaunchRayDepth = 150.0f;
    static constexpr float kLaunchRayLength = 350.0f;
    static constexpr float kDegreesPerPixel = 0.05f;
    static constexpr float kPitchLimit = 90.0f;

    // ---- generation steps (public for the tools and tests that look at them one by one)
    void GenerateEarth();
    void GenerateMars();
    void GenerateMercury();
    void GenerateNeptune();
    void GenerateJupiter();
    void GenerateSatun();
    // The detail step of planet `index` (what the generator schedules); nothing for other indices.
    void RunDetailStep(int index);
    // Grows a shape on a (2 radiusPlanet)² matrix from `pointStartScan` and projects each of its
    // cells onto the planet along `direction` (0..5). Returns the number of cells it projected.
    int GenerateShapeSurface(int radiusPlanet, int radiusScan, glm::ivec2 pointStartScan, int probability,
                             int direction, int id, bool isReplace);
    void CreateRing(int posY, int radius, int thickness, int id);
    void CreateRingFault(int posY, int radius, int id);
    void GenerateAtmosphereRing(int minRadius, int maxRadius, int id);
    static bool IsPosEmpty(glm::ivec2 pos, const std::vector<std::vector<int>>& matrix);
    // One of Mercury's scattered blocks: a ray from 50 p toward the centre; a hit block turns
    // `id`. A point at the centre has no direction and is skipped. Returns whether a block turned.
    bool ScatterBlock(glm::vec3 p, int id);

    // The planet being shown (-1 after leaving, or for an index outside 0..5), and whether its
    // detail step is still waiting.
    int CurrentPlanet() const { return currentPlanet; }
    bool IsDetailStepPending() const;

private:
    // Sets planet `index`'s block kinds, fills its spheres (radius/id, outermost first), refreshes
    // and schedules its detail step.
    void BuildSpheres(int index, std::initializer_list<glm::ivec2> layers);
    struct RockyDetail;
    void PaintFaces(const RockyDetail& detail);
    void ScheduleDetailStep(int index);
    void CancelDetailStep();
    void Refresh();
    void ResetRig();
    void ShowScenery(bool show);
    // One pass of the launcher routine.
    void CheckUsingWeapon();
    void LaunchSelected(int w, glm::vec3 hit);

    int currentPlanet = -1;
    bool inMode = false;
    engine::Color ambientBefore = engine::Color::Black();
    engine::RoutineHandle detailStep = 0;
    engine::Behaviour* detailStepOwner = nullptr;
};
