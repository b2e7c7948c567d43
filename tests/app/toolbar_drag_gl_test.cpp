// The falling-sand toolbar played headless from a script: the element strip dragged so that the
// tool panel rides half off the screen, then taps where its cut-off buttons stood.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/image.h"
#include "tests/support/run_game.h"

namespace fs = std::filesystem;

namespace {

int Brightness(const engine::Image& img, int x, int y) {
    const unsigned char* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
    return p[0] + p[1] + p[2];
}

// Pixels that differ clearly between two pictures inside a box (x0, y0) .. (x1, y1), rows from the top.
int Differing(const engine::Image& a, const engine::Image& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += std::abs(Brightness(a, x, y) - Brightness(b, x, y)) > 45;
    return n;
}

// Which way the white chevron inside a box points: the mean x of its middle third of rows less
// that of its top and bottom thirds; positive for ">", negative for "<", 0 without a chevron.
float ChevronLean(const engine::Image& img, int x0, int y0, int x1, int y1) {
    int top = y1, bottom = y0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Brightness(img, x, y) > 600) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (bottom - top < 6) return 0;
    const int third = (bottom - top + 1) / 3;
    double middle = 0, outer = 0;
    int middleCount = 0, outerCount = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = x0; x < x1; ++x) {
            if (Brightness(img, x, y) <= 600) continue;
            const bool inMiddle = y >= top + third && y <= bottom - third;
            (inMiddle ? middle : outer) += x;
            ++(inMiddle ? middleCount : outerCount);
        }
    if (!middleCount || !outerCount) return 0;
    return static_cast<float>(middle / middleCount - outer / outerCount);
}

}  // namespace

TEST(ToolbarHeadless, APushedOutPanelLeavesNoSliverThatTakesTaps) {
    const fs::path dir = fs::temp_directory_path() / ("quarn-toolbar-drag-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string d = dir.string();
    // 540 x 1170 window pixels from the top-left. The strip is dragged 100 pixels to the left and
    // held still, which takes the panel with it, cutting its Eraser and Settings buttons off at
    // the left edge (x 0 to 51); let go, and later two taps where those buttons' ends stood, beside
    // the handle (x 2 to 26).
    std::string script = "2.0 click bt_quarn\n2.6 shot " + d + "/before.png\n2.7 down 400 1100\n";
    for (int i = 1; i <= 10; ++i)
        script += std::to_string(2.7 + 0.02 * i) + " move " + std::to_string(400 - 10 * i) + " 1100\n";
    script += "3.0 shot " + d + "/held.png\n3.2 up\n4.4 shot " + d + "/after.png\n" +
              "4.5 down 40 1120\n4.55 up\n4.7 down 40 1040\n4.75 up\n5.0 shot " + d + "/tapped.png\n";
    std::ofstream(dir / "drag.txt") << script;

    const RunResult r = RunGame("--headless --frames 460 --seed 5 --trace --script " + (dir / "drag.txt").string() +
                                    " --data-dir " + (dir / "data").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::size_t entered = r.output.find("SceneMgr: entered Quarn");
    ASSERT_NE(entered, std::string::npos) << r.output;
    // Nothing was chosen or opened in the mode: every tool button and element logs an event.
    EXPECT_EQ(r.output.find("Analytics event", entered), std::string::npos) << r.output.substr(entered);
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;

    auto before = engine::LoadPng(d + "/before.png");
    auto held = engine::LoadPng(d + "/held.png");
    auto after = engine::LoadPng(d + "/after.png");
    auto tapped = engine::LoadPng(d + "/tapped.png");
    ASSERT_TRUE(before && held && after && tapped);

    // While held, the cut-off buttons show at the edge; once let go the panel has gone on out.
    EXPECT_GT(Differing(*held, *after, 30, 1010, 52, 1160), 300);
    // The handle's arrow pointed the panel away while it was shown and points it back now.
    EXPECT_LT(ChevronLean(*before, 230, 1010, 262, 1160), -3);
    EXPECT_GT(ChevronLean(*after, 0, 1010, 30, 1160), 3);
    // The taps changed nothing on the screen: no popup, no marker, no toast.
    EXPECT_LT(Differing(*after, *tapped, 0, 0, after->width, after->height), 20);
    fs::remove_all(dir);
}
