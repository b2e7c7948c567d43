#pragma once
// A developer scene that shows the 3D drawing: a lit planet-like ball with a see-through ring, a
// cube, a moon with a trail, sparks and smoke, and a bolt drawn on lines (`--scene Gfx3DDemo`).

inline constexpr const char* kGfx3DDemoSceneName = "Gfx3DDemo";

void RegisterGfx3DDemoContent();
