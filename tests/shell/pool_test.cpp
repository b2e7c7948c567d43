/*
 * Checks how SimplePool hands out, retires and reuses instances of a prefab. Spawn takes the most
 * recently retired instance from the prefab's stack or, when none is usable, creates one with the
 * next number in its name; Despawn deactivates an instance and puts it on the stack. The fixture's
 * prefab carries a component that counts activations, which lets a test see reuse from the inside.
 */
#include <gtest/gtest.h>

#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/data/resources.h"
#include "shell/simple_pool.h"
#include "shell_fixture.h"

using engine::Node;

namespace {

class Life : public engine::Behaviour {
public:
    int activations = 0, deactivations = 0;
    glm::vec3 poseAtActivation{0};
    void OnActivate() override {
        ++activations;
        // Copies the position at the moment of the call, so a test can tell whether the pose was
        // set before or after activation.
        poseAtActivation = node->Position();
    }
    void OnDeactivate() override { ++deactivations; }
};

class PoolTest : public ShellTest {
protected:
    engine::Prefab* bomb = nullptr;
    void SetUp() override {
        // This override hides the base version, so the shared shell set-up has to be called
        // explicitly, before the template is registered.
        ShellTest::SetUp();
        bomb = engine::Resources::RegisterTemplate("Test/Bomb", [](Node* root) { root->AddComponent<Life>(); });
    }
};

TEST_F(PoolTest, InstancesAreNamedInOrderAndReusedLastRetiredFirst) {
    Node* a = SimplePool::Spawn(bomb, {1, 0, 0}, glm::quat(1, 0, 0, 0));
    Node* b = SimplePool::Spawn(bomb, {2, 0, 0}, glm::quat(1, 0, 0, 0));
    Node* c = SimplePool::Spawn(bomb, {3, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(a->name, "Bomb (1)");
    EXPECT_EQ(b->name, "Bomb (2)");
    EXPECT_EQ(c->name, "Bomb (3)");
    // Retiring b and then a leaves a on top of the stack. The later spawns return a, then b, and
    // once the stack is empty a new "Bomb (4)".
    SimplePool::Despawn(b);
    SimplePool::Despawn(a);
    EXPECT_FALSE(a->ActiveSelf());
    Node* again = SimplePool::Spawn(bomb, {9, 8, 7}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->name, "Bomb (1)");
    auto* life = a->GetComponent<Life>();
    EXPECT_EQ(life->activations, 2);
    EXPECT_EQ(life->deactivations, 1);
    EXPECT_EQ(life->poseAtActivation, glm::vec3(9, 8, 7));  // the pose is set before activation
    EXPECT_EQ(SimplePool::Spawn(bomb, {}, glm::quat(1, 0, 0, 0)), b);
    EXPECT_EQ(SimplePool::Spawn(bomb, {}, glm::quat(1, 0, 0, 0))->name, "Bomb (4)");
}

TEST_F(PoolTest, LastActiveIsClearedByAnyRetirement) {
    Node* a = SimplePool::Spawn(bomb, {}, glm::quat(1, 0, 0, 0));
    Node* b = SimplePool::Spawn(bomb, {}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(SimplePool::GetLastActiveobj(bomb), b);
    SimplePool::Despawn(a);
    // The last spawned instance is b, and it is still active, but retiring a clears the record as
    // well. Null therefore does not mean that nothing is active.
    EXPECT_EQ(SimplePool::GetLastActiveobj(bomb), nullptr);
    EXPECT_TRUE(b->ActiveSelf());
    auto* other = engine::Resources::RegisterTemplate("Test/Other", nullptr);
    EXPECT_EQ(SimplePool::GetLastActiveobj(other), nullptr);
}

TEST_F(PoolTest, RetiringTwiceStoresOnceAndDestroyedInstancesAreSkipped) {
    Node* a = SimplePool::Spawn(bomb, {}, glm::quat(1, 0, 0, 0));
    Node* b = SimplePool::Spawn(bomb, {}, glm::quat(1, 0, 0, 0));
    SimplePool::Despawn(a);
    SimplePool::Despawn(a);
    SimplePool::Despawn(b);
    Node::Destroy(b);  // scene code destroys a retired instance
    Frame();
    // The stack holds a with the destroyed b above it, so the spawn has to discard b before it
    // reaches a.
    Node* first = SimplePool::Spawn(bomb, {}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(first, a);
    Node* second = SimplePool::Spawn(bomb, {}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(second->name, "Bomb (3)");  // the stack held a once, not twice
}

TEST_F(PoolTest, ForeignObjectsAreLoggedAndDestroyed) {
    engine::LogCapture log;
    Node* plain = Node::Create("Crate");
    SimplePool::Despawn(plain);
    EXPECT_TRUE(log.Contains("Object 'Crate' wasn't spawned from a pool. Destroying it instead."));
    EXPECT_TRUE(plain->IsDestroyed());
    EXPECT_EQ(SimplePool::Spawn(nullptr, {}, glm::quat(1, 0, 0, 0)), nullptr);
}

TEST_F(PoolTest, PreloadMakesAndRetiresInstances) {
    SimplePool::Preload(bomb, 3);
    Node* n = SimplePool::Spawn(bomb, {}, glm::quat(1, 0, 0, 0));
    // Preloading creates numbers 1 to 3 and retires them in that order, which leaves 3 on top.
    EXPECT_EQ(n->name, "Bomb (3)");  // the last retired comes out first
}

}  // namespace
