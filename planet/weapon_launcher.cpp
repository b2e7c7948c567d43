/*
 * Turns a weapon type and a set of launch points into moving objects in the scene. Launch checks
 * the type's range, looks up a function in a table indexed by the enum value, and calls it. The
 * launch functions get a prefab from the game manager's catalogue, spawn a pooled copy near the
 * spawn point and hand the target to the copy's own controller, which does the flying. A missing
 * manager, prefab or component ends that spawn quietly. The state kept between calls is the lookup
 * table, built once, and the flags for weapons already logged.
 */
#include "planet/weapon_launcher.h"

#include <string>

#include "engine/data/resources.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "planet/weapons/asteroid_controller.h"
#include "planet/weapons/big_rocket_controller.h"
#include "planet/weapons/electric_bomb.h"
#include "planet/weapons/rocket_controller.h"
#include "shell/game_mgr.h"
#include "shell/prefabs_mgr.h"
#include "shell/simple_pool.h"

using engine::Node;
using engine::Random;

namespace {

// glm's quaternion constructor takes w first, so this is no rotation.
const glm::quat kIdentity(1, 0, 0, 0);

// Small rockets leave within 1.2 units of the spawn node and curve by as much; the shower's
// meteorites leave within 11 units and aim within 11 units of the hit.
constexpr float kRocketSpread = 1.2f;
constexpr float kRocketTargetSpread = 3.0f;
constexpr float kShowerSpread = 11.0f;
// The upper bound is exclusive, as in the volley's draw, so a shower has 4 to 7 meteorites.
constexpr int kShowerMin = 4, kShowerMax = 8;

// c: a point of the unit disc, in the xy plane.
glm::vec3 InDisc() {
    const glm::vec2 c = Random::InsideUnitCircle();
    return {c.x, c.y, 0.0f};
}

PrefabsMgr* Prefabs() { return GameMgr::instance ? GameMgr::instance->prefabMgr.get() : nullptr; }

// The pooled copy of `prefab` at `pos`, or nullptr without one (the catalogue logs a missing entry).
Node* SpawnAt(const engine::Prefab* prefab, glm::vec3 pos, glm::quat rot = kIdentity) {
    return prefab ? SimplePool::Spawn(prefab, pos, rot) : nullptr;
}

engine::Prefab* PrefabOf(PrefabName name) {
    PrefabsMgr* prefabs = Prefabs();
    return prefabs ? prefabs->GetPrefab(name) : nullptr;
}

// The component `C` on a pooled copy of `prefab` at `pos`, or nullptr.
template <class C>
C* SpawnWith(const engine::Prefab* prefab, glm::vec3 pos, glm::quat rot = kIdentity) {
    Node* n = SpawnAt(prefab, pos, rot);
    return n ? n->GetComponent<C>() : nullptr;
}

// ---------------------------------------------------------------- the launches

// The big rocket leaves the spawn node facing the point hit.
void LaunchBigRocket(const LaunchPoints& at) {
    Node* n = SpawnAt(PrefabOf(PrefabName::BigRocket), at.spawn);
    if (!n) return;
    // With the hit on top of the spawn point there is no direction to face, so the rocket keeps
    // the identity rotation it was spawned with.
    if (glm::length(at.hit - at.spawn) > 0.00001f) n->LookAt(at.hit);
    if (auto* rocket = n->GetComponent<BigRocketController>()) rocket->StartMove();
}

void LaunchMeteorite(const LaunchPoints& at) {
    PrefabsMgr* prefabs = Prefabs();
    if (!prefabs) return;
    engine::Prefab* prefab = prefabs->GetRandomAsteroid();
    if (auto* meteorite = SpawnWith<AsteroidController>(prefab, at.spawn + InDisc())) meteorite->SetVelocity(at.hit);
}

void LaunchSmallRockets(const LaunchPoints& at) {
    engine::Prefab* prefab = PrefabOf(PrefabName::SmallRocket);
    WeaponLauncher::FireVolley([&] {
        const glm::vec3 c = InDisc();
        const glm::vec3 u = Random::InsideUnitSphere();
        // The same c sets both the start offset and the curve, so a rocket that starts to one side
        // also bends by that same vector.
        if (auto* rocket = SpawnWith<RocketController>(prefab, at.spawn + kRocketSpread * c))
            rocket->FlyToTarget(at.hit + kRocketTargetSpread * u, kRocketSpread * c);
    });
}

void LaunchBomb(const LaunchPoints& at) {
    const glm::vec3 u = Random::InsideUnitSphere();
    if (auto* bomb = SpawnWith<ElectricBomb>(PrefabOf(PrefabName::ElectricBomb), at.spawn + u)) bomb->FlyToTarget(at.hit);
}

void LaunchMeteoriteShower(const LaunchPoints& at) {
    PrefabsMgr* prefabs = Prefabs();
    if (!prefabs) return;
    const int count = Random::Range(kShowerMin, kShowerMax);
    for (int i = 0; i < count; ++i) {
        engine::Prefab* prefab = prefabs->GetRandomSmallMeteorite();
        auto* meteorite = SpawnWith<AsteroidController>(prefab, at.spawn + kShowerSpread * InDisc());
        // Drawn before the null check, so a failed spawn uses up as many random numbers as a good
        // one and later draws keep their order.
        const glm::vec3 u = Random::InsideUnitSphere();
        if (meteorite) meteorite->SetRandomVelocity(at.hit + kShowerSpread * u);
    }
}

std::array<bool, WeaponLauncher::kTypeCount>& Logged() {
    static std::array<bool, WeaponLauncher::kTypeCount> logged{};
    return logged;
}

}  // namespace

