/*
 * Turns the command line into AppOptions and carries one run of the game from start-up to
 * shutdown. RunApp prepares logging, the script, the data folder and the random seed before it
 * opens the window, audio, fonts and renderer, then registers content and loads the starting
 * scene. A frame passes through time, input, physics, updates, rendering and saving in that order,
 * and window events and script commands both end in Input. The exit code is 1 when the window, the
 * renderer or a screenshot fails, 2 when the script or scene cannot be used, and 3 when a script
 * command fails during play.
 */
#include "engine/platform/app_loop.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/platform/application.h"
#include "engine/audio/audio_device.h"
#include "engine/jobs/dispatch.h"
#include "engine/data/files.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/text.h"
#include "engine/gfx/window.h"
#include "engine/scene/input.h"
#include "engine/scene/log.h"
#include "engine/platform/network.h"
#include "engine/data/prefs.h"
#include "engine/scene/random.h"
#include "engine/platform/script.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

// The number must fill the whole text: "12a" stops at the a and is refused, as are an empty text,
// a leading space or plus sign, and a value too large for T. After "12a" `out` already holds 12,
// so callers must test the result before they use it.
template <class T>
bool ParseInt(const char* text, T& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end;
}

Key KeyFromSdl(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN: return Key::Return;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_TAB: return Key::Tab;
        default:
            // Letters are mapped by distance, so SDLK_c gives Key::A + 2. This needs Key to list A
            // to Z in order without gaps.
            if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
            return Key::None;
    }
}

// Window events into Input. Returns false when the window was closed.
bool PollEvents() {
    // Drains the whole SDL queue, even after a quit event, so input that arrived in the same frame
    // is still delivered. SDL counts y downwards from the top and Input counts it upwards, so each
    // pointer position is flipped: on a screen 1170 high, y = 600 becomes 570.
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                // SIZE_CHANGED is sent for resizes by the user and by the program alike, so one
                // case covers both.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Window::HandleResize();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    Input::PointerDown({static_cast<float>(e.button.x), static_cast<float>(Screen::height() - e.button.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) Input::PointerUp();
                break;
            case SDL_MOUSEMOTION:
                Input::PointerMove({static_cast<float>(e.motion.x), static_cast<float>(Screen::height() - e.motion.y)});
                break;
            // Fingers of a touch screen are only counted (two fingers on the screen are not a tap);
            // SDL moves the pointer with the first one.
            case SDL_FINGERDOWN:
                // SDL gives finger positions as fractions of the window from 0 to 1, so they are
                // scaled to pixels before use: x = 0.5 on a width of 540 is 270.
                Input::FingerDown(static_cast<std::int64_t>(e.tfinger.fingerId),
                                  {e.tfinger.x * static_cast<float>(Screen::width()),
                                   (1.0f - e.tfinger.y) * static_cast<float>(Screen::height())});
                break;
            case SDL_FINGERUP: Input::FingerUp(static_cast<std::int64_t>(e.tfinger.fingerId)); break;
            case SDL_KEYDOWN:
                // A held key makes SDL repeat the event; dropping the repeats leaves one KeyDown
                // for one press.
                if (!e.key.repeat) Input::KeyDown(KeyFromSdl(e.key.keysym.sym));
                break;
            case SDL_KEYUP: Input::KeyUp(KeyFromSdl(e.key.keysym.sym)); break;
            default: break;
        }
    }
    return open;
}

// One clear line when the data folder cannot take our files; the game still runs. Temporary
// files of writes that an earlier run did not finish are cleared from the data folder and the
// folders in it (the game's save folder).
void CheckDataFolder() {
    const std::string dir = Files::DataDir();
    if (!Files::EnsureDir(dir)) return;
    Files::RemoveStaleTemporaries(dir);
    // Two error codes keep the failures apart: `ec` ends the walk, while `typeError` concerns a
    // single entry, which is then skipped. symlink_status looks at the entry itself, so a link to
    // a folder is not followed out of the data folder.
    std::error_code ec, typeError;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->symlink_status(typeError).type() == std::filesystem::file_type::directory)
            Files::RemoveStaleTemporaries(it->path().string());
    // The folder is tested by writing a small file through the same WriteAtomic call and removing
    // it again, which shows more than reading its permissions would.
    const std::string probe = dir + "/.write-test";
    if (!Files::WriteAtomic(probe, "ok")) {
        Log::Error("The data folder " + Log::Escape(dir) + " cannot be written: settings and saves will not be kept");
        return;
    }
    Files::Remove(probe);
}

}  // namespace

