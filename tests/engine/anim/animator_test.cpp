/*
 * Drives an animator frame by frame on one node and checks what it tells the other behaviours,
 * which state it is in and how far along. Most tests define states, events and transitions by
 * name, step the world with fixed frame lengths and then read the animator's clock or the names
 * the listeners wrote down. States must be added before the events and transitions that name them,
 * and a layer begins in the first state it is given. Frame lengths are mostly binary fractions, so
 * the sums land exactly on event times.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "tests/engine/world_fixture.h"

using namespace engine;

namespace {

using Names = std::vector<std::string>;

// Writes down the operations it is sent; may act on one of them.
class Listener : public Behaviour {
public:
    Names heard;
    std::string actOn;
    std::function<void()> action;
    // Writes the name down before acting on it, so an action that switches states still leaves its
    // own event in the list. The action runs inside the delivery, which lets a test call the
    // animator while it is sending events.
    void OnMessage(std::string_view operation) override {
        heard.emplace_back(operation);
        if (action && operation == actOn) action();
    }
};

class AnimatorTest : public WorldTest {
protected:
    // The listeners are added on either side of the animator, so a delivery that reached just the
    // components before it, or after it, would show up as a difference between the two lists.
    void SetUp() override {
        WorldTest::SetUp();
        node = Node::Create("actor");
        listener = node->AddComponent<Listener>();
        anim = node->AddComponent<Animator>();
        other = node->AddComponent<Listener>();
    }
    // A one-second loop with events at its start, a quarter and three quarters.
    void AddRunLoop() {
        anim->AddState("Run", 1, true);
        anim->AddEvent("Run", 0.75f, "b");  // added out of order: fired by time
        anim->AddEvent("Run", 0, "start");
        anim->AddEvent("Run", 0.25f, "a");
    }
    Node* node = nullptr;
    Listener* listener = nullptr;
    Animator* anim = nullptr;
    Listener* other = nullptr;
};

TEST_F(AnimatorTest, EventsFireOncePerPassOnEveryBehaviour) {
    AddRunLoop();
    // 16 frames of 0.125 s add up to exactly 2.0 s, so the "start" of the third pass is due in the
    // last frame. A step such as 0.1 has no exact float and could end just short of it.
    Frames(16, 0.125f);  // two passes, ending exactly on the third pass's start
    const Names expected = {"start", "a", "b", "start", "a", "b", "start"};
    EXPECT_EQ(listener->heard, expected);
    EXPECT_EQ(other->heard, expected);
}

TEST_F(AnimatorTest, LongFramesFireEveryEventPassedInTimeOrder) {
    struct Case {
        const char* name;
        bool loop;
        std::vector<float> frames;
        Names heard;
    };
    // In the wrapping case the clock goes from 0.5 to 1.375: "b" at 0.75, "start" at 1.0 and "a"
    // at 1.25 all fall in the second frame. In the two-pass case it goes from 0.1 to 2.1, which
    // ends just after a third "start".
    const Case cases[] = {
        {"one frame passes two events", true, {0.1f, 0.8f}, {"start", "a", "b"}},
        {"one frame wraps the loop", true, {0.5f, 0.875f}, {"start", "a", "b", "start", "a"}},
        {"one frame passes two whole passes", true, {0.1f, 2.0f}, {"start", "a", "b", "start", "a", "b", "start"}},
        {"a state that does not loop fires each once", false, {0.1f, 5.0f, 1.0f}, {"start", "a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own node in a fresh world; the fixture's pointers date from before
        // the reset and are not used here.
        World::Reset();
        Node* n = Node::Create("actor");
        auto* l = n->AddComponent<Listener>();
        auto* a = n->AddComponent<Animator>();
        a->AddState("Run", 1, c.loop);
        a->AddEvent("Run", 0.75f, "b");
        a->AddEvent("Run", 0, "start");
        a->AddEvent("Run", 0.25f, "a");
        for (float dt : c.frames) Frame(dt);
        EXPECT_EQ(l->heard, c.heard);
    }
}

TEST_F(AnimatorTest, NormalizedTimeGrowsPastOneForLoopsAndHoldsAtOneOtherwise) {
    anim->AddState("Run", 2, true);
    anim->AddState("Die", 0.5f, false);
    anim->AddState("Wave", 1, true, 1);
    EXPECT_EQ(anim->CurrentState(), "Run");  // a layer starts in its first state
    EXPECT_EQ(anim->CurrentState(1), "Wave");
    // Five seconds in all: 2.5 passes of the two-second "Run" and 5 passes of the one-second
    // "Wave", as the layers keep separate clocks.
    Frames(10, 0.5f);
    EXPECT_NEAR(anim->NormalizedTime(), 2.5f, 1e-6f);
    EXPECT_NEAR(anim->NormalizedTime(1), 5.0f, 1e-6f);
    anim->Play("Die");
    EXPECT_EQ(anim->NormalizedTime(), 0);
    // 0.75 s is more than the 0.5 s "Die" lasts, so both its normalized time and its time in
    // seconds stop at the end. "Wave" on layer 1 is not disturbed by the Play on layer 0.
    Frames(3, 0.25f);
    EXPECT_EQ(anim->NormalizedTime(), 1);
    EXPECT_NEAR(anim->StateTime(), 0.5f, 1e-6f);
    EXPECT_TRUE(anim->IsInState("Die"));
    EXPECT_TRUE(anim->IsInState("Wave", 1));
    EXPECT_FALSE(anim->IsInState("Run"));
}

TEST_F(AnimatorTest, PlayRestartsOrKeepsGoing) {
    struct Case {
        const char* name;
        const char* state;
        bool restart;
        float timeAfter;
        const char* stateAfter;
    };
    const Case cases[] = {
        {"same state, restart", "Run", true, 0, "Run"},
        {"same state, keep going", "Run", false, 0.75f, "Run"},
        {"another state, keep going still enters it", "Jump", false, 0, "Jump"},
        {"unknown state is refused", "Fly", true, 0.75f, "Run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Node* n = Node::Create("actor");
        auto* a = n->AddComponent<Animator>();
        a->AddState("Run", 1, true);
        a->AddState("Jump", 1, false);
        Frames(3, 0.25f);
        // Captured from here on, so the count covers the Play call and not the setup.
        LogCapture log;
        a->Play(c.state, 0, c.restart);
        EXPECT_EQ(a->CurrentState(), c.stateAfter);
        EXPECT_NEAR(a->StateTime(), c.timeAfter, 1e-6f);
        EXPECT_EQ(log.Count(LogLevel::Error), std::string(c.state) == "Fly" ? 1 : 0);
    }
}

TEST_F(AnimatorTest, TriggersAreUsedOnceAndWaitForATransition) {
    anim->AddState("Idle", 1, true);
    anim->AddState("Eat", 1, true);
    anim->AddTransition("Idle", "Eat", "Eat");
    // An empty source name means any state, so "Idle" can be entered from wherever the layer is.
    anim->AddTransition("", "Idle", "Idle");
    anim->SetTrigger("Eat");
    EXPECT_EQ(anim->CurrentState(), "Idle");  // taken at the next advance
    Frame(0.25f);
    EXPECT_EQ(anim->CurrentState(), "Eat");
    EXPECT_FALSE(anim->IsTriggerSet("Eat"));
    // The transition is taken at the start of the advance, so the whole 0.25 s already counts for
    // the new state.
    EXPECT_NEAR(anim->StateTime(), 0.25f, 1e-6f);

    // No transition from Eat uses "Eat": the trigger waits.
    anim->SetTrigger("Eat");
    Frames(2, 0.25f);
    EXPECT_EQ(anim->CurrentState(), "Eat");
    EXPECT_TRUE(anim->IsTriggerSet("Eat"));
    anim->SetTrigger("Idle");
    Frame(0.25f);
    // "Eat" is still set at this point and has a transition from "Idle", yet one advance takes one
    // transition; the second has to wait for the next frame.
    EXPECT_EQ(anim->CurrentState(), "Idle");
    Frame(0.25f);
    EXPECT_EQ(anim->CurrentState(), "Eat");  // the waiting trigger, now usable

    anim->SetTrigger("Idle");
    anim->ResetTrigger("Idle");
    Frame(0.25f);
    EXPECT_EQ(anim->CurrentState(), "Eat");
}

TEST_F(AnimatorTest, ExitTransitionFollowsTheEndOfAState) {
    anim->AddState("Idle", 1, true);
    anim->AddState("Attack", 0.5f, false);
    anim->AddEvent("Attack", 1, "hit");
    anim->AddEvent("Idle", 0, "idle");
    // With a source state and an empty trigger, the transition is taken when that state reaches
    // its end.
    anim->AddTransition("Attack", "Idle", "");
    anim->Play("Attack");
    Frame(0.25f);
    EXPECT_EQ(anim->CurrentState(), "Attack");
    Frame(0.5f);  // past the end: the rest of the frame is not carried over
    EXPECT_EQ(anim->CurrentState(), "Idle");
    EXPECT_EQ(anim->StateTime(), 0);
    // The start event of "Idle" is not sent on entry through the transition; it comes with the
    // first advance of the new state, one frame later.
    EXPECT_EQ(listener->heard, Names{"hit"});
    Frame(0.25f);
    EXPECT_EQ(listener->heard, (Names{"hit", "idle"}));
}

TEST_F(AnimatorTest, AHandlerThatPlaysAnotherStateStopsTheRestOfThePass) {
    AddRunLoop();
    anim->AddState("Fall", 1, false);
    listener->actOn = "a";
    listener->action = [this] { anim->Play("Fall"); };
    // One frame covers the whole pass, so "b" and the next "start" would be due as well; both are
    // dropped once the handler for "a" has left the state.
    Frame(1.0f);
    EXPECT_EQ(listener->heard, (Names{"start", "a"}));
    EXPECT_EQ(anim->CurrentState(), "Fall");
}

TEST_F(AnimatorTest, SwitchedOffItFreezesAndOnAgainItGoesOn) {
    AddRunLoop();
    Frame(0.5f);
    // The second round goes on from the first: the clock stands at 0.5, then 1.0, and ends at 1.5.
    // Time spent switched off, 2 s per round, is not made up afterwards, and the state time is not
    // wrapped at the loop's length.
    for (bool viaNode : {false, true}) {
        SCOPED_TRACE(viaNode ? "node deactivated" : "animator disabled");
        float before = anim->StateTime();
        std::size_t heard = listener->heard.size();
        if (viaNode)
            node->SetActive(false);
        else
            anim->SetEnabled(false);
        Frames(4, 0.5f);
        EXPECT_EQ(anim->StateTime(), before);
        EXPECT_EQ(listener->heard.size(), heard);
        if (viaNode)
            node->SetActive(true);
        else
            anim->SetEnabled(true);
        Frame(0.5f);
        EXPECT_NEAR(anim->StateTime(), before + 0.5f, 1e-6f);
    }
    EXPECT_EQ(listener->heard, (Names{"start", "a", "b", "start", "a"}));
}

TEST_F(AnimatorTest, SpeedScalesTheClockAndGameTimeStopsIt) {
    anim->AddState("Run", 10, true);
    anim->speed = 2;
    Frame(0.25f);
    EXPECT_NEAR(anim->StateTime(), 0.5f, 1e-6f);
    Time::SetTimeScale(0);
    Frame(0.25f);
    EXPECT_NEAR(anim->StateTime(), 0.5f, 1e-6f);
    // The time scale is still 0, so the last 0.25 s counts through real time alone, doubled by the
    // speed: 0.5 + 0.5 = 1.0.
    anim->useRealTime = true;
    Frame(0.25f);
    EXPECT_NEAR(anim->StateTime(), 1.0f, 1e-6f);
}

TEST_F(AnimatorTest, FramesShowOnTheSpriteRenderer) {
    auto* renderer = node->AddComponent<SpriteRenderer>();
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (int i = 0; i < 4; ++i) sprites.push_back(std::make_shared<Sprite>());
    anim->AddState("Walk", 1, true);
    anim->SetFrames("Walk", sprites);
    // Giving frames to the current state shows the first one at once, before any frame has run.
    EXPECT_EQ(renderer->sprite, sprites[0]);
    Frame(0.5f);
    // Four sprites share the one-second pass, a quarter second each, so 0.5 s is the start of
    // index 2.
    EXPECT_EQ(anim->CurrentFrame(), 2);
    EXPECT_EQ(renderer->sprite, sprites[2]);
    Frame(0.625f);  // 1.125: the second pass's first frame
    EXPECT_EQ(renderer->sprite, sprites[0]);
}

TEST_F(AnimatorTest, BadSetupIsRefusedWithOneErrorEach) {
    LogCapture log;
    anim->AddState("Run", 0, true);
    anim->AddState("Run", -1, true);
    // Layers count from 0, so kMaxLayers itself is the first index out of range.
    anim->AddState("Walk", 1, true, Animator::kMaxLayers);
    anim->AddState("Walk", 1, true);
    anim->AddState("Walk", 1, false);                  // already there
    anim->AddEvent("Swim", 0.5f, "x");                 // no such state
    anim->AddTransition("Walk", "Swim", "go");         // no such state
    anim->AddTransition("", "Walk", "");               // any state needs a trigger
    EXPECT_EQ(log.Count(LogLevel::Error), 7);
    EXPECT_EQ(anim->CurrentState(), "Walk");
    // The refused call with a layer out of range has not added a layer either.
    EXPECT_EQ(anim->LayerCount(), 1);
}

}  // namespace
