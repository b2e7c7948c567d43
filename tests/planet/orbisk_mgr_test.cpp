// The planet manager: entering and leaving, switching, the generators' sphere layers, the
// detail step's timing (and its cancelling), and carving.

#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "engine/gfx/camera.h"
#include "engine/gfx3d/light.h"
#include "engine/physics3d/physics3d.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "shell/game_config.h"
#include "shell/game_events.h"
#include "shell/general_variables.h"
#include "shell/mode_registry.h"
#include "tests/planet/planet_fixture.h"

using engine::Node;
using Counts = std::map<int, int>;

namespace {

glm::vec3 Euler(Node* n) {
    const glm::vec3 e = n->LocalEulerAngles();
    return {std::fmod(e.x + 360.0f, 360.0f), std::fmod(e.y + 360.0f, 360.0f), std::fmod(e.z + 360.0f, 360.0f)};
}

}  // namespace

TEST_F(PlanetTest, EnteringShowsEarthThroughThePerspectiveRig) {
    Node* cam = mgr->maincam->node;
    EXPECT_EQ(mgr->maincam, root->mainCamera);
    EXPECT_FALSE(mgr->maincam->orthographic);
    EXPECT_FLOAT_EQ(mgr->maincam->fieldOfView, 60.0f);
    EXPECT_EQ(cam->LocalPosition(), glm::vec3(0, -10, -150));
    // Rig: yaw node -> pitch node -> camera -> spawn node.
    ASSERT_NE(mgr->trContainCam, nullptr);
    EXPECT_EQ(cam->Parent()->Parent(), mgr->trContainCam);
    EXPECT_EQ(mgr->trPointSpawnWeapon, cam->GetChild(0));
    EXPECT_NEAR(Euler(mgr->trContainCam).y, 330.0f, 1e-3f);
    EXPECT_FALSE(root->quarnObject->ActiveSelf());
    EXPECT_EQ(mgr->CurrentPlanet(), 0);
    EXPECT_EQ(mgr->voxelPlanet->ColliderLayer(), 6);
    EXPECT_GT(mgr->voxelPlanet->ChunkNodeCount(), 0);
    for (float t : mgr->last_mark_spawns) EXPECT_EQ(t, -100.0f);
    EXPECT_TRUE(engine::World::Get().Routines().IsRunning(mgr->corouUsingWeapon));
    // The sun and the stars are on, and space has its own fill light.
    ASSERT_EQ(mgr->sceneryInMode.size(), 2u);
    for (Node* n : mgr->sceneryInMode) EXPECT_TRUE(n->ActiveInHierarchy()) << n->name;
    EXPECT_TRUE(engine::DirectionalLight::Main());
    EXPECT_EQ(engine::Lighting::AmbientColor(), OrbiskMgr::kAmbientInMode);
    // A ray on the planet's mask finds Earth's ocean from the camera.
    const auto hit = engine::Physics::Raycast(cam->Position(), -glm::normalize(cam->Position()), 350,
                                              LayermaskMgr::maskCorePlanet());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.node->layer, 6);
}

