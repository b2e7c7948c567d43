/*
 * Parses a timed input script into a list sorted by time and plays it into Input. ParseScript
 * checks the form of the commands up front; whether a click's node exists is only known when Feed
 * reaches it. Feed is called once a frame and moves `next` forward through the list, so a command
 * is played once. Clicks and keys are pressed in one call and released at the start of the next,
 * which is why they can hold back the commands after them.
 */
#include "engine/platform/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace engine {

namespace {
// The resolver is shared by all players and stays empty until SetClickResolver is called.
ScriptPlayer::ClickResolver& Resolver() {
    static ScriptPlayer::ClickResolver resolver;
    return resolver;
}

std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::string current;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!current.empty()) words.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // The last word has no separator after it, so it is added here.
    if (!current.empty()) words.push_back(std::move(current));
    return words;
}

bool ParseNumber(const std::string& word, double& out) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// A pointer coordinate: a number that stays finite as the float the input state holds.
bool ParseCoordinate(const std::string& word, float& out) {
    double value = 0;
    // 1e39 is a valid double but lies beyond the largest float, about 3.4e38, so it is refused
    // before the cast.
    if (!ParseNumber(word, value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(value);
    return true;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

std::optional<std::vector<ScriptCommand>> ParseScript(std::string_view text, std::string& error) {
    std::vector<ScriptCommand> commands;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        // Lines end at LF, CR LF or CR.
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // CR LF counts as one line end, so line numbers in errors match an editor's. At the end of
        // the text this puts `pos` past the size, which ends the loop.
        pos = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
        ++lineNumber;
        // A # starts a comment anywhere in the line, even inside a word: "shot a#b.png" names the
        // file "a".
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto words = SplitWords(line);
        if (words.empty()) {
            if (end == text.size()) break;
            continue;
        }
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        };
        ScriptCommand cmd;
        cmd.line = lineNumber;
        // ParseNumber refuses infinity and NaN, so the times can be sorted and compared without
        // special cases.
        if (!ParseNumber(words[0], cmd.time) || cmd.time < 0) return fail("the time \"" + words[0] + "\" is not a number of seconds");
        if (words.size() < 2) return fail("a command is missing after the time");
        const std::string& verb = words[1];
        std::size_t argc = words.size() - 2;
        if (verb == "down" || verb == "move") {
            if (argc != 2 || !ParseCoordinate(words[2], cmd.position.x) || !ParseCoordinate(words[3], cmd.position.y))
                return fail(verb + " needs two finite numbers: X Y");
            cmd.kind = verb == "down" ? ScriptCommand::Kind::Down : ScriptCommand::Kind::Move;
        } else if (verb == "up") {
            if (argc != 0) return fail("up takes nothing after it");
            cmd.kind = ScriptCommand::Kind::Up;
        } else if (verb == "key") {
            if (argc != 1) return fail("key needs one key name");
            cmd.kind = ScriptCommand::Kind::Key;
            cmd.key = KeyFromName(words[2]);
            if (cmd.key == Key::None) return fail("unknown key \"" + words[2] + "\"");
        } else if (verb == "click") {
            if (argc != 1) return fail("click needs one node name");
            cmd.kind = ScriptCommand::Kind::Click;
            cmd.argument = words[2];
        } else if (verb == "shot") {
            if (argc != 1) return fail("shot needs one file name");
            cmd.kind = ScriptCommand::Kind::Shot;
            cmd.argument = words[2];
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
        commands.push_back(std::move(cmd));
        if (end == text.size()) break;
    }
    // Commands may stand in any order in the file. The stable sort keeps those with equal times in
    // file order, so a down and an up both at 1.0 are not swapped.
    std::stable_sort(commands.begin(), commands.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return commands;
}

void ScriptPlayer::SetClickResolver(ClickResolver resolver) { Resolver() = std::move(resolver); }

bool ScriptPlayer::Feed(double realTime, float screenHeight, std::vector<std::string>& shots, std::string& error) {
    // Releases come before new commands and whether or not one is due, so a press lasts from one
    // Feed to the next.
    if (releasePending) {
        Input::PointerUp();
        releasePending = false;
    }
    if (keyReleasePending != Key::None) {
        Input::KeyUp(keyReleasePending);
        keyReleasePending = Key::None;
    }
    // Half a microsecond of slack: a command at 1.0 runs on the frame whose clock reads 1.0.
    while (next < commands.size() && commands[next].time <= realTime + 5e-7) {
        const ScriptCommand& cmd = commands[next++];
        // Script positions count y from the top and Input counts it from the bottom: with a height
        // of 1170, y = 600 becomes 570. A click skips this, as its resolver already answers in
        // bottom-left coordinates.
        glm::vec2 screen{cmd.position.x, screenHeight - cmd.position.y};
        switch (cmd.kind) {
            case ScriptCommand::Kind::Down: Input::PointerDown(screen); break;
            case ScriptCommand::Kind::Move: Input::PointerMove(screen); break;
            case ScriptCommand::Kind::Up: Input::PointerUp(); break;
            case ScriptCommand::Kind::Key:
                Input::KeyDown(cmd.key);
                keyReleasePending = cmd.key;
                break;
            case ScriptCommand::Kind::Click: {
                std::optional<glm::vec2> at;
                // Without a resolver `at` stays empty, so the click fails with the same error as
                // an unknown name. The node is looked up at playing time and may have appeared
                // since the script was parsed.
                if (Resolver()) at = Resolver()(cmd.argument);
                if (!at) {
                    error = "script line " + std::to_string(cmd.line) + ": no active UI node named \"" + cmd.argument + "\"";
                    return false;
                }
                Input::PointerDown(*at);
                releasePending = true;
                // The release comes next frame and the pointer commands after a click wait for it;
                // shots due now still see the pressed frame.
                while (next < commands.size() && commands[next].time <= realTime + 5e-7 &&
                       commands[next].kind == ScriptCommand::Kind::Shot)
                    shots.push_back(commands[next++].argument);
                return true;
            }
            case ScriptCommand::Kind::Shot: shots.push_back(cmd.argument); break;
        }
        // Only one key release can be pending, so the rest waits after a key. Two keys at 2.0 are
        // pressed on successive frames; played together, the second would overwrite the first,
        // which would never be released. Shots due after the key wait as well.
        if (keyReleasePending != Key::None) return true;
    }
    return true;
}

}  // namespace engine
