/*
 * Keeps one process-wide record of pointer, finger and key state, which the frame loop writes and
 * game code reads. A frame runs in a fixed order: BeginFrame clears the press and release marks,
 * the event calls then set them, and the queries read them. Calling BeginFrame after the events
 * would wipe the marks before they could be read. Held state and positions last across frames
 * until an event or Reset changes them.
 */
#include "engine/scene/input.h"

#include <array>
#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace engine {

namespace {
struct InputState {
    glm::vec2 position{0};
    glm::vec2 frameStart{0};
    bool held = false;
    bool down = false;
    bool up = false;
    std::array<bool, static_cast<int>(Key::Count)> keyHeld{};
    std::array<bool, static_cast<int>(Key::Count)> keyDown{};
    std::array<bool, static_cast<int>(Key::Count)> keyUp{};
    std::map<std::int64_t, glm::vec2> fingers;
};
InputState& S() {
    static InputState s;
    return s;
}
int Index(Key k) { return static_cast<int>(k); }
}  // namespace

Key KeyFromName(std::string_view name) {
    std::string n;
    // tolower needs a value in the unsigned char range, so a negative char must be cast first. The
    // lowered copy makes the match ignore case.
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == "escape" || n == "esc" || n == "back") return Key::Escape;
    if (n == "space") return Key::Space;
    if (n == "return" || n == "enter") return Key::Return;
    if (n == "backspace") return Key::Backspace;
    if (n == "left") return Key::Left;
    if (n == "right") return Key::Right;
    if (n == "up") return Key::Up;
    if (n == "down") return Key::Down;
    if (n == "tab") return Key::Tab;
    // Relies on A to Z standing together and in order in the enum: "c" gives A + 2, which is
    // Key::C.
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return static_cast<Key>(Index(Key::A) + (n[0] - 'a'));
    return Key::None;
}

glm::vec2 Input::mousePosition() { return S().position; }

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down; }
bool Input::GetMouseButton(int button) { return button == 0 && S().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up; }

int Input::touchCount() {
    auto& s = S();
    const int pointer = (s.held || s.up) ? 1 : 0;
    // The first finger also drives the pointer, so adding the two would count it twice. With the
    // pointer held and two fingers down the answer is 2.
    return std::max(pointer, static_cast<int>(s.fingers.size()));
}

Touch Input::GetTouch(int index) {
    auto& s = S();
    Touch t;
    if (index < 0 || index >= touchCount()) return t;
    if (index > 0) {
        // The further fingers in the order of their ids.
        auto it = s.fingers.begin();
        // With finger ids 7 and 9 down, index 1 gives the position of finger 9, but the fingerId
        // reported is the index 1.
        std::advance(it, std::min<std::size_t>(static_cast<std::size_t>(index), s.fingers.size() - 1));
        t.fingerId = index;
        t.position = it->second;
        t.phase = TouchPhase::Stationary;
        return t;
    }
    t.position = s.position;
    t.deltaPosition = s.position - s.frameStart;
    // A press and release within one frame sets both marks, and Began wins.
    if (s.down)
        t.phase = TouchPhase::Began;
    else if (s.up)
        t.phase = TouchPhase::Ended;
    else if (t.deltaPosition != glm::vec2(0))
        t.phase = TouchPhase::Moved;
    else
        t.phase = TouchPhase::Stationary;
    return t;
}

bool Input::GetKeyDown(Key key) { return key != Key::None && key != Key::Count && S().keyDown[Index(key)]; }
bool Input::GetKey(Key key) { return key != Key::None && key != Key::Count && S().keyHeld[Index(key)]; }
bool Input::GetKeyUp(Key key) { return key != Key::None && key != Key::Count && S().keyUp[Index(key)]; }

void Input::BeginFrame() {
    auto& s = S();
    s.down = false;
    s.up = false;
    s.frameStart = s.position;
    s.keyDown.fill(false);
    s.keyUp.fill(false);
}

void Input::PointerDown(glm::vec2 position) {
    auto& s = S();
    s.position = position;
    // Restarting the frame's origin here keeps the jump to the press point out of deltaPosition.
    s.frameStart = position;
    if (!s.held) s.down = true;
    s.held = true;
}

void Input::PointerMove(glm::vec2 position) { S().position = position; }

void Input::PointerUp() {
    auto& s = S();
    if (s.held) s.up = true;
    s.held = false;
}

void Input::FingerDown(std::int64_t fingerId, glm::vec2 position) { S().fingers[fingerId] = position; }

void Input::FingerUp(std::int64_t fingerId) { S().fingers.erase(fingerId); }

void Input::KeyDown(Key key) {
    if (key == Key::None || key == Key::Count) return;
    auto& s = S();
    // A key-down repeated while the key is held sets no new press mark.
    if (!s.keyHeld[Index(key)]) s.keyDown[Index(key)] = true;
    s.keyHeld[Index(key)] = true;
}

void Input::KeyUp(Key key) {
    if (key == Key::None || key == Key::Count) return;
    auto& s = S();
    if (s.keyHeld[Index(key)]) s.keyUp[Index(key)] = true;
    s.keyHeld[Index(key)] = false;
}

void Input::Reset() { S() = InputState{}; }

}  // namespace engine