// Right after a switch only the spheres stand (the detail step waits 0.35 s): every id's count.
TEST_F(PlanetTest, EachGeneratorFillsItsSphereLayers) {
    struct Case {
        int planet;
        Counts ids;
        std::pair<glm::ivec3, int> probe[3];  // a cell on the x axis and its id
    };
    const Case cases[] = {
        {0, {{0, 4169}, {1, 24502}, {2, 36596}, {3, 59220}, {4, 40030}, {5, 15062}}, {{{35, 0, 0}, 5}, {{34, 0, 0}, 4}, {{10, 0, 0}, 0}}},
        {1, {{0, 7153}, {1, 37320}, {2, 92592}, {9, 42514}}, {{{33, 0, 0}, 9}, {{32, 0, 0}, 2}, {{13, 0, 0}, 1}}},
        {2, {{0, 7153}, {1, 37320}, {4, 57470}, {7, 48612}, {16, 29024}}, {{{34, 0, 0}, 16}, {{33, 0, 0}, 7}, {{29, 0, 0}, 4}}},
        {3, {{0, 4169}, {1, 24502}, {4, 36596}, {13, 29024}, {15, 85288}}, {{{35, 0, 0}, 13}, {{26, 0, 0}, 15}, {{25, 0, 0}, 4}}},
        {4, {{0, 4169}, {1, 24502}, {2, 36596}, {3, 59220}, {4, 40030}, {7, 15062}}, {{{35, 0, 0}, 7}, {{31, 0, 0}, 3}, {{19, 0, 0}, 1}}},
        // The ringed planet also gets its flat rings at once: 35 < r < 45 of id 11, then 35 < r < 37 of id 4.
        {5, {{0, 2109}, {1, 9404}, {2, 21888}, {3, 40124}, {4, 28846}, {7, 11138}, {11, 2068}},
         {{{36, 0, 0}, 4}, {{37, 0, 0}, 11}, {{44, 0, 0}, 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("planet " + std::to_string(c.planet));
        mgr->SwitchPlanet(c.planet);
        EXPECT_TRUE(mgr->IsDetailStepPending());
        EXPECT_EQ(CountIds(), c.ids);
        for (const auto& [cell, id] : c.probe) EXPECT_EQ(terrain->GetCell(cell), id) << cell.x;
        // Every planet is meshed and standing at once.
        EXPECT_EQ(terrain->ChangedChunkCount(), 0);
        EXPECT_GT(mgr->voxelPlanet->ChunkNodeCount(), 0);
    }
    EXPECT_EQ(terrain->GetCell(45, 0, 0), -1);
    EXPECT_EQ(terrain->GetCell(0, 1, 40), -1);  // the rings are one cell thin
}

// The detail steps, seeded: exact counts of what each one adds.
TEST_F(PlanetTest, EachDetailStepPaintsItsSurface) {
    struct Case {
        int planet;
        Counts ids;
    };
    const Case cases[] = {
        // Earth: green land (7) and deserts (6) on the ocean (5).
        {0, {{0, 4169}, {1, 24502}, {2, 36596}, {3, 59220}, {4, 40030}, {5, 11739}, {6, 999}, {7, 3563}}},
        // Mars: highlands (10) and dust (8) on the rust (9).
        {1, {{0, 7153}, {1, 37320}, {2, 92592}, {8, 1053}, {9, 38415}, {10, 4665}}},
        // Mercury: crater floors (14) only where rock was.
        {2, {{0, 7153}, {1, 37320}, {4, 57470}, {7, 48612}, {14, 2101}, {16, 26923}}},
        // Neptune: bands (12) in the outer cloud (13).
        {3, {{0, 4169}, {1, 24502}, {4, 36596}, {12, 11121}, {13, 17903}, {15, 85288}}},
        // Jupiter: belts (4) and zones (11).
        {4, {{0, 4169}, {1, 24502}, {2, 36596}, {3, 59220}, {4, 42935}, {7, 6755}, {11, 5402}}},
        // The ringed planet: bands (11) over the gold (7) and the crust just below it.
        {5, {{0, 2109}, {1, 9404}, {2, 21888}, {3, 40124}, {4, 26008}, {7, 4690}, {11, 11354}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("planet " + std::to_string(c.planet));
        BuildWithDetail(c.planet, 77);
        EXPECT_EQ(CountIds(), c.ids);
        EXPECT_EQ(terrain->ChangedChunkCount(), 0);  // the step ends with a refresh
    }
}

TEST_F(PlanetTest, TheDetailStepLandsAfterAThirdOfASecondOfGameTime) {
    mgr->SwitchPlanet(3);  // Neptune: bands of id 12
    Wait(0.3f);
    EXPECT_EQ(CountOf(12), 0);
    // Paused, the wait stands still.
    engine::Time::SetTimeScale(0);
    Wait(1.0f);
    EXPECT_EQ(CountOf(12), 0);
    engine::Time::SetTimeScale(1);
    Wait(0.1f);
    EXPECT_GT(CountOf(12), 0);
    EXPECT_FALSE(mgr->IsDetailStepPending());
    EXPECT_EQ(terrain->ChangedChunkCount(), 0);
}

// A second switch within 0.35 s drops the first planet's detail step: Earth's land never lands
// on Neptune, and Neptune's own bands still come.
TEST_F(PlanetTest, SwitchingTwiceQuicklyAppliesOnlyTheSecondPlanetsDetail) {
    Wait(0.2f);  // Earth's step still waiting
    mgr->SwitchPlanet(3);
    Wait(0.2f);  // past Earth's 0.35 s
    EXPECT_EQ(CountOf(6) + CountOf(7), 0);
    Wait(0.3f);
    EXPECT_EQ(CountOf(6) + CountOf(7), 0);
    EXPECT_GT(CountOf(12), 0);
}

// Leaving through the pause popup's home button before the detail step: the terrain that the
// other modes share stays clear, and nothing of the planet is drawn or hit.
TEST_F(PlanetTest, LeavingBeforeTheDetailStepLeavesTheTerrainClear) {
    // Neptune's bands are written cell by cell, rays or not: a step that ran would show.
    mgr->SwitchPlanet(3);
    int resets = 0;
    root->gameEvents->onResetPlanet.Add(this, [&resets] { ++resets; });
    Wait(0.1f);
    ModeRegistry::Leave(root->generalVariables->currentGameMode);
    root->sceneMgr->LoadSceneHome();
    EXPECT_EQ(resets, 1);
    Wait(1.0f);
    EXPECT_EQ(terrain->CountSolid(), 0);
    EXPECT_EQ(mgr->voxelPlanet->ChunkNodeCount(), 0);
    EXPECT_FALSE(engine::Physics::Raycast({0, 0, -50}, {0, 0, 1}, 150, LayermaskMgr::maskCorePlanet()));
    // The camera is the 2D modes' again; the launcher stopped.
    EXPECT_TRUE(mgr->maincam->orthographic);
    EXPECT_EQ(mgr->maincam->node->Position(), glm::vec3(0, 0, -10));
    EXPECT_EQ(mgr->maincam->node->Rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(engine::World::Get().Routines().IsRunning(mgr->corouUsingWeapon));
    for (Node* n : mgr->sceneryInMode) EXPECT_FALSE(n->ActiveSelf()) << n->name;
    EXPECT_EQ(engine::DirectionalLight::Main(), nullptr);
    EXPECT_EQ(engine::Lighting::AmbientColor(), engine::Lighting::kDefaultAmbient);
    root->gameEvents->onResetPlanet.Remove(this);
}

TEST_F(PlanetTest, SwitchingToAnIndexOutsideTheSixLeavesNothingButRestartsTheLauncher) {
    for (int index : {6, -1, 1000}) {
        SCOPED_TRACE(index);
        mgr->SwitchPlanet(3);  // its bands would show if its waiting step ran later
        int resets = 0;
        root->gameEvents->onResetPlanet.Add(this, [&resets] { ++resets; });
        mgr->trContainCam->SetLocalEulerAngles({0, 80, 0});
        mgr->trContainCam->GetChild(0)->SetLocalEulerAngles({40, 0, 0});
        mgr->last_mark_spawns[3] = 12.0f;
        const engine::RoutineHandle before = mgr->corouUsingWeapon;
        mgr->SwitchPlanet(index);
        EXPECT_EQ(resets, 1);
        EXPECT_EQ(terrain->CountSolid(), 0);
        EXPECT_EQ(mgr->voxelPlanet->ChunkNodeCount(), 0);
        EXPECT_EQ(mgr->CurrentPlanet(), -1);
        EXPECT_FALSE(mgr->IsDetailStepPending());
        EXPECT_NE(mgr->corouUsingWeapon, before);
        EXPECT_FALSE(engine::World::Get().Routines().IsRunning(before));
        EXPECT_TRUE(engine::World::Get().Routines().IsRunning(mgr->corouUsingWeapon));
        EXPECT_EQ(mgr->last_mark_spawns[3], -100.0f);
        EXPECT_NEAR(Euler(mgr->trContainCam).y, 330.0f, 1e-3f);
        EXPECT_EQ(mgr->trContainCam->GetChild(0)->LocalRotation(), glm::quat(1, 0, 0, 0));
        root->gameEvents->onResetPlanet.Remove(this);
        Wait(0.5f);
        EXPECT_EQ(terrain->CountSolid(), 0);
    }
}

TEST_F(PlanetTest, DestroyAtPosRemovesTheCellsWithinTheRadius) {
    struct Case {
        float radius;
        int removed;
    };
    // Integer offsets d with |d| <= radius, from -trunc(radius) up.
    const Case cases[] = {{0, 1}, {0.99f, 1}, {1, 7}, {1.5f, 19}, {2, 33}, {3, 123}, {-0.5f, 0}, {-3, 0}};
    const glm::vec3 at{3.7f, -2.2f, 10.5f};  // deep inside Earth
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        mgr->SwitchPlanet(0);
        const auto solid = terrain->CountSolid();
        mgr->DestroyAtPos(at, c.radius, false);
        EXPECT_EQ(solid - terrain->CountSolid(), c.removed);
    }
    // Radius 0 takes exactly the cell that holds the point.
    mgr->SwitchPlanet(0);
    mgr->DestroyAtPos(at, 0, false);
    EXPECT_EQ(terrain->GetCell(3, -3, 10), -1);
    EXPECT_EQ(terrain->GetCell(4, -3, 10), 1);
    EXPECT_EQ(terrain->GetCell(3, -2, 10), 1);
}

TEST_F(PlanetTest, DestroyAtPosRefreshesOnlyWhenAsked) {
    const glm::vec3 surface{0.5f, 0.5f, -34.5f};
    mgr->DestroyAtPos(surface, 3, false);
    EXPECT_GT(terrain->ChangedChunkCount(), 0);
    // A negative radius removes nothing but still refreshes the earlier edits.
    const auto solid = terrain->CountSolid();
    mgr->DestroyAtPos(surface, -2, true);
    EXPECT_EQ(terrain->CountSolid(), solid);
    EXPECT_EQ(terrain->ChangedChunkCount(), 0);
    // The crater is open to rays at once.
    const auto hit = engine::Physics::Raycast({0.5f, 0.5f, -60}, {0, 0, 1}, 100, LayermaskMgr::maskCorePlanet());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.z, -31.0f, 1e-3f);
}

TEST_F(PlanetTest, DestroyAtPosIgnoresRadiiAndPointsThatAreNotNumbers) {
    const auto solid = terrain->CountSolid();
    mgr->DestroyAtPos({0, 0, 0}, std::nanf(""), true);
    mgr->DestroyAtPos({std::nanf(""), 0, 0}, 3, true);
    mgr->DestroyAtPos({1e30f, 0, 0}, 5, true);
    EXPECT_EQ(terrain->CountSolid(), solid);
    // A huge radius empties the planet without walking every offset.
    mgr->DestroyAtPos({0, 0, 0}, 1e9f, true);
    EXPECT_EQ(terrain->CountSolid(), 0);
}