const char* AppUsage() {
    return "usage: quarn [--headless --frames N] [--seed S] [--data-dir DIR] [--trace]\n"
           "             [--screenshot FILE] [--script FILE] [--size WxH]\n"
           "             [--scene NAME] [--offline-frames N]\n";
}

// Arguments are read from left to right and a repeated option keeps its last value. The first
// mistake ends the parse, with `error` set and no options returned.
std::optional<AppOptions> ParseAppOptions(int argc, const char* const* argv, std::string& error) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves `i` onto it, so the loop does not read it
        // again as an option. The next argument is taken whatever it looks like: "--script
        // --trace" names a script file "--trace".
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--frames") {
            const char* v = value("a number of frames");
            if (!v) return std::nullopt;
            if (!ParseInt(v, o.frames) || o.frames <= 0) {
                error = "--frames needs a positive whole number, not \"" + std::string(v) + "\"";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            const char* v = value("a number");
            if (!v) return std::nullopt;
            // Parsing into an unsigned 32-bit value refuses "-1" and 4294967296 without a separate
            // range check. The option is set only after success, so an absent seed stays distinct
            // from a seed of 0.
            std::uint32_t s;
            if (!ParseInt(v, s)) {
                error = "--seed needs a whole number from 0 to 4294967295, not \"" + std::string(v) + "\"";
                return std::nullopt;
            }
            o.seed = s;
        } else if (a == "--data-dir") {
            const char* v = value("a folder");
            if (!v) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--screenshot") {
            const char* v = value("a file name");
            if (!v) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--script") {
            const char* v = value("a file name");
            if (!v) return std::nullopt;
            o.script = v;
        } else if (a == "--scene") {
            const char* v = value("a scene name");
            if (!v) return std::nullopt;
            o.scene = v;
        } else if (a == "--offline-frames") {
            const char* v = value("a number of frames");
            if (!v) return std::nullopt;
            if (!ParseInt(v, o.offlineFrames) || o.offlineFrames < 0) {
                error = "--offline-frames needs a whole number, not \"" + std::string(v) + "\"";
                return std::nullopt;
            }
        } else if (a == "--size") {
            const char* v = value("a size such as 540x1170");
            if (!v) return std::nullopt;
            std::string s = v;
            // The split is at the first x: "540x1170" gives 540 and 1170. In "540x1170x2" the
            // second part is "1170x2", which ParseInt refuses, and "540x" leaves an empty part,
            // refused too.
            auto x = s.find('x');
            if (x == std::string::npos || !ParseInt(s.substr(0, x).c_str(), o.width) ||
                !ParseInt(s.substr(x + 1).c_str(), o.height) || o.width < 16 || o.height < 16 || o.width > 8192 ||
                o.height > 8192) {
                error = "--size needs WIDTHxHEIGHT in pixels, not \"" + s + "\"";
                return std::nullopt;
            }
            o.sizeGiven = true;
        } else {
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Checked after the loop so that --frames may stand before or after --headless. A frame count
    // of 0 can only mean that the option was not given, since --frames refuses 0.
    if (o.headless && o.frames == 0) {
        error = "--headless needs --frames N";
        return std::nullopt;
    }
    return o;
}

