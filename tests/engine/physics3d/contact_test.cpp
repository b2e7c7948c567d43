// Contacts: collision enter after the step with its point and impulse on both sides, trigger
// enter, stay and exit step by step, contacts skipped once a side has gone, and who touches whom.

#include "tests/engine/physics3d/physics3d_fixture.h"

using namespace engine;

namespace {

// Dropped from 2 onto a floor it lands in step 28 (see step_test), moving at 27·g·dt = 5.297 and
// 0.0167 above the floor: the step lets it close the gap (0.0167 / 0.02 s = 0.835) and takes the
// rest, 4.462 per unit of mass, plus this step's gravity, 0.196.
TEST_F(Physics3DTest, CollisionEnterComesAfterTheStepWithPointAndImpulse) {
    Node* floor = Box({0, -0.5f, 0}, {10, 1, 10}, "floor");
    Node* ball = Ball({0.25f, 2, -0.5f}, 0.5f, "ball");
    BodyOf(ball)->SetMass(2);
    Recorder3D* onBall = Record(ball);
    Recorder3D* onFloor = Record(floor);
    Steps(27);
    EXPECT_TRUE(onBall->entries.empty());
    Steps(1);
    ASSERT_EQ(onBall->entries.size(), 1u);
    ASSERT_EQ(onFloor->entries.size(), 1u);
    const Collision& c = onBall->entries[0].collision;
    EXPECT_EQ(onBall->entries[0].step, 28);
    EXPECT_EQ(c.node, floor);
    EXPECT_EQ(c.tag, "floor");
    EXPECT_EQ(c.colliderNode, floor);
    EXPECT_EQ(c.collider, floor->GetComponent<Collider>());
    EXPECT_EQ(c.otherCollider, ball->GetComponent<Collider>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.otherRigidbody, BodyOf(ball));
    ASSERT_EQ(c.contactCount, 1);
    const float gap = 1.5f - Fallen(27);
    EXPECT_NEAR(glm::length(c.points[0].point - glm::vec3(0.25f, gap / 2, -0.5f)), 0, 1e-4f);
    EXPECT_NEAR(c.points[0].separation, gap, 1e-4f);
    EXPECT_NEAR(glm::length(c.points[0].normal - glm::vec3(0, 1, 0)), 0, 1e-5f);
    const float stopped = 2 * (28 * kG * kDt - gap / kDt);
    EXPECT_NEAR(c.impulse.x, 0, 1e-5f);
    EXPECT_NEAR(c.impulse.y, stopped, 2e-3f);
    // The floor's side: the ball, pushed the other way.
    const Collision& f = onFloor->entries[0].collision;
    EXPECT_EQ(f.node, ball);
    EXPECT_EQ(f.tag, "ball");
    EXPECT_EQ(f.rigidbody, BodyOf(ball));
    EXPECT_EQ(f.otherRigidbody, nullptr);
    EXPECT_NEAR(f.impulse.y, -stopped, 2e-3f);
    EXPECT_NEAR(glm::length(f.points[0].normal - glm::vec3(0, -1, 0)), 0, 1e-5f);
    // Resting there it does not enter again.
    Steps(200);
    EXPECT_EQ(onBall->Count("collision"), 1);
    EXPECT_EQ(onFloor->Count("collision"), 1);
}

TEST_F(Physics3DTest, BouncingBallEntersAtEveryBounce) {
    Node* floor = Box({0, -0.5f, 0}, {10, 1, 10});
    floor->GetComponent<Collider>()->SetBounciness(1);
    Node* ball = Ball({0, 2, 0}, 0.5f);
    ball->GetComponent<Collider>()->SetBounciness(0.8f);
    Recorder3D* r = Record(ball);
    Steps(150);
    const std::vector<int> bounces = r->Steps("collision");
    ASSERT_GE(bounces.size(), 3u);
    EXPECT_EQ(bounces[0], 28);
    // Each flight is shorter than the one before (0.8 of the speed back each time).
    for (std::size_t i = 2; i < bounces.size(); ++i)
        EXPECT_LT(bounces[i] - bounces[i - 1], bounces[i - 1] - bounces[i - 2] + 1) << i;
    EXPECT_GT(bounces[1] - bounces[0], 30);
}

// A mover of radius 0.25 goes along x 0.1 per step through a unit box (x in [-0.5, 0.5]): the
// shapes overlap while the mover's centre is within 0.75 of the box's, from x = -0.7 to 0.7.
struct PathCase {
    const char* name;
    bool moverIsTrigger;    // else the box is the trigger
    bool moveByVelocity;    // a dynamic body at 5 per second; else a kinematic one moved by code
    float start;
    int enter, exit;
};

class TriggerPath3DTest : public Physics3DTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(TriggerPath3DTest, EnterStayAndExitAtTheirSteps) {
    const PathCase& c = GetParam();
    Node* zone = Box({0, 0, 0}, {1, 1, 1}, "zone");
    Node* mover = Ball({c.start, 0, 0}, 0.25f, "mover");
    auto* body = BodyOf(mover);
    (c.moverIsTrigger ? mover : zone)->GetComponent<Collider>()->SetTrigger(true);
    if (c.moveByVelocity) {
        body->SetUseGravity(false);
        body->SetVelocity({5, 0, 0});
    } else {
        body->SetKinematic(true);
    }
    Recorder3D* onMover = Record(mover);
    Recorder3D* onZone = Record(zone);
    for (int k = 1; k <= 40; ++k) {
        if (!c.moveByVelocity) mover->SetPosition({c.start + 0.1f * k, 0, 0});
        Steps(1);
    }
    for (Recorder3D* r : {onMover, onZone}) {
        EXPECT_EQ(r->Steps("enter"), std::vector<int>{c.enter});
        std::vector<int> stays;
        for (int k = c.enter + 1; k < c.exit; ++k) stays.push_back(k);
        EXPECT_EQ(r->Steps("stay"), stays);
        EXPECT_EQ(r->Steps("exit"), std::vector<int>{c.exit});
        EXPECT_EQ(r->Count("collision"), 0);
    }
    EXPECT_EQ(onMover->entries[0].other, zone->GetComponent<Collider>());
    EXPECT_EQ(onZone->entries[0].other, mover->GetComponent<Collider>());
    // Nothing pushed anything.
    if (c.moveByVelocity) {
        EXPECT_FLOAT_EQ(body->Velocity().x, 5);
    }
}

// Code moves a kinematic body before the step that sees it; a body moving by velocity is seen
// where the step before left it, one step later. Starting at -2.047 the mover overlaps by 0.003
// in its first step inside and is 0.003 away in its first step out (near enough for Bullet to
// keep a point).
INSTANTIATE_TEST_SUITE_P(Paths, TriggerPath3DTest,
                         ::testing::Values(PathCase{"KinematicThroughTrigger", false, false, -2, 13, 28},
                                           PathCase{"KinematicTriggerThroughBox", true, false, -2, 13, 28},
                                           PathCase{"MovingThroughTrigger", false, true, -2, 14, 29},
                                           PathCase{"MovingTriggerThroughBox", true, true, -2, 14, 29},
                                           PathCase{"KinematicGrazingTheEdges", false, false, -2.047f, 13, 28}),
                         [](const auto& info) { return std::string(info.param.name); });

// A small trigger ball flying through a one-cell wall (x in [0, 1)) is not missed between two
// looks: the step that carries it past the wall counts what it went through.
struct FlightCase {
    const char* name;
    float from, speed;
    std::vector<int> enter, stay, exit;
};

class TriggerFlight3DTest : public Physics3DTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(TriggerFlight3DTest, FastTriggerMeetsTheThinWall) {
    const FlightCase& c = GetParam();
    Node* wall = Cells({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}});
    Node* shot = Ball({c.from, 1.1f, 0.9f}, 0.2f);
    shot->GetComponent<Collider>()->SetTrigger(true);
    BodyOf(shot)->SetUseGravity(false);
    BodyOf(shot)->SetVelocity({c.speed, 0, 0});
    Recorder3D* onShot = Record(shot);
    Recorder3D* onWall = Record(wall);
    Steps(6);
    for (Recorder3D* r : {onShot, onWall}) {
        EXPECT_EQ(r->Steps("enter"), c.enter);
        EXPECT_EQ(r->Steps("stay"), c.stay);
        EXPECT_EQ(r->Steps("exit"), c.exit);
    }
    EXPECT_NEAR(shot->Position().x, c.from + 6 * c.speed * kDt, 1e-3f);  // a trigger is not stopped
}

