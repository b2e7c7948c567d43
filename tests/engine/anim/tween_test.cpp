/*
 * Checks easing functions, keyed curves and tweens, which move nodes or feed values to setters
 * over time. The tween tests make a tween, step the world by fixed frames, mostly a quarter
 * second, and compare the position, angle or value with one worked out by hand. A new tween
 * touches nothing until the next advance, where it reads its start; from then on its updates,
 * loops and completion follow the frames. Tweens live in one shared list, which is why tests that
 * run several cases kill them, destroy their node or reset the world between cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/ease.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/anim/tween.h"
#include "tests/engine/world_fixture.h"

using namespace engine;

namespace {

// Compares by component, so the allowed error holds for each axis and not for the distance.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Angles equal modulo 360.
void ExpectAngle(float actual, float expected, float eps = 0.01f) {
    // std::remainder gives the signed distance to the nearest multiple of 360, between -180 and
    // 180. 359.995 against 0 comes out as -0.005 and passes, where std::fmod would leave 359.995.
    EXPECT_NEAR(std::remainder(actual - expected, 360.0f), 0.0f, eps) << actual << " vs " << expected;
}

// ---------------------------------------------------------------- eases

TEST(Ease, EachEaseAtFivePoints) {
    // Values worked out from each curve's formula by hand (back: overshoot 1.70158, 1.525 times
    // that in-out), not read from the code.
    struct Case {
        Ease ease;
        const char* name;
        float at[5];  // t = 0, 0.25, 0.5, 0.75, 1
    };
    // For example InBack at 0.5 is 2.70158 * 0.125 - 1.70158 * 0.25 = -0.0876975, and OutBack is
    // its mirror, 1 + 0.0876975. The back eases leave the range 0 to 1 on purpose, so results must
    // not be clamped, just the progress.
    const Case cases[] = {
        {Ease::Linear, "Linear", {0, 0.25f, 0.5f, 0.75f, 1}},
        {Ease::InSine, "InSine", {0, 0.0761205f, 0.2928932f, 0.6173166f, 1}},
        {Ease::OutSine, "OutSine", {0, 0.3826834f, 0.7071068f, 0.9238795f, 1}},
        {Ease::InOutSine, "InOutSine", {0, 0.1464466f, 0.5f, 0.8535534f, 1}},
        {Ease::InQuad, "InQuad", {0, 0.0625f, 0.25f, 0.5625f, 1}},
        {Ease::OutQuad, "OutQuad", {0, 0.4375f, 0.75f, 0.9375f, 1}},
        {Ease::InOutQuad, "InOutQuad", {0, 0.125f, 0.5f, 0.875f, 1}},
        {Ease::InCubic, "InCubic", {0, 0.015625f, 0.125f, 0.421875f, 1}},
        {Ease::OutCubic, "OutCubic", {0, 0.578125f, 0.875f, 0.984375f, 1}},
        {Ease::InOutCubic, "InOutCubic", {0, 0.0625f, 0.5f, 0.9375f, 1}},
        {Ease::InBack, "InBack", {0, -0.0641366f, -0.0876975f, 0.1825903f, 1}},
        {Ease::OutBack, "OutBack", {0, 0.8174097f, 1.0876975f, 1.0641366f, 1}},
        {Ease::InOutBack, "InOutBack", {0, -0.0996818f, 0.5f, 1.0996818f, 1}},
    };
    const float ts[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (const Case& c : cases)
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(Evaluate(c.ease, ts[i]), c.at[i], 2e-6f) << c.name << " at " << ts[i];
    // Outside [0, 1] the progress is clamped.
    EXPECT_EQ(Evaluate(Ease::OutBack, -1), 0);
    // Exact comparison, because a progress clamped to an end must give that end's value without
    // rounding.
    EXPECT_EQ(Evaluate(Ease::InBack, 2), 1);
}

TEST(AnimationCurve, HermiteBetweenKeysAndClampedOutside) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float t, expected;
    };
    AnimationCurve hill;
    hill.AddKey(2, 0);  // added out of order: kept by time
    hill.AddKey(0, 0);
    hill.AddKey(1, 2);
    // The last argument is the tangent leaving the key. Half way, a slope of 2 adds 0.125 * 2 =
    // 0.25 to the 0.5 that the values alone give, hence the 0.75 expected below.
    AnimationCurve steepStart;
    steepStart.AddKey(0, 0, 0, 2);
    steepStart.AddKey(1, 1, 0, 0);
    // Ease in-out has flat tangents at both ends and so follows 3t² - 2t³: at 0.25 that is 0.1875
    // - 0.03125 = 0.15625.
    const Case cases[] = {
        {"ease in-out quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease in-out half", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease in-out three quarters", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.75f, 0.84375f},
        {"before the first key", AnimationCurve::EaseInOut(0, 0, 1, 1), -1, 0},
        {"after the last key", AnimationCurve::EaseInOut(0, 0, 1, 1), 2, 1},
        {"linear stays straight", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1},
        {"middle key", hill, 1, 2},
        {"second span", hill, 1.5f, 1},
        {"out tangent", steepStart, 0.5f, 0.75f},
        {"no keys", AnimationCurve(), 0.5f, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-6f) << c.name;
    // Normalized: the key span [0, 2] is stretched over [0, 1].
    EXPECT_NEAR(hill.EvaluateNormalized(0.5f), 2, 1e-6f);

    LogCapture log;
    // A time that is not a number cannot be ordered among the keys, so the key is refused with an
    // error and the three existing ones stay.
    hill.AddKey(std::nanf(""), 1);
    EXPECT_EQ(hill.Keys().size(), 3u);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// ---------------------------------------------------------------- tweens

class TweenTest : public WorldTest {
protected:
    // Makes a node without a parent, so its local and world positions are the same in the tests
    // that use it.
    static Node* At(glm::vec3 p, const char* name = "n") {
        Node* n = Node::Create(name);
        n->SetPosition(p);
        return n;
    }
};

TEST_F(TweenTest, MoveBeginsOnTheNextAdvanceAndCompletesOnce) {
    Node* n = At({0, 0, 0});
    int updates = 0, completions = 0;
    auto h = Tween::Move(n, {10, 0, 0}, 1).SetEase(Ease::Linear).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completions;
        EXPECT_NEAR(n->Position().x, 10, 1e-5f);  // the end value is set before OnComplete
    });
    EXPECT_EQ(n->Position().x, 0);  // making it touched nothing
    EXPECT_EQ(Tween::CountActive(), 1);
    Frame(0.25f);
    EXPECT_NEAR(n->Position().x, 2.5f, 1e-5f);
    EXPECT_NEAR(h.Elapsed(), 0.25f, 1e-6f);
    Frames(3, 0.25f);
    EXPECT_NEAR(n->Position().x, 10, 1e-5f);
    // One update per advance, the completing one included.
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.IsActive());
    Frames(2, 0.25f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tween::CountActive(), 0);
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
    struct Case {
        const char* name;
        int framesBefore;
        int loops;
        bool complete;
        float x;
        int completions;
    };
    // The endless loop is 1.25 s in, a quarter into its second loop, when it is killed. Having no
    // last loop to jump to, it goes to the end of the current one, x = 10, and still reports
    // completion.
    const Case cases[] = {
        {"kill mid-way", 1, 1, false, 2.5f, 0},
        {"complete mid-way", 1, 1, true, 10, 1},
        {"kill before it began", 0, 1, false, 0, 0},
        {"complete before it began", 0, 1, true, 10, 1},
        {"complete an endless loop: end of the current loop", 5, -1, true, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = At({0, 0, 0});
        int completions = 0;
        auto h = Tween::Move(n, {10, 0, 0}, 1).SetEase(Ease::Linear).SetLoops(c.loops).OnComplete([&] { ++completions; });
        Frames(c.framesBefore, 0.25f);
        h.Kill(c.complete);
        // Asks for completion even where the first kill did not: if the ended tween still reacted,
        // the first case would jump from 2.5 to 10 and count a completion.
        h.Kill(true);  // a second kill does nothing
        // Half a second more would show a tween that was reported dead but is still being
        // advanced.
        Frames(2, 0.25f);
        EXPECT_NEAR(n->Position().x, c.x, 1e-5f);
        EXPECT_EQ(completions, c.completions);
        EXPECT_FALSE(h.IsActive());
        Node::Destroy(n);
    }
}

TEST_F(TweenTest, KillTargetCountsItsOwnTweensOnly) {
    Node* a = At({0, 0, 0}, "a");
    Node* b = At({0, 0, 0}, "b");
    int completions = 0;
    Tween::Move(a, {10, 0, 0}, 1).OnComplete([&] { ++completions; });
    Tween::Scale(a, 2, 1).OnComplete([&] { ++completions; });
    Tween::Move(b, {10, 0, 0}, 1);
    // A target is compared by address, so any object can stand for a group. This lets a value
    // tween, which has no node of its own, be found and killed.
    int token = 0;
    Tween::Float(0, 1, 1, [](float) {}).SetTarget(&token);
    Frame(0.25f);
    EXPECT_EQ(Tween::CountActive(a), 2);
    EXPECT_EQ(Tween::KillTarget(a, true), 2);
    // Killing with completion runs the callback of both tweens and puts the node at both end
    // values, as checked next.
    EXPECT_EQ(completions, 2);
    ExpectNear(a->Position(), {10, 0, 0});
    ExpectNear(a->LocalScale(), {2, 2, 2});
    EXPECT_EQ(Tween::KillTarget(a), 0);
    EXPECT_EQ(Tween::KillTarget(&token), 1);
    // What is left is the tween on b, which neither kill matched.
    EXPECT_EQ(Tween::CountActive(), 1);
    EXPECT_EQ(Tween::KillAll(), 1);
    EXPECT_EQ(Tween::CountActive(), 0);
}

TEST_F(TweenTest, GoneOrInactiveTargetEndsWithoutBeingTouched) {
    enum class What { Destroy, Deactivate, DeactivateParent };
    struct Case {
        const char* name;
        What what;
    };
    const Case cases[] = {
        {"destroyed", What::Destroy},
        {"deactivated", What::Deactivate},
        {"parent deactivated", What::DeactivateParent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::Create("parent");
        // The tweened node is a child, so it can become inactive through its parent while its own
        // switch stays on.
        Node* n = Node::Create("n", parent);
        int updates = 0, completions = 0;
        Tween::Move(n, {10, 0, 0}, 1).SetEase(Ease::Linear).OnUpdate([&] { ++updates; }).OnComplete([&] {
            ++completions;
        });
        Frame(0.25f);
        ASSERT_NEAR(n->Position().x, 2.5f, 1e-5f);
        switch (c.what) {
            case What::Destroy: Node::Destroy(n); break;
            case What::Deactivate: n->SetActive(false); break;
            case What::DeactivateParent: parent->SetActive(false); break;
        }
        // Advanced directly: a destroyed node is still readable until the end of the frame.
        Tween::Update(0.25f, 0.25f);
        EXPECT_NEAR(n->LocalPosition().x, 2.5f, 1e-5f);
        // Still the one update from before: the tween is dropped without a last update or
        // completion.
        EXPECT_EQ(updates, 1);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(Tween::CountActive(), 0);
        if (c.what != What::Destroy) {
            // Active again: the tween is over and does not come back.
            n->SetActive(true);
            // Switches both nodes on whichever one was off; in the two cases that get here that
            // leaves n fully active.
            parent->SetActive(true);
            Frames(4, 0.25f);
            EXPECT_NEAR(n->Position().x, 2.5f, 1e-5f);
        }
        Node::Destroy(parent);
        // Destruction takes effect at the end of a frame, so an empty frame clears this case's
        // nodes before the next one starts.
        Frame(0.0f);
    }
}

TEST_F(TweenTest, LinkedValueTweenEndsWithItsNode) {
    Node* holder = Node::Create("holder");
    float value = -1;
    // A value tween has no node whose end could stop it; the link gives it one. Without it the
    // setter would go on being called after its holder was switched off, and the value would reach
    // 0.5 here.
    auto h = Tween::Float(0, 1, 1, [&](float v) { value = v; }).SetEase(Ease::Linear).SetLink(holder);
    Frame(0.25f);
    EXPECT_NEAR(value, 0.25f, 1e-6f);
    holder->SetActive(false);
    Frame(0.25f);
    EXPECT_NEAR(value, 0.25f, 1e-6f);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, IncrementalRotationGoesOnPast360) {
    // The turn keeps adding: +150 per loop is at 150, 300, 450 ... after each loop, and +360 at
    // 360, 720 ...; the node reads the angle back modulo 360.
    struct Case {
        float perLoop;
        int frames;  // of 0.25 s; one loop per second
        float readBack;
    };
    // 14 frames are 3.5 loops: 3.5 * 150 = 525, read back as 165. 31 frames of the full turn are
    // 7.75 loops or 2790 degrees, which is 270 after seven turns.
    const Case cases[] = {
        {150, 4, 150}, {150, 8, 300}, {150, 12, 90}, {150, 14, 165}, {150, 20, 30},
        {360, 4, 0},   {360, 5, 90},  {360, 10, 180}, {360, 31, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.perLoop) + " per loop, frames " + std::to_string(c.frames));
        // The tween of the case before is endless, so the reset is what removes it; the count of 1
        // at the end relies on this.
        World::Reset();
        Node* n = Node::Create("wing");
        Tween::LocalRotate(n, {0, c.perLoop, 0}, 1, RotateMode::Add)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental);
        Frames(c.frames, 0.25f);
        ExpectAngle(n->LocalEulerAngles().y, c.readBack);
        EXPECT_EQ(Tween::CountActive(), 1);
    }
}

TEST_F(TweenTest, RotateModes) {
    struct Case {
        const char* name;
        float startY, goalY;
        RotateMode mode;
        float atQuarter, atHalf;
    };
    // From 350 to 10 the short way is +20, giving 355 after a quarter. The long way is -340,
    // giving 350 - 85 = 265 and then 350 - 170 = 180. A goal of -360 is the same direction as 0,
    // so the short way does not turn at all.
    const Case cases[] = {
        {"shortest way across 0", 350, 10, RotateMode::Fast, 355, 0},
        {"each angle the long way", 350, 10, RotateMode::FastBeyond360, 265, 180},
        {"added to the start", 350, 10, RotateMode::Add, 352.5f, 355},
        {"shortest way to a full turn is none", 0, -360, RotateMode::Fast, 0, 0},
        {"a full turn beyond 360", 0, -360, RotateMode::FastBeyond360, 270, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::Create("n");
        n->SetLocalEulerAngles({0, c.startY, 0});
        Tween::Rotate(n, {0, c.goalY, 0}, 1, c.mode).SetEase(Ease::Linear);
        Frame(0.25f);
        ExpectAngle(n->EulerAngles().y, c.atQuarter);
        Frame(0.25f);
        ExpectAngle(n->EulerAngles().y, c.atHalf);
        Frames(2, 0.25f);
        // When adding, the goal is a change and not a direction, so the end is the start plus it:
        // 350 + 10, which is 0 again.
        ExpectAngle(n->EulerAngles().y, c.mode == RotateMode::Add ? c.startY + c.goalY : c.goalY);
        Node::Destroy(n);
    }
}

TEST_F(TweenTest, LookAtTurnsForwardTowardsThePoint) {
    Node* n = At({0, 0, 0});
    Tween::LookAt(n, {10, 0, 0}, 1).SetEase(Ease::Linear);
    Frames(2, 0.25f);
    // The node faces +z at first, so half way to +x is 45 degrees between the two. The direction
    // stays of length one, which a plain blend of the two vectors would not give.
    ExpectNear(n->Forward(), glm::normalize(glm::vec3(1, 0, 1)));
    Frames(2, 0.25f);
    ExpectNear(n->Forward(), {1, 0, 0});
}

TEST_F(TweenTest, RestartYoyoAndIncrementalLoops) {
    struct Case {
        const char* name;
        LoopType type;
        int loops;
        int frames;  // of 0.25 s; one loop per second
        float value;
    };
    // Five frames are 1.25 s, a quarter into the second loop: 2.5 when restarted, 7.5 when running
    // back from 10. Incremental loops each begin where the last one ended, so three changes of 10
    // end at 30.
    const Case cases[] = {
        {"restart, second loop", LoopType::Restart, 3, 5, 2.5f},
        {"yoyo, second loop goes back", LoopType::Yoyo, 3, 5, 7.5f},
        {"yoyo, third loop goes forward", LoopType::Yoyo, 3, 9, 2.5f},
        {"restart ends at the goal", LoopType::Restart, 3, 12, 10},
        {"yoyo, odd count ends at the goal", LoopType::Yoyo, 3, 12, 10},
        {"yoyo, even count ends at the start", LoopType::Yoyo, 2, 8, 0},
        {"incremental ends three changes on", LoopType::Incremental, 3, 12, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float value = -1;
        int completions = 0;
        auto h = Tween::Float(0, 10, 1, [&](float v) { value = v; })
                     .SetEase(Ease::Linear)
                     .SetLoops(c.loops, c.type)
                     .OnComplete([&] { ++completions; });
        Frames(c.frames, 0.25f);
        EXPECT_NEAR(value, c.value, 1e-4f);
        // The loops last a second each, so the loop count is also the full length in seconds. A
        // tween that is over must have completed once, not once per loop.
        bool over = c.frames * 0.25f >= static_cast<float>(c.loops);
        EXPECT_EQ(completions, over ? 1 : 0);
        EXPECT_EQ(h.IsActive(), !over);
        // An unfinished tween still holds references to this round's value and completions; it has
        // to go before they leave scope.
        Tween::KillAll();
    }
}

TEST_F(TweenTest, DelayWaitsThenStartsFromWhereTheNodeIsThen) {
    Node* n = At({0, 0, 0});
    auto h = Tween::Move(n, {10, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    Frame(0.25f);
    n->SetPosition({2, 0, 0});  // moved by someone else during the delay
    Frame(0.25f);
    EXPECT_NEAR(n->Position().x, 2, 1e-5f);
    // Two frames use up the delay exactly, so the tween has begun with nothing elapsed and the
    // node still stands where the other code put it.
    EXPECT_NEAR(h.Elapsed(), 0, 1e-6f);
    Frame(0.25f);
    // Started from 2 and not from 0: 2 + (10 - 2) * 0.25 = 4. A start read when the tween was made
    // would give 2.5.
    EXPECT_NEAR(n->Position().x, 4, 1e-5f);
    Frames(3, 0.25f);
    EXPECT_NEAR(n->Position().x, 10, 1e-5f);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, SpeedBasedDurationIsTheChangeOverTheSpeed) {
    struct Case {
        const char* name;
        std::function<TweenHandle(Node*)> make;
        float duration;
    };
    float sink = 0;
    // The last number handed to each maker is taken as a speed once SetSpeedBased is called, in
    // units or degrees per second. The path is measured from the node's own position, 10 to its
    // first point and 10 more to the second.
    const Case cases[] = {
        {"move, 10 units at 5", [](Node* n) { return Tween::Move(n, {10, 0, 0}, 5); }, 2},
        {"rotate, 90 degrees at 45", [](Node* n) { return Tween::LocalRotate(n, {0, 90, 0}, 45, RotateMode::Add); }, 2},
        {"look-at, 90 degrees at 30", [](Node* n) { return Tween::LookAt(n, {10, 0, 0}, 30); }, 3},
        {"float, 3 at 1.5", [&](Node*) { return Tween::Float(0, 3, 1.5f, [&](float v) { sink = v; }); }, 2},
        {"path, 20 units at 10",
         [](Node* n) { return Tween::Path(n, {{0, 0, 10}, {0, 0, 20}}, 10); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = At({0, 0, 0});
        auto h = c.make(n).SetSpeedBased().SetEase(Ease::Linear);
        Frame(0.25f);
        // Read after the first frame, because the length depends on where the node starts and that
        // is known once the tween has begun.
        EXPECT_NEAR(h.Duration(), c.duration, 1e-3f);
        // Still going a quarter second before that, over a quarter second after.
        Frames(static_cast<int>(c.duration / 0.25f) - 2, 0.25f);
        EXPECT_TRUE(h.IsActive());
        // For a duration of 2 s the tween has run 7 frames, or 1.75 s, and this brings it to 2.25
        // s. The spare frame matters because the duration may be up to a thousandth too long.
        Frames(2, 0.25f);
        EXPECT_FALSE(h.IsActive());
        Node::Destroy(n);
    }
}

TEST_F(TweenTest, RealTimeTweensRunWhileGameTimeIsPaused) {
    Node* game = At({0, 0, 0}, "game");
    Node* real = At({0, 0, 0}, "real");
    Tween::Move(game, {10, 0, 0}, 1).SetEase(Ease::Linear);
    Tween::Move(real, {10, 0, 0}, 1).SetEase(Ease::Linear).SetRealTime();
    Time::SetTimeScale(0);
    // Half a real second passes while the scaled clock stands still, so just the real-time tween
    // moves.
    Frames(2, 0.25f);
    EXPECT_EQ(game->Position().x, 0);
    EXPECT_NEAR(real->Position().x, 5, 1e-5f);
    Time::SetTimeScale(1);
    Frame(0.25f);
    // The paused time is not caught up: the game tween has had a single quarter second.
    EXPECT_NEAR(game->Position().x, 2.5f, 1e-5f);
    EXPECT_NEAR(real->Position().x, 7.5f, 1e-5f);
}

TEST_F(TweenTest, PathPassesThroughItsPointsInOrder) {
    const std::vector<glm::vec3> points = {{10, 0, 0}, {10, 10, 0}, {0, 10, 5}};
    Node* n = At({0, 0, 0});
    std::vector<glm::vec3> seen;
    Tween::Path(n, points, 3).SetEase(Ease::Linear).OnUpdate([&] { seen.push_back(n->Position()); });
    // One frame more than three seconds' worth, because 1/200 is not exact as a float and 600 of
    // them may add up to slightly less than 3.
    Frames(3 * 200 + 1, 1.0f / 200.0f);
    ASSERT_FALSE(seen.empty());
    std::size_t lastNearest = 0;
    for (const glm::vec3& p : points) {
        // Finds the recorded position closest to the point. The path is at least 31 units long, so
        // a frame covers about 0.05 on average and the closest sample should be off by roughly
        // half of that.
        std::size_t nearest = 0;
        for (std::size_t i = 0; i < seen.size(); ++i)
            if (glm::distance(seen[i], p) < glm::distance(seen[nearest], p)) nearest = i;
        EXPECT_LT(glm::distance(seen[nearest], p), 0.05f);
        // The closest samples must come at growing indices, which proves the order; starting from
        // 0 also means that the first point is not met in the very first sample.
        EXPECT_GT(nearest, lastNearest);
        lastNearest = nearest;
    }
    ExpectNear(n->Position(), points.back(), 1e-5f);
}

TEST_F(TweenTest, LocalPathFacesAlongItsWayWithTheChosenAxis) {
    // The offset parent tells the two spaces apart: read as world points, the path would draw the
    // node away from x = 100.
    Node* parent = At({100, 0, 0}, "parent");
    Node* n = Node::Create("worm", parent);
    Tween::Path(n, {{0, 0, 10}, {0, 0, 20}}, 2, PathSpace::Local)
        .SetEase(Ease::Linear)
        .SetOrientToPath({-1, 0, 0});
    Frames(4, 0.25f);
    ExpectNear(n->LocalPosition(), {0, 0, 10});
    ExpectNear(n->Position(), {100, 0, 10});
    // The axis given to SetOrientToPath, -x of the node, must end up along the way travelled,
    // which is +z here.
    ExpectNear(n->Rotation() * glm::vec3(-1, 0, 0), {0, 0, 1});
    ExpectNear(n->Up(), {0, 1, 0});
}

TEST_F(TweenTest, PathWithoutPointsLogsAndEndsAtOnce) {
    Node* n = At({1, 2, 3});
    LogCapture log;
    int completions = 0;
    Tween::Path(n, {}, 1).OnComplete([&] { ++completions; });
    Frame(0.25f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Completion is still reported, so code that waits for the end of the path is not left
    // hanging, and the node keeps its place.
    EXPECT_EQ(completions, 1);
    ExpectNear(n->Position(), {1, 2, 3});
}

TEST_F(TweenTest, ShakeMovesAroundAndReturnsToStart) {
    // A fixed seed makes the random offsets repeat, so the lower bound on the farthest distance
    // cannot fail by chance from run to run.
    Random::InitState(7);
    const glm::vec3 start{1, 2, 3};
    for (bool killMidway : {false, true}) {
        SCOPED_TRACE(killMidway ? "completed by a kill" : "played to the end");
        Node* n = At(start);
        float farthest = 0;
        int completions = 0;
        auto h = Tween::Shake(n, 1, 0.5f, 20, 90, false)
                     .OnUpdate([&] { farthest = std::max(farthest, glm::distance(n->Position(), start)); })
                     .OnComplete([&] { ++completions; });
        // 101 frames of 0.01 s go one past the full second, in case the rounded sum falls short.
        // The other round stops at about 0.3 s, where the node is still off its start and the
        // completing kill has to put it back.
        Frames(killMidway ? 30 : 101, 0.01f);
        if (killMidway) h.Kill(true);
        EXPECT_GT(farthest, 0.1f);
        // The strength of 0.5 limits each axis on its own; all three at their limit give a length
        // of 0.5 * √3, about 0.866.
        EXPECT_LE(farthest, 0.5f * std::sqrt(3.0f) + 1e-4f);
        ExpectNear(n->Position(), start, 1e-5f);
        EXPECT_EQ(completions, 1);
        Node::Destroy(n);
    }
}

TEST_F(TweenTest, ColorAndCurveEasedValues) {
    Color c = Color::Black();
    // Works through a getter and a setter, with no node. Alpha runs the other way from the rest,
    // from 1 down to 0, so it reads 0.75 after a quarter.
    Tween::ColorTo([&] { return c; }, [&](const Color& v) { c = v; }, Color(1, 0.5f, 0, 0), 1).SetEase(Ease::Linear);
    float v = -1;
    Tween::Float(0, 1, 1, [&](float x) { v = x; }).SetEase(AnimationCurve::EaseInOut(0, 0, 1, 1));
    Frame(0.25f);
    EXPECT_NEAR(c.r, 0.25f, 1e-6f);
    EXPECT_NEAR(c.g, 0.125f, 1e-6f);
    EXPECT_NEAR(c.a, 0.75f, 1e-6f);
    // The same value as the ease in-out curve gives at a quarter in the curve test: a curve can
    // take the place of a named ease.
    EXPECT_NEAR(v, 0.15625f, 1e-6f);
    Frames(3, 0.25f);
    EXPECT_EQ(c, Color(1, 0.5f, 0, 0));
    EXPECT_NEAR(v, 1, 1e-6f);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    Node* a = At({0, 0, 0}, "a");
    Node* b = At({0, 0, 0}, "b");
    Node* c = At({0, 0, 0}, "c");
    // A chain: the second move is made in the first one's completion and begins on the next advance.
    TweenHandle second;
    Tween::Move(a, {1, 0, 0}, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
        second = Tween::Move(a, {1, 10, 0}, 1).SetEase(Ease::Linear);
    });
    // One tween's update kills every tween, itself and those after it included.
    int killerUpdates = 0;
    // The delay ends with the second frame, so the first update, and with it the kill, comes
    // there. This tween was made before the one on c and before the chained move, and so has its
    // turn ahead of both.
    Tween::Move(b, {10, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnUpdate([&] {
        ++killerUpdates;
        Tween::KillAll();
    });
    Tween::Move(c, {10, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    // A setter that kills its own tween: no update or completion follows.
    int selfKillerCalls = 0;
    // Declared on its own line since the setter captures it by reference and kills through it.
    // That works because the setter is first called in a frame, when the handle has been assigned.
    TweenHandle selfKiller;
    selfKiller = Tween::Float(0, 1, 0.25f, [&](float) { selfKiller.Kill(); })
                     .OnUpdate([&] { ++selfKillerCalls; })
                     .OnComplete([&] { ++selfKillerCalls; });
    // The quarter-second tweens would end in this frame. The first move does and makes its
    // successor, which does not move yet; the self-killing one is over after its setter, so
    // neither of its counting callbacks runs.
    Frame(0.25f);
    EXPECT_EQ(selfKillerCalls, 0);
    ExpectNear(a->Position(), {1, 0, 0});
    EXPECT_TRUE(second.IsActive());
    Frame(0.25f);
    EXPECT_EQ(killerUpdates, 1);
    EXPECT_FALSE(second.IsActive());
    ExpectNear(a->Position(), {1, 0, 0});  // killed before its turn in that advance
    EXPECT_EQ(c->Position().x, 0);
    EXPECT_EQ(Tween::CountActive(), 0);
    Frame(0.25f);
    // The killer ended itself as well, so another frame brings no second update.
    EXPECT_EQ(killerUpdates, 1);
}

TEST_F(TweenTest, WorldResetDropsTweensAndANewWorldRunsNewOnes) {
    int calls = 0;
    Tween::Float(0, 1, 1, [&](float) { ++calls; });
    Frame(0.25f);
    EXPECT_EQ(calls, 1);
    World::Reset();
    EXPECT_EQ(Tween::CountActive(), 0);
    Frame(0.25f);
    // The setter refers to a local of this test; a tween that outlived the reset would still be
    // calling it and raise the count.
    EXPECT_EQ(calls, 1);
    Node* n = At({0, 0, 0});
    // The tween system has to work on after a reset, with a fresh node and no further setup.
    Tween::Move(n, {10, 0, 0}, 1).SetEase(Ease::Linear);
    Frame(0.25f);
    EXPECT_NEAR(n->Position().x, 2.5f, 1e-5f);
}

}  // namespace
