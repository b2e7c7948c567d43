#pragma once
// The game started headless on a phone-sized screen with the planet mode entered through the
// shell, as the home screen's button does (Earth, its detail step still waiting).

#include <gtest/gtest.h>

#include <map>

#include "engine/gfx/window.h"
#include "engine/scene/random.h"
#include "engine/voxel/scene/voxel_terrain_component.h"
#include "planet/orbisk_mgr.h"
#include "planet/planet_scene.h"
#include "shell/game_mgr.h"
#include "shell/scene_mgr.h"
#include "tests/shell/started_game_fixture.h"

class PlanetTest : public StartedGameTest {
protected:
    OrbiskMgr* mgr = nullptr;
    engine::VoxelTerrain* terrain = nullptr;

    void BeforeStart() override {
        engine::Screen::SetSizeForTests(540, 1170);
        engine::Random::InitState(20240611);
    }
    void RegisterMoreContent() override { RegisterPlanetContent(); }

    void SetUp() override {
        StartedGameTest::SetUp();
        mgr = OrbiskMgr::instance;
        ASSERT_NE(mgr, nullptr);
        ASSERT_NE(mgr->voxelPlanet, nullptr);
        terrain = &mgr->voxelPlanet->terrain;
        root->sceneMgr->LoadGameplayPlanetDestroy();
    }
    void TearDown() override {
        engine::Screen::SetSizeForTests(0, 0);
        StartedGameTest::TearDown();
    }

    // Frames until `seconds` of game time have passed.
    static void Wait(float seconds) { Frames(static_cast<int>(seconds * 90.0f + 0.5f)); }

    // How many cells hold each id.
    std::map<int, int> CountIds() const {
        std::map<int, int> counts;
        const engine::VoxelBox b = terrain->Bounds();
        for (int z = b.min.z; z <= b.max.z; ++z)
            for (int y = b.min.y; y <= b.max.y; ++y)
                for (int x = b.min.x; x <= b.max.x; ++x)
                    if (const int id = terrain->GetCell(x, y, z); id >= 0) ++counts[id];
        return counts;
    }
    int CountOf(int id) const {
        const auto counts = CountIds();
        const auto it = counts.find(id);
        return it == counts.end() ? 0 : it->second;
    }
    // Builds planet `index` with the engine's generator seeded, and runs its detail step at once.
    void BuildWithDetail(int index, std::uint32_t seed) {
        mgr->SwitchPlanet(index);
        engine::Random::InitState(seed);
        mgr->RunDetailStep(index);
    }
};
