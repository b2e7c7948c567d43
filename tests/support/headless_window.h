#pragma once
// A small offscreen window with drawing and fonts ready, for the tests that draw.

#include <cstdlib>

#include "engine/gfx/renderer.h"
#include "engine/gfx/text.h"
#include "engine/gfx/window.h"

// Opens the window once per test suite; false when there is no OpenGL (the tests then skip).
inline bool OpenHeadlessWindow(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.headless = true;
    return engine::Window::Open(options) && engine::RenderSystem::Init() && engine::Fonts::Init();
}

inline void CloseHeadlessWindow() {
    engine::Fonts::Shutdown();
    engine::RenderSystem::Shutdown();
    engine::Window::Close();
}
