#pragma once
// The one window and its OpenGL 3.3 core context, or an offscreen surface when headless.

#include <glm/glm.hpp>

#include <cstdint>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowOptions {
    int width = 540;
    int height = 1170;
    bool headless = false;
    std::string title = "Quarn";
    bool resizable = true;
    // A window (not a headless surface) opens at WindowSizeForDisplay of the usable area of the
    // display instead of width x height.
    bool fitDisplay = false;
};

// The size a window opens at on a display whose usable area (without task bars and panels) is
// `usable` pixels: the phone's shape, 540 x 1170 (6 : 13) exactly, as large as fits once room for
// the window's own frame and title bar (kWindowFrame) is taken off; never under 18 x 39 (the
// smallest --size allows is 16 wide). A usable area that is not a positive size gives 540 x 1170.
inline constexpr glm::ivec2 kPhoneShape{6, 13};
inline constexpr glm::ivec2 kWindowFrame{32, 64};
glm::ivec2 WindowSizeForDisplay(glm::ivec2 usable);
// A resizable window cannot be made smaller than this (or than it opened, if smaller).
inline constexpr glm::ivec2 kMinWindowSize{kPhoneShape * 20};

class Window {
public:
    // Starts SDL's video, opens the window and makes its GL context current. Headless runs use
    // SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise. Opening an open window
    // closes it first. On failure: one logged error, nothing left open, false.
    static bool Open(const WindowOptions& options);
    static void Close();
    static void Swap();
    // The drawable size in pixels.
    static int Width();
    static int Height();
    // Reads the drawable size again (after SDL_WINDOWEVENT_SIZE_CHANGED).
    static void HandleResize();
    // Asks for a new window size (as the window manager would give it) and reads the size the
    // window then has; what the frame does with a resize, without a desktop.
    static void Resize(int width, int height);
    static bool IsOpen();
    static bool Headless();
    static SDL_Window* Handle();
    // Counts the GL contexts made so far; 0 while none is current. GL names made under one
    // context are stale once this changes.
    static std::uint64_t ContextGeneration();
};

// The drawing surface's size in pixels: the open window's drawable size; without a window, what a
// test set, else the default window size.
class Screen {
public:
    static int width();
    static int height();
    // The size reported while no window is open; (0, 0) goes back to the default.
    static void SetSizeForTests(int w, int h);
};

}  // namespace engine
