/*
 * Tests coroutines that a behaviour starts and the world resumes frame by frame. Host offers one
 * small routine for each kind of wait, and each writes a mark with the current frame number, so a
 * test can check when a step ran as well as whether it did. StartRoutine runs a routine at once up
 * to its first wait; Frame and Frames then advance the clock and resume whatever is due. The later
 * tests cover the ways a routine ends early: by its handle, by deactivation of its node or by
 * destruction of its owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "tests/engine/world_fixture.h"

using namespace engine;

namespace {

class Host : public Behaviour {
public:
    std::vector<std::string> log;
    // Returns the frame of the first mark with this name, or -1 if there is none. The "@" is part
    // of the prefix, so "tick" does not match "ticks done@4".
    int frameOf(const std::string& entry) const {
        for (auto& l : log)
            if (l.rfind(entry + "@", 0) == 0) return std::stoi(l.substr(entry.size() + 1));
        return -1;
    }
    void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::frameCount())); }

    Routine WaitGame(float s) {
        Mark("begin");
        co_await WaitSeconds{s};
        Mark("game");
    }
    Routine WaitReal(float s) {
        co_await WaitRealSeconds{s};
        Mark("real");
    }
    Routine Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            Mark("tick");
            co_await NextFrame{};
        }
        Mark("ticks done");
    }
    Routine EndOfFrameOnce() {
        co_await EndOfFrame{};
        Mark("eof");
    }
    bool flag = false;
    Routine Until() {
        co_await WaitUntil{[this] { return flag; }};
        Mark("until");
    }
    Routine Child() {
        co_await NextFrame{};
        co_await NextFrame{};
        Mark("child");
    }
    Routine Parent() {
        co_await Child();
        Mark("parent");
    }
    Routine DeactivateSelf() {
        Mark("segment start");
        node->SetActive(false);
        Mark("segment end");  // the current segment still finishes
        co_await NextFrame{};
        Mark("never");
    }
};

class RoutineTest : public WorldTest {
protected:
    Host* host = nullptr;
    void SetUp() override {
        WorldTest::SetUp();
        host = Node::Create("host")->AddComponent<Host>();
    }
};

TEST_F(RoutineTest, GameTimeWaitFollowsTimeScaleAndRealTimeDoesNot) {
    struct Case {
        float scale;
        int frames;
        bool gameDone;
        bool realDone;
    };
    // 90 frames of 1/90 s: one second of real time; game time is scaled.
    for (Case c : {Case{1.0f, 90, true, true}, Case{1.0f, 89, false, false}, Case{0.0f, 200, false, true},
                   Case{0.5f, 90, false, true}, Case{0.5f, 180, true, true}}) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + " frames " + std::to_string(c.frames));
        // Each case needs a clock at zero and no routines left from the last one. The host made
        // before belongs to the old world, so a new one has to be created after the reset.
        World::Reset();
        Time::Reset();
        host = Node::Create("host")->AddComponent<Host>();
        // At scale 0.5, 90 frames give 0.5 s of game time and 180 give the full second. At scale 0
        // game time stands still, while 200 frames are over 2 s of real time.
        Time::SetTimeScale(c.scale);
        host->StartRoutine(host->WaitGame(1.0f));
        host->StartRoutine(host->WaitReal(1.0f));
        Frames(c.frames);
        EXPECT_EQ(host->frameOf("game") >= 0, c.gameDone);
        EXPECT_EQ(host->frameOf("real") >= 0, c.realDone);
    }
}

TEST_F(RoutineTest, WaitResumesOnTheFrameTheClockReachesIt) {
    host->StartRoutine(host->WaitGame(1.0f));
    host->StartRoutine(host->WaitReal(0.5f));
    Frames(100);
    EXPECT_EQ(host->frameOf("begin"), 0);  // runs at once up to its first wait
    // At 90 frames a second, 1.0 s is reached on frame 90 and 0.5 s on frame 45.
    EXPECT_EQ(host->frameOf("game"), 90);
    EXPECT_EQ(host->frameOf("real"), 45);
}

TEST_F(RoutineTest, NextFrameEndOfFrameAndUntil) {
    Frame();  // frame 1
    host->StartRoutine(host->Ticks(3));
    host->StartRoutine(host->EndOfFrameOnce());
    host->StartRoutine(host->Until());
    // Only Ticks writes before its first wait; the other two have started but are still silent.
    EXPECT_EQ(host->log, (std::vector<std::string>{"tick@1"}));
    Frame();
    EXPECT_EQ(host->frameOf("eof"), 2);  // started outside a frame: the next frame's end
    Frames(3);
    EXPECT_EQ(host->log[0], "tick@1");
    // The ticks fall on frames 1, 2 and 3, and the loop ends when the routine resumes on frame 4.
    EXPECT_EQ(host->frameOf("ticks done"), 4);
    EXPECT_EQ(host->frameOf("until"), -1);
    host->flag = true;
    Frame();
    // The flag was set after frame 5, so the condition is first seen true on frame 6.
    EXPECT_EQ(host->frameOf("until"), 6);
}

TEST_F(RoutineTest, AwaitingAChildRoutineResumesAfterIt) {
    host->StartRoutine(host->Parent());
    Frames(4);
    // The child starts on frame 0 and waits two frames. Its parent resumes on the frame after the
    // child ends, not on the same one.
    EXPECT_EQ(host->frameOf("child"), 2);
    EXPECT_EQ(host->frameOf("parent"), 3);
}

TEST_F(RoutineTest, StopByHandleAndAllStopOnDeactivation) {
    RoutineHandle a = host->StartRoutine(host->WaitGame(0.1f));
    host->StartRoutine(host->Ticks(100));
    EXPECT_TRUE(World::Get().Routines().IsRunning(a));
    host->StopRoutine(a);
    EXPECT_FALSE(World::Get().Routines().IsRunning(a));
    // The stopped wait of 0.1 s would have ended after 9 frames, so 20 are enough to show that it
    // never resumes.
    Frames(20);
    EXPECT_EQ(host->frameOf("game"), -1);
    host->node->SetActive(false);
    EXPECT_EQ(World::Get().Routines().Count(), 0);
    int ticks = static_cast<int>(host->log.size());
    host->node->SetActive(true);
    Frames(5);
    EXPECT_EQ(static_cast<int>(host->log.size()), ticks);  // not resumed by reactivation
    // An inactive behaviour cannot start routines.
    host->node->SetActive(false);
    // A handle of 0 means that no routine was started.
    EXPECT_EQ(host->StartRoutine(host->Ticks(1)), 0u);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsNodeFinishesItsSegment) {
    host->StartRoutine(host->DeactivateSelf());
    EXPECT_EQ(host->log, (std::vector<std::string>{"segment start@0", "segment end@0"}));
    // Switched on again so that a missing "never" proves the routine was dropped, not merely
    // paused with its node.
    host->node->SetActive(true);
    Frames(3);
    EXPECT_EQ(host->frameOf("never"), -1);
    EXPECT_EQ(World::Get().Routines().Count(), 0);
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItsRoutines) {
    host->StartRoutine(host->Ticks(100));
    Node::Destroy(host->node);
    Frames(3);
    // The routines are member functions that use their Host through this, so none may be resumed
    // once the Host is gone. Ticks(100) would still be running after 3 frames.
    EXPECT_EQ(World::Get().Routines().Count(), 0);
}

}  // namespace
