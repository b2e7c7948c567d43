#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/data/files.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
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
    EXPECT_EQ(TransformUltil::FindTransformRecursive(root, "footer"), direct);
    Node* second = Node::Create("second", root);
    Node* underSecond = Node::Create("bt_x", second);
    Node* deeperUnderFirst = Node::Create("bt_x", Node::Create("a", Node::Create("b", first)));
    // Among deeper namesakes the one under the earlier child wins, at whatever depth.
    EXPECT_EQ(TransformUltil::FindTransformRecursive(root, "bt_x"), deeperUnderFirst);
    (void)underSecond;
    (void)deep;
    EXPECT_EQ(TransformUltil::FindTransformRecursive(root, "none"), nullptr);
    EXPECT_EQ(TransformUltil::FindTransformRecursive(nullptr, "x"), nullptr);
    EXPECT_EQ(TransformUltil::FindParentRecursive(deeperUnderFirst, "first"), first);
}

TEST_F(HelpersTest, TileInsideMatrix) {
    struct Case {
        int x, y;
        bool inside;
    };
    for (Case c : {Case{-1, 0, false}, Case{10, 0, false}, Case{9, 9, true}, Case{0, 0, true}, Case{0, 10, false}}) {
        EXPECT_EQ(MatrixUltilFunction::CheckTileInsideMatrix(c.x, c.y, 10, 10), c.inside) << c.x << "," << c.y;
    }
    EXPECT_FALSE(MatrixUltilFunction::CheckTileInsideMatrix(9, 9, 10, 10, {1, 0}));
    EXPECT_TRUE(MatrixUltilFunction::CheckTileInsideMatrix(9, 9, 10, 10, {-1, -1}));
}

TEST_F(HelpersTest, NormalizeAngleIntoItsWindow) {
    struct Case {
        float angle, start, out;
    };
    for (Case c : {Case{725, -180, 5}, Case{-190, -180, 170}, Case{370, 0, 10}, Case{-10, 0, 350}}) {
        EXPECT_NEAR(UltilsFuntion::NormalizeAngle(c.angle, c.start), c.out, 1e-4f) << c.angle;
    }
}

TEST_F(HelpersTest, ShuffleListEmptiesItsInputAndKeepsTheElements) {
    engine::Random::InitState(5);
    std::vector<int> empty;
    EXPECT_TRUE(UltilsFuntion::ShuffleList(empty).empty());
    std::vector<int> five{1, 2, 3, 4, 5};
    auto out = UltilsFuntion::ShuffleList(five);
    EXPECT_TRUE(five.empty());
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(HelpersTest, WriteFileCreatesTheFolderAndReplacesAtomically) {
    const std::string path = (dir / "DataQuarn" / "deeper" / "Slot0").string();
    EXPECT_TRUE(FileUltil::WriteFile(path, "first", true));
    EXPECT_EQ(FileUltil::ReadFile(path), "first");
    EXPECT_TRUE(FileUltil::WriteFile(path, std::vector<unsigned char>{'2', 'n', 'd'}, true));
    EXPECT_EQ(FileUltil::ReadFile(path), "2nd");
    // A write that cannot happen leaves the old file as it was (it is never deleted first).
    std::filesystem::create_directories(dir / "blocked" / "busy");
    std::filesystem::create_directories(dir / "blocked" / "busy" / "inside");
    engine::LogCapture log;
    EXPECT_FALSE(FileUltil::WriteFile((dir / "blocked" / "busy").string(), "x", true));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "blocked" / "busy" / "inside"));
    EXPECT_EQ(FileUltil::ReadFile(path), "2nd");
    EXPECT_EQ(FileUltil::ReadFile((dir / "missing").string()), "");
}

TEST_F(HelpersTest, PreferenceDefaultsAndTypes) {
    PrefsMgr prefs(nullptr);
    EXPECT_EQ(prefs.BrushSize(), 3);
    EXPECT_EQ(prefs.EraserSize(), 5);
    EXPECT_TRUE(prefs.SoundOn());
    EXPECT_TRUE(prefs.MusicOn());
    EXPECT_EQ(prefs.DislikeGame(), 0);
    EXPECT_EQ(prefs.GraphicQuality(), 1);
    EXPECT_TRUE(prefs.IsFirstPlay());
    engine::Prefs::SetInt("SoundOn", 2);
    EXPECT_FALSE(prefs.SoundOn());
    prefs.SetIsRateGame(true);
    prefs.SetIsRateGame(false);
    EXPECT_TRUE(prefs.IsRateGame());
    prefs.SetIsTutorialDone(false);
    EXPECT_FALSE(prefs.IsTutorialDone());
    prefs.SetIsFirstPlay(false);
    EXPECT_EQ(engine::Prefs::GetInt("firstplay"), 1);
    prefs.SetMusicOn(false);
    EXPECT_EQ(engine::Prefs::GetInt("MusicOn", -1), 0);
    prefs.SaveToSlot(3, "<x/>");
    EXPECT_EQ(engine::Prefs::GetString("Slot3"), "<x/>");
    EXPECT_EQ(prefs.LoadSlot(4), "");
}

}  // namespace
