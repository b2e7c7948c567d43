/*
 * Follows a component through removal and through moves of its node by recording the hooks it
 * receives. Tracked appends a word to one shared list from each hook and from its destructor, and
 * the tests compare that list with the exact expected order. Removal has two stages: the last
 * hooks run inside RemoveComponent, while the object itself is freed by the next Frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "tests/engine/world_fixture.h"

using namespace engine;

namespace {

// Kept outside the component because its destructor writes here too, when the object can no longer
// be asked.
std::vector<std::string> gCalls;

class Tracked : public Behaviour {
public:
    void OnActivate() override { gCalls.push_back("activate"); }
    void OnDeactivate() override { gCalls.push_back("deactivate"); }
    void OnDestroyed() override { gCalls.push_back("destroyed"); }
    void OnDetach() override { gCalls.push_back("detach"); }
    void OnParentChanged() override { gCalls.push_back("parent"); }
    void OnUpdate() override { gCalls.push_back("update"); }
    ~Tracked() override { gCalls.push_back("freed"); }
};

class RemoveComponentTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gCalls.clear();
    }
};

TEST_F(RemoveComponentTest, RemovedBehaviourRunsItsLastHooksAndIsFreedAtTheEndOfTheFrame) {
    Node* n = Node::Create("n");
    auto* t = n->AddComponent<Tracked>();
    Frame();
    // Drops the entries from activation and the first update, so that only the hooks of the
    // removal are compared.
    gCalls.clear();
    n->RemoveComponent(t);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"deactivate", "destroyed", "detach"}));
    EXPECT_EQ(n->GetComponent<Tracked>(), nullptr);
    n->RemoveComponent(t);  // already gone: ignored
    gCalls.clear();
    Frame();
    // The lone entry also shows that a removed behaviour gets no further update.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"freed"}));
}

TEST_F(RemoveComponentTest, InactiveOrForeignComponentsAreHandledQuietly) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    a->SetActive(false);
    auto* t = a->AddComponent<Tracked>();
    b->RemoveComponent(t);  // not b's
    EXPECT_NE(a->GetComponent<Tracked>(), nullptr);
    a->RemoveComponent(t);  // never activated: no hooks but the detach
    // Adding to an inactive node runs no activate hook, so there is no deactivate or destroyed to
    // match it.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"detach"}));
    a->RemoveComponent(nullptr);
}

TEST_F(RemoveComponentTest, MovingANodeTellsEveryComponentBelowIt) {
    Node* root = Node::Create("root");
    Node* child = Node::Create("child", root);
    Node* other = Node::Create("other");
    child->AddComponent<Tracked>();
    gCalls.clear();
    root->SetParent(other);
    // The component sits on the child of the node that moved, so the notice travels down the
    // subtree, and arrives once.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"parent"}));
    root->SetParent(other);  // already there: nothing moves
    EXPECT_EQ(gCalls.size(), 1u);
}

}  // namespace
