#pragma once
// The scene the app opens with until the game's own scenes take over.

inline constexpr const char* kBootSceneName = "Boot";

void RegisterBootContent();