int RunApp(const AppOptions& options, const std::function<void()>& registerContent, const std::string& firstScene) {
    Log::SetTrace(options.trace);
    if (!options.dataDir.empty()) Files::SetDataDir(options.dataDir);

    // The script is read and parsed before anything is opened, so a mistake in it ends the run
    // with nothing to take down.
    std::optional<ScriptPlayer> script;
    if (!options.script.empty()) {
        ReadResult text = Files::Read(options.script, Files::kMaxScriptBytes);
        if (!text.ok()) {
            Log::Error("The script " + Log::Escape(options.script) + " cannot be read: " + text.reason);
            return 2;
        }
        std::string error;
        auto commands = ParseScript(text.bytes, error);
        if (!commands) {
            Log::Error(Log::Escape(options.script) + ": " + error);
            return 2;
        }
        script.emplace(std::move(*commands));
    }

    CheckDataFolder();
    // The test asks whether a seed was given, not whether it is nonzero, so --seed 0 is honoured.
    // Otherwise the low 32 bits of the clock serve, and the log line below records the seed so
    // that the run can be repeated.
    std::uint32_t seed = options.seed ? *options.seed
                                      : static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);
    Log::Info("Starting " + std::string(options.headless ? "headless" : "in a window") + ", seed " + std::to_string(seed) +
              ", data folder " + Log::Escape(Files::DataDir()));
    Prefs::Load();

    WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.headless = options.headless;
    // Without --size the default 540 x 1170 is still passed on, but the window may be fitted to
    // the display.
    wo.fitDisplay = !options.sizeGiven;
    if (!Window::Open(wo)) return 1;
    AudioDevice::Open(options.headless);
    Fonts::Init();
    if (!RenderSystem::Init()) {
        Window::Close();
        return 1;
    }

    Time::Reset();
    Network::SetOfflineFrames(options.offlineFrames);
    // Content is registered before the scene is looked up, because HasScene can only find names
    // that are registered by then.
    registerContent();
    const std::string& startScene = options.scene.empty() ? firstScene : options.scene;
    if (!World::Get().HasScene(startScene)) {
        Log::Error("No scene named " + Log::Escape(startScene));
        RenderSystem::Shutdown();
        Window::Close();
        return 2;
    }
    World::Get().LoadScene(startScene);

    int exitCode = 0;
    int frame = 0;
    using Clock = std::chrono::steady_clock;
    // Taken after loading, so the time spent on start-up does not count towards the first frames.
    auto previousStart = Clock::now();
    std::vector<std::string> shots;
    while (true) {
        // Read again in each frame, so a change of the target rate takes effect on the next one. A
        // rate of zero or less means 90 and keeps the divisions below valid.
        const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 90;
        const auto frameStart = Clock::now();
        float realDelta;
        if (options.headless) {
            // Headless time moves by a fixed step whatever the machine's speed: at 60 frames a
            // second, 300 frames are 5 seconds of game time. Script commands therefore fall on the
            // same frames in repeated runs with the same frame rate.
            realDelta = 1.0f / static_cast<float>(fps);
        } else {
            // A frame after a stall counts at most 0.1 s, so nothing jumps across the screen.
            realDelta = std::min(0.1f, std::chrono::duration<float>(frameStart - previousStart).count());
            // On the first frame the measured time is almost zero, since previousStart was set
            // just before the loop, so one nominal frame is used instead.
            if (frame == 0) realDelta = 1.0f / static_cast<float>(fps);
        }
        previousStart = frameStart;
        Time::Advance(realDelta);
        Input::BeginFrame();
        bool open = PollEvents();
        shots.clear();
        if (script) {
            std::string error;
            // The script is fed after the window events and before the game's updates, so its
            // input acts in this frame. A failure leaves the loop before this frame is updated or
            // drawn, but the shutdown below still runs.
            if (!script->Feed(Time::realtimeExact(), static_cast<float>(Screen::height()), shots, error)) {
                Log::Error(Log::Escape(options.script) + ": " + error);
                exitCode = 3;
                break;
            }
        }

        Dispatch::Drain();
        World& world = World::Get();
        world.RunStarts();
        // The number of physics steps follows from the frame's time and may be zero, in which case
        // the loop does nothing. Steps run before RunUpdate, so the updates see the world after
        // physics.
        int steps = world.PhysicsStepsFor(Time::deltaTime());
        for (int i = 0; i < steps; ++i) world.RunPhysicsStep();
        world.RunUpdate();
        world.RunLateUpdate();

        // Counting before the test makes --frames 1 end after one frame: the count goes from 0 to
        // 1 and 1 >= 1 holds. The decision comes before rendering because the final screenshot
        // needs to know it; a quit requested in RunEndOfFrame is noticed one frame later.
        ++frame;
        bool lastFrame = !open || Application::QuitRequested() || (options.frames > 0 && frame >= options.frames);
        RenderSystem::Render();
        // Screenshots are saved after Render and before Swap, while the drawn frame is still
        // current. A failed save sets the exit code and lets the run go on.
        for (auto& shot : shots)
            if (!RenderSystem::SaveScreenshot(shot)) exitCode = 1;
        if (lastFrame && !options.screenshot.empty() && !RenderSystem::SaveScreenshot(options.screenshot)) exitCode = 1;

        world.RunEndOfFrame();
        Prefs::SaveIfChanged();
        Window::Swap();
        if (lastFrame) break;

        // Headless runs do not wait. In a window the deadline counts from the frame's start: at 60
        // frames a second, a frame that took 10 ms sleeps about 6.7 ms, and one past its deadline
        // does not sleep.
        if (!options.headless) {
            // Wait to the target frame rate (the swap interval alone does not hold it everywhere).
            std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                           std::chrono::duration<double>(1.0 / fps)));
        }
    }

    // The world goes first, while the renderer, fonts and audio it may use are still open. Saving
    // the prefs after it keeps a change made during that teardown.
    World::Reset();
    Prefs::SaveIfChanged();
    RenderSystem::Shutdown();
    Fonts::Shutdown();
    AudioDevice::Close();
    Window::Close();
    return exitCode;
}

}  // namespace engine
