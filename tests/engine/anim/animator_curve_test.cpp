// Curves of an animator state: a value that follows the state's place in its pass, given when the
// state is entered and as it moves, before the events of the same advance.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "tests/engine/world_fixture.h"

using namespace engine;

namespace {

// Writes down what it is sent, with the curve's value at that moment.
class Recorder : public Behaviour {
public:
    const float* value = nullptr;
    std::vector<std::string> heard;
    void OnMessage(std::string_view operation) override { heard.push_back(std::string(operation) + "@" + std::to_string(*value)); }
};

class AnimatorCurveTest : public WorldTest {
protected:
    Node* node = nullptr;
    Animator* anim = nullptr;
    Recorder* recorder = nullptr;
    float value = -1;

    void SetUp() override {
        WorldTest::SetUp();
        node = Node::Create("toast");
        recorder = node->AddComponent<Recorder>();
        recorder->value = &value;
        anim = node->AddComponent<Animator>();
    }
};

TEST(AnimatorCurveValue, LinearBetweenKeysAndHeldOutside) {
    const std::vector<glm::vec2> keys = {{0.0f, 0.0f}, {0.25f, 1.0f}, {0.75f, 1.0f}, {1.0f, 0.2f}};
    struct Case {
        float t, value;
    };
    const Case cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.1f, 0.4f}, {0.25f, 1.0f}, {0.5f, 1.0f},
                          {0.875f, 0.6f}, {1.0f, 0.2f}, {3.0f, 0.2f}};
    for (const Case& c : cases) EXPECT_NEAR(Animator::CurveValue(keys, c.t), c.value, 1e-6f) << c.t;
    EXPECT_EQ(Animator::CurveValue({}, 0.5f), 0.0f);
    EXPECT_EQ(Animator::CurveValue({{0.5f, 7.0f}}, 0.1f), 7.0f);
    // Two keys at one time: a step.
    EXPECT_EQ(Animator::CurveValue({{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}}, 0.6f), 1.0f);
}

TEST_F(AnimatorCurveTest, TheValueFollowsTheStateFromItsEntryToItsEndBeforeItsEvents) {
    anim->AddState("idle", 1.0f, true);
    anim->AddState("show", 0.5f, false);
    anim->AddCurve("show", {{1.0f, 0.0f}, {0.0f, 1.0f}}, [this](float v) { value = v; });  // keys sorted by time
    anim->AddEvent("show", 1.0f, "Done");
    EXPECT_EQ(value, -1.0f);  // not in "show" yet

    anim->Play("show");
    EXPECT_EQ(value, 1.0f);  // given on entry
    anim->Advance(0.1f);
    EXPECT_NEAR(value, 0.8f, 1e-6f);
    anim->Advance(0.3f);
    EXPECT_NEAR(value, 0.2f, 1e-6f);
    EXPECT_TRUE(recorder->heard.empty());
    anim->Advance(0.3f);  // past the end: held at the last key, and the event sees it
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"Done@" + std::to_string(0.0f)}));
    anim->Advance(0.3f);
    EXPECT_EQ(recorder->heard.size(), 1u);

    // Another state's advance leaves the value alone; playing again starts over.
    anim->Play("idle");
    anim->Advance(0.2f);
    EXPECT_EQ(value, 0.0f);
    anim->Play("show");
    EXPECT_EQ(value, 1.0f);
}

TEST_F(AnimatorCurveTest, ALoopStartsEachPassOverAndTheFrameClockDrivesIt) {
    anim->AddState("pulse", 1.0f, true);
    anim->AddCurve("pulse", {{0.0f, 0.0f}, {1.0f, 10.0f}}, [this](float v) { value = v; });
    EXPECT_EQ(value, 0.0f);  // the layer is in its first state already
    anim->Advance(0.25f);
    EXPECT_NEAR(value, 2.5f, 1e-5f);
    anim->Advance(1.0f);
    EXPECT_NEAR(value, 2.5f, 1e-4f);  // one pass later, the same place
    // Through the world's frames, with the game clock.
    Frames(9, 0.1f);
    EXPECT_NEAR(value, 1.5f, 1e-3f);
}

TEST_F(AnimatorCurveTest, ACurveWithoutKeysOrStateIsRefused) {
    anim->AddState("show", 1.0f, false);
    LogCapture log;
    anim->AddCurve("show", {}, [this](float v) { value = v; });
    anim->AddCurve("hide", {{0.0f, 1.0f}}, [this](float v) { value = v; });
    anim->AddCurve("show", {{0.0f, 1.0f}}, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    anim->Advance(0.5f);
    EXPECT_EQ(value, -1.0f);
}

}  // namespace
