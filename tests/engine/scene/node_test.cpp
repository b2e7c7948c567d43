/*
 * Exercises the node tree: sibling order, activity, transforms, rotation conventions and component
 * lookup. Nodes are made through Node::Create, with a parent or as roots, in the world that
 * WorldTest supplies. The transform tests set a pose in one space and read it in the other, so
 * they cover both the composition down the parents and its inverse. Expected vectors are worked
 * out by hand and compared with a small tolerance, since they pass through float matrices and
 * quaternions.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/scene/node.h"
#include "tests/engine/world_fixture.h"

using namespace engine;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class NodeTest : public WorldTest {};

TEST_F(NodeTest, ChildrenKeepOrderAndSiblingIndex) {
    Node* p = Node::Create("p");
    Node* a = Node::Create("a", p);
    Node* b = Node::Create("b", p);
    Node* c = Node::Create("c", p);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    c->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), c);
    EXPECT_EQ(p->GetChild(1), a);
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(2), a);
    // An index past the end is clamped: among three children, 99 puts b at index 2.
    b->SetSiblingIndex(99);
    EXPECT_EQ(p->GetChild(2), b);
    EXPECT_EQ(p->GetChild(3), nullptr);
    EXPECT_EQ(p->GetChild(-1), nullptr);
    EXPECT_EQ(p->FindChild("a"), a);
}

TEST_F(NodeTest, ActiveInHierarchyNeedsEveryAncestor) {
    Node* p = Node::Create("p");
    Node* c = Node::Create("c", p);
    p->SetActive(false);
    EXPECT_TRUE(c->ActiveSelf());
    EXPECT_FALSE(c->ActiveInHierarchy());
    // The child's own flag was never cleared, so leaving the inactive parent is enough to make it
    // active again.
    c->SetParent(nullptr);
    EXPECT_TRUE(c->ActiveInHierarchy());
    c->SetParent(c);  // refused: not under itself
    EXPECT_EQ(c->Parent(), nullptr);
}

TEST_F(NodeTest, WorldTransformComposesParents) {
    Node* p = Node::Create("p");
    p->SetPosition({10, 0, 0});
    p->SetLocalEulerAngles({0, 0, 90});
    p->SetLocalScale({2, 2, 2});
    Node* c = Node::Create("c", p);
    c->SetLocalPosition({1, 0, 0});
    // Rotated 90 degrees about z, scaled 2: local x becomes world +y, twice as long.
    ExpectNear(c->Position(), {10, 2, 0});
    ExpectNear(c->LossyScale(), {2, 2, 2});
    // Setting a world position runs the parent's transform backwards: the offset from the parent
    // is (0, 0, 4), the turn about z leaves it alone, and dividing by the scale of 2 gives the
    // local (0, 0, 2).
    c->SetPosition({10, 0, 4});
    ExpectNear(c->LocalPosition(), {0, 0, 2});
    // Moving the parent moves the child (cached world matrices are refreshed).
    p->SetPosition({0, 0, 0});
    ExpectNear(c->Position(), {0, 0, 4});
    // Reparenting keeps the world pose.
    c->SetParent(nullptr);
    ExpectNear(c->Position(), {0, 0, 4});
    ExpectNear(c->LossyScale(), {2, 2, 2});
}

TEST_F(NodeTest, EulerAnglesApplyZThenXThenYAndReadBackInRange) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;  // where +z ends up
    };
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}},
        {{0, -90, 0}, {-1, 0, 0}},
        {{90, 0, 0}, {0, -1, 0}},  // pitching down by +x looks at -y
        {{0, 0, 90}, {0, 0, 1}},   // roll leaves forward alone
        {{45, 90, 0}, {0.7071f, -0.7071f, 0}},
    };
    for (const auto& c : cases) {
        glm::quat q = QuatFromEuler(c.euler);
        ExpectNear(q * glm::vec3(0, 0, 1), c.forward);
        // Reading back gives angles in [0, 360) that rebuild the same rotation.
        glm::vec3 back = EulerFromQuat(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        glm::quat again = QuatFromEuler(back);
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1;
        // the absolute value accepts both.
        EXPECT_NEAR(std::abs(glm::dot(q, again)), 1.0f, 1e-4f);
    }
    // Order matters: z first, then x, then y.
    glm::quat q = QuatFromEuler({90, 90, 0});
    // The turn about x leaves +x alone, then the turn about y takes it to -z. With y before x it
    // would end at +y instead, so this vector tells the two orders apart.
    ExpectNear(q * glm::vec3(1, 0, 0), {0, 0, -1});
    Node* n = Node::Create("n");
    n->SetLocalEulerAngles({0, -90, 0});
    ExpectNear(n->LocalEulerAngles(), {0, 270, 0}, 1e-3f);
}

TEST_F(NodeTest, LookAtTurnsForwardToTheTarget) {
    Node* n = Node::Create("n");
    n->SetPosition({0, -10, -150});
    n->LookAt({0, 0, 0});
    // The direction is target minus position: (0, 0, 0) - (0, -10, -150) = (0, 10, 150).
    ExpectNear(n->Forward(), glm::normalize(glm::vec3(0, 10, 150)));
    ExpectNear(n->TransformPoint({0, 0, 1}), n->Position() + n->Forward());
}

TEST_F(NodeTest, ComponentQueriesAndTypedReferences) {
    struct Marker : Component {};
    struct Other : Component {};
    Node* p = Node::Create("p");
    Node* c = Node::Create("c", p);
    auto* m = c->AddComponent<Marker>();
    EXPECT_EQ(p->GetComponentInChildren<Marker>(), m);
    EXPECT_EQ(p->GetComponentInChildren<Other>(), nullptr);
    EXPECT_EQ(c->GetComponentInParent<Marker>(), m);
    c->SetActive(false);
    EXPECT_EQ(p->GetComponentInChildren<Marker>(), nullptr);
    // Passing true makes the search include inactive nodes, which it skips by default.
    EXPECT_EQ(p->GetComponentInChildren<Marker>(true), m);
    CompRef<Marker> ref(m);
    EXPECT_EQ(ref.Get(), m);
    Node::Destroy(c);
    // The reference must read null as soon as Destroy returns, not only once the next frame has
    // run.
    EXPECT_EQ(ref.Get(), nullptr);
    Frame();
    EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
