/*
 * Runs the mode in which a voxel planet is turned by dragging and carved by weapons. EnterGame
 * saves the scene's ambient colour, places the camera and hands over to SwitchPlanet, which clears
 * the terrain, restarts the input routine and calls one generator; the generator fills the terrain
 * and comes back through ScheduleDetailStep. From then on CheckUsingWeapon turns a press into
 * either a launch or a drag of the rig. The detail step may be run by GameMgr rather than by this
 * manager, so each path that replaces or drops the planet cancels it explicitly. BackToHome undoes
 * the camera, light and scenery changes.
 */
#include "planet/orbisk_mgr.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/gfx/camera.h"
#include "engine/gfx3d/light.h"
#include "engine/physics3d/physics3d.h"
#include "engine/scene/input.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "engine/voxel/scene/voxel_terrain_component.h"
#include "planet/planet_palette.h"
#include "planet/ui_gameplay_orbisk.h"
#include "planet/weapon_launcher.h"
#include "shell/game_config.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/ui_mgr.h"
#include "shell/ultils_funtion.h"

using engine::Node;

OrbiskMgr* OrbiskMgr::instance = nullptr;

namespace {

// The physics layer that the layer table names "corePlanet".
constexpr int kCorePlanetLayer = 6;
constexpr float kYawAtSwitch = -30.0f;
constexpr glm::vec3 kCameraInMode{0, -10, -150};
constexpr float kFieldOfView = 60.0f;
constexpr glm::vec3 kCameraAtHome{0, 0, -10};

const glm::quat kIdentity(1, 0, 0, 0);

// The action is taken by value so that it lives in the coroutine's frame across the wait; a
// reference to the caller's lambda would dangle once the caller had returned.
engine::Routine WaitThen(float seconds, std::function<void()> action) {
    co_await engine::WaitSeconds{seconds};
    action();
}

}  // namespace

void OrbiskMgr::OnCreate() {
    instance = this;
    engine::Time::SetTargetFrameRate(90);
    if (maincam && maincam->node && maincam->node->ChildCount() > 0) trPointSpawnWeapon = maincam->node->GetChild(0);
    // A launch needs more elapsed time than the cooldown, so a mark of -100 makes any cooldown
    // under 100 s count as over even at game time 0. The array's own zeros would hold every weapon
    // back at the start.
    last_mark_spawns.fill(kReadyLaunchTime);
}

void OrbiskMgr::OnDestroyed() {
    CancelDetailStep();
    // The ambient colour is the whole scene's: it goes back to what it was before the mode.
    if (inMode) engine::Lighting::SetAmbientColor(ambientBefore);
    inMode = false;
    // A manager created later may already have taken the pointer, and it must keep it.
    if (instance == this) instance = nullptr;
}

void OrbiskMgr::EnterGame() {
    engine::Log::Info("enter planet destroy");
    if (GameMgr::instance && GameMgr::instance->quarnObject) GameMgr::instance->quarnObject->SetActive(false);
    ShowScenery(true);
    // Saved only on the way in. A second EnterGame without BackToHome would otherwise store the
    // mode's own ambient colour, and the scene's would be lost.
    if (!inMode) ambientBefore = engine::Lighting::AmbientColor();
    inMode = true;
    engine::Lighting::SetAmbientColor(kAmbientInMode);
    if (maincam && maincam->node) {
        maincam->node->SetLocalPosition(kCameraInMode);
        maincam->orthographic = false;
        maincam->fieldOfView = kFieldOfView;
        maincam->node->SetLocalRotation(kIdentity);
    }
    SwitchPlanet(0);
}

