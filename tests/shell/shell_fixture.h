/*
 * Resets the engine's shared state around each test and lets the test step time by hand. Set-up
 * cleans before loading preferences and settings, so the loaded values are not thrown away, and
 * points them at a temporary directory that tear-down deletes.
 */
#pragma once
// A fresh world, clock, preferences file and pools for each test of the shell.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/network.h"
#include "engine/data/files.h"
#include "engine/data/prefs.h"
#include "engine/data/settings.h"
#include "engine/data/resources.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "shell/simple_pool.h"

class ShellTest : public ::testing::Test {
protected:
    // Named after suite, test and process id, so test processes running side by side do not share
    // files.
    std::filesystem::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("quarn-shell-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Clean();
        engine::Prefs::Load((dir / "prefs.json").string());
        // The game's own files and deployment settings of this test, never the developer's.
        engine::Files::SetDataDir((dir / "data").string());
        engine::Settings::Load((dir / "config" / "settings.json").string());
    }
    void TearDown() override {
        Clean();
        engine::Files::SetDataDir("");
        engine::Settings::ResetForTests();
        std::filesystem::remove_all(dir);
    }
    // Also called in mid-test to act as a restart: it keeps `dir` and its files.
    static void Clean() {
        engine::World::Reset();
        engine::Time::Reset();
        engine::Network::SetReachabilityQuery(nullptr);
        engine::Prefs::ResetForTests();
        SimplePool::Reset();
    }
    static void Frame(float realSeconds = 1.0f / 90.0f) {
        // The clock moves first, so everything in the frame sees the new time, and starts run
        // before updates.
        engine::Time::Advance(realSeconds);
        auto& w = engine::World::Get();
        w.RunStarts();
        w.RunUpdate();
        w.RunLateUpdate();
        w.RunEndOfFrame();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};
