// The fixed step: exact motion per step, the steps each frame owes, none at time scale 0, the
// same run twice alike, and the order of the hooks around a step.

#include <numeric>

#include "tests/engine/physics3d/physics3d_fixture.h"

using namespace engine;

namespace {

TEST_F(Physics3DTest, FreeFallTakesExactFixedSteps) {
    Node* ball = Ball({3, 10, -2}, 0.5f);
    int done = 0;
    for (int n : {1, 2, 5, 10, 25}) {
        Steps(n - done);
        done = n;
        const float expected = 10 - Fallen(n);
        EXPECT_NEAR(ball->Position().y, expected, 2e-5f) << n << " steps";
        EXPECT_NEAR(BodyOf(ball)->Velocity().y, -kG * kDt * n, 1e-5f) << n << " steps";
    }
    EXPECT_FLOAT_EQ(ball->Position().x, 3);
    EXPECT_FLOAT_EQ(ball->Position().z, -2);
}

// Dropped from 2 (its bottom 1.5 above the floor) it has fallen 1.4833 after 27 steps; the 28th
// step would take it through the floor, so that step stops it and reports the contact.
TEST_F(Physics3DTest, LandsInTheStepThatWouldCrossTheFloor) {
    Box({0, -0.5f, 0}, {10, 1, 10});
    Node* ball = Ball({0, 2, 0}, 0.5f);
    Recorder3D* r = Record(ball);
    Steps(60);
    EXPECT_EQ(r->Steps("collision"), std::vector<int>{28});
    EXPECT_NEAR(ball->Position().y, 0.5f, 1e-3f);
}

struct FrameCase {
    const char* name;
    float fixedStep;
    float frameSeconds;
    std::vector<int> stepsPerFrame;  // the first frames
    int framesInOneSecond;
};

class FixedStep3DTest : public Physics3DTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FixedStep3DTest, FramesOweTheStepsOfTheirGameTime) {
    const FrameCase& c = GetParam();
    Time::SetFixedDeltaTime(c.fixedStep);
    Node* ball = Ball({0, 0, 0});
    BodyOf(ball)->SetUseGravity(false);
    BodyOf(ball)->SetVelocity({0, 0, 1});
    std::vector<int> seen;
    for (std::size_t i = 0; i < c.stepsPerFrame.size(); ++i) seen.push_back(PhysicsFrame(c.frameSeconds));
    EXPECT_EQ(seen, c.stepsPerFrame);
    int total = std::accumulate(seen.begin(), seen.end(), 0);
    for (int i = static_cast<int>(seen.size()); i < c.framesInOneSecond; ++i) total += PhysicsFrame(c.frameSeconds);
    EXPECT_EQ(total, static_cast<int>(std::lround(1.0f / c.fixedStep)));
    // One second at 1 unit per second, whatever the frames.
    EXPECT_NEAR(ball->Position().z, 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStep3DTest,
    ::testing::Values(FrameCase{"ThirtyFps", 0.02f, 1.0f / 30, {1, 2, 2, 1, 2, 2}, 30},
                      FrameCase{"NinetyFps", 0.02f, 1.0f / 90, {0, 1, 0, 1, 0, 1, 0, 1, 1}, 90},
                      FrameCase{"TwoHundredFps", 0.02f, 1.0f / 200, {0, 0, 0, 1, 0, 0, 0, 1}, 200},
                      FrameCase{"HundredHertzAtFiftyFps", 0.01f, 1.0f / 50, {2, 2, 2}, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics3DTest, TimeScaleZeroMakesNoStep) {
    Node* ball = Ball({0, 1, 0});
    Time::SetTimeScale(0);
    for (int i = 0; i < 90; ++i) EXPECT_EQ(PhysicsFrame(), 0);
    EXPECT_FLOAT_EQ(ball->Position().y, 1);
    EXPECT_EQ(BodyOf(ball)->Velocity(), glm::vec3(0.0f));
    Time::SetTimeScale(0.5f);
    int steps = 0;
    for (int i = 0; i < 90; ++i) steps += PhysicsFrame();
    EXPECT_EQ(steps, 25);
    EXPECT_LT(ball->Position().y, 1);
}

// A pile of tumbling boxes and balls, run twice from the same start: every pose alike to the bit.
TEST_F(Physics3DTest, SameStartSameRun) {
    auto run = [&] {
        World::Reset();
        Time::Reset();
        Box({0, -0.5f, 0}, {20, 1, 20});
        std::vector<Node*> pile;
        for (int i = 0; i < 12; ++i) {
            Node* n = Node::Create("piece");
            n->SetPosition({0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)});
            n->SetEulerAngles({7.0f * i, 13.0f * i, 0});
            n->AddComponent<Rigidbody>();
            if (i % 2) n->AddComponent<SphereCollider>()->SetRadius(0.45f);
            else n->AddComponent<BoxCollider>()->SetSize({0.9f, 0.6f, 0.8f});
            pile.push_back(n);
        }
        Steps(150);
        std::vector<float> poses;
        for (Node* n : pile) {
            const glm::vec3 p = n->Position();
            const glm::quat q = n->Rotation();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return poses;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
    // The pile came down and spread over the floor.
    for (std::size_t i = 1; i < first.size(); i += 7) EXPECT_LT(first[i], 3.5f);
}

// The physics-step hooks run before the world steps, the contacts after it.
class StepOrder3D : public Behaviour, public ContactHooks {
public:
    std::vector<std::pair<std::string, float>>* calls = nullptr;
    void OnPhysicsStep() override { calls->push_back({"step hook", node->GetComponent<Rigidbody>()->Velocity().y}); }
    void OnCollisionEnter(const Collision&) override {
        calls->push_back({"contact", node->GetComponent<Rigidbody>()->Velocity().y});
    }
};

TEST_F(Physics3DTest, HooksRunBeforeTheStepAndContactsAfterIt) {
    Box({0, -0.5f, 0}, {4, 1, 4});
    Node* ball = Ball({0, 0.51f, 0});  // 0.01 above the floor at 2 per second: lands in the first step
    BodyOf(ball)->SetVelocity({0, -2, 0});
    std::vector<std::pair<std::string, float>> calls;
    ball->AddComponent<StepOrder3D>()->calls = &calls;
    PhysicsFrame(0.02f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, "step hook");
    EXPECT_FLOAT_EQ(calls[0].second, -2);  // not stepped yet
    EXPECT_EQ(calls[1].first, "contact");
    // The step let it close the 0.01 gap and no more: 0.01 / 0.02 s.
    EXPECT_NEAR(calls[1].second, -0.5f, 1e-4f);
}

}  // namespace
