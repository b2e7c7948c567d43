#pragma once
// The UI's frame: layout, pointer routing, drawing, and the queries game code asks.
//
// Each frame, in the world's AfterUpdate phase (after every OnUpdate and the resumed routines,
// with the tweens, before OnLateUpdate), the UI
//   1. lays out: canvases follow the screen size, grid layouts place their children, every
//      rectangle catches up with reparenting;
//   2. routes the pointer (the mouse, which stands for the single touch) to the topmost raycast
//      target under it: sibling order is both draw order and input order (later siblings on top),
//      later canvases are above earlier ones, inactive nodes, disabled components, clipped areas
//      (outside a mask, or off the screen) and canvas groups that block nothing are skipped.
//      Events go, in this order: exit and enter (as the pointer moves between nodes), down (at
//      the press), begin drag once the pointer has moved the drag threshold (a press on a button
//      taken over by a drag handler above it, such as a scroll view, gets its up then and no
//      click), drag (each frame the pointer moves), and at the release: up, click (pressed and
//      released on the same node, no drag taken over), end drag. So a button's onClick runs in
//      the frame of the release, before OnLateUpdate;
//   3. moves scroll views (inertia, springing back) in real time;
//   4. shows widget states (pressed, disabled).
// The canvases are drawn after the world cameras, in one overlay pass.

#include <glm/glm.hpp>

#include <optional>
#include <string>

namespace engine {

class Node;

class UI {
public:
    // The overlay pass's order among the render system's passes.
    static constexpr int kOverlayOrder = 100;
    // Screen pixels the pointer must move from the press before a drag begins.
    static constexpr float kDragThreshold = 10.0f;

    // Whether the mouse pointer is over an active raycast target of the UI now.
    static bool IsPointerOverUI();
    // The same for a touch by its index (false when there is no such touch).
    static bool IsPointerOverUI(int touchIndex);
    // The node of the topmost raycast target at a screen point (pixels from the bottom-left), or
    // nullptr. Only what can be seen there is hit: a point outside the canvas (off the screen),
    // or outside the rectangle of any mask above a graphic, hits nothing of it.
    static Node* Raycast(glm::vec2 screen);

    // The topmost (last drawn) active node of that name under a canvas, or nullptr.
    static Node* FindTopmost(const std::string& name);
    // Its rectangle's centre in screen pixels from the bottom-left; what a script's click uses.
    static std::optional<glm::vec2> ScreenCenterOf(const std::string& name);

    // Screen pixels per canvas unit for the current screen (height / 2520).
    static float ScaleFactor();

    // Lays everything out now (the frame does this before input and before drawing).
    static void Refresh();
    // One frame of the UI (steps 1 to 4 above); the installed system calls it.
    static void Update();
    // Draws every canvas; the installed overlay pass calls it.
    static void Draw();
    // Forgets presses and hovers in progress without sending events.
    static void ResetPointers();

    // Installs the frame system in the current world, the overlay pass and the script click
    // resolver; each only once. Making a canvas calls this.
    static void Install();
};

}  // namespace engine
