// The fixed step: how many steps each frame owes, whatever its length, and none at time scale 0.

#include <numeric>

#include "engine/physics2d/physics_world2d.h"
#include "tests/engine/physics2d/physics_fixture.h"

using namespace engine;

namespace {

struct FrameCase {
    const char* name;
    float fixedStep;
    float frameSeconds;
    std::vector<int> stepsPerFrame;  // the first frames; the pattern repeats
    int framesInOneSecond;
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FixedStepTest : public PhysicsTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FixedStepTest, FramesOweTheStepsOfTheirGameTime) {
    const FrameCase& c = GetParam();
    Time::SetFixedDeltaTime(c.fixedStep);
    Node* ball = Ball({0, 0});
    BodyOf(ball)->SetGravityScale(0);
    BodyOf(ball)->SetVelocity({1, 0});
    std::vector<int> seen;
    for (std::size_t i = 0; i < c.stepsPerFrame.size(); ++i) seen.push_back(PhysicsFrame(c.frameSeconds));
    EXPECT_EQ(seen, c.stepsPerFrame);
    int total = std::accumulate(seen.begin(), seen.end(), 0);
    for (int i = static_cast<int>(seen.size()); i < c.framesInOneSecond; ++i) total += PhysicsFrame(c.frameSeconds);
    const int stepsInOneSecond = static_cast<int>(std::lround(1.0f / c.fixedStep));
    EXPECT_EQ(total, stepsInOneSecond);
    // The body moved one fixed step per step: one second at 1 unit per second.
    EXPECT_NEAR(At(ball).x, 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStepTest,
    ::testing::Values(FrameCase{"ThirtyFps", 0.02f, 1.0f / 30, {1, 2, 2, 1, 2, 2}, 30},
                      FrameCase{"NinetyFps", 0.02f, 1.0f / 90, {0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1}, 90},
                      FrameCase{"TwoHundredFps", 0.02f, 1.0f / 200, {0, 0, 0, 1, 0, 0, 0, 1}, 200},
                      FrameCase{"HundredHertzAtFiftyFps", 0.01f, 1.0f / 50, {2, 2, 2}, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TimeScaleZeroMakesNoStep) {
    Node* ball = Ball({0, 1});
    Time::SetTimeScale(0);
    for (int i = 0; i < 90; ++i) EXPECT_EQ(PhysicsFrame(), 0);
    EXPECT_FLOAT_EQ(At(ball).y, 1);
    Time::SetTimeScale(0.5f);
    int steps = 0;
    for (int i = 0; i < 90; ++i) steps += PhysicsFrame();
    EXPECT_EQ(steps, 25);
}

TEST_F(PhysicsTest, SlowFrameOwesAtMostEightSteps) {
    EXPECT_EQ(PhysicsFrame(0.5f), 8);
    EXPECT_EQ(PhysicsFrame(1.0f / 90), 0);  // the rest of the slow frame is dropped
}

TEST_F(PhysicsTest, EachSceneWorldGetsASimulationOfItsOwn) {
    // Something that outlives the scene world keeps the old simulation alive, but not in use.
    std::shared_ptr<PhysicsWorld2D> old = PhysicsWorld2D::Current();
    Physics2D::SetGravity({0, -1});
    World::Reset();
    EXPECT_NE(PhysicsWorld2D::Current(), old);
    EXPECT_EQ(Physics2D::Gravity(), glm::vec2(0, -9.81f));  // settings start afresh
    Node* ball = Ball({0, 1});
    Steps(1);
    EXPECT_NEAR(At(ball).y, 1 - kG * kDt * kDt, 1e-6f);
}

TEST_F(PhysicsTest, FixedStepOutsideItsRangeIsRefused) {
    LogCapture log;
    for (float bad : {0.0f, -0.02f, 2.0f, NAN}) Time::SetFixedDeltaTime(bad);
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

// The physics-step hooks run before the world steps, the contacts after it.
class StepOrder : public Behaviour, public ContactHooks2D {
public:
    std::vector<std::string>* calls = nullptr;
    void OnPhysicsStep() override { calls->push_back("step hook y=" + std::to_string(node->Position().y)); }
    void OnCollisionEnter2D(const Collision2D&) override { calls->push_back("contact"); }
};

TEST_F(PhysicsTest, HooksRunBeforeTheStepAndContactsAfterIt) {
    Box({0, -0.5f}, {2, 1});
    Node* ball = Ball({0, 0.055f});  // inside the ground's skin: touches at the first step
    std::vector<std::string> calls;
    auto* order = ball->AddComponent<StepOrder>();
    order->calls = &calls;
    PhysicsFrame(0.02f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "step hook y=" + std::to_string(0.055f));
    EXPECT_EQ(calls[1], "contact");
}

}  // namespace
