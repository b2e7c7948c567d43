/*
 * Exercises the shell's small helpers: node search, tile bounds, angle wrapping, the
 * pointer-over-interface query, list shuffling, file access and stored preferences. The simpler
 * ones run through a table of inputs and expected results. The pointer test changes the engine's
 * static screen size and input state, so it resets them when it ends. The file test works below
 * the fixture's own folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/data/files.h"
#include "engine/gfx/window.h"
#include "engine/scene/input.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "shell/file_ultil.h"
#include "shell/matrix_ultil_function.h"
#include "shell/prefs_mgr.h"
#include "shell/transform_ultil.h"
#include "shell/ultils_funtion.h"
#include "shell_fixture.h"

using engine::Node;

namespace {

class HelpersTest : public ShellTest {};

TEST_F(HelpersTest, FindTransformRecursivePrefersNearerLevelsThenEarlierChildren) {
    Node* root = Node::Create("root");
    Node* first = Node::Create("first", root);
    Node* deep = Node::Create("footer", Node::Create("inner", first));
    Node* direct = Node::Create("footer", root);
    // The other "footer" sits three levels down under the earlier child, yet the direct child is
    // returned: a node's own children are compared before the search goes down into them.
    EXPECT_EQ(TransformUltil::FindTransformRecursive(root, "footer"), direct);
    Node* second = Node::Create("second", root);
    Node* underSecond = Node::Create("bt_x", second);
    // The innermost call runs first, so the chain is first, b, a, bt_x, four levels below the
    // root. The bt_x under second is only two levels down, so a plain level-by-level search would
    // return that one instead.
    Node* deeperUnderFirst = Node::Create("bt_x", Node::Create("a", Node::Create("b", first)));
    // Among deeper namesakes the one under the earlier child wins, at whatever depth.
    EXPECT_EQ(TransformUltil::FindTransformRecursive(root, "bt_x"), deeperUnderFirst);
    (void)underSecond;
    (void)deep;
    EXPECT_EQ(TransformUltil::FindTransformRecursive(root, "none"), nullptr);
    EXPECT_EQ(TransformUltil::FindTransformRecursive(nullptr, "x"), nullptr);
    // Walks upwards from bt_x through a and b until the name matches.
    EXPECT_EQ(TransformUltil::FindParentRecursive(deeperUnderFirst, "first"), first);
}

TEST_F(HelpersTest, TileInsideMatrix) {
    struct Case {
        int x, y;
        bool inside;
    };
    // For a 10 by 10 matrix the valid coordinates are 0 to 9, so 10 is the first one outside on
    // either axis.
    for (Case c : {Case{-1, 0, false}, Case{10, 0, false}, Case{9, 9, true}, Case{0, 0, true}, Case{0, 10, false}}) {
        EXPECT_EQ(MatrixUltilFunction::CheckTileInsideMatrix(c.x, c.y, 10, 10), c.inside) << c.x << "," << c.y;
    }
    // The last argument is an offset added to the tile before the check: 9 + 1 = 10 falls outside,
    // while 9 - 1 = 8 on both axes stays inside.
    EXPECT_FALSE(MatrixUltilFunction::CheckTileInsideMatrix(9, 9, 10, 10, {1, 0}));
    EXPECT_TRUE(MatrixUltilFunction::CheckTileInsideMatrix(9, 9, 10, 10, {-1, -1}));
}

TEST_F(HelpersTest, NormalizeAngleIntoItsWindow) {
    struct Case {
        float angle, start, out;
    };
    // Whole turns are added or removed until the angle lies in the 360 degrees that begin at
    // start: 725 - 720 = 5, -190 + 360 = 170, 370 - 360 = 10 and -10 + 360 = 350.
    for (Case c : {Case{725, -180, 5}, Case{-190, -180, 170}, Case{370, 0, 10}, Case{-10, 0, 350}}) {
        EXPECT_NEAR(UltilsFuntion::NormalizeAngle(c.angle, c.start), c.out, 1e-4f) << c.angle;
    }
}

// Weapon input of the planet and city modes acts only where this is true: off the interface.
// The mouse stands for the single touch; with no press it is the resting pointer that counts.
TEST_F(HelpersTest, ClickOverUIIsTrueOnlyOffTheInterface) {
    engine::Screen::SetSizeForTests(1080, 2520);  // one canvas unit per pixel
    Node* canvas = engine::UIFactory::MakeCanvas("CanvasGameplay");
    engine::UIFactory::MakeButton(canvas, "bt_pause", "Pause", {300, 200});  // centred on the screen
    engine::UI::Refresh();
    // The button covers x from 390 to 690 and y from 1160 to 1360 around the centre, so a y of 300
    // is well clear of it.
    const glm::vec2 onButton{540, 1260}, onEmptyCanvas{540, 300};
    struct Case {
        const char* what;
        glm::vec2 at;
        bool pressed;
        bool result;
    };
    const Case cases[] = {
        {"a press on a button", onButton, true, false},
        {"a press on the empty canvas", onEmptyCanvas, true, true},
        {"no touch, the pointer resting on a button", onButton, false, false},
        {"no touch, the pointer over the empty canvas", onEmptyCanvas, false, true},
    };
    for (const Case& c : cases) {
        // Without the reset, the press of the second case would still count as a touch in the
        // third, which expects none.
        engine::Input::Reset();
        engine::Input::BeginFrame();
        if (c.pressed)
            engine::Input::PointerDown(c.at);
        else
            engine::Input::PointerMove(c.at);
        EXPECT_EQ(engine::Input::touchCount(), c.pressed ? 1 : 0) << c.what;
        EXPECT_EQ(UltilsFuntion::isClickOverUI(), c.result) << c.what;
    }
    // Input, pointers and screen size are static and would carry over into later tests.
    engine::Input::Reset();
    engine::UI::ResetPointers();
    engine::Screen::SetSizeForTests(0, 0);
}

TEST_F(HelpersTest, ShuffleListEmptiesItsInputAndKeepsTheElements) {
    engine::Random::InitState(5);
    std::vector<int> empty;
    EXPECT_TRUE(UltilsFuntion::ShuffleList(empty).empty());
    std::vector<int> five{1, 2, 3, 4, 5};
    auto out = UltilsFuntion::ShuffleList(five);
    EXPECT_TRUE(five.empty());
    // Sorting takes the random order out of the comparison, which then shows that no element was
    // lost or doubled.
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(HelpersTest, WriteFileCreatesTheFolderAndReplacesAtomically) {
    const std::string path = (dir / "DataQuarn" / "deeper" / "Slot0").string();
    EXPECT_TRUE(FileUltil::WriteFile(path, "first", true));
    EXPECT_EQ(FileUltil::ReadFile(path), "first");
    EXPECT_TRUE(FileUltil::WriteFile(path, std::vector<unsigned char>{'2', 'n', 'd'}, true));
    // The new text is shorter than the old one, so overwriting in place without truncating would
    // read "2ndst".
    EXPECT_EQ(FileUltil::ReadFile(path), "2nd");
    // A write that cannot happen leaves the old file as it was (it is never deleted first).
    std::filesystem::create_directories(dir / "blocked" / "busy");
    // A directory with something in it cannot be replaced by a file, which makes the write below
    // fail without depending on file permissions.
    std::filesystem::create_directories(dir / "blocked" / "busy" / "inside");
    engine::LogCapture log;
    EXPECT_FALSE(FileUltil::WriteFile((dir / "blocked" / "busy").string(), "x", true));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "blocked" / "busy" / "inside"));
    EXPECT_EQ(FileUltil::ReadFile(path), "2nd");
    // A missing file reads as an empty string, so a caller cannot tell it from an empty file by
    // the result.
    EXPECT_EQ(FileUltil::ReadFile((dir / "missing").string()), "");
}

TEST_F(HelpersTest, PreferenceDefaultsAndTypes) {
    PrefsMgr prefs(nullptr);
    // The defaults are read before anything is stored, so these checks have to stay ahead of the
    // setters below.
    EXPECT_EQ(prefs.BrushSize(), 3);
    EXPECT_EQ(prefs.EraserSize(), 5);
    EXPECT_TRUE(prefs.SoundOn());
    EXPECT_TRUE(prefs.MusicOn());
    EXPECT_EQ(prefs.DislikeGame(), 0);
    EXPECT_EQ(prefs.GraphicQuality(), 1);
    EXPECT_TRUE(prefs.IsFirstPlay());
    // A stored 2 reads as off, so the flag is not a plain test for non-zero.
    engine::Prefs::SetInt("SoundOn", 2);
    EXPECT_FALSE(prefs.SoundOn());
    prefs.SetIsRateGame(true);
    // Setting false after true changes nothing: once recorded, the rating stays recorded.
    prefs.SetIsRateGame(false);
    EXPECT_TRUE(prefs.IsRateGame());
    prefs.SetIsTutorialDone(false);
    EXPECT_FALSE(prefs.IsTutorialDone());
    prefs.SetIsFirstPlay(false);
    // The key holds the opposite of the flag: "not the first play" is stored as 1.
    EXPECT_EQ(engine::Prefs::GetInt("firstplay"), 1);
    prefs.SetMusicOn(false);
    // The fallback of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(engine::Prefs::GetInt("MusicOn", -1), 0);
    prefs.SaveToSlot(3, "<x/>");
    EXPECT_EQ(engine::Prefs::GetString("Slot3"), "<x/>");
    EXPECT_EQ(prefs.LoadSlot(4), "");
}

}  // namespace
