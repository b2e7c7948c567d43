#pragma once
// The frame loop, in a window or headless, and the command line that chooses between them.
//
//   quarn [--headless --frames N] [--seed S] [--data-dir DIR] [--trace]
//         [--screenshot FILE] [--script FILE] [--size WxH] [--scene NAME] [--offline-frames N]

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

struct AppOptions {
    bool headless = false;
    int frames = 0;  // 0: run until quit (a headless run needs a count)
    std::optional<std::uint32_t> seed;
    std::string dataDir;
    bool trace = false;
    std::string screenshot;  // a PNG of the last frame
    std::string script;
    int width = 540;
    int height = 1170;
    bool sizeGiven = false;  // --size: a window opens at width x height instead of fitting the display
    std::string scene;     // start in this scene instead of the game's first (developer tests)
    int offlineFrames = 0;  // the network counts as unreachable for the first N frames
};

// Returns nothing and sets `error` when the arguments cannot be understood.
std::optional<AppOptions> ParseAppOptions(int argc, const char* const* argv, std::string& error);
const char* AppUsage();

// Registers the game's scenes and templates, loads `firstScene` and runs frames until the frame
// count is reached, the window is closed or the game quits. Returns the process exit code.
int RunApp(const AppOptions& options, const std::function<void()>& registerContent, const std::string& firstScene);

}  // namespace engine
