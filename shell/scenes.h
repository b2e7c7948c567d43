#pragma once
// The two scenes of the game, built in code: "Loading" (the first) and "Home" (the main scene,
// which holds the root, the cameras, the canvases and the modes' containers).

inline constexpr const char* kLoadingSceneName = "Loading";
inline constexpr const char* kMainSceneName = "Home";

// Registers the scenes and the shell's templates.
void RegisterShellContent();
