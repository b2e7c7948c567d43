#pragma once
// A clean world and clock for each test, and a way to run frames without a window.

#include <gtest/gtest.h>

#include "engine/scene/time.h"
#include "engine/scene/world.h"

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        engine::Time::Reset();
    }
    void TearDown() override {
        engine::World::Reset();
        engine::Time::Reset();
    }
    // One frame of the loop without physics or drawing.
    static void Frame(float realSeconds = 1.0f / 90.0f) {
        engine::Time::Advance(realSeconds);
        auto& w = engine::World::Get();
        w.RunStarts();
        w.RunUpdate();
        w.RunLateUpdate();
        w.RunEndOfFrame();
    }
    static void Frames(int n, float realSeconds = 1.0f / 90.0f) {
        for (int i = 0; i < n; ++i) Frame(realSeconds);
    }
};
