#pragma once
// The game run headless through its binary with a script from tests/data whose screenshots go to
// a folder of the test's own ("SHOTDIR" in the script; kept when the test fails), and pixel
// counts over the shots.
//
//   ScriptedRun run("lifebox_life.txt", "quarn-lifebox-life");
//   ASSERT_EQ(run.Play("--frames 2790 --seed 3").exitCode, 0);
//   auto shot = run.Shot("life_12.png");
//   int n = CountPixels(*shot, {16, 110, 524, 900}, [](int r, int g, int b) { return g > r; });

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/data/files.h"
#include "engine/data/image.h"
#include "tests/support/run_game.h"

// A rectangle of screen pixels from the top-left, ends excluded.
struct PixelArea {
    int x0, y0, x1, y1;
};

template <class Is>
int CountPixels(const engine::Image& img, PixelArea a, Is is) {
    int n = 0;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x) {
            const unsigned char* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
            n += is(p[0], p[1], p[2]) ? 1 : 0;
        }
    return n;
}

class ScriptedRun {
public:
    ScriptedRun(const std::string& script, const std::string& folder)
        : dir(std::filesystem::temp_directory_path() / (folder + "-" + std::to_string(getpid()))), name(script) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // The shots stay for a look when the test failed.
    ~ScriptedRun() {
        if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
    }
    ScriptedRun(const ScriptedRun&) = delete;
    ScriptedRun& operator=(const ScriptedRun&) = delete;

    // Runs the game headless with the script (its SHOTDIR turned into this run's folder) and a
    // data folder of its own; `args` adds the frames, the seed and anything else.
    RunResult Play(const std::string& args) {
        auto text = engine::Files::ReadAll(std::string(QUARN_TEST_DATA) + "/" + name, engine::Files::kMaxScriptBytes);
        if (!text) {
            ADD_FAILURE() << "no script " << name;
            return {};
        }
        std::string script = *text;
        for (std::size_t at; (at = script.find("SHOTDIR")) != std::string::npos;) script.replace(at, 7, dir.string());
        const std::filesystem::path path = dir / "script.txt";
        std::ofstream(path) << script;
        return RunGame("--headless " + args + " --script " + path.string() + " --data-dir " + (dir / "data").string());
    }
    std::optional<engine::Image> Shot(const std::string& file) const { return engine::LoadPng((dir / file).string()); }

private:
    std::filesystem::path dir;
    std::string name;
};
