// The size the desktop window opens at: the phone's shape, as large as the display's usable area
// holds once the window's frame has room.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/gfx/window.h"

using engine::WindowSizeForDisplay;

namespace {

struct DisplayCase {
    const char* name;
    glm::ivec2 usable;
    glm::ivec2 window;
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class WindowSize : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(WindowSize, ThePhoneShapeAsLargeAsTheDisplayHolds) {
    const DisplayCase& c = GetParam();
    const glm::ivec2 size = WindowSizeForDisplay(c.usable);
    EXPECT_EQ(size, c.window) << size.x << " x " << size.y;
    // Exactly 540 : 1170, and the frame and title bar fit beside it.
    EXPECT_EQ(size.x * 1170, size.y * 540);
    EXPECT_LE(size.x + engine::kWindowFrame.x, c.usable.x);
    EXPECT_LE(size.y + engine::kWindowFrame.y, c.usable.y);
    // One step of the shape larger would not fit.
    const glm::ivec2 larger = size + engine::kPhoneShape;
    EXPECT_TRUE(larger.x + engine::kWindowFrame.x > c.usable.x || larger.y + engine::kWindowFrame.y > c.usable.y);
}

INSTANTIATE_TEST_SUITE_P(Displays, WindowSize,
                         ::testing::Values(DisplayCase{"FullHd", {1920, 1080}, {468, 1014}},
                                           DisplayCase{"FullHdWithTaskBar", {1920, 1040}, {450, 975}},
                                           DisplayCase{"Hd", {1280, 720}, {300, 650}},
                                           DisplayCase{"Qhd", {2560, 1440}, {630, 1365}},
                                           DisplayCase{"PortraitFullHd", {1080, 1920}, {852, 1846}},
                                           DisplayCase{"NarrowPortrait", {400, 1920}, {366, 793}},
                                           DisplayCase{"Tiny", {320, 240}, {78, 169}}),
                         [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

TEST(WindowSizeForDisplay, AreasWithoutRoomOrWithoutASizeStillGiveAWindow) {
    // Smaller than the frame itself: the smallest window, 3 steps of the shape.
    EXPECT_EQ(WindowSizeForDisplay({40, 60}), glm::ivec2(18, 39));
    // No display size known: the phone's own size.
    EXPECT_EQ(WindowSizeForDisplay({0, 0}), glm::ivec2(540, 1170));
    EXPECT_EQ(WindowSizeForDisplay({1920, -5}), glm::ivec2(540, 1170));
}

}  // namespace
