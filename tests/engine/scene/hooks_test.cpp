/*
 * Checks the order and timing of Behaviour hooks as nodes are activated, deactivated, updated and
 * destroyed, and which roots outlive a scene load. Recorder components append "id:hook" strings to
 * the shared gCalls list, and a test compares the whole list with the expected one, so an extra
 * call fails as well as a missing or misplaced one. Callbacks on a Recorder let a test change the
 * tree from inside a running hook. The fixture empties gCalls before a test, and tests clear it
 * again to look at one phase alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "tests/engine/world_fixture.h"

using namespace engine;

namespace {

std::vector<std::string> gCalls;

class Recorder : public Behaviour {
public:
    explicit Recorder(std::string id) : id(std::move(id)) {}
    std::string id;
    std::function<void(Recorder*)> onCreate, onActivate, onDeactivate, onUpdate;
    // The call is noted before the callback runs, so whatever the callback sets off comes after it
    // in gCalls.
    void OnCreate() override {
        gCalls.push_back(id + ":create");
        if (onCreate) onCreate(this);
    }
    void OnStart() override { gCalls.push_back(id + ":start"); }
    void OnActivate() override {
        gCalls.push_back(id + ":activate");
        if (onActivate) onActivate(this);
    }
    void OnDeactivate() override {
        gCalls.push_back(id + ":deactivate");
        if (onDeactivate) onDeactivate(this);
    }
    void OnUpdate() override {
        gCalls.push_back(id + ":update");
        if (onUpdate) onUpdate(this);
    }
    void OnLateUpdate() override { gCalls.push_back(id + ":late"); }
    void OnDestroyed() override { gCalls.push_back(id + ":destroyed"); }
};

using Calls = std::vector<std::string>;

class HooksTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gCalls.clear();
    }
};

TEST_F(HooksTest, LifeOfABehaviourRunsItsHooksInOrder) {
    Node* n = Node::Create("n");
    n->AddComponent<Recorder>("a");
    EXPECT_EQ(gCalls, (Calls{"a:create", "a:activate"}));
    gCalls.clear();
    Frame();
    EXPECT_EQ(gCalls, (Calls{"a:start", "a:update", "a:late"}));
    gCalls.clear();
    // Toggling runs its two hooks at once, without waiting for a frame, and neither create nor
    // start is repeated.
    n->SetActive(false);
    n->SetActive(true);
    Frame();
    Node::Destroy(n);
    EXPECT_EQ(gCalls, (Calls{"a:deactivate", "a:activate", "a:update", "a:late", "a:deactivate", "a:destroyed"}));
    // n can still be read after Destroy because the node is kept until the end of the frame.
    EXPECT_TRUE(n->IsDestroyed());
}

TEST_F(HooksTest, InactiveNodeDefersCreationUntilFirstActivation) {
    Node* parent = Node::Create("parent");
    parent->SetActive(false);
    Node* child = Node::Create("child", parent);
    child->AddComponent<Recorder>("c");
    Frame();
    EXPECT_TRUE(gCalls.empty());
    parent->SetActive(true);
    EXPECT_EQ(gCalls, (Calls{"c:create", "c:activate"}));
    gCalls.clear();
    // Destroying a never-activated behaviour runs no hooks at all.
    Node* idle = Node::Create("idle");
    // Made inactive before the component is added, so that its create hook has not run when the
    // node is destroyed.
    idle->SetActive(false);
    idle->AddComponent<Recorder>("i");
    Node::Destroy(idle);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(HooksTest, ParentFirstThenChildrenInOrder) {
    Node* root = Node::Create("root");
    // The tree is built under an inactive root, so that one SetActive sets off all the hooks and
    // shows their order across nodes.
    root->SetActive(false);
    root->AddComponent<Recorder>("r");
    Node* a = Node::Create("a", root);
    a->AddComponent<Recorder>("a");
    Node* b = Node::Create("b", root);
    b->AddComponent<Recorder>("b");
    root->SetActive(true);
    EXPECT_EQ(gCalls, (Calls{"r:create", "r:activate", "a:create", "a:activate", "b:create", "b:activate"}));
    gCalls.clear();
    root->SetActive(false);
    EXPECT_EQ(gCalls, (Calls{"r:deactivate", "a:deactivate", "b:deactivate"}));
}

TEST_F(HooksTest, NodeDeactivatedByItsOwnCreationHookIsNotActivated) {
    Node* root = Node::Create("root");
    root->SetActive(false);
    auto* first = root->AddComponent<Recorder>("first");
    root->AddComponent<Recorder>("second");
    // Runs between create and activate. As first was not activated yet, no deactivate follows, and
    // second is not even created.
    first->onCreate = [](Recorder* r) { r->node->SetActive(false); };
    root->SetActive(true);
    EXPECT_EQ(gCalls, (Calls{"first:create"}));
    EXPECT_FALSE(root->ActiveInHierarchy());
    gCalls.clear();
    first->onCreate = nullptr;
    root->SetActive(true);
    // Activation resumes where it stopped: first is not created again, while second gets both
    // hooks.
    EXPECT_EQ(gCalls, (Calls{"first:activate", "second:create", "second:activate"}));
}

TEST_F(HooksTest, NodeDeactivatedByItsOwnActivationHookStopsPropagation) {
    Node* root = Node::Create("root");
    root->SetActive(false);
    auto* a = root->AddComponent<Recorder>("a");
    root->AddComponent<Recorder>("b");
    Node::Create("child", root)->AddComponent<Recorder>("c");
    // Unlike in the creation test, a already counts as active here, so its activate is matched by
    // a deactivate within the same SetActive call.
    a->onActivate = [](Recorder* r) { r->node->SetActive(false); };
    root->SetActive(true);
    // a is activated and then deactivated by its own hook; b and the child never start.
    EXPECT_EQ(gCalls, (Calls{"a:create", "a:activate", "a:deactivate"}));
    EXPECT_FALSE(a->IsActiveAndEnabled());
}

TEST_F(HooksTest, NodeDeactivatedDuringUpdateGetsNoLateUpdate) {
    Node* n = Node::Create("n");
    auto* r = n->AddComponent<Recorder>("a");
    // Uses up the start hook, so that the next frame's list begins with update.
    Frame();
    gCalls.clear();
    r->onUpdate = [](Recorder* self) { self->node->SetActive(false); };
    Frame();
    EXPECT_EQ(gCalls, (Calls{"a:update", "a:deactivate"}));
}

TEST_F(HooksTest, DestructionIsDeferredToTheEndOfTheFrame) {
    Node* parent = Node::Create("parent");
    Node* child = Node::Create("child", parent);
    child->AddComponent<Recorder>("c");
    NodeRef ref = child->Ref();
    auto* r = parent->AddComponent<Recorder>("p");
    r->onUpdate = [child](Recorder*) { Node::Destroy(child); };
    // The frame is run pass by pass, so that the tree can be inspected between the update and the
    // end of the frame.
    Time::Advance(1.0f / 90);
    World::Get().RunStarts();
    World::Get().RunUpdate();
    // Destroyed but still in the tree until the frame ends.
    EXPECT_EQ(parent->ChildCount(), 1);
    // Resolve refuses the node as soon as it is destroyed, while the reference itself expires
    // later, when the end of the frame lets the node go.
    EXPECT_EQ(Node::Resolve(ref), nullptr);
    EXPECT_FALSE(ref.expired());
    World::Get().RunLateUpdate();
    World::Get().RunEndOfFrame();
    EXPECT_EQ(parent->ChildCount(), 0);
    EXPECT_TRUE(ref.expired());
}

TEST_F(HooksTest, BehaviourAddedDuringUpdateStartsNextFrame) {
    Node* n = Node::Create("n");
    auto* r = n->AddComponent<Recorder>("a");
    Frame();
    r->onUpdate = [](Recorder* self) {
        self->onUpdate = nullptr;
        Node::Create("late")->AddComponent<Recorder>("b");
    };
    gCalls.clear();
    Frame();
    // b had no OnStart yet, so it gets neither update nor late update this frame.
    EXPECT_EQ(gCalls, (Calls{"a:update", "b:create", "b:activate", "a:late"}));
    gCalls.clear();
    Frame();
    // Each pass covers both behaviours before the next pass begins, so b:start comes before
    // a:update although b was added later.
    EXPECT_EQ(gCalls, (Calls{"b:start", "a:update", "b:update", "a:late", "b:late"}));
}

TEST_F(HooksTest, DisabledBehaviourSkipsHooksUntilEnabled) {
    Node* n = Node::Create("n");
    auto* r = n->AddComponent<Recorder>("a");
    Frame();
    gCalls.clear();
    // Disabling deactivates at once, and the frame after it adds nothing to the list. Enabling
    // brings no second start.
    r->SetEnabled(false);
    Frame();
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(gCalls, (Calls{"a:deactivate", "a:activate", "a:update", "a:late"}));
}

TEST_F(HooksTest, SceneLoadReplacesRootsButKeepsPersistentOnes) {
    World::Get().RegisterScene("One", [] { Node::Create("fromOne")->AddComponent<Recorder>("one"); });
    World::Get().RegisterScene("Two", [] { Node::Create("fromTwo"); });
    World::Get().LoadScene("One");
    Node* keeper = Node::Create("keeper");
    Node::DontDestroyOnLoad(keeper);
    // Drops the hooks run by loading One, leaving those caused by the switch to Two. The root
    // fromTwo has no Recorder, so it adds nothing.
    gCalls.clear();
    World::Get().LoadScene("Two");
    EXPECT_EQ(gCalls, (Calls{"one:deactivate", "one:destroyed"}));
    EXPECT_EQ(World::Get().FindRoot("fromOne"), nullptr);
    EXPECT_NE(World::Get().FindRoot("fromTwo"), nullptr);
    EXPECT_NE(World::Get().FindRoot("keeper"), nullptr);
    EXPECT_EQ(World::Get().ActiveSceneName(), "Two");
}

}  // namespace
