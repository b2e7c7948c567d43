// Bodies: falling, gravity scale, kinematic and angular motion, nodes moved by code, pooling.

#include <cmath>

#include "engine/physics2d/physics_world2d.h"
#include "tests/engine/physics2d/physics_fixture.h"

using namespace engine;

namespace {

// A free fall under a fixed step is semi-implicit Euler: after k steps from rest the body has
// dropped g·dt²·k(k+1)/2. Box2D reports the touch at the start of the step after the one that
// brings the ball within the ground's 0.01 skin, unless that step would carry it deeper than
// three of Box2D's slops into the skin (a slop is 0.00125 here, where the simulation runs 4 times
// larger than the scene): then the sweep stops it there, 0.00625 above the face, and reports it
// in that step.
struct FallCase {
    const char* name;
    float height;  // from the ball's bottom to the ground's top
    float radius;
    int landingStep;
    float restingGap;  // between the ball and the box's face once it rests
};
void PrintTo(const FallCase& c, std::ostream* os) { *os << c.name; }

class FallTest : public PhysicsTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallTest, BallLandsAfterTheStepsOfAFreeFall) {
    const FallCase& c = GetParam();
    // Thinner than a body may travel in two steps: swept (ThickStillShapesAreNotSwept).
    Node* ground = Box({0, -0.25f}, {4, 0.5f}, "ground");
    Node* ball = Ball({0, c.height + c.radius}, c.radius);
    ContactRecorder* rec = Record(ball);
    (void)ground;
    for (int i = 0; i < 60 && rec->collisions.empty(); ++i) Steps(1);
    ASSERT_EQ(rec->collisions.size(), 1u);
    EXPECT_EQ(rec->collisions[0].step, c.landingStep);
    EXPECT_EQ(rec->collisions[0].collision.tag, "ground");
    // It rests in the skin, one slop deep (0.00875 above the face), wherever it was stopped.
    Steps(100);
    EXPECT_NEAR(At(ball).y - c.radius, c.restingGap, 1e-5f);
    EXPECT_EQ(rec->collisions.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Heights, FallTest,
                         ::testing::Values(
                             // 22 steps leave a gap of 0.0072: within the skin, touched at step 23
                             FallCase{"OneMetre", 1.0f, 0.1f, 23, 0.008743f},
                             // step 16 would end 0.034 deep: swept back, touched at step 16
                             FallCase{"HalfMetreSwept", 0.5f, 0.05f, 16, 0.00875f},
                             // step 11 would end 0.009 deep
                             FallCase{"QuarterMetreSwept", 0.25f, 0.05f, 11, 0.00875f},
                             // step 32 would end 0.072 deep
                             FallCase{"TwoMetresSwept", 2.0f, 0.05f, 32, 0.00875f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GravityCase {
    const char* name;
    float scale;
};
void PrintTo(const GravityCase& c, std::ostream* os) { *os << c.name; }

class GravityScaleTest : public PhysicsTest, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(GravityScaleTest, DropIsTheFreeFallTimesTheScale) {
    const float scale = GetParam().scale;
    Node* ball = Ball({1, 5});
    BodyOf(ball)->SetGravityScale(scale);
    constexpr int n = 25;
    Steps(n);
    const float drop = kG * kDt * kDt * n * (n + 1) / 2;  // 1.2753
    EXPECT_NEAR(At(ball).y, 5 - scale * drop, 1e-4f);
    EXPECT_FLOAT_EQ(At(ball).x, 1);
    EXPECT_NEAR(BodyOf(ball)->Velocity().y, -scale * kG * n * kDt, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Scales, GravityScaleTest,
                         ::testing::Values(GravityCase{"Floats", 0}, GravityCase{"Normal", 1}, GravityCase{"Double", 2},
                                           GravityCase{"RisesAtHalf", -0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, KinematicBodyMovesByItsVelocityAloneAndPushesDynamicOnes) {
    Node* platform = Node::Create("platform");
    platform->SetPosition({0, 0, 3});
    auto* body = platform->AddComponent<Rigidbody2D>();
    body->SetBodyType(RigidbodyType2D::Kinematic);
    platform->AddComponent<BoxCollider2D>()->SetSize({2, 0.2f});
    body->SetVelocity({1, 2});
    Steps(50);
    EXPECT_NEAR(At(platform).x, 1, 1e-4f);
    EXPECT_NEAR(At(platform).y, 2, 1e-4f);
    EXPECT_FLOAT_EQ(platform->Position().z, 3);  // z is the node's own
    EXPECT_FLOAT_EQ(body->Velocity().y, 2);

    // A dynamic ball resting on it rides up with it; a still box in its way neither stops it
    // nor is pushed.
    body->SetVelocity({0, 2});
    Node* ball = Ball({1, 2.3f}, 0.1f);
    Node* wall = Box({1.9f, 3}, {0.2f, 0.2f});
    ContactRecorder* wallRec = Record(wall);
    Steps(50);
    EXPECT_TRUE(wallRec->collisions.empty());  // a kinematic body does not touch still shapes
    EXPECT_NEAR(At(platform).x, 1, 1e-4f);
    EXPECT_NEAR(At(platform).y, 4, 1e-4f);
    EXPECT_GT(At(ball).y, 4.1f);
    EXPECT_EQ(At(wall), glm::vec2(1.9f, 3));
}

// Templates set their bodies up while they are built inactive, before any Box2D body exists.
TEST_F(PhysicsTest, SettingsMadeBeforeTheFirstActivationHold) {
    Node* n = Node::Create("template");
    n->SetActive(false);
    n->SetPosition({0, 1, 0});
    auto* body = n->AddComponent<Rigidbody2D>();
    n->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
    body->SetGravityScale(0);
    body->SetDrag(1);
    body->SetMass(2);
    body->SetFreezeRotation(true);
    body->SetVelocity({1, 0});
    n->SetActive(true);
    EXPECT_FLOAT_EQ(body->Velocity().x, 1);
    body->AddForce({2, 0}, ForceMode2D::Impulse);  // Δv = 2 / 2
    body->AddForce({0, 0}, ForceMode2D::Force);
    {
        LogCapture log;
        n->AddComponent<Rigidbody2D>();  // a second body on the node changes nothing
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, 2 / 1.02f, 1e-5f);  // drag divides by 1 + 0.02 × 1 each step
    EXPECT_FLOAT_EQ(At(n).y, 1);
    body->SetAngularVelocity(90);
    Steps(1);
    EXPECT_FLOAT_EQ(n->EulerAngles().z, 0);

    // Rolling along a floor turns a ball, unless its rotation was frozen on the template.
    Box({0, -3.5f}, {20, 1});
    std::vector<Node*> rollers;
    for (bool frozen : {false, true}) {
        Node* r = Node::Create("roller");
        r->SetActive(false);
        r->SetPosition({0, -2.95f, 0});
        r->AddComponent<Rigidbody2D>()->SetFreezeRotation(frozen);
        r->AddComponent<CircleCollider2D>()->SetRadius(0.05f);
        r->SetActive(true);
        BodyOf(r)->SetVelocity({2, 0});
        rollers.push_back(r);
    }
    Steps(20);
    EXPECT_GT(rollers[0]->EulerAngles().z, 10);
    EXPECT_FLOAT_EQ(rollers[1]->EulerAngles().z, 0);

    Node* k = Node::Create("kinematic");
    k->SetActive(false);
    k->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    k->SetActive(true);
    Steps(5);
    EXPECT_FLOAT_EQ(At(k).y, 0);
}

TEST_F(PhysicsTest, StaticBodyIgnoresVelocities) {
    Node* n = Ball({0, 0}, 0.1f, "Untagged", RigidbodyType2D::Static);
    BodyOf(n)->SetVelocity({5, 5});
    BodyOf(n)->SetAngularVelocity(90);
    Steps(10);
    EXPECT_EQ(At(n), glm::vec2(0, 0));
    EXPECT_EQ(BodyOf(n)->Velocity(), glm::vec2(0, 0));
}

struct SpinCase {
    const char* name;
    float degreesPerSecond;
    float eulerZAfterOneSecond;  // read back in [0, 360)
};
void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }

class SpinTest : public PhysicsTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinTest, AngularVelocityIsInDegreesPerSecond) {
    const SpinCase& c = GetParam();
    Node* wheel = Ball({0, 0}, 0.2f);
    auto* body = BodyOf(wheel);
    body->SetGravityScale(0);
    body->SetAngularDrag(0);
    body->SetAngularVelocity(c.degreesPerSecond);
    EXPECT_FLOAT_EQ(body->AngularVelocity(), c.degreesPerSecond);
    Steps(50);
    EXPECT_NEAR(wheel->EulerAngles().z, c.eulerZAfterOneSecond, 0.01f);
    EXPECT_NEAR(body->Rotation(), c.degreesPerSecond, 0.01f);
    EXPECT_NEAR(body->AngularVelocity(), c.degreesPerSecond, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SpinTest,
                         ::testing::Values(SpinCase{"QuarterTurn", 90, 90}, SpinCase{"Clockwise", -45, 315},
                                           SpinCase{"BombSpin", 250, 250}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, FrozenRotationAndAngularDragHoldTheSpin) {
    Node* frozen = Ball({0, 0}, 0.2f);
    BodyOf(frozen)->SetGravityScale(0);
    BodyOf(frozen)->SetFreezeRotation(true);
    BodyOf(frozen)->SetAngularVelocity(90);
    Node* damped = Ball({2, 0}, 0.2f);
    BodyOf(damped)->SetGravityScale(0);
    BodyOf(damped)->SetAngularVelocity(90);  // the default angular drag of 0.05 slows it
    Steps(50);
    EXPECT_FLOAT_EQ(frozen->EulerAngles().z, 0);
    // Each step divides the spin by 1 + 0.02 × 0.05.
    EXPECT_NEAR(BodyOf(damped)->AngularVelocity(), 90 / std::pow(1.001f, 50.0f), 1e-3f);
}

TEST_F(PhysicsTest, ForcesAndImpulsesChangeTheVelocityByTheMass) {
    Node* n = Ball({0, 0});
    auto* body = BodyOf(n);
    body->SetGravityScale(0);
    body->SetMass(2);
    body->AddForce({4, 0}, ForceMode2D::Impulse);  // Δv = 4 / 2
    EXPECT_NEAR(body->Velocity().x, 2, 1e-5f);
    body->AddForce({0, 100});  // over one step: Δv = 100 / 2 × 0.02
    Steps(1);
    EXPECT_NEAR(body->Velocity().y, 1, 1e-5f);
    Steps(1);
    EXPECT_NEAR(body->Velocity().y, 1, 1e-5f);  // a force lasts one step
}

TEST_F(PhysicsTest, NodeMovedByCodeTakesItsBodyAlongAtTheNextStep) {
    Node* n = Ball({0, 0}, 0.1f);
    BodyOf(n)->SetGravityScale(0);
    BodyOf(n)->SetVelocity({1, 0});
    Steps(1);
    n->SetPosition({5, 5, 0});
    // Until the step (or a sync) queries find the body where the last step left it.
    EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({0.02f, 0}), nullptr);
    Steps(1);
    EXPECT_NEAR(At(n).x, 5.02f, 1e-5f);  // teleported, velocity kept
    EXPECT_FLOAT_EQ(At(n).y, 5);

    n->SetPosition({-3, 1, 0});
    n->SetEulerAngles({0, 0, 30});
    Physics2D::SyncTransforms();
    EXPECT_NE(Physics2D::OverlapPoint({-3, 1}), nullptr);
    EXPECT_NEAR(BodyOf(n)->Rotation(), 30, 1e-3f);
}

TEST_F(PhysicsTest, StillShapeMovedByCodeStandsThereFromTheNextStep) {
    Node* shelf = Box({0, -0.5f}, {1, 1});
    shelf->SetPosition({3, -0.5f, 0});
    shelf->SetEulerAngles({0, 0, 90});
    Node* ball = Ball({3, 0.3f}, 0.05f);
    ContactRecorder* rec = Record(ball);
    Steps(40);
    EXPECT_NEAR(At(ball).y, 0.058728f, 1e-5f);  // resting on the shelf where it was put, in its skin
    EXPECT_FALSE(Physics2D::OverlapPoint({0, -0.5f}));
    // Moved a little under the resting ball, the shelf is the same shape: the touch goes on.
    shelf->SetPosition({3.1f, -0.5f, 0});
    Steps(5);
    EXPECT_EQ(rec->collisions.size(), 1u);
    EXPECT_TRUE(Physics2D::OverlapPoint({3.55f, -0.5f}));
}

TEST_F(PhysicsTest, DeactivatedBodyLeavesTheWorldAndComesBackAtRestWhereItsNodeIs) {
    Node* ground = Box({0, -0.5f}, {10, 1}, "ground");
    (void)ground;
    Node* ball = Ball({0, 2}, 0.1f);
    ContactRecorder* rec = Record(ball);
    BodyOf(ball)->SetVelocity({0, -3});
    Steps(5);
    ball->SetActive(false);
    EXPECT_FALSE(BodyOf(ball)->IsSimulated());
    EXPECT_EQ(BodyOf(ball)->Velocity(), glm::vec2(0, 0));
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 1.5f}, 1.0f).empty());
    const glm::vec2 parked = At(ball);
    Steps(100);  // no fall and no contact while inactive
    EXPECT_EQ(At(ball), parked);
    EXPECT_TRUE(rec->collisions.empty());

    // As a pool does it: moved while inactive, then activated.
    ball->SetPosition({3, 1.1f, 0});
    ball->SetActive(true);
    EXPECT_TRUE(BodyOf(ball)->IsSimulated());
    EXPECT_EQ(BodyOf(ball)->Velocity(), glm::vec2(0, 0));
    EXPECT_NE(Physics2D::OverlapPoint({3, 1.1f}), nullptr);
    Steps(1);
    EXPECT_NEAR(At(ball).y, 1.1f - kG * kDt * kDt, 1e-5f);  // one step of falling from rest
    EXPECT_FLOAT_EQ(At(ball).x, 3);
    Steps(60);
    ASSERT_EQ(rec->collisions.size(), 1u);
    EXPECT_NEAR(rec->collisions[0].collision.points[0].point.x, 3, 1e-4f);
}

// As a spark does: its behaviour comes before the body on the template and sets the velocity
// in its activation hook, before the body is back in the world.
class Launcher : public Behaviour {
public:
    void OnActivate() override {
        if (auto* body = node->GetComponent<Rigidbody2D>()) body->SetVelocity({2, 0});
    }
};

TEST_F(PhysicsTest, VelocitySetWhileTheBodyIsOutOfTheWorldIsKept) {
    Node* spark = Node::Create("spark");
    spark->SetActive(false);  // built inactive, as templates are
    spark->AddComponent<Launcher>();
    auto* body = spark->AddComponent<Rigidbody2D>();
    body->SetGravityScale(0);
    spark->AddComponent<CircleCollider2D>()->SetRadius(0.02f);
    for (int life = 0; life < 2; ++life) {
        spark->SetPosition({0, 0, 0});
        spark->SetActive(true);
        Steps(10);
        EXPECT_NEAR(At(spark).x, 0.4f, 1e-5f) << "life " << life;
        spark->SetActive(false);
    }
}

// A body travels at most 0.5 a step. Still shapes narrower than twice that are swept, so nothing
// passes through a stone dot; wider ones cannot be crossed and save the sweeps' cost.
TEST_F(PhysicsTest, ThickStillShapesAreNotSweptAndNothingPassesThroughEither) {
    struct Case {
        const char* name;
        glm::vec2 size;  // of the still shape under the ball, its top at y 0
        float speed;     // downwards
        bool swept;
        int landingStep;  // steps after the throw
    };
    const Case cases[] = {
        // Swept: stopped at the touch, reported in that step.
        {"StoneDot", {0.09f, 0.09f}, 12.0f, true, 1},
        {"ThinShelf", {4.0f, 0.5f}, 24.0f, true, 1},
        // Not swept: found inside it after the step, pushed back out the top, reported next step.
        {"BoxWall", {4.0f, 1.0f}, 12.0f, false, 2},
        {"BoxWallAtTheFastest", {4.0f, 1.0f}, 24.0f, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* shape = Box({0, -c.size.y / 2}, c.size);
        // 0.05 over it: one step carries it past a stone dot, or past the middle of the shelf.
        Node* ball = Ball({0, 0.095f}, 0.045f);
        ContactRecorder* rec = Record(ball);
        BodyOf(ball)->SetVelocity({0, -c.speed});
        const int start = ContactRecorder::steps;
        Steps(1);
        EXPECT_EQ(PhysicsWorld2D::Current()->Swept(), c.swept);
        Steps(49);
        ASSERT_EQ(rec->collisions.size(), 1u);
        EXPECT_EQ(rec->collisions[0].step - start, c.landingStep);
        EXPECT_GT(At(ball).y - 0.045f, 0.0f);  // on top, in the skin
        shape->SetActive(false);
        ball->SetActive(false);
    }
    // A still shape's sweeps end with it.
    Steps(1);
    EXPECT_FALSE(PhysicsWorld2D::Current()->Swept());
}

TEST_F(PhysicsTest, OnlyImpactsOfAtLeastOneUnitASecondBounce) {
    Physics2D::SetGravity({0, 0});
    struct Case {
        float speed;
        bool bounces;
    };
    for (const Case c : {Case{0.5f, false}, Case{0.9f, false}, Case{1.1f, true}, Case{3.0f, true}}) {
        SCOPED_TRACE(c.speed);
        Node* ground = Box({0, -0.5f}, {4, 1});
        Node* ball = Ball({0, 0.2f}, 0.05f);
        ball->GetComponent<Collider2D>()->SetBounciness(1);
        BodyOf(ball)->SetVelocity({0, -c.speed});
        Steps(50);
        const float vy = BodyOf(ball)->Velocity().y;
        if (c.bounces)
            EXPECT_NEAR(vy, c.speed, 1e-3f);
        else
            EXPECT_NEAR(vy, 0.0f, 1e-3f);
        ground->SetActive(false);
        ball->SetActive(false);
    }
}

TEST_F(PhysicsTest, BodyWithoutCollidersStillFalls) {
    Node* n = Node::Create("bare");
    n->SetPosition({0, 1, 0});
    n->AddComponent<Rigidbody2D>();
    Steps(1);
    EXPECT_NEAR(At(n).y, 1 - kG * kDt * kDt, 1e-6f);
}

TEST_F(PhysicsTest, BadValuesAreRefusedAndLogged) {
    Node* n = Ball({0, 0});
    auto* body = BodyOf(n);
    LogCapture log;
    body->SetMass(0);
    body->SetMass(-1);
    body->SetVelocity({NAN, 0});
    body->SetAngularVelocity(INFINITY);
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_FLOAT_EQ(body->Mass(), 1);
    EXPECT_EQ(body->Velocity(), glm::vec2(0, 0));
    EXPECT_FLOAT_EQ(body->AngularVelocity(), 0);

    // A node moved to a pose that is not a number leaves its body where it was.
    Steps(1);
    const glm::vec2 before = BodyOf(n)->Position();
    n->SetPosition({NAN, 0, 0});
    Steps(1);
    EXPECT_TRUE(log.Contains("not a number"));
    EXPECT_TRUE(std::isfinite(BodyOf(n)->Position().y));
    EXPECT_FLOAT_EQ(BodyOf(n)->Position().x, before.x);
}

}  // namespace
