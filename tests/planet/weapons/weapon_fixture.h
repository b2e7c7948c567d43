#pragma once
// The planet mode entered headless (Earth), with helpers that launch the impact weapons the way
// the launcher does: from the spawn node toward a point on the planet.

#include <set>
#include <tuple>
#include <vector>

#include <cmath>
#include <string>

#include "engine/physics3d/physics3d.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "engine/scene/node.h"
#include "planet/weapons/asteroid_controller.h"
#include "planet/weapons/big_rocket_controller.h"
#include "planet/weapons/electric_bomb.h"
#include "planet/weapons/rocket_controller.h"
#include "shell/game_config.h"
#include "shell/popup_mgr.h"
#include "shell/prefabs_mgr.h"
#include "shell/simple_pool.h"
#include "tests/planet/planet_fixture.h"
#include "tests/support/physics_frame.h"

class WeaponTest : public PlanetTest {
protected:
    void SetUp() override {
        PlanetTest::SetUp();
        root->popupMgr->HidePopUp(PopupName::UIGameplayOrbisk);
        Run(0.5f);  // past the detail step
    }

    // One frame as the game loop runs it: the physics steps due, then the per-frame phases.
    static void GameFrame() { RunPhysicsFrame(); }
    // Frames until `seconds` of game time have passed.
    static void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 90.0f + 0.5f); i < n; ++i) GameFrame();
    }

    glm::vec3 Spawn() const { return mgr->trPointSpawnWeapon->Position(); }
    // Where the line from the spawn node to the centre meets the planet.
    glm::vec3 Aim() const {
        const glm::vec3 s = Spawn();
        const auto hit = engine::Physics::Raycast(s, -glm::normalize(s), 400, LayermaskMgr::maskCorePlanet());
        EXPECT_TRUE(hit);
        return hit.point;
    }
    engine::Prefab* Prefab(PrefabName name) const { return root->prefabMgr->GetPrefab(name); }

    BigRocketController* LaunchBigRocket(glm::vec3 target) {
        engine::Node* n = SimplePool::Spawn(Prefab(PrefabName::BigRocket), Spawn(), glm::quat(1, 0, 0, 0));
        n->LookAt(target);
        auto* rocket = n->GetComponent<BigRocketController>();
        rocket->StartMove();
        return rocket;
    }
    AsteroidController* LaunchMeteorite(PrefabName kind, glm::vec3 from, glm::vec3 target) {
        engine::Node* n = SimplePool::Spawn(Prefab(kind), from, glm::quat(1, 0, 0, 0));
        auto* rock = n->GetComponent<AsteroidController>();
        rock->SetVelocity(target);
        return rock;
    }
    RocketController* LaunchSmallRocket(glm::vec3 from, glm::vec3 target, glm::vec3 curve) {
        engine::Node* n = SimplePool::Spawn(Prefab(PrefabName::SmallRocket), from, glm::quat(1, 0, 0, 0));
        auto* rocket = n->GetComponent<RocketController>();
        rocket->FlyToTarget(target, curve);
        return rocket;
    }
    ElectricBomb* LaunchBomb(glm::vec3 from, glm::vec3 target) {
        engine::Node* n = SimplePool::Spawn(Prefab(PrefabName::ElectricBomb), from, glm::quat(1, 0, 0, 0));
        auto* bomb = n->GetComponent<ElectricBomb>();
        bomb->FlyToTarget(target);
        return bomb;
    }

    // The solid cells of the terrain, or of the box of half size `half` around `centre`.
    using Cell = std::tuple<int, int, int>;
    std::set<Cell> SolidCells() const { return SolidCells(glm::vec3(0), 1000); }
    std::set<Cell> SolidCells(glm::vec3 centre, int half) const {
        std::set<Cell> cells;
        const engine::VoxelBox b = terrain->Bounds();
        const glm::ivec3 c(glm::floor(centre));
        const glm::ivec3 lo = glm::max(b.min, c - half), hi = glm::min(b.max, c + half);
        for (int z = lo.z; z <= hi.z; ++z)
            for (int y = lo.y; y <= hi.y; ++y)
                for (int x = lo.x; x <= hi.x; ++x)
                    if (terrain->GetCell(x, y, z) >= 0) cells.insert({x, y, z});
        return cells;
    }
    // The cells a carve of radius `r` at `p` takes out of `before` (DestroyAtPos's rule: the cell
    // of p + (dx, dy, dz) for integer offsets no longer than r).
    static std::set<Cell> CarvedBy(const std::set<Cell>& before, glm::vec3 p, float r) {
        std::set<Cell> out;
        const int n = static_cast<int>(r);
        for (int dx = -n; dx <= r; ++dx)
            for (int dy = -n; dy <= r; ++dy)
                for (int dz = -n; dz <= r; ++dz) {
                    if (std::sqrt(static_cast<float>(dx * dx + dy * dy + dz * dz)) > r) continue;
                    const glm::vec3 q = p + glm::vec3(dx, dy, dz);
                    const Cell c{static_cast<int>(std::floor(q.x)), static_cast<int>(std::floor(q.y)),
                                 static_cast<int>(std::floor(q.z))};
                    if (before.count(c)) out.insert(c);
                }
        return out;
    }
    static std::set<Cell> Minus(const std::set<Cell>& a, const std::set<Cell>& b) {
        std::set<Cell> out;
        for (const Cell& c : a)
            if (!b.count(c)) out.insert(c);
        return out;
    }
    // Active instances of a template's pool (by name prefix of the instances).
    static int ActiveNamed(const std::string& prefix) {
        int count = 0;
        for (const auto& r : engine::World::Get().Roots())
            if (r->name.rfind(prefix, 0) == 0 && r->ActiveInHierarchy()) ++count;
        return count;
    }
};
