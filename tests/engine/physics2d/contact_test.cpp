// Contacts: delivered after the step to both sides with the other side's node, tag and points;
// skipped once a side has left; sensors; the layer matrix.

#include <functional>

#include "engine/physics2d/physics_world2d.h"
#include "tests/engine/physics2d/physics_fixture.h"

using namespace engine;

namespace {

// A ball of radius 0.05 whose centre is 0.055 above a box's top face touches it at the first
// step: the face's skin is 0.01 thick, so the shapes overlap by 0.005.
constexpr float kTouchingY = 0.055f;

TEST_F(PhysicsTest, ContactReachesBothSidesAfterTheStepWithTheOtherSide) {
    Node* ground = Box({0, -0.5f}, {2, 1}, "stone");
    Node* ball = Ball({0.25f, kTouchingY}, 0.05f, "water");
    BodyOf(ball)->SetVelocity({1, 0});  // sliding along, so that the step moves it
    ContactRecorder* groundRec = Record(ground);
    ContactRecorder* ballRec = Record(ball);
    bool unlocked = false, nodeFollowedBody = false;
    ballRec->onCollision = [&](ContactRecorder&, const Collision2D&) {
        unlocked = !PhysicsWorld2D::Current()->B2().IsLocked();
        nodeFollowedBody = At(ball) == BodyOf(ball)->Position() && At(ball).x > 0.26f;
        // Building bodies is allowed here (it is not inside Box2D's step).
        Ball({5, 5});
    };
    Steps(1);
    EXPECT_TRUE(unlocked);
    EXPECT_TRUE(nodeFollowedBody);

    ASSERT_EQ(ballRec->collisions.size(), 1u);
    const Collision2D& seenByBall = ballRec->collisions[0].collision;
    EXPECT_EQ(seenByBall.node, ground);
    EXPECT_EQ(seenByBall.tag, "stone");
    EXPECT_EQ(seenByBall.colliderNode, ground);
    EXPECT_EQ(seenByBall.collider, ground->GetComponent<BoxCollider2D>());
    EXPECT_EQ(seenByBall.otherCollider, ball->GetComponent<CircleCollider2D>());
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    EXPECT_EQ(seenByBall.otherRigidbody, BodyOf(ball));
    ASSERT_EQ(seenByBall.contactCount, 1);
    // Halfway between the box's skin (y 0.01) and the ball's bottom (y 0.005).
    EXPECT_NEAR(seenByBall.points[0].point.x, 0.25f, 1e-5f);
    EXPECT_NEAR(seenByBall.points[0].point.y, 0.0075f, 1e-5f);
    EXPECT_NEAR(seenByBall.points[0].separation, -0.005f, 1e-5f);
    EXPECT_EQ(seenByBall.points[0].normal, glm::vec2(0, 1));
    EXPECT_EQ(seenByBall.points[0].collider, seenByBall.collider);

    ASSERT_EQ(groundRec->collisions.size(), 1u);
    const Collision2D& seenByGround = groundRec->collisions[0].collision;
    EXPECT_EQ(seenByGround.node, ball);
    EXPECT_EQ(seenByGround.tag, "water");
    EXPECT_EQ(seenByGround.rigidbody, BodyOf(ball));
    EXPECT_EQ(seenByGround.otherRigidbody, nullptr);
    EXPECT_EQ(seenByGround.points[0].normal, glm::vec2(0, -1));
    EXPECT_EQ(seenByGround.points[0].point, seenByBall.points[0].point);

    // A contact begins once: resting on the ground brings no more.
    Steps(50);
    EXPECT_EQ(ballRec->collisions.size(), 1u);
    EXPECT_EQ(groundRec->collisions.size(), 1u);
}

TEST_F(PhysicsTest, ContactWithAPartOfABodyNamesTheBodyAndThePart) {
    // A vine: one body, its tiles are child nodes with their own colliders and tag.
    Node* vine = Node::Create("vine");
    vine->tag = "liana";
    vine->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    std::vector<Node*> tiles;
    for (int i = 0; i < 3; ++i) {
        Node* tile = Node::Create("tile", vine);
        tile->tag = "wood";
        tile->SetLocalPosition({i * 0.2f, 0, 0});
        tile->AddComponent<BoxCollider2D>()->SetSize({0.2f, 0.2f});
        tiles.push_back(tile);
    }
    ContactRecorder* vineRec = Record(vine);
    ContactRecorder* tileRec = Record(tiles[2]);
    Node* flame = Ball({0.4f, 0.1f + kTouchingY}, 0.05f, "fire");
    ContactRecorder* flameRec = Record(flame);
    Steps(1);

    ASSERT_EQ(flameRec->collisions.size(), 1u);
    const Collision2D& c = flameRec->collisions[0].collision;
    EXPECT_EQ(c.node, vine);
    EXPECT_EQ(c.tag, "liana");
    EXPECT_EQ(c.colliderNode, tiles[2]);
    EXPECT_EQ(c.points[0].collider->node, tiles[2]);
    EXPECT_EQ(c.rigidbody, vine->GetComponent<Rigidbody2D>());
    // Both the touched part's node and the body's node hear of it.
    ASSERT_EQ(vineRec->collisions.size(), 1u);
    EXPECT_EQ(vineRec->collisions[0].collision.tag, "fire");
    EXPECT_EQ(vineRec->collisions[0].collision.otherCollider->node, tiles[2]);
    EXPECT_EQ(tileRec->collisions.size(), 1u);
}

// Two water drops touch one flame in the same step; each drop's hook puts the flame out and
// leaves. Whichever contact comes first acts; the other is skipped.
TEST_F(PhysicsTest, SecondContactWithAnObjectThatLeftInTheSameStepDoesNothing) {
    Node* flame = Box({0, -0.5f}, {2, 1}, "fire");
    std::vector<Node*> drops = {Ball({-0.3f, kTouchingY}, 0.05f, "water"), Ball({0.3f, kTouchingY}, 0.05f, "water")};
    int acted = 0;
    for (Node* drop : drops)
        Record(drop)->onCollision = [&acted](ContactRecorder& self, const Collision2D& c) {
            if (c.tag != "fire") return;
            ++acted;
            c.node->SetActive(false);
            self.node->SetActive(false);
        };
    // The flame answers in kind; it must not act after it left either.
    Record(flame)->onCollision = [&acted](ContactRecorder& self, const Collision2D& c) {
        ++acted;
        c.node->SetActive(false);
        self.node->SetActive(false);
    };
    Steps(1);
    EXPECT_EQ(acted, 1);
    EXPECT_FALSE(flame->ActiveSelf());
    EXPECT_EQ(drops[0]->ActiveSelf() + drops[1]->ActiveSelf(), 1);
}

TEST_F(PhysicsTest, ObjectRespawnedInTheSameStepMissesThatStepsOtherContacts) {
    Node* flame = Box({0, -0.5f}, {2, 1}, "fire");
    ContactRecorder* flameRec = Record(flame);
    std::vector<ContactRecorder*> drops = {Record(Ball({-0.3f, kTouchingY}, 0.05f, "water")),
                                           Record(Ball({0.3f, kTouchingY}, 0.05f, "water"))};
    int acted = 0;
    for (ContactRecorder* drop : drops)
        drop->onCollision = [&acted](ContactRecorder&, const Collision2D& c) {
            ++acted;
            // As a pool does: the flame leaves and is spawned again at once, elsewhere.
            c.node->SetActive(false);
            c.node->SetPosition({10, 10, 0});
            c.node->SetActive(true);
        };
    Steps(1);
    EXPECT_EQ(acted, 1);
    EXPECT_TRUE(flame->ActiveSelf());
    // The flame heard at most of the contact that moved it, never of the other drop.
    EXPECT_LE(flameRec->collisions.size(), 1u);
    EXPECT_EQ(drops[0]->collisions.size() + drops[1]->collisions.size(), 1u);
}

TEST_F(PhysicsTest, DisabledHookAndBodyDisabledByAHandlerReceiveNothing) {
    Box({0, -0.5f}, {2, 1}, "ground");
    Node* ball = Ball({0, kTouchingY});
    ContactRecorder* off = Record(ball);
    off->SetEnabled(false);
    ContactRecorder* first = Record(ball);
    ContactRecorder* second = Record(ball);
    first->onCollision = [](ContactRecorder& self, const Collision2D&) {
        self.node->GetComponent<Rigidbody2D>()->SetEnabled(false);
    };
    Steps(1);
    EXPECT_EQ(first->collisions.size(), 1u);
    EXPECT_TRUE(second->collisions.empty());  // its body left the world before its turn
    EXPECT_TRUE(off->collisions.empty());
}

TEST_F(PhysicsTest, SensorReportsTriggerEntriesToBothSidesAndPushesNothing) {
    Node* zone = Box({0, 0}, {2, 0.5f}, "zone");
    zone->GetComponent<BoxCollider2D>()->SetTrigger(true);
    ContactRecorder* zoneRec = Record(zone);
    Node* ball = Ball({0, 1});
    ContactRecorder* ballRec = Record(ball);
    Steps(60);
    EXPECT_LT(At(ball).y, -1.0f);  // fell straight through
    ASSERT_EQ(ballRec->triggers.size(), 1u);
    EXPECT_EQ(ballRec->triggers[0].trigger, zone->GetComponent<Collider2D>());
    ASSERT_EQ(zoneRec->triggers.size(), 1u);
    EXPECT_EQ(zoneRec->triggers[0].trigger, ball->GetComponent<Collider2D>());
    EXPECT_TRUE(ballRec->collisions.empty());
    EXPECT_TRUE(zoneRec->collisions.empty());
}

struct LayerCase {
    const char* name;
    int ballLayer, groundLayer;
    std::function<void()> matrix;
    bool lands;
};
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class LayerMatrixTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrixTest, OnlyPairsTheMatrixAllowsTouch) {
    const LayerCase& c = GetParam();
    if (c.matrix) c.matrix();
    Node* ground = Box({0, -0.5f}, {2, 1});
    ground->layer = c.groundLayer;
    Node* ball = Ball({0, 0.5f});
    ball->layer = c.ballLayer;
    ContactRecorder* rec = Record(ball);
    Steps(60);
    EXPECT_EQ(!rec->collisions.empty(), c.lands);
    EXPECT_EQ(At(ball).y > 0, c.lands);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, LayerMatrixTest,
    ::testing::Values(
        LayerCase{"EveryPairByDefault", 8, 9, nullptr, true},
        LayerCase{"IgnoredPair", 8, 9, [] { Physics2D::IgnoreLayerCollision(8, 9); }, false},
        LayerCase{"IgnoredEitherWayRound", 8, 9, [] { Physics2D::IgnoreLayerCollision(9, 8); }, false},
        LayerCase{"IgnoredThenAllowed", 8, 9,
                  [] {
                      Physics2D::IgnoreLayerCollision(8, 9);
                      Physics2D::IgnoreLayerCollision(8, 9, false);
                  },
                  true},
        LayerCase{"OtherPairIgnored", 8, 9, [] { Physics2D::IgnoreLayerCollision(8, 10); }, true},
        LayerCase{"MaskWithout", 8, 9, [] { Physics2D::SetLayerCollisionMask(8, ~(1u << 9)); }, false},
        LayerCase{"MaskWith", 8, 9, [] { Physics2D::SetLayerCollisionMask(8, 1u << 9); }, true},
        LayerCase{"MaskBindsTheOtherLayerToo", 8, 9, [] { Physics2D::SetLayerCollisionMask(9, 1u << 10); }, false},
        LayerCase{"SameLayerMaskedOff", 8, 8, [] { Physics2D::IgnoreLayerCollision(8, 8); }, false},
        LayerCase{"LayerOutOfRangeTouchesNothing", 40, 0, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, MatrixAndLayerChangesTakeEffectOnRestingBodies) {
    Node* ground = Box({0, -0.5f}, {2, 1});
    ground->layer = 9;
    Node* ball = Ball({0, 0.2f});
    ball->layer = 8;
    Steps(40);
    ASSERT_GT(At(ball).y, 0);
    Physics2D::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));
    EXPECT_EQ(Physics2D::GetLayerCollisionMask(8), ~(1u << 9));
    Steps(20);
    EXPECT_LT(At(ball).y, -0.2f);

    // A body resting on the ground that moves to a layer the ground ignores falls through.
    Node* other = Ball({0.5f, 0.2f});
    Steps(40);
    ASSERT_GT(At(other).y, 0);
    other->layer = 8;
    Steps(20);
    EXPECT_LT(At(other).y, -0.2f);
    // And back on a layer that touches it, it rests on it again.
    other->SetPosition({0.5f, 0.2f, 0});
    other->layer = 0;
    Steps(40);
    EXPECT_GT(At(other).y, 0);
}

TEST_F(PhysicsTest, LayerMatrixRefusesLayersOutsideItsRange) {
    LogCapture log;
    Physics2D::IgnoreLayerCollision(-1, 3);
    Physics2D::SetLayerCollisionMask(32, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(Physics2D::GetLayerCollisionMask(3), Physics2D::kAllLayers);
}

}  // namespace
