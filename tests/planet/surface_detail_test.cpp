// The detail step's pieces on a planet: surface shapes grown on their square and projected by
// rays on the planet's mask, bands with their dashed edges, flat rings and Mercury's scatter.

#include <cmath>

#include "engine/physics3d/physics3d.h"
#include "engine/scene/layers.h"
#include "engine/scene/node.h"
#include "shell/game_config.h"
#include "tests/planet/planet_fixture.h"

using engine::Node;

namespace {
constexpr int kMark = 9;  // an id Earth's spheres and detail never use
}

// One cell (probability 0) projected from each face lands on that face's pole.
TEST_F(PlanetTest, AShapeOfOneCellMarksThePoleOfItsDirection) {
    const glm::ivec3 poles[6] = {{0, 0, -35}, {0, 0, 35}, {0, -35, 0}, {0, 35, 0}, {-35, 0, 0}, {35, 0, 0}};
    for (int d = 0; d < 6; ++d) {
        SCOPED_TRACE(d);
        mgr->SwitchPlanet(0);
        EXPECT_EQ(mgr->GenerateShapeSurface(35, 10, {35, 35}, 0, d, kMark, false), 1);
        EXPECT_EQ(CountOf(kMark), 1);
        EXPECT_EQ(terrain->GetCell(poles[d]), kMark);
    }
    // Directions past 5 project nothing.
    mgr->SwitchPlanet(0);
    EXPECT_EQ(mgr->GenerateShapeSurface(35, 10, {35, 35}, 100, 6, kMark, false), 0);
    EXPECT_EQ(CountOf(kMark), 0);
}

// With every draw taken, each point takes its first empty neighbour in the offsets' order,
// (0, 1) before (0, -1): two passes grow a line of four along v.
TEST_F(PlanetTest, AShapeGrowsOneNeighbourAPointAPassInTheOffsetsOrder) {
    EXPECT_EQ(mgr->GenerateShapeSurface(35, 2, {35, 35}, 100, 0, kMark, false), 4);
    // v = 35, 36, 34, 37, i.e. rays at y = b = 0, 1, -1, 2. The rays run along cell edges: the
    // one at y = 1 meets the face of cell (0, 0, -35) on its upper edge, and the cell half a unit
    // in from there at y = 1 is the one above it (a new block on the surface).
    EXPECT_EQ(terrain->GetCell(0, 0, -35), kMark);
    EXPECT_EQ(terrain->GetCell(0, 1, -35), kMark);
    EXPECT_EQ(terrain->GetCell(0, -1, -34), kMark);
    EXPECT_EQ(terrain->GetCell(0, 2, -34), kMark);
    EXPECT_EQ(CountOf(kMark), 4);
    // A start outside the square grows nothing and its ray misses the planet.
    EXPECT_EQ(mgr->GenerateShapeSurface(35, 5, {-40, -40}, 100, 0, kMark, false), 0);
    EXPECT_EQ(CountOf(kMark), 4);
}

TEST_F(PlanetTest, IsPosEmptyHoldsOnlyInsideTheSquareOnFreeCells) {
    std::vector<std::vector<int>> m(3, std::vector<int>(2, 0));
    m[1][1] = 1;
    EXPECT_TRUE(OrbiskMgr::IsPosEmpty({0, 0}, m));
    EXPECT_TRUE(OrbiskMgr::IsPosEmpty({2, 1}, m));
    EXPECT_FALSE(OrbiskMgr::IsPosEmpty({1, 1}, m));
    EXPECT_FALSE(OrbiskMgr::IsPosEmpty({3, 0}, m));
    EXPECT_FALSE(OrbiskMgr::IsPosEmpty({0, 2}, m));
    EXPECT_FALSE(OrbiskMgr::IsPosEmpty({-1, 0}, m));
}

