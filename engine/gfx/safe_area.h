#pragma once
// The part of the screen that nothing of the device covers (a notch, rounded corners, a system
// bar): how far in from each edge, in screen pixels, the game's controls must stay. Screens and
// toolbars that sit at an edge all ask this one query.
//
//   float lift = SafeArea::Insets().bottom;   // pixels to keep clear above the bottom edge
//
// The desktop window has no such parts: every inset is 0 there. A test may set insets.

#include <glm/glm.hpp>

namespace engine {

struct ScreenInsets {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

class SafeArea {
public:
    static ScreenInsets Insets();
    // The safe part of the screen: x, y of its bottom-left corner, then width and height, in pixels.
    static glm::vec4 Rect();

    // Insets to report in place of the platform's (negative or non-finite values count as 0).
    static void SetInsetsForTests(ScreenInsets insets);
    static void ResetForTests();
};

}  // namespace engine