INSTANTIATE_TEST_SUITE_P(
    Flights, TriggerFlight3DTest,
    // 2 per step: at -1.1, 0.9 (inside the cell), 2.9. 3 per step: at -1.5 and 1.5, never in it.
    ::testing::Values(FlightCase{"InAndOut", -3.1f, 100, {2}, {3}, {4}},
                      FlightCase{"OverItBetweenTwoLooks", -1.5f, 150, {1}, {}, {2}}),
    [](const auto& info) { return std::string(info.param.name); });

// A ball lands across two floor tiles in one step: the first handler that hears of it despawns
// the ball, and nothing else of that step is delivered, on either side.
TEST_F(Physics3DTest, ContactOfABodyDeactivatedInTheSameStepIsNotDelivered) {
    Node* left = Box({-0.5f, -0.5f, 0}, {1, 1, 2}, "left");
    Node* right = Box({0.5f, -0.5f, 0}, {1, 1, 2}, "right");
    Node* ball = Ball({0, 0.51f, 0}, 0.5f);
    BodyOf(ball)->SetVelocity({0, -2, 0});
    int heard = 0;
    for (Node* n : {left, right, ball})
        Record(n)->onEntry = [&](Recorder3D& r, const Recorder3D::Entry&) {
            ++heard;
            (r.node == ball ? r.node : r.entries.back().collision.node)->SetActive(false);
        };
    Steps(1);
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(ball->ActiveInHierarchy());
    // The ball's first behaviour despawns each tile it hears of: its second behaviour, still
    // active, hears of neither.
    heard = 0;
    for (Node* n : {left, right}) n->GetComponent<Recorder3D>()->onEntry = [&](Recorder3D&, const Recorder3D::Entry&) { ++heard; };
    ball->GetComponent<Recorder3D>()->onEntry = [&](Recorder3D&, const Recorder3D::Entry& e) {
        ++heard;
        e.collision.node->SetActive(false);
    };
    Recorder3D* second = Record(ball);
    second->onEntry = [&](Recorder3D&, const Recorder3D::Entry&) { ++heard; };
    ball->SetPosition({0, 0.51f, 0});
    ball->SetActive(true);
    BodyOf(ball)->SetVelocity({0, -2, 0});
    Steps(1);
    EXPECT_EQ(heard, 4);  // tile, first; the other tile, first
    EXPECT_TRUE(second->entries.empty());
    EXPECT_FALSE(left->ActiveInHierarchy());
    EXPECT_FALSE(right->ActiveInHierarchy());
    left->SetActive(true);
    right->SetActive(true);
    for (Recorder3D* r : ball->GetComponents<Recorder3D>()) r->entries.clear();
    for (Node* n : {left, right}) n->GetComponent<Recorder3D>()->entries.clear();
    // Back from the pool the ball is a new life: it touches both again.
    for (Node* n : {left, right}) n->GetComponent<Recorder3D>()->onEntry = nullptr;
    for (Recorder3D* r : ball->GetComponents<Recorder3D>()) r->onEntry = nullptr;
    ball->SetPosition({0, 0.5f, 0});
    ball->SetActive(true);
    Steps(1);
    for (Recorder3D* r : ball->GetComponents<Recorder3D>()) EXPECT_EQ(r->Steps("collision"), (std::vector<int>{3, 3}));
    for (Node* n : {left, right}) EXPECT_EQ(n->GetComponent<Recorder3D>()->Steps("collision"), std::vector<int>{3});
}

