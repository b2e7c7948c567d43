#pragma once
// The life-box's part of the main scene (the manager and the box with its edges, walls and
// picture) and its content: the dots' templates, the mode's toolbar, the mode's entry and leave.

namespace engine {
class Node;
}
class MirelDustMgr;

// Where the box's edges sit before the toolbar first sizes it, in world units of the 2D camera
// (10 units high, the origin at the screen's centre).
struct LifeBoxLayout {
    // The toolbar's top bar is this many canvas units high (of the 2520 the screen is matched on).
    static constexpr float kTopBarUnits = 200.0f;
    // The strip of buttons at the bottom, with the bar under it, before the toolbar measures it.
    static constexpr float kBottomUnits = 364.0f;
    // Each edge's marker sits this far inside its edge node: room for the drawn frame.
    static constexpr float kInset = 0.14f;
    static constexpr float kCameraHalfHeight = 5.0f;

    // y of the top marker: under the top bar.
    static float TopY();
    // y of the floor before the first resize: the top of the strip.
    static float DefaultFloorY();
};

// Registers the dots' templates and the toolbar, adds the life-box's part to the main scene and
// registers the mode's entry and leave (MirelDustMgr::EnterGamelay, MirelDustMgr::BackToHome)
// with the shell. Safe to call again.
void RegisterLifeboxContent();

// Builds the box "ContainBound" (inactive until the mode is entered) with its edges "left",
// "right", "top", "down" (each with its marker "point") and its walls and picture, and the root
// "MirelDustMgr" with its manager, wired together. `screenWidthWorld` is the screen's width in
// world units, for the left and right edges.
MirelDustMgr* BuildLifeboxScene(float screenWidthWorld);
