#pragma once
// Pointer, touch and key input for the current frame. Positions are screen pixels with the origin
// at the bottom-left. The mouse (or the scripted pointer) stands for the first touch; fingers of a
// touch screen are counted as well, so that a second finger on the screen shows in touchCount.

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class Key { None, Escape, Space, Return, Backspace, Left, Right, Up, Down, Tab, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z, Count };

// The key for a name as scripts write it ("escape", "space", "a" ...), Key::None when unknown.
Key KeyFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};
    glm::vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static glm::vec2 mousePosition();
    // Button 0 is the primary pointer.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // The touches on the screen: the pointer while held (and in the frame of its release), or the
    // fingers down, whichever are more.
    static int touchCount();
    // Touch 0 is the pointer; a further touch is a finger, with its position and phase Stationary.
    static Touch GetTouch(int index);

    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);

    // ---- fed by the frame loop (window events or a script)
    // Starts a frame: this frame's presses and releases are forgotten.
    static void BeginFrame();
    static void PointerDown(glm::vec2 position);
    static void PointerMove(glm::vec2 position);
    static void PointerUp();
    // Fingers of a touch screen by their id (the first finger also moves the pointer).
    static void FingerDown(std::int64_t fingerId, glm::vec2 position);
    static void FingerUp(std::int64_t fingerId);
    static void KeyDown(Key key);
    static void KeyUp(Key key);
    static void Reset();
};

}  // namespace engine
