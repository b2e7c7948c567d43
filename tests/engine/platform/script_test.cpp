/*
 * Checks that script text turns into timed commands and that playing them drives Input.
 * ParseScript returns the commands, or nothing and an error naming the bad line. A ScriptPlayer
 * takes the commands over, and its Feed, called once a frame after Input::BeginFrame, runs those
 * that are due and collects the names of the shots. Input is shared state, so the tests that play
 * a script reset it first.
 */
#include <gtest/gtest.h>

#include "engine/scene/input.h"
#include "engine/platform/script.h"

using namespace engine;

namespace {

TEST(ScriptTest, ParsesEveryCommandAndComments) {
    std::string error;
    auto cmds = ParseScript(
        "# a headless walk\n"
        "1.5 down 10 20\r\n"
        "1.6 move 11 21   # trailing comment\n"
        "\n"
        "1.7 up\n"
        "2 key escape\n"
        "2.5 click bt_home\n"
        "3.0 shot out/a.png\n",
        error);
    ASSERT_TRUE(cmds) << error;
    ASSERT_EQ(cmds->size(), 6u);
    EXPECT_EQ((*cmds)[0].kind, ScriptCommand::Kind::Down);
    EXPECT_EQ((*cmds)[0].position, glm::vec2(10, 20));
    EXPECT_DOUBLE_EQ((*cmds)[1].time, 1.6);
    EXPECT_EQ((*cmds)[3].key, Key::Escape);
    EXPECT_EQ((*cmds)[4].argument, "bt_home");
    EXPECT_EQ((*cmds)[5].argument, "out/a.png");
    EXPECT_EQ((*cmds)[5].line, 8);
}

TEST(ScriptTest, LinesThatCannotBeUnderstoodNameTheirNumber) {
    const char* cases[] = {
        "1 jump",          "x down 1 2", "1 down 1",     "1 down 1 y", "1 key nokey", "1 up 3",
        "1 click",         "1 shot",     "-1 up",        "1",          "nan up",      "1 click a b",
        // Finite as text but not as a float pointer position.
        "1 down 1e308 2",  "1 move 5 -1e39", "1 down 1e400 0", "1 move inf 0", "1e400 up",
    };
    for (const char* line : cases) {
        SCOPED_TRACE(line);
        std::string error;
        auto cmds = ParseScript(std::string("0.5 up\n# ok\n") + line + "\n", error);
        EXPECT_FALSE(cmds);
        EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    }
}

TEST(ScriptTest, ByteOrderMarkAndEveryLineEndReadTheSame) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The texts hold the same five lines: a comment, down on 2, a blank, up on 4, click on 5. A CR
    // LF pair is one break, or down would land on 3; a lone CR must end a line, or the comment
    // would swallow the rest.
    const Case cases[] = {
        {"LF", "# walk\n0.5 down 10 20\n\n1 up\n1 click bt_home"},
        {"CR LF", "# walk\r\n0.5 down 10 20\r\n\r\n1 up\r\n1 click bt_home\r\n"},
        {"CR", "# walk\r0.5 down 10 20\r\r1 up\r1 click bt_home\r"},
        {"byte-order mark", "\xEF\xBB\xBF# walk\n0.5 down 10 20\n\n1 up\n1 click bt_home\n"},
        {"byte-order mark and CR", "\xEF\xBB\xBF# walk\r0.5 down 10 20\r\r1 up\r1 click bt_home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto cmds = ParseScript(c.text, error);
        ASSERT_TRUE(cmds) << error;
        ASSERT_EQ(cmds->size(), 3u);
        EXPECT_EQ((*cmds)[0].position, glm::vec2(10, 20));
        EXPECT_EQ((*cmds)[0].line, 2);
        EXPECT_EQ((*cmds)[1].kind, ScriptCommand::Kind::Up);
        EXPECT_EQ((*cmds)[1].line, 4);
        EXPECT_EQ((*cmds)[2].argument, "bt_home");
        EXPECT_EQ((*cmds)[2].line, 5);
    }
    // A mark anywhere but the start is not skipped, and a bad line after CR ends is numbered.
    const char* bad[] = {"0 up\r\xEF\xBB\xBF" "1 up\r", "0 up\r1 jump\r"};
    // The first literal is split after \xBF because the 1 that follows would otherwise be read as
    // another hex digit of the escape.
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(ParseScript(text, error));
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

TEST(ScriptTest, FeedsInputAtTheRightTimeWithTheOriginFlipped) {
    Input::Reset();
    std::string error;
    auto cmds = ParseScript("0.1 down 10 20\n0.2 move 30 40\n0.3 up\n0.3 shot a.png\n0.4 key escape\n", error);
    ASSERT_TRUE(cmds);
    ScriptPlayer player(std::move(*cmds));
    std::vector<std::string> shots;
    const float height = 100;
    Input::BeginFrame();
    ASSERT_TRUE(player.Feed(0.05, height, shots, error));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Input::BeginFrame();
    // A command is due once the time equals its own. Script y runs down from the top, so 20 at
    // height 100 becomes 100 - 20 = 80.
    ASSERT_TRUE(player.Feed(0.1, height, shots, error));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(10, 80));
    Input::BeginFrame();
    ASSERT_TRUE(player.Feed(0.2, height, shots, error));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The pointer goes from (10, 80) to (30, 100 - 40 = 60), so y changes by 60 - 80 = -20.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(20, -20));
    Input::BeginFrame();
    ASSERT_TRUE(player.Feed(0.3, height, shots, error));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(shots, std::vector<std::string>{"a.png"});
    Input::BeginFrame();
    ASSERT_TRUE(player.Feed(0.4, height, shots, error));
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    Input::BeginFrame();
    // Nothing is scripted for 0.5: this extra frame lets the key pressed at 0.4 come up again.
    ASSERT_TRUE(player.Feed(0.5, height, shots, error));
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_TRUE(player.Finished());
}

TEST(ScriptTest, ClickPressesOnTheResolvedCentreAndReleasesNextFrame) {
    Input::Reset();
    ScriptPlayer::SetClickResolver([](const std::string& name) -> std::optional<glm::vec2> {
        if (name == "bt_play") return glm::vec2(50, 60);
        return std::nullopt;
    });
    std::string error;
    auto cmds = ParseScript("0 click bt_play\n0 shot pressed.png\n0 click bt_missing\n", error);
    ASSERT_TRUE(cmds);
    ScriptPlayer player(std::move(*cmds));
    std::vector<std::string> shots;
    Input::BeginFrame();
    ASSERT_TRUE(player.Feed(0.01, 100, shots, error));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The resolver's point is used as it is; a flip would give 100 - 60 = 40.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(50, 60));
    EXPECT_EQ(shots, std::vector<std::string>{"pressed.png"});  // taken on the pressed frame
    Input::BeginFrame();
    // The second click is also due at 0 but waits for the first to be released. It then finds no
    // centre, so Feed fails although the release took place.
    EXPECT_FALSE(player.Feed(0.02, 100, shots, error));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_NE(error.find("line 3"), std::string::npos);
    EXPECT_NE(error.find("bt_missing"), std::string::npos);
    // The resolver is static and would otherwise stay set for later tests.
    ScriptPlayer::SetClickResolver(nullptr);
}

}  // namespace
