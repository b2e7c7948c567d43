#pragma once
// The one window and its OpenGL 3.3 core context, or an offscreen surface when headless.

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
};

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
