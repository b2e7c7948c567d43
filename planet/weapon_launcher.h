#pragma once
// What a tap on the planet launches: one launch per WeaponType, from the spawn node toward the
// point hit, each weapon's template spawned from the pool and started by its own class.
//
//   LaunchPoints at{hit, spawnNode->Position(), spawnNode->Rotation(), spawnNode->Up()};
//   WeaponLauncher::Launch(WeaponType::SmallRocket, at);   // 4, 5 or 6 rockets curving to `hit`
//
// - Every random draw is the engine's, in the order the launches name them.
// - A weapon whose class is not in the game yet launches nothing: the first press on the planet
//   with it says so once in the log for the run; its cooldown still runs (the caller's).
// - Main thread only.

#include <array>
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "shell/enums.h"

// Where a launch starts and aims.
struct LaunchPoints {
    glm::vec3 hit{0};    // H: the ray's hit on the planet
    glm::vec3 spawn{0};  // S: the spawn node's position
    glm::quat spawnRotation{1, 0, 0, 0};
    glm::vec3 spawnUp{0, 1, 0};
};

class WeaponLauncher {
public:
    using LaunchFn = void (*)(const LaunchPoints&);
    static constexpr int kTypeCount = EnumCount<WeaponType>;

    // Small rockets: before each rocket a count is drawn from R(4, 7); the volley ends when the
    // rockets already launched are not fewer than the draw.
    static constexpr int kVolleyDrawMin = 4, kVolleyDrawMax = 7;

    // Launches weapon `w` at `at`. Returns false when nothing is launched: None, a value outside
    // the enumeration, or a weapon not built yet (logged once per weapon for the run).
    static bool Launch(WeaponType w, const LaunchPoints& at);
    // Whether weapon `w` has a launch.
    static bool IsBuilt(WeaponType w);
    // Calls `launchOne` for each rocket of a volley and returns how many there were.
    static int FireVolley(const std::function<void()>& launchOne);
    // Forgets which weapons have been logged as missing (a fresh run, for tests).
    static void ForgetLogged();

private:
    static const std::array<LaunchFn, kTypeCount>& Table();
};
