// The fountain scene component: 30 plain copies every 0.02 s of game time around its position,
// under its parent, until it is switched off.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/data/resources.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "lifebox/spawn_water.h"
#include "tests/shell/shell_fixture.h"

namespace {

using engine::Node;

class SpawnWaterTest : public ShellTest {};

TEST_F(SpawnWaterTest, MakesThirtyCopiesEveryFiftiethOfASecondWithinItsRadiusUnderItsParent) {
    engine::Random::InitState(5);
    const engine::Prefab* drop = engine::Resources::RegisterTemplate("TestsLifeBox/fountainDrop", [](Node*) {});
    Node* parent = Node::Create("drops");
    Node* fountain = Node::Create("fountain");
    fountain->SetActive(false);
    fountain->SetPosition({1.0f, 2.0f, 3.0f});
    auto* spawn = fountain->AddComponent<SpawnWater>();
    spawn->radius = 0.5f;
    spawn->waterPrefab = drop;
    spawn->trParent = parent;
    fountain->SetActive(true);

    EXPECT_EQ(parent->ChildCount(), 0);
    Frame(0.015f);
    EXPECT_EQ(parent->ChildCount(), 0);
    Frame(0.01f);  // 0.025 s
    EXPECT_EQ(parent->ChildCount(), SpawnWater::kPerInterval);
    Frame(0.02f);
    EXPECT_EQ(parent->ChildCount(), 2 * SpawnWater::kPerInterval);
    for (int i = 0; i < parent->ChildCount(); ++i) {
        const glm::vec3 p = parent->GetChild(i)->Position();
        EXPECT_LE(glm::distance(glm::vec2(p), glm::vec2(1.0f, 2.0f)), 0.5f + 1e-5f);
        EXPECT_EQ(p.z, 0.0f);
    }
    // Switched off it makes no more, and on again it goes on.
    fountain->SetActive(false);
    Frame(0.1f);
    EXPECT_EQ(parent->ChildCount(), 2 * SpawnWater::kPerInterval);
    fountain->SetActive(true);
    Frame(0.03f);
    EXPECT_EQ(parent->ChildCount(), 3 * SpawnWater::kPerInterval);
}

}  // namespace