const std::array<WeaponLauncher::LaunchFn, WeaponLauncher::kTypeCount>& WeaponLauncher::Table() {
    static const std::array<LaunchFn, kTypeCount> table = [] {
        // The weapons of the other kinds (ships, diggers, creatures) have no launch yet.
        std::array<LaunchFn, kTypeCount> t{};
        t[static_cast<std::size_t>(WeaponType::BigRocket)] = LaunchBigRocket;
        t[static_cast<std::size_t>(WeaponType::Meteorite)] = LaunchMeteorite;
        t[static_cast<std::size_t>(WeaponType::SmallRocket)] = LaunchSmallRockets;
        t[static_cast<std::size_t>(WeaponType::Bomb)] = LaunchBomb;
        t[static_cast<std::size_t>(WeaponType::MeteoriteShower)] = LaunchMeteoriteShower;
        return t;
    }();
    return table;
}

bool WeaponLauncher::IsBuilt(WeaponType w) {
    const int i = static_cast<int>(w);
    // The range test must come first, since a negative value cast to size_t would index far
    // outside the table.
    return i > 0 && i < kTypeCount && Table()[static_cast<std::size_t>(i)] != nullptr;
}

bool WeaponLauncher::Launch(WeaponType w, const LaunchPoints& at) {
    const int i = static_cast<int>(w);
    if (i <= 0 || i >= kTypeCount) return false;
    const LaunchFn launch = Table()[static_cast<std::size_t>(i)];
    if (!launch) {
        bool& logged = Logged()[static_cast<std::size_t>(i)];
        if (!logged)
            engine::Log::Info("Planet launcher: " + std::string(EnumName(w)) + " is not available yet; nothing launched");
        logged = true;
        return false;
    }
    launch(at);
    // True means a launch function ran; it does not tell whether a copy was spawned.
    return true;
}

int WeaponLauncher::FireVolley(const std::function<void()>& launchOne) {
    int launched = 0;
    // The limit is drawn afresh on each pass. Draws are 4, 5 or 6, so four rockets always leave;
    // after the fourth, a draw of 4 stops and 5 or 6 goes on; after the fifth only a 6 goes on;
    // after the sixth no draw can.
    while (launched < Random::Range(kVolleyDrawMin, kVolleyDrawMax)) {
        if (launchOne) launchOne();
        ++launched;
    }
    return launched;
}

void WeaponLauncher::ForgetLogged() { Logged().fill(false); }