TEST_F(Physics3DTest, ContactHookCannotStepTheWorldAgain) {
    Box({0, -0.5f, 0}, {4, 1, 4});
    Node* ball = Ball({0, 0.5f, 0});
    Recorder3D* r = Record(ball);
    r->onEntry = [](Recorder3D&, const Recorder3D::Entry&) { Physics::Simulate(0.02f); };
    LogCapture log;
    Steps(1);
    EXPECT_EQ(r->Count("collision"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("from inside a step"));
    r->onEntry = nullptr;
    Physics::Simulate(0.02f);  // outside it steps again
    Steps(1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(Physics3DTest, TriggerOfAnObjectThatLeavesGetsNoExit) {
    Node* zone = Box({0, 0, 0}, {2, 2, 2});
    zone->GetComponent<Collider>()->SetTrigger(true);
    Recorder3D* onZone = Record(zone);
    Node* a = Ball({0, 0, 0}, 0.3f);
    Node* b = Ball({0.5f, 0, 0}, 0.3f);
    for (Node* n : {a, b}) BodyOf(n)->SetKinematic(true);
    Steps(2);
    EXPECT_EQ(onZone->Count("enter"), 2);
    EXPECT_EQ(onZone->Count("stay"), 2);
    a->SetActive(false);
    Steps(2);
    EXPECT_EQ(onZone->Count("exit"), 0);
    EXPECT_EQ(onZone->Count("stay"), 4);
    // Back inside it enters again.
    a->SetActive(true);
    Steps(1);
    EXPECT_EQ(onZone->Count("enter"), 3);
}

// Who touches whom: solids when one of them is dynamic, a trigger when one side has a body.
struct PairCase {
    const char* name;
    int first, second;  // 0 still (no body), 1 kinematic, 2 dynamic
    bool firstTrigger, secondTrigger;
    const char* heard;  // what the second one hears, or ""
};

class WhoTouches3DTest : public Physics3DTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(WhoTouches3DTest, PairsThatMayTouch) {
    const PairCase& c = GetParam();
    auto make = [](int kind, bool trigger, const glm::vec3& at) {
        Node* n = Node::Create("n");
        n->SetPosition(at);
        if (kind > 0) {
            auto* b = n->AddComponent<Rigidbody>();
            b->SetUseGravity(false);
            b->SetKinematic(kind == 1);
        }
        n->AddComponent<SphereCollider>()->SetTrigger(trigger);
        return n;
    };
    make(c.first, c.firstTrigger, {0, 0, 0});
    Node* second = make(c.second, c.secondTrigger, {0.8f, 0, 0});
    Recorder3D* r = Record(second);
    Steps(2);
    const std::string heard = r->entries.empty() ? "" : r->entries[0].what;
    EXPECT_EQ(heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, WhoTouches3DTest,
    ::testing::Values(PairCase{"DynamicOnStill", 0, 2, false, false, "collision"},
                      PairCase{"DynamicOnKinematic", 1, 2, false, false, "collision"},
                      PairCase{"DynamicOnDynamic", 2, 2, false, false, "collision"},
                      PairCase{"KinematicOnStill", 0, 1, false, false, ""},
                      PairCase{"KinematicOnKinematic", 1, 1, false, false, ""},
                      PairCase{"StillOnStill", 0, 0, false, false, ""},
                      PairCase{"KinematicInStillTrigger", 0, 1, true, false, "enter"},
                      PairCase{"StillInKinematicTrigger", 1, 0, true, false, "enter"},
                      PairCase{"TriggerInTrigger", 2, 1, true, true, "enter"},
                      PairCase{"StillTriggerOnStill", 0, 0, true, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics3DTest, LayerMatrixLetsPairsPassThrough) {
    Node* floor = Box({0, -0.5f, 0}, {10, 1, 10});
    floor->layer = 8;
    Node* ball = Ball({0, 1, 0});
    ball->layer = 9;
    Recorder3D* r = Record(ball);
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Steps(40);
    EXPECT_LT(ball->Position().y, -0.5f);
    EXPECT_TRUE(r->entries.empty());
    // Queries still see what the matrix ignores.
    EXPECT_EQ(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10).node, floor);

    // Allowed again, while resting on another layer's floor that it then leaves.
    ball->SetPosition({0, 1, 0});
    BodyOf(ball)->SetVelocity({0, 0, 0});
    Physics::IgnoreLayerCollision(8, 9, false);
    Steps(60);
    EXPECT_NEAR(ball->Position().y, 0.5f, 1e-3f);
    EXPECT_EQ(r->Count("collision"), 1);
    Physics::SetLayerCollisionMask(9, ~(1u << 8));
    EXPECT_EQ(Physics::GetLayerCollisionMask(8) & (1u << 9), 0u);
    Steps(30);
    EXPECT_LT(ball->Position().y, 0);
    // Moving a node to another layer takes it there at the next step.
    ball->SetPosition({0, 1, 0});
    BodyOf(ball)->SetVelocity({0, 0, 0});
    ball->layer = 10;
    Steps(60);
    EXPECT_NEAR(ball->Position().y, 0.5f, 1e-3f);

    LogCapture log;
    Physics::IgnoreLayerCollision(32, 1);
    Physics::SetLayerCollisionMask(-1, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// A body of two parts: the part that touched is named, and both its node and the body's hear it.
TEST_F(Physics3DTest, CompoundBodyNamesThePartThatTouched) {
    Box({0, -0.5f, 0}, {10, 1, 10});
    Node* body = Node::Create("body");
    body->SetPosition({0, 1, 0});
    body->AddComponent<Rigidbody>();
    Node* low = Node::Create("low", body);
    low->SetLocalPosition({0, -0.4f, 0});
    low->AddComponent<SphereCollider>()->SetRadius(0.3f);
    Node* high = Node::Create("high", body);
    high->SetLocalPosition({1, 0.6f, 0});
    high->AddComponent<SphereCollider>()->SetRadius(0.3f);
    Recorder3D* onBody = Record(body);
    Recorder3D* onLow = Record(low);
    Recorder3D* onHigh = Record(high);
    Steps(30);
    ASSERT_GE(onBody->Count("collision"), 1);
    EXPECT_EQ(onBody->entries[0].collision.otherCollider, low->GetComponent<Collider>());
    EXPECT_EQ(onBody->entries[0].collision.otherRigidbody, BodyOf(body));
    EXPECT_EQ(onLow->Count("collision"), onBody->Count("collision") - onHigh->Count("collision"));
    EXPECT_GE(onLow->Count("collision"), 1);
}

}  // namespace
