#pragma once
// The planet mode's part of the main scene: the camera rig around the root's main camera (yaw
// node "ContainCam", pitch node "PitchCam", the camera, the spawn node "PointSpawnWeapon"), the
// voxel planet "Planet" on the "corePlanet" layer, the sun and the stars shown while the mode
// is on, and the manager "OrbiskMgr" wired to them. Also the mode's entry and leave and the
// developer scene "PlanetTour".

namespace engine {
class Camera;
}
class OrbiskMgr;

inline constexpr const char* kPlanetTourSceneName = "PlanetTour";

// Registers the mode's part of the main scene, its entry and leave (OrbiskMgr::EnterGame,
// OrbiskMgr::BackToHome) with the shell, and the developer scene. Safe to call again.
void RegisterPlanetContent();

// Builds the rig around `camera` (which must have a node), the planet, the scenery and the
// manager. The terrain spans cells -48..47 on each axis: room for the widest ring (45).
OrbiskMgr* BuildPlanetScene(engine::Camera* camera);