void OrbiskMgr::SwitchPlanet(int index) {
    // A detail step still waiting belongs to the planet being replaced.
    CancelDetailStep();
    // Only the stored value is normalised; the switch below still sees the raw index. Index 7, for
    // instance, stores -1 and then takes the default branch.
    currentPlanet = index >= 0 && index < kPlanetCount ? index : -1;
    if (voxelPlanet) {
        voxelPlanet->terrain.Clear();
        // The launch ray and the rays that project surface shapes are filtered by
        // LayermaskMgr::maskCorePlanet(), so the collider's layer decides whether they can hit the
        // planet.
        voxelPlanet->SetColliderLayer(kCorePlanetLayer);
    }
    last_mark_spawns.fill(kReadyLaunchTime);
    if (GameMgr::instance && GameMgr::instance->gameEvents) GameMgr::instance->gameEvents->onResetPlanet.Raise();
    ResetRig();
    // The old loop has to stop first, or two loops would handle the same press. The new one clears
    // the press state, so a drag held across a switch does not carry on until the next press.
    if (corouUsingWeapon) StopRoutine(corouUsingWeapon);
    corouUsingWeapon = StartRoutine(ieCheckUsingWeapon());
    switch (index) {
        case 0: GenerateEarth(); break;
        case 1: GenerateMars(); break;
        case 2: GenerateMercury(); break;
        case 3: GenerateNeptune(); break;
        case 4: GenerateJupiter(); break;
        case 5: GenerateSatun(); break;
        default:
            // No planet: the cleared terrain must also stop being drawn and hit.
            engine::Log::Warning("OrbiskMgr: no planet " + std::to_string(index) + "; the terrain stays empty");
            Refresh();
            break;
    }
}

void OrbiskMgr::BackToHome() {
    CancelDetailStep();
    currentPlanet = -1;
    if (voxelPlanet) {
        voxelPlanet->terrain.Clear();
        // The other modes share the scene: the planet's meshes and colliders go with its blocks.
        Refresh();
    }
    if (GameMgr::instance && GameMgr::instance->quarnObject) GameMgr::instance->quarnObject->SetActive(false);
    if (maincam && maincam->node) {
        // Dragging turns the nodes above the camera, not the camera itself, so both levels are put
        // back to identity; otherwise the home position below would be seen through the last
        // drag's rotation.
        Node* parent = maincam->node->Parent();
        Node* grandparent = parent ? parent->Parent() : nullptr;
        for (Node* n : {grandparent, parent}) {
            if (!n) continue;
            n->SetLocalRotation(kIdentity);
            n->SetLocalPosition(glm::vec3(0.0f));
        }
        maincam->orthographic = true;
        maincam->node->SetLocalRotation(kIdentity);
        maincam->node->SetLocalPosition(kCameraAtHome);
    }
    ShowScenery(false);
    // Without a preceding EnterGame, ambientBefore still holds its initial black, so the colour is
    // restored only when the mode was on.
    if (inMode) engine::Lighting::SetAmbientColor(ambientBefore);
    inMode = false;
    if (GameMgr::instance && GameMgr::instance->gameEvents) GameMgr::instance->gameEvents->onResetPlanet.Raise();
    StopAllRoutines();
    // The handle's routine has just been stopped; zero keeps the next SwitchPlanet from trying to
    // stop it again.
    corouUsingWeapon = 0;
}

void OrbiskMgr::DestroyAtPos(glm::vec3 _posDestroy, float _radius, bool _isRefresh) {
    if (!voxelPlanet) return;
    engine::VoxelTerrain& terrain = voxelPlanet->terrain;
    // A NaN or infinite input carves nothing, and neither does a negative radius, but the refresh
    // at the end still runs if asked for. Radius 0 removes the single cell at the position.
    const bool finite = std::isfinite(_radius) && std::isfinite(_posDestroy.x) && std::isfinite(_posDestroy.y) &&
                        std::isfinite(_posDestroy.z);
    if (finite && _radius >= 0 && !terrain.Bounds().Empty()) {
        // Offsets run from -trunc(radius) while not above the radius; each offset lands in its own
        // cell, so offsets whose cells lie outside the terrain (one cell of slack for rounding)
        // can be left out without changing what is removed.
        const glm::ivec3 bmin = terrain.Bounds().min, bmax = terrain.Bounds().max;
        int lo[3], hi[3];
        bool any = true;
        for (int a = 0; a < 3; ++a) {
            const double base = std::floor(static_cast<double>(_posDestroy[a]));
            // The range on each axis is the radius cut down to the terrain, worked out in double
            // before the cast to int. With radius 6, x = 34.5 and a terrain maximum of 36, base is
            // 34, so the offsets run from -6 to min(6, 36 - 34 + 1) = 3. An empty range on one
            // axis means the sphere misses the terrain.
            const double from = std::max(-std::trunc(static_cast<double>(_radius)), bmin[a] - base - 1.0);
            const double to = std::min(std::floor(static_cast<double>(_radius)), bmax[a] - base + 1.0);
            if (from > to) {
                any = false;
                break;
            }
            lo[a] = static_cast<int>(from);
            hi[a] = static_cast<int>(to);
        }
        if (any)
            for (int dx = lo[0]; dx <= hi[0]; ++dx)
                for (int dy = lo[1]; dy <= hi[1]; ++dy)
                    for (int dz = lo[2]; dz <= hi[2]; ++dz) {
                        const auto lengthSquared = static_cast<float>(dx * dx + dy * dy + dz * dz);
                        // Trims the box to a ball, the boundary included. At radius 2.5 the offset
                        // (2, 1, 1) has length 2.45 and is removed, while (2, 2, 0) has 2.83 and
                        // stays.
                        if (std::sqrt(lengthSquared) > _radius) continue;
                        terrain.RemoveAtWorld(_posDestroy + glm::vec3(dx, dy, dz));
                    }
    }
    // A caller making several carves can pass false until the last one and pay for a single
    // rebuild.
    if (_isRefresh) Refresh();
}