// A weapon (layer "Weapon") and a plain object (layer 0) between the face and the planet: the
// rays look for the planet alone, so the shape still lands on it.
TEST_F(PlanetTest, ShapeRaysSeeOnlyThePlanetsLayer) {
    for (const char* layer : {LayermaskMgr::Layer_Weapon, "Default"}) {
        SCOPED_TRACE(layer);
        mgr->SwitchPlanet(0);
        Node* blocker = Node::Create("Blocker");
        blocker->layer = std::max(0, engine::Layers::NameToLayer(layer));
        blocker->SetPosition({0, 0, -45});
        blocker->AddComponent<engine::BoxCollider>()->SetSize({20, 20, 2});
        ASSERT_TRUE(engine::Physics::Raycast({0, 0, -50}, {0, 0, 1}, 150));  // the blocker is in the way
        EXPECT_EQ(mgr->GenerateShapeSurface(35, 0, {35, 35}, 0, 0, kMark, false), 1);
        EXPECT_EQ(terrain->GetCell(0, 0, -35), kMark);
        EXPECT_TRUE(engine::Physics::Raycast({0, 0, -50}, {0, 0, 1}, 150, LayermaskMgr::maskCorePlanet()));
        Node::Destroy(blocker);
    }
}

// With isReplace a shape only recolours; a ray that misses the planet marks nothing.
TEST_F(PlanetTest, ShapeRaysThatMissMarkNothing) {
    // Start at (a, b) = (34, 34): outside the planet's disc.
    EXPECT_EQ(mgr->GenerateShapeSurface(35, 0, {69, 69}, 0, 0, kMark, true), 0);
    EXPECT_EQ(mgr->GenerateShapeSurface(35, 0, {69, 69}, 0, 0, kMark, false), 0);
    EXPECT_EQ(CountOf(kMark), 0);
}

// Mercury's scatter: a ray from 50 p towards the centre. The centre itself has no direction and
// is skipped; a ray that starts inside the planet meets only the far side from within.
TEST_F(PlanetTest, ScatteredBlocksSkipTheCentreAndTurnTheBlockTheyHit) {
    struct Case {
        glm::vec3 p;
        bool turned;
        glm::ivec3 cell;
    };
    const Case cases[] = {
        {{0, 0, 0}, false, {}},
        {{0, 0, 1e-7f}, false, {}},
        {{0, 0, -0.9f}, true, {0, 0, -35}},
        {{0.8f, 0, 0}, true, {35, 0, 0}},
        {{0, 0, -0.1f}, false, {}},  // starts inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p.z + c.p.x);
        mgr->SwitchPlanet(0);
        const auto before = CountIds();
        EXPECT_EQ(mgr->ScatterBlock(c.p, kMark), c.turned);
        if (c.turned) {
            EXPECT_EQ(terrain->GetCell(c.cell), kMark);
            EXPECT_EQ(CountOf(kMark), 1);
        } else {
            EXPECT_EQ(CountIds(), before);
        }
    }
}

// A band fills the shell radius - 1.5 < |cell| < radius of each of its layers, and its two
// dashed edges (the rows above and below) take part of the same shell.
TEST_F(PlanetTest, ABandFillsItsShellAndDashesItsEdges) {
    mgr->SwitchPlanet(3);
    engine::Random::InitState(5);
    const auto before = CountIds();
    mgr->CreateRing(0, 35, 3, kMark);
    int inBand = 0, onEdges = 0, outside = 0;
    const engine::VoxelBox b = terrain->Bounds();
    for (int z = b.min.z; z <= b.max.z; ++z)
        for (int y = b.min.y; y <= b.max.y; ++y)
            for (int x = b.min.x; x <= b.max.x; ++x) {
                if (terrain->GetCell(x, y, z) != kMark) continue;
                const float r = std::sqrt(static_cast<float>(x * x + y * y + z * z));
                EXPECT_TRUE(r > 33.5f && r < 35.0f) << x << " " << y << " " << z;
                if (y >= 0 && y < 3) ++inBand;
                else if (y == -1 || y == 3) ++onEdges;
                else ++outside;
            }
    EXPECT_EQ(inBand, 944);
    EXPECT_EQ(onEdges, 303);  // seed 5
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(CountOf(13) + CountOf(kMark), before.at(13));  // only the surface id gave way
}

TEST_F(PlanetTest, AFlatRingLiesStrictlyBetweenItsRadiiInOneLayer) {
    mgr->SwitchPlanet(0);
    mgr->GenerateAtmosphereRing(36, 40, kMark);
    EXPECT_EQ(CountOf(kMark), 960);
    EXPECT_EQ(terrain->GetCell(37, 0, 0), kMark);
    EXPECT_EQ(terrain->GetCell(39, 0, 0), kMark);
    EXPECT_EQ(terrain->GetCell(36, 0, 0), -1);
    EXPECT_EQ(terrain->GetCell(40, 0, 0), -1);
    EXPECT_EQ(terrain->GetCell(37, 1, 0), -1);
}
