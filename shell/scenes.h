#pragma once
// The two scenes of the game, built in code: "Loading" (the first) and "Home" (the main scene,
// which holds the root, the cameras, the canvases and the modes' containers).

#include <functional>

inline constexpr const char* kLoadingSceneName = "Loading";
inline constexpr const char* kMainSceneName = "Home";

// Registers the scenes and the shell's templates.
void RegisterShellContent();

// Adds a part of the main scene built by a game folder that the shell does not depend on (the
// grid's quad, boundary and manager). Builders run in the order added, after the canvases and
// "QuarnObject" exist and before the root is activated.
void AddMainSceneBuilder(std::function<void()> build);
