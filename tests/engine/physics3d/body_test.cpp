// Rigid bodies: kinematic switches, freezes, the four force modes, explosions, drag, gravity,
// sleep, and bodies leaving and coming back with their nodes (pooling).

#include <cmath>

#include "tests/engine/physics3d/physics3d_fixture.h"

using namespace engine;

namespace {

// Checks rigid bodies by driving them through the engine's own calls and comparing the result with
// values worked out by hand. A test makes its nodes with the fixture's helpers, changes the
// Rigidbody, advances the simulation with Steps, then reads the pose from the node and the
// velocity and sleep state from the body. Tables of freezes, force modes and explosions feed the
// parameterised tests, one fresh scene per row. The longer tests are sequences: each part starts
// from the state the part before it left, so their lines cannot be reordered freely.
TEST_F(Physics3DTest, KinematicSwitchStopsAndReleasesTheBody) {
    Node* ball = Ball({0, 50, 0});
    auto* body = BodyOf(ball);
    Steps(10);
    // Each step adds gravity to the velocity first and then moves by the new velocity. From rest,
    // k steps therefore cover kG * kDt * kDt * (1 + 2 + ... + k), which is 55 times kG * kDt * kDt
    // for these 10.
    ASSERT_NEAR(ball->Position().y, 50 - Fallen(10), 1e-4f);
    body->SetKinematic(true);
    EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
    const float held = ball->Position().y;
    Steps(20);
    EXPECT_FLOAT_EQ(ball->Position().y, held);  // no gravity
    // Neither call may be remembered for later either. If the 5 along x were kept, the ball would
    // drift from x = 2 once it is released below, and the kept impulse would spoil the fall from
    // rest.
    body->AddForce({0, 100, 0}, ForceMode::Impulse);
    body->SetVelocity({5, 0, 0});
    Steps(5);
    EXPECT_FLOAT_EQ(ball->Position().y, held);  // nor forces, nor velocities
    EXPECT_FLOAT_EQ(ball->Position().x, 0);
    ball->SetPosition({2, 40, 0});  // code moves it
    Steps(1);
    EXPECT_EQ(ball->Position(), glm::vec3(2, 40, 0));
    // The ray shows that the shape the queries see went along, not just the node.
    EXPECT_EQ(Physics::Raycast({2, 45, 0}, {0, -1, 0}, 10).node, ball);
    body->SetKinematic(false);
    Steps(12);
    EXPECT_NEAR(ball->Position().y, 40 - Fallen(12), 1e-4f);  // falls from rest
    EXPECT_FLOAT_EQ(ball->Position().x, 2);
}

TEST_F(Physics3DTest, KinematicBodyMovedByCodePushesDynamicOnes) {
    Node* ball = Ball({0, 0, 0}, 0.5f);
    BodyOf(ball)->SetUseGravity(false);
    Node* pusher = Node::Create("pusher");
    pusher->SetPosition({-1.2f, 0, 0});
    pusher->AddComponent<Rigidbody>()->SetKinematic(true);
    pusher->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    Steps(2);
    EXPECT_EQ(BodyOf(ball)->Velocity(), glm::vec3(0.0f));
    for (int i = 1; i <= 10; ++i) {
        // At 0.05 a step the gap is closed after 4 steps. After 10 the face is at -0.2, so a ball
        // of radius 0.5 that was pushed and not passed through has its centre near 0.3 or beyond.
        pusher->SetPosition({-1.2f + 0.05f * i, 0, 0});  // 2.5 units per second
        Steps(1);
    }
    EXPECT_GT(BodyOf(ball)->Velocity().x, 2.0f);
    EXPECT_GT(ball->Position().x, 0.2f);
    EXPECT_NEAR(BodyOf(pusher)->Velocity().x, 2.5f, 1e-3f);  // the velocity of its moves
}

struct FreezeCase {
    const char* name;
    RigidbodyConstraints constraints;
    glm::vec3 velocity;
    glm::vec3 spin;
    glm::vec3 moved;  // per axis: 1 when the position must change
    bool turns;
};

class Freeze3DTest : public Physics3DTest, public ::testing::WithParamInterface<FreezeCase> {};

// Tries to move the ball in every way at once: a starting velocity and spin, an immediate velocity
// change, and a force in each step. A frozen axis has to resist all of them, while a free one has
// to show clear movement.
TEST_P(Freeze3DTest, FrozenMotionsDoNotHappen) {
    const FreezeCase& c = GetParam();
    Node* ball = Ball({1, 20, -1});
    auto* body = BodyOf(ball);
    body->SetConstraints(c.constraints);
    body->SetVelocity(c.velocity);
    body->SetAngularVelocity(c.spin);
    // This takes effect in the call itself, so the freeze must be applied there too and not only
    // inside the step.
    body->AddForce({3, 3, 3}, ForceMode::VelocityChange);
    for (int i = 0; i < 10; ++i) {
        body->AddForce({60, 60, 60}, ForceMode::Force);  // through the simulation's own factors
        Steps(1);
    }
    const glm::vec3 d = ball->Position() - glm::vec3(1, 20, -1);
    for (int axis = 0; axis < 3; ++axis) {
        // Free axes only need to pass 0.1 in 0.2 seconds. Frozen ones get no such slack, because
        // even a small leak would add up over the steps.
        if (c.moved[axis] != 0)
            EXPECT_GT(std::abs(d[axis]), 0.1f) << "axis " << axis;
        else
            EXPECT_FLOAT_EQ(d[axis], 0) << "axis " << axis;
    }
    // A quaternion and its negative are the same rotation, hence the absolute value. No turn gives
    // 0; a spin of 4 for 0.2 seconds turns 0.8 radians, and 1 - cos(0.4) is about 0.079, well over
    // the limit.
    const float turned = 1 - std::abs(ball->Rotation().w);
    if (c.turns)
        EXPECT_GT(turned, 1e-3f);
    else
        EXPECT_FLOAT_EQ(turned, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Constraints, Freeze3DTest,
    ::testing::Values(
        FreezeCase{"None", RigidbodyConstraints::None, {1, 0, 0}, {0, 4, 0}, {1, 1, 1}, true},
        FreezeCase{"PositionY", RigidbodyConstraints::FreezePositionY, {1, 0, 0}, {0, 0, 0}, {1, 0, 1}, false},
        FreezeCase{"PositionXZ", RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ,
                   {3, 0, 4}, {0, 0, 0}, {0, 1, 0}, false},
        FreezeCase{"Rotation", RigidbodyConstraints::FreezeRotation, {0, 0, 0}, {2, 4, 6}, {1, 1, 1}, false},
        FreezeCase{"RotationXYButNotZ", RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY,
                   {0, 0, 0}, {2, 4, 6}, {1, 1, 1}, true},
        FreezeCase{"All", RigidbodyConstraints::FreezeAll, {5, 5, 5}, {5, 5, 5}, {0, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Both velocities are lost when the freeze is set, not merely held back. Going on to
// FreezeRotation frees the position again, and the 6 steps that follow must match a fall from
// rest, without the speed gained in the first 10 steps.
TEST_F(Physics3DTest, FreezingTakesAwayThatVelocityAndUnfreezingFallsFromRest) {
    Node* ball = Ball({0, 30, 0});
    auto* body = BodyOf(ball);
    body->SetAngularVelocity({0, 0, 3});
    Steps(10);
    body->SetConstraints(RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
    EXPECT_EQ(body->AngularVelocity(), glm::vec3(0.0f));
    const glm::vec3 held = ball->Position();
    Steps(10);
    EXPECT_EQ(ball->Position(), held);
    body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(6);
    EXPECT_NEAR(ball->Position().y, held.y - Fallen(6), 1e-4f);
}

// Mass 2, no gravity, (10, 0, 0) once: the velocity right after the call and after one and two
// steps (a force lasts one step).
struct ForceCase {
    const char* name;
    ForceMode mode;
    float atOnce, afterOne, afterTwo;
};

class ForceMode3DTest : public Physics3DTest, public ::testing::WithParamInterface<ForceCase> {};

// Two things tell the modes apart: whether the mass divides the vector, and whether it acts in the
// call or over the next step of 0.02 seconds. Reading the velocity before the first step separates
// the second pair of modes from the first.
TEST_P(ForceMode3DTest, ChangesTheVelocityAsItsModeSays) {
    const ForceCase& c = GetParam();
    Node* ball = Ball({0, 0, 0});
    auto* body = BodyOf(ball);
    body->SetUseGravity(false);
    body->SetMass(2);
    body->AddForce({10, 0, 0}, c.mode);
    EXPECT_NEAR(body->Velocity().x, c.atOnce, 1e-5f);
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, c.afterOne, 1e-5f);
    // The move already uses the velocity that this step produced, so the force shows in the
    // position after a single step.
    EXPECT_NEAR(ball->Position().x, c.afterOne * kDt, 1e-6f);
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, c.afterTwo, 1e-5f);
    EXPECT_FLOAT_EQ(body->Velocity().y, 0);
}

// Force gives 10 / 2 * 0.02 = 0.1 and Acceleration 10 * 0.02 = 0.2, both zero until the step.
// Impulse gives 10 / 2 = 5 and VelocityChange the full 10, both at once.
INSTANTIATE_TEST_SUITE_P(Modes, ForceMode3DTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0, 0.1f, 0.1f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0, 0.2f, 0.2f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5, 5, 5},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10, 10, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// A ball of radius 0.5 at the origin, mass 1, no gravity; an explosion of 10 (as a velocity
// change) with radius 4 at various places: distances count from the ball's surface.
struct BlastCase {
    const char* name;
    glm::vec3 center;
    float radius;
    float lift;
    glm::vec3 velocity;
};

class Explosion3DTest : public Physics3DTest, public ::testing::WithParamInterface<BlastCase> {};

// No step is needed, since a velocity change is visible right after the call. The length of the
// difference checks strength and direction together.
TEST_P(Explosion3DTest, FallsOffLinearlyAndLifts) {
    const BlastCase& c = GetParam();
    Node* ball = Ball({0, 0, 0}, 0.5f);
    BodyOf(ball)->SetUseGravity(false);
    BodyOf(ball)->AddExplosionForce(10, c.center, c.radius, c.lift, ForceMode::VelocityChange);
    const glm::vec3 v = BodyOf(ball)->Velocity();
    EXPECT_NEAR(glm::length(v - c.velocity), 0, 1e-4f) << v.x << " " << v.y << " " << v.z;
}

// The lift lowers the point the push comes from by 1, which tilts the direction to (2.5, 1, 0).
// The strength still counts from the true centre: 2 from the surface out of a radius of 4 leaves
// half of 10.
const glm::vec3 kLiftedHalf = 5.0f * glm::normalize(glm::vec3(2.5f, 1, 0));

INSTANTIATE_TEST_SUITE_P(
    Blasts, Explosion3DTest,
    ::testing::Values(BlastCase{"AtTheCentreWithoutLift", {0, 0, 0}, 4, 0, {0, 0, 0}},
                      BlastCase{"AtTheCentreWithLift", {0, 0, 0}, 4, 0.5f, {0, 10, 0}},
                      BlastCase{"InsideTheBall", {-0.3f, 0, 0}, 4, 0, {10, 0, 0}},
                      BlastCase{"AtTheSurface", {-0.5f, 0, 0}, 4, 0, {10, 0, 0}},
                      BlastCase{"QuarterRadius", {-1.5f, 0, 0}, 4, 0, {7.5f, 0, 0}},
                      BlastCase{"HalfRadius", {0, 0, -2.5f}, 4, 0, {0, 0, 5}},
                      BlastCase{"HalfRadiusLifted", {-2.5f, 0, 0}, 4, 1, kLiftedHalf},
                      BlastCase{"AtTheEdge", {-4.5f, 0, 0}, 4, 0, {0, 0, 0}},
                      BlastCase{"Outside", {-6, 0, 0}, 4, 1, {0, 0, 0}},
                      BlastCase{"NoRadiusReachesEverywhere", {0, -100.5f, 0}, 0, 0, {0, 10, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics3DTest, ExplosionAsAForceActsOverTheStep) {
    Node* ball = Ball({0, 0, 0}, 0.5f);
    BodyOf(ball)->SetUseGravity(false);
    BodyOf(ball)->SetMass(4);
    BodyOf(ball)->AddExplosionForce(420, {-2.5f, 0, 0}, 4, 0, ForceMode::Force);  // half strength
    EXPECT_EQ(BodyOf(ball)->Velocity(), glm::vec3(0.0f));
    Steps(1);
    // Half of 420 is 210; divided by mass 4 and applied for 0.02 seconds, it gives 1.05.
    EXPECT_NEAR(BodyOf(ball)->Velocity().x, 210.0f / 4 * kDt, 1e-4f);
    // Kinematic bodies are not pushed.
    BodyOf(ball)->SetKinematic(true);
    BodyOf(ball)->AddExplosionForce(420, {-1, 0, 0}, 4);
    Steps(1);
    EXPECT_EQ(BodyOf(ball)->Velocity(), glm::vec3(0.0f));
}

TEST_F(Physics3DTest, DragAndGravitySettings) {
    Node* ball = Ball({0, 0, 0});
    auto* body = BodyOf(ball);
    body->SetUseGravity(false);
    body->SetDrag(2);
    body->SetAngularDrag(1);
    body->SetVelocity({10, 0, 0});
    body->SetAngularVelocity({0, 3, 0});
    Steps(50);  // one second
    // The decay has to be truly exponential. Multiplying by 1 - 2 * 0.02 in each of the 50 steps
    // would end near 1.299 instead of 1.353, far outside the tolerance.
    EXPECT_NEAR(body->Velocity().x, 10 * std::exp(-2.0f), 1e-3f);
    EXPECT_NEAR(body->AngularVelocity().y, 3 * std::exp(-1.0f), 1e-3f);
    EXPECT_FLOAT_EQ(ball->Position().y, 0);
    // Bad settings are ignored.
    LogCapture log;
    body->SetMass(0);
    body->SetMass(NAN);
    body->SetVelocity({NAN, 0, 0});
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    // A refused value leaves the earlier one in force, here the mass of 1.
    EXPECT_FLOAT_EQ(body->Mass(), 1);
    body->SetDrag(-1);
    EXPECT_FLOAT_EQ(body->Drag(), 2);
    // A world gravity sideways reaches a body that slept through the change once it wakes.
    body->SetUseGravity(true);
    // Drag and leftover speed are cleared so that the distance measured below comes from gravity
    // alone.
    body->SetDrag(0);
    body->SetVelocity({0, 0, 0});
    body->Sleep();
    ASSERT_TRUE(body->IsSleeping());
    Physics::SetGravity({5, 0, 0});
    Steps(3);
    EXPECT_TRUE(body->IsSleeping());
    const glm::vec3 at = ball->Position();
    body->WakeUp();
    Steps(4);
    // Four steps from rest add up to 1 + 2 + 3 + 4 = 10 times 5 * kDt * kDt. The y check after it
    // shows that the new gravity replaced the downward one and was not added to it.
    EXPECT_NEAR(ball->Position().x - at.x, 5 * kDt * kDt * 10, 1e-4f);
    EXPECT_NEAR(ball->Position().y, at.y, 1e-5f);
}

// The crate is dropped from slightly above the floor. After 50 steps, one second, it must still be
// awake; after 200 it must be asleep.
TEST_F(Physics3DTest, RestingBodyFallsAsleepAndWakesWhenMoved) {
    Box({0, -0.5f, 0}, {10, 1, 10});
    Node* box = Node::Create("crate");
    box->SetPosition({0, 0.6f, 0});
    auto* body = box->AddComponent<Rigidbody>();
    box->AddComponent<BoxCollider>();
    Steps(50);
    EXPECT_FALSE(body->IsSleeping());
    Steps(150);
    EXPECT_TRUE(body->IsSleeping());
    // Asleep it is not written back: the node stays exactly where it is.
    const glm::vec3 at = box->Position();
    Steps(10);
    EXPECT_EQ(box->Position(), at);
    // Moving it by code wakes it; so do forces.
    box->SetPosition(at + glm::vec3(0, 2, 0));
    Steps(1);
    EXPECT_FALSE(body->IsSleeping());
    // Being awake is not enough: the crate has to have fallen a little from its new place.
    EXPECT_LT(box->Position().y, at.y + 2);
    body->Sleep();
    body->AddForce({0, 1, 0}, ForceMode::Impulse);
    EXPECT_FALSE(body->IsSleeping());
}

TEST_F(Physics3DTest, DeactivatedBodyLeavesTheWorldAndComesBackAtRest) {
    Box({0, -0.5f, 0}, {10, 1, 10});
    Node* ball = Ball({0, 5, 0});
    Node* above = Ball({0, 8, 0}, 0.4f);
    auto* body = BodyOf(ball);
    body->SetVelocity({1, 0, 0});
    Steps(5);
    ball->SetActive(false);
    EXPECT_FALSE(body->IsSimulated());
    EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
    Physics::SyncTransforms();
    // Five steps at 1 unit per second took the ball to x = 0.1, so this ray goes through the place
    // it just left.
    EXPECT_NE(Physics::Raycast({0.1f, 20, 0}, {0, -1, 0}, 30).node, ball);
    Steps(100);  // the other ball falls through where it was, onto the floor
    EXPECT_NEAR(above->Position().y, 0.4f, 0.01f);

    // Back from the pool somewhere else: there, at rest.
    ball->SetPosition({4, 30, 0});
    ball->SetActive(true);
    EXPECT_TRUE(body->IsSimulated());
    EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
    Steps(7);
    // The 1 along x from before must be gone as well, which the exact x below confirms.
    EXPECT_NEAR(ball->Position().y, 30 - Fallen(7), 1e-4f);
    EXPECT_FLOAT_EQ(ball->Position().x, 4);
    // A velocity given while it is away is the one it comes back with.
    ball->SetActive(false);
    // With a mass of 1, the impulse of 2 adds 2 to the 3 set here, giving 5.
    body->SetVelocity({0, 3, 0});
    body->AddForce({0, 2, 0}, ForceMode::Impulse);
    body->AddForce({0, 100, 0}, ForceMode::Force);  // a force needs a step to act in: dropped
    EXPECT_EQ(body->Velocity(), glm::vec3(0, 5, 0));
    ball->SetActive(true);
    EXPECT_EQ(body->Velocity(), glm::vec3(0, 5, 0));
    // A disabled body is away too.
    body->SetEnabled(false);
    // The collider is still enabled, yet it leaves along with its body; it does not stay behind as
    // a still shape of its own.
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::CheckSphere(ball->Position(), 0.1f));
    body->SetEnabled(true);
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::CheckSphere(ball->Position(), 0.1f));
}

// Sleeping bodies are not simulated, so without a wake-up the ball would hang in the air where the
// crate had been.
TEST_F(Physics3DTest, WhatRestsOnABodyThatLeavesFalls) {
    Box({0, -0.5f, 0}, {10, 1, 10});
    Node* crate = Node::Create("crate");
    crate->SetPosition({0, 0.5f, 0});
    crate->AddComponent<Rigidbody>();
    crate->AddComponent<BoxCollider>();
    Node* ball = Ball({0, 1.5f, 0});
    Steps(250);
    ASSERT_TRUE(BodyOf(ball)->IsSleeping());
    ASSERT_TRUE(BodyOf(crate)->IsSleeping());
    EXPECT_NEAR(ball->Position().y, 1.5f, 0.01f);
    crate->SetActive(false);
    // Checked before any step: taking the crate out has to wake its neighbours itself.
    EXPECT_FALSE(BodyOf(ball)->IsSleeping());
    Steps(50);
    EXPECT_NEAR(ball->Position().y, 0.5f, 0.01f);
}

TEST_F(Physics3DTest, NodeMovedByCodeTeleportsItsBody) {
    Node* ball = Ball({0, 10, 0});
    auto* body = BodyOf(ball);
    Steps(5);
    const glm::vec3 v = body->Velocity();
    ball->SetPosition({7, 3, -2});
    ball->SetEulerAngles({0, 90, 0});
    Steps(1);
    // It jumped, kept its velocity, and took one step from there.
    EXPECT_NEAR(ball->Position().x, 7, 1e-5f);
    // The step starts from the new place with the old velocity plus one step of gravity.
    EXPECT_NEAR(ball->Position().y, 3 + (v.y - kG * kDt) * kDt, 1e-5f);
    // The dot product of two unit quaternions is 1 or -1 when they are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(ball->Rotation(), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)))), 1, 1e-5f);
    // A pose that is not a number is refused: the node goes back to its body.
    LogCapture log;
    ball->SetPosition({NAN, 0, 0});
    Steps(1);
    // One line for the bad pose, and the node must hold finite numbers again after the step.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(std::isfinite(ball->Position().x));
    EXPECT_NEAR(ball->Position().x, 7, 1e-4f);
}

}  // namespace
