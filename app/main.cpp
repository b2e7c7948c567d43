// quarn: the game's entry point. Reads the command line and runs the frame loop.

#include <cstdio>
#include <string>

#include "app/boot_scene.h"
#include "app/gfx3d_scene.h"
#include "engine/platform/app_loop.h"
#include "grid/grid_scene.h"
#include "lifebox/lifebox_scene.h"
#include "planet/planet_scene.h"
#include "shell/scenes.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = engine::ParseAppOptions(argc, argv, error);
    // An empty result means the arguments were not accepted. The reason and the usage text go to
    // stderr, and the exit code is 2.
    if (!options) {
        std::fprintf(stderr, "quarn: %s\n%s", error.c_str(), engine::AppUsage());
        return 2;
    }
    // Handed to RunApp as a function rather than called here. A new scene module needs its
    // register call in this list.
    auto registerContent = [] {
        RegisterShellContent();
        RegisterGridContent();
        RegisterLifeboxContent();
        RegisterPlanetContent();
        RegisterBootContent();
        RegisterGfx3DDemoContent();
    };
    return engine::RunApp(*options, registerContent, kLoadingSceneName);
}