engine::Routine OrbiskMgr::ieCheckUsingWeapon() {
    isRotatePlanet = false;
    startMarkInputPos = glm::vec3(0.0f);
    currentAngleX = currentAngleY = 0.0f;
    while (true) {
        CheckUsingWeapon();
        co_await engine::NextFrame{};
    }
}

void OrbiskMgr::CheckUsingWeapon() {
    using engine::Input;
    // Yaw sits on trContainCam and pitch on its first child, so each can be set on its own without
    // disturbing the other.
    Node* pitchNode = trContainCam && trContainCam->ChildCount() > 0 ? trContainCam->GetChild(0) : nullptr;
    if (Input::GetMouseButtonDown(0)) {
        const glm::vec2 pointer = Input::mousePosition();
        // True only for a single press over nothing of the interface.
        const bool notOverUI = UltilsFuntion::isClickOverUI();
        engine::RaycastHit hit;
        if (maincam && maincam->node) {
            const glm::vec3 from = maincam->node->Position();
            const glm::vec3 through = maincam->ScreenToWorldPoint({pointer.x, pointer.y, kLaunchRayDepth});
            const glm::vec3 dir = through - from;
            // Normalising a zero-length direction would give NaN. Skipping the cast leaves hit
            // empty, which counts as a miss below.
            if (glm::length(dir) > 0.00001f)
                hit = engine::Physics::Raycast(from, glm::normalize(dir), kLaunchRayLength, LayermaskMgr::maskCorePlanet());
        }
        if (!hit) {
            isRotatePlanet = true;
        } else if (!notOverUI) {
            isRotatePlanet = false;
        } else if (weaponSelected == 0) {
            isRotatePlanet = true;
        } else if (weaponSelected > 0 && weaponSelected < kWeaponTypeCount) {
            const auto w = static_cast<WeaponType>(weaponSelected);
            const float now = engine::Time::time();
            // A weapon with no entry gets a cooldown of 0. With a cooldown of 2 and a last launch
            // at 10, a press at 12 is too early and turns the planet instead, while one at 12.1
            // launches.
            const float cooldown = GameConfig::TimeDelaySpawnWeapon().Get(w, 0.0f);
            // The elapsed time must be strictly greater than the cooldown.
            if (cooldown < now - last_mark_spawns[static_cast<std::size_t>(weaponSelected)]) {
                last_mark_spawns[static_cast<std::size_t>(weaponSelected)] = now;
                isRotatePlanet = false;
                LaunchSelected(weaponSelected, hit.point);
                if (GameMgr::instance && GameMgr::instance->uiMgr && GameMgr::instance->uiMgr->uiGameplayOrbisk)
                    GameMgr::instance->uiMgr->uiGameplayOrbisk->StartCountdownOverlayWeapon(w);
            } else {
                isRotatePlanet = true;
            }
        }
        startMarkInputPos = glm::vec3(pointer, 0.0f);
        if (pitchNode) {
            // Brings the angle into [-90, 270), so that a slight upward tilt reported as 350
            // becomes -10. Left at 350, the clamp during the drag would throw the pitch to 90 at
            // once. Yaw is not clamped and needs no such step.
            float x = std::fmod(pitchNode->LocalEulerAngles().x, 360.0f);
            if (x < 0) x += 360.0f;
            if (x >= 270.0f) x -= 360.0f;
            currentAngleX = x;
        }
        currentAngleY = trContainCam ? trContainCam->LocalEulerAngles().y : 0.0f;
        // The miss branch above starts a turn without looking at the interface; this check cancels
        // it for a press that began there.
        if (!notOverUI) isRotatePlanet = false;
    }
    // Angles are computed from the press position and the angles stored then, not added up frame
    // by frame, so no error builds up. A drag of 200 pixels to the right adds 10 degrees of yaw;
    // 200 pixels down from a pitch of 85 gives 95, clamped to 90.
    if (isRotatePlanet && Input::GetMouseButton(0)) {
        const glm::vec2 pointer = Input::mousePosition();
        if (trContainCam)
            trContainCam->SetLocalEulerAngles({0, currentAngleY + (pointer.x - startMarkInputPos.x) * kDegreesPerPixel, 0});
        if (pitchNode) {
            const float p = std::clamp(currentAngleX - (pointer.y - startMarkInputPos.y) * kDegreesPerPixel, -kPitchLimit,
                                       kPitchLimit);
            pitchNode->SetLocalEulerAngles({p, 0, 0});
        }
    }
    // Checked last, so the pointer's movement in the frame of release still turns the rig.
    if (Input::GetMouseButtonUp(0)) isRotatePlanet = false;
}

