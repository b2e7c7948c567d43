#pragma once
// Timed input scripts for headless runs: one command a line, each at a time in seconds of real
// time since start. Pointer positions are window pixels with the origin at the top-left. Lines
// end at LF, CR LF or CR; a byte-order mark at the start is skipped.
//
//   1.5 down 270 600
//   1.6 move 280 610
//   1.7 up
//   2.0 key escape
//   2.5 click bt_home
//   3.0 shot out.png
//   # a comment

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/input.h"

namespace engine {

struct ScriptCommand {
    enum class Kind { Down, Move, Up, Key, Click, Shot };
    double time = 0;
    Kind kind = Kind::Down;
    glm::vec2 position{0};
    Key key = Key::None;
    std::string argument;  // the node name of a click, the file of a shot
    int line = 0;
};

// Parses a whole script. On the first line that cannot be understood it returns nothing and sets
// `error` to a message that names the line number.
std::optional<std::vector<ScriptCommand>> ParseScript(std::string_view text, std::string& error);

// Plays a parsed script against the input state, frame by frame.
class ScriptPlayer {
public:
    // Where a click lands: the centre of the topmost active UI node of that name, in screen
    // pixels with the origin at the bottom-left. The UI toolkit installs it.
    using ClickResolver = std::function<std::optional<glm::vec2>(const std::string& name)>;
    static void SetClickResolver(ClickResolver resolver);

    explicit ScriptPlayer(std::vector<ScriptCommand> commands) : commands(std::move(commands)) {}

    // Feeds every command due at `realTime` into Input. Shots due this frame are added to `shots`.
    // Returns false (with `error` set) when a command cannot be carried out; the run must stop.
    bool Feed(double realTime, float screenHeight, std::vector<std::string>& shots, std::string& error);
    bool Finished() const { return next >= commands.size() && !releasePending; }

private:
    std::vector<ScriptCommand> commands;
    std::size_t next = 0;
    bool releasePending = false;  // a click presses this frame and releases on the next
    Key keyReleasePending = Key::None;
};

}  // namespace engine
