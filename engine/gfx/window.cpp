/*
 * Owns the single SDL window and its OpenGL context, kept in one static state that Window and
 * Screen both read. Open starts SDL's video, sets the GL attributes, creates the window and the
 * context, checks the version and then gives the context a new generation number; a step that
 * fails undoes the ones before it. Close takes things down in the reverse order and sets the
 * generation to 0, which tells textures and meshes that their GL names are gone.
 */
#include "engine/gfx/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>

#include "engine/scene/log.h"

namespace engine {

namespace {

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool headless = false;
    int width = 0;
    int height = 0;
    std::uint64_t generation = 0;  // of the current context, 0 when none
    // Close leaves this alone, so no number comes back: open, close, open gives the generations 1,
    // 0, 2.
    std::uint64_t contextsMade = 0;
    // 0 means that no test has set a size.
    int testWidth = 0;
    int testHeight = 0;
};
// Trivially destructible, so textures freed during static destruction can still ask about it.
constinit WindowState state;
WindowState& S() { return state; }

// Reads SDL's latest error text, so it has to run before clean-up calls that could replace it.
void Fail(const std::string& what) {
    const char* why = SDL_GetError();
    Log::Error(what + ": " + (why && why[0] ? why : "unknown reason"));
}

// Where a window of `options` opens: the options' size, or the size that fits the display.
glm::ivec2 OpeningSize(const WindowOptions& options) {
    // A size of 0 or less opens as 1 pixel.
    const glm::ivec2 asked(options.width > 0 ? options.width : 1, options.height > 0 ? options.height : 1);
    if (!options.fitDisplay || options.headless) return asked;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        Log::Warning(std::string("The display's size is not known (") + SDL_GetError() + "); the window opens at " +
                     std::to_string(asked.x) + " x " + std::to_string(asked.y));
        return asked;
    }
    return WindowSizeForDisplay({usable.w, usable.h});
}

}  // namespace

glm::ivec2 WindowSizeForDisplay(glm::ivec2 usable) {
    const glm::ivec2 phone = kPhoneShape * 90;  // 540 x 1170
    if (usable.x <= 0 || usable.y <= 0) return phone;
    // On a usable area of 1920 x 1040 the room is 1888 x 976, which holds 314 steps across and 75
    // down; the smaller count gives 450 x 975.
    const glm::ivec2 room = usable - kWindowFrame;
    const int steps = std::min(room.x / kPhoneShape.x, room.y / kPhoneShape.y);
    constexpr int kLeastSteps = 3;
    // The room can be negative on a tiny display, so the step count needs this lower bound.
    return kPhoneShape * std::max(steps, kLeastSteps);
}

bool Window::Open(const WindowOptions& options) {
    if (IsOpen()) Close();
    auto& s = S();
    // Stored before anything can fail, so Headless() reports the latest request even if Open
    // returns false.
    s.headless = options.headless;
    if (options.headless && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail("Could not start the video system");
        return false;
    }
    // SDL uses these values when it makes the window and context, so they come first; the reset
    // drops what an earlier Open had set.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // No high-DPI scaling: window coordinates (events) and drawable pixels stay the same.
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    const glm::ivec2 size = OpeningSize(options);
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (!s.window) {
        Fail("Could not open a window");
        // Balances the SDL_InitSubSystem above, as SDL counts the starts of each subsystem.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Resizing may shrink it, not below a size where the screens still have room.
    if (options.resizable)
        SDL_SetWindowMinimumSize(s.window, std::min(size.x, kMinWindowSize.x), std::min(size.y, kMinWindowSize.y));
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        Fail("Could not create an OpenGL 3.3 context");
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (SDL_GL_MakeCurrent(s.window, s.context) != 0) {
        Fail("Could not create an OpenGL 3.3 context");
        // Window and context both exist from here on, so Close can do the whole clean-up.
        Close();
        return false;
    }
    // Needs a current context. The version comes as major * 10 + minor, so 3.3 is 33 and 4.6 is
    // 46.
    const int version = epoxy_gl_version();
    if (version < 33) {
        Log::Error("Could not create an OpenGL 3.3 context: the driver gave version " +
                   std::to_string(version / 10) + "." + std::to_string(version % 10));
        Close();
        return false;
    }
    if (!options.headless) SDL_GL_SetSwapInterval(1);  // no vsync offscreen; the frame loop limits itself
    // Given out after the last check, so a refused context never looks usable to textures and
    // meshes.
    s.generation = ++s.contextsMade;
    HandleResize();
    return true;
}

void Window::Close() {
    auto& s = S();
    if (s.context) {
        // The context is released from the thread before it is deleted, and deleted while its
        // window still exists.
        SDL_GL_MakeCurrent(s.window, nullptr);
        SDL_GL_DeleteContext(s.context);
        s.context = nullptr;
    }
    if (s.window) {
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        // Tied to the window, so a second Close does not stop the video system once too often.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    s.generation = 0;
    s.width = s.height = 0;
}

void Window::Swap() {
    if (S().window) SDL_GL_SwapWindow(S().window);
}

int Window::Width() { return S().width; }
int Window::Height() { return S().height; }

void Window::HandleResize() {
    auto& s = S();
    if (!s.window) return;
    SDL_GL_GetDrawableSize(s.window, &s.width, &s.height);
    // Falls back to the window's own size when SDL reports no drawable size.
    if (s.width <= 0 || s.height <= 0) SDL_GetWindowSize(s.window, &s.width, &s.height);
}

void Window::Resize(int width, int height) {
    auto& s = S();
    if (!s.window) return;
    SDL_SetWindowSize(s.window, std::max(width, 1), std::max(height, 1));
    // Read back at once, since the window may not have taken the size asked for.
    HandleResize();
}

bool Window::IsOpen() { return S().window && S().context; }
bool Window::Headless() { return S().headless; }
SDL_Window* Window::Handle() { return S().window; }
std::uint64_t Window::ContextGeneration() { return S().generation; }

int Screen::width() {
    auto& s = S();
    // Each axis is decided by itself, and an open window's real size wins over a size set by a
    // test.
    if (s.window && s.width > 0) return s.width;
    if (s.testWidth > 0) return s.testWidth;
    return WindowOptions().width;
}

int Screen::height() {
    auto& s = S();
    if (s.window && s.height > 0) return s.height;
    if (s.testHeight > 0) return s.testHeight;
    return WindowOptions().height;
}

void Screen::SetSizeForTests(int w, int h) {
    S().testWidth = w > 0 ? w : 0;
    S().testHeight = h > 0 ? h : 0;
}

}  // namespace engine