void OrbiskMgr::LaunchSelected(int w, glm::vec3 hit) {
    LaunchPoints at;
    at.hit = hit;
    if (trPointSpawnWeapon) {
        at.spawn = trPointSpawnWeapon->Position();
        at.spawnRotation = trPointSpawnWeapon->Rotation();
        at.spawnUp = trPointSpawnWeapon->Up();
    }
    WeaponLauncher::Launch(static_cast<WeaponType>(w), at);
}

bool OrbiskMgr::IsDetailStepPending() const {
    // A nonzero handle alone is not enough: the action clears it only when it fires, so a routine
    // stopped elsewhere would still look pending.
    return detailStep != 0 && engine::World::Get().Routines().IsRunning(detailStep);
}

void OrbiskMgr::ScheduleDetailStep(int index) {
    CancelDetailStep();
    auto action = [this, index] {
        // Cleared before the work begins, so the step no longer counts as pending and a cancel
        // from within it cannot stop the routine that is running it. The lambda holds a bare this,
        // which is why OnDestroyed must cancel the step.
        detailStep = 0;
        RunDetailStep(index);
    };
    // The root's delayed action, as every delayed step of the game; a manager without a root
    // (developer scenes) waits on its own.
    if (GameMgr::instance && GameMgr::instance->IsActiveAndEnabled())
        detailStep = GameMgr::instance->DelayActionUseCoroutine(kDetailStepDelay, action);
    else
        detailStep = StartRoutine(WaitThen(kDetailStepDelay, std::move(action)));
}

void OrbiskMgr::CancelDetailStep() {
    // Stopped through the world's routines because the step may belong to GameMgr or to this
    // manager, and the handle does not say which.
    if (detailStep != 0) engine::World::Get().Routines().Stop(detailStep);
    detailStep = 0;
}

void OrbiskMgr::Refresh() {
    if (voxelPlanet) voxelPlanet->Refresh();
}

void OrbiskMgr::ShowScenery(bool show) {
    for (Node* n : sceneryInMode)
        if (n) n->SetActive(show);
}

void OrbiskMgr::ResetRig() {
    if (!trContainCam) return;
    // Yaw starts at -30 and pitch at 0, so each planet is first seen from the same angle whatever
    // the last drag left.
    trContainCam->SetLocalEulerAngles({0, kYawAtSwitch, 0});
    if (trContainCam->ChildCount() > 0) trContainCam->GetChild(0)->SetLocalRotation(kIdentity);
}
