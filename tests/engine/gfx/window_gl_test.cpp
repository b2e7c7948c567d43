// The window's size: where it opens (the display's size for a window, the given size headless) and
// what a resize changes (the screen size that input, cameras and canvases read).

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/gfx/window.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "tests/engine/world_fixture.h"

using namespace engine;

namespace {

class WindowSizing : public WorldTest {
protected:
    void TearDown() override {
        Window::Close();
        WorldTest::TearDown();
    }
    static bool Open(bool headless, bool fitDisplay, int width = 540, int height = 1170) {
        WindowOptions options;
        options.headless = headless;
        options.fitDisplay = fitDisplay;
        options.width = width;
        options.height = height;
        return Window::Open(options);
    }
};

TEST_F(WindowSizing, AWindowFitsTheDisplayAndAHeadlessOneKeepsItsSize) {
    if (!Open(true, true)) GTEST_SKIP() << "no OpenGL here";
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 1170);
    Window::Close();

    // A window on this machine's (offscreen) display: sized from the display's usable area.
    ASSERT_TRUE(Open(false, true));
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    EXPECT_EQ(glm::ivec2(Screen::width(), Screen::height()), WindowSizeForDisplay({usable.w, usable.h}));
    Window::Close();

    // A size asked for on the command line is kept.
    ASSERT_TRUE(Open(false, false, 300, 650));
    EXPECT_EQ(Screen::width(), 300);
    EXPECT_EQ(Screen::height(), 650);
}

TEST_F(WindowSizing, AResizeReachesTheScreenSizeAndTheCanvasesMatchOnHeight) {
    if (!Open(true, false)) GTEST_SKIP() << "no OpenGL here";
    Node* canvasNode = Node::Create("Canvas");
    auto* canvas = canvasNode->AddComponent<Canvas>();
    UI::Refresh();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1170.0f / 2520.0f);

    Window::Resize(800, 600);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    UI::Refresh();
    // The canvas is 2520 units high whatever the screen, and as wide as the screen's shape makes it.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 600.0f / 2520.0f);
    const RectTransform* rect = RectTransform::Of(canvasNode);
    EXPECT_NEAR(rect->Size().y, 2520, 1e-2f);
    EXPECT_NEAR(rect->Size().x, 800 * 2520.0f / 600, 1e-2f);
}

}  // namespace
