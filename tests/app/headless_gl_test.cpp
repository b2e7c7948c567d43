// Runs the game binary headless, as CI and the developers' scripts do.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/data/files.h"
#include "engine/data/image.h"
#include "tests/support/run_game.h"

namespace fs = std::filesystem;

namespace {

// Each test starts the game binary through RunGame and judges it from outside, by its exit code,
// its printed output and the files it leaves. The fixture gives every test its own scratch folder,
// which holds the scripts and pictures and, below it, the game's data folder. A test writes its
// input there before the run and reads the results after it. The exit code is checked first, so a
// failed start is reported with the program's output and not as a puzzling picture.
class HeadlessRun : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and the process id together keep tests apart when several processes run
        // them at once.
        dir = fs::temp_directory_path() / ("quarn-headless-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        // An earlier run that was killed may have left a folder of this name once the process id
        // comes round again. Its old pictures could otherwise satisfy a check.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Starts with a space, so it can be appended straight to other arguments.
    std::string DataArg() const { return " --data-dir " + (dir / "data").string(); }
    // The temporary stream closes at the end of the statement, so the text is flushed to disk
    // before the game is started.
    void WriteFile(const fs::path& p, const std::string& text) const { std::ofstream(p) << text; }
};

TEST_F(HeadlessRun, TenFramesWriteAScreenshotOfTheDrawnFrame) {
    const fs::path shot = dir / "out.png";
    RunResult r = RunGame("--headless --frames 10 --seed 1 --screenshot " + shot.string() + DataArg());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto image = engine::LoadPng(shot.string());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 540);
    EXPECT_EQ(image->height, 1170);
    // The frame is drawn: a dark background corner and something bright in the middle.
    auto pixel = [&](int x, int y) { return &image->rgba[(static_cast<std::size_t>(y) * image->width + x) * 4]; };
    const unsigned char* corner = pixel(2, 2);
    // The three channels are summed, so the limit of 120 means an average below 40 each.
    EXPECT_LT(corner[0] + corner[1] + corner[2], 120);
    int bright = 0;
    // The block is 200 by 400, or 80000 pixels; the 1000 asked for below is 1.25 % of it.
    for (int y = 400; y < 800; ++y)
        for (int x = 170; x < 370; ++x) bright += pixel(x, y)[0] > 150;
    EXPECT_GT(bright, 1000);
}

TEST_F(HeadlessRun, ScriptShotsAreTakenAtTheirTime) {
    // A script line is a time in seconds, a command and its arguments. The frame count of the run
    // has to reach past the last time, or the later shot would not be written.
    WriteFile(dir / "walk.txt", "# two pictures\n0.1 shot " + (dir / "a.png").string() + "\n0.2 down 10 10\n0.3 up\n0.5 shot " +
                                    (dir / "b.png").string() + "\n");
    RunResult r = RunGame("--headless --frames 60 --script " + (dir / "walk.txt").string() + DataArg());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(fs::exists(dir / "a.png"));
    EXPECT_TRUE(fs::exists(dir / "b.png"));
}

TEST_F(HeadlessRun, ScriptClickPressesAButtonByNameAndTheShotShowsItPressed) {
    // The click and the first shot share the time 0.5, so the picture catches the button while it
    // is held down. The shot at 0.8 gives its released look for comparison.
    WriteFile(dir / "press.txt", "0.5 click bt_start\n0.5 shot " + (dir / "pressed.png").string() + "\n0.8 shot " +
                                     (dir / "normal.png").string() + "\n");
    // The press is recognised by a log line, which is why the run needs --trace.
    RunResult r = RunGame("--headless --frames 90 --trace --scene Boot --script " + (dir / "press.txt").string() + DataArg());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Start pressed"), std::string::npos) << r.output;
    auto pressed = engine::LoadPng((dir / "pressed.png").string());
    auto normal = engine::LoadPng((dir / "normal.png").string());
    ASSERT_TRUE(pressed && normal);
    // The button sits centred at a sixth of the height from the bottom; sample its face beside the label.
    auto brightness = [](const engine::Image& img, int x, int y) {
        const unsigned char* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
        return p[0] + p[1] + p[2];
    };
    // This gives the point 170, 975: 100 pixels left of the centre line, and 1170 / 6 = 195 pixels
    // up from the bottom.
    const int x = 270 - 100, y = 1170 - 195;
    EXPECT_GT(brightness(*normal, x, y), 300);  // the warm accent face
    // Compared with the released button and not with a fixed value; a drop of 60 in the sum is 20
    // a channel on average.
    EXPECT_LT(brightness(*pressed, x, y), brightness(*normal, x, y) - 60);
}

TEST_F(HeadlessRun, HomeToGridModeAndBackThroughThePausePopup) {
    const std::string d = dir.string();
    // Each picture is taken 0.1 s before the next click or 0.4 s after the last one, which leaves
    // the scene changes time to finish.
    WriteFile(dir / "flow.txt", "1.9 shot " + d + "/home.png\n2.0 click bt_quarn\n2.4 shot " + d +
                                    "/mode.png\n2.5 click bt_pause\n2.8 click bt_home\n3.2 shot " + d + "/home2.png\n");
    RunResult r = RunGame("--headless --frames 300 --trace --script " + (dir / "flow.txt").string() + DataArg());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("SceneMgr: entered Quarn"), std::string::npos) << r.output;
    auto home = engine::LoadPng(d + "/home.png");
    auto mode = engine::LoadPng(d + "/mode.png");
    auto home2 = engine::LoadPng(d + "/home2.png");
    ASSERT_TRUE(home && mode && home2);
    // Counts pixels whose red and green differences add up to more than 24; blue is not compared.
    // The sum is formed before the comparison, so a pixel adds 0 or 1. Both pictures must have the
    // same size, since the index runs over the first.
    auto differing = [](const engine::Image& a, const engine::Image& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.rgba.size(); i += 4)
            n += std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) > 24;
        return n;
    };
    // At 540 x 1170 this is 631800, so the two home pictures may differ in fewer than 3159 pixels
    // and the mode must differ in more than 31590.
    const int pixels = home->width * home->height;
    EXPECT_LT(differing(*home, *home2), pixels / 200);  // the same home screen again
    EXPECT_GT(differing(*home, *mode), pixels / 20);    // the mode looks different
}

TEST_F(HeadlessRun, PaintedSandPilesWaterLevelsAndWoodBurns) {
    auto script = engine::Files::ReadAll(QUARN_TEST_DATA "/paint_sand_water_wood_fire.txt", engine::Files::kMaxScriptBytes);
    ASSERT_TRUE(script);
    std::string text = *script;
    // The 7 is the length of the placeholder. Each search starts again from the front, so the loop
    // ends only because the folder's path does not contain the placeholder itself.
    for (std::size_t at; (at = text.find("SHOTDIR")) != std::string::npos;) text.replace(at, 7, dir.string());
    WriteFile(dir / "paint.txt", text);
    RunResult r = RunGame("--headless --frames 1700 --seed 3 --script " + (dir / "paint.txt").string() + DataArg());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto first = engine::LoadPng((dir / "first.png").string());
    auto second = engine::LoadPng((dir / "second.png").string());
    ASSERT_TRUE(first && second);
    // Count the pixels of a kind of matter inside the play area (above the toolbar).
    auto count = [](const engine::Image& img, auto is) {
        int n = 0;
        for (int y = 0; y < 990; ++y)
            for (int x = 0; x < img.width; ++x) {
                const unsigned char* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
                n += is(p[0], p[1], p[2]);
            }
        return n;
    };
    // These ranges are tuned to the drawn colours. For example 220, 190, 120 counts as sand, and
    // is no fire because its green is not below 170.
    auto sand = [](int r, int g, int b) { return r > 190 && g > 160 && b > 80 && b < 160; };
    auto water = [](int r, int, int b) { return b > 180 && r < 90; };
    auto fire = [](int r, int g, int b) { return r > 200 && g < 170 && b < 90; };
    // The sand lies in heaps on the shelves, the water in a level film; fire burns on the wood.
    EXPECT_GT(count(*second, sand), 1500);
    EXPECT_GT(count(*second, water), 400);
    EXPECT_GT(count(*first, fire), 40);
    EXPECT_GT(count(*second, fire), 20);
    // The fire moves on between the two pictures.
    int changed = 0;
    // Only red is compared. The fire counts above would also pass for a frozen picture; this check
    // would not.
    for (std::size_t i = 0; i < first->rgba.size(); i += 4)
        changed += std::abs(first->rgba[i] - second->rgba[i]) > 40;
    EXPECT_GT(changed, 50);
}

TEST_F(HeadlessRun, BadInputStopsWithAClearMessage) {
    WriteFile(dir / "bad.txt", "0.1 down 1 1\n0.2 wiggle\n");
    WriteFile(dir / "far.txt", "\xEF\xBB\xBF" "0.1 down 1 1\r\n0.2 move 1e308 5\r\n");
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"--headless --frames 5 --script " + (dir / "bad.txt").string(), 2, "script line 2"},
        {"--headless --frames 5 --script " + (dir / "none.txt").string(), 2, "cannot be read"},
        {"--headless --frames 5 --script " + (dir / "far.txt").string(), 2, "script line 2: move needs two finite numbers"},
        // Read whole, these would never end or never begin.
        {"--headless --frames 5 --script /dev/zero", 2, "cannot be read: a character device, not a regular file"},
        {"--headless --frames 5 --script " + (dir / "fifo.txt").string(), 2, "cannot be read: a FIFO, not a regular file"},
        {"--headless", 2, "--frames"},
        {"--frames -3 --headless", 2, "--frames"},
        {"--bogus", 2, "unknown argument"},
    };
    // The checks inside do not abort, so one failing case still lets the others run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = RunGame(c.args + DataArg());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

// What an interrupted or damaged earlier run leaves in the data folder, and what start-up makes of it.
TEST_F(HeadlessRun, StartupKeepsADamagedPreferencesFileAsideAndClearsStaleTemporaryFiles) {
    const fs::path data = dir / "data";
    const fs::path prefs = data / "prefs.json";
    const fs::path aside = data / "prefs.json.damaged-1";
    // A process id that is not running any more.
    const pid_t child = fork();
    // The child leaves with _exit, so it neither runs the test program's exit handlers nor flushes
    // its copied output buffers a second time.
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    // Until it is waited for, an ended child stays in the process table and its id still counts as
    // existing.
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);

    struct Case {
        const char* name;
        std::function<void()> make;
        bool keptAside;
        int sessionPlay;  // after the run
        int brushSize;
    };
    // The stray byte follows a complete object, so the values look readable but the text as a
    // whole is not valid JSON.
    const std::string damaged = "{\"sessionplay\": 4, \"BrushSize\": 6}\x01";  // one stray byte
    // With the file set aside, the run counts as the first and the brush is back at 3. The intact
    // file keeps its brush of 6, and its counter stays at 2147483647 where adding one would
    // overflow.
    const Case cases[] = {
        {"one stray byte", [&] { WriteFile(prefs, damaged); }, true, 1, 3},
        {"counter at the largest int",
         [&] { WriteFile(prefs, "{\"sessionplay\": 2147483647, \"BrushSize\": 6}"); }, false, 2147483647, 6},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(prefs.c_str(), 0600), 0); }, true, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This also removes the copy set aside by the previous case, so the next one is numbered 1
        // again.
        fs::remove_all(data);
        fs::create_directories(data / "DataQuarn");
        c.make();
        // The number after .tmp. is the process id of the writer; an ended process marks the file
        // as a leftover.
        WriteFile(data / ("prefs.json.tmp." + dead + ".0"), "{\"half\":");
        WriteFile(data / "DataQuarn" / ("Slot0.tmp." + dead + ".3"), "{\"width\":");
        WriteFile(data / "DataQuarn" / "Slot0", "saved");

        RunResult r = RunGame("--headless --frames 60 --trace --data-dir " + data.string());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // The newline in the searched text keeps a count of 1 from matching 10 or 12.
        EXPECT_NE(r.output.find("GameMgr: sessionplay " + std::to_string(c.sessionPlay) + "\n"), std::string::npos)
            << r.output;
        ASSERT_TRUE(fs::is_regular_file(prefs));  // a FIFO left in place would block the read below
        std::ifstream in(prefs);
        // The last argument turns exceptions off, so unreadable text gives a discarded value here.
        const nlohmann::json saved = nlohmann::json::parse(in, nullptr, false);
        EXPECT_EQ(saved.value("sessionplay", -1), c.sessionPlay) << saved.dump();
        // A missing entry reads as 3, so the check holds whether or not the game writes the
        // default out.
        EXPECT_EQ(saved.value("BrushSize", 3), c.brushSize) << saved.dump();
        EXPECT_EQ(fs::exists(aside), c.keptAside);
        if (c.keptAside) {
            EXPECT_NE(r.output.find("as '" + aside.string() + "'"), std::string::npos) << r.output;
        }
        // A FIFO that was set aside is still a FIFO, and reading it would block, so only a regular
        // file has its bytes compared.
        if (fs::is_regular_file(aside)) {
            std::ifstream kept(aside, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
        }
        // Both temporary files are gone, the slot itself is not.
        EXPECT_EQ(std::distance(fs::directory_iterator(data / "DataQuarn"), fs::directory_iterator()), 1);
        EXPECT_TRUE(fs::exists(data / "DataQuarn" / "Slot0"));
        EXPECT_FALSE(fs::exists(data / ("prefs.json.tmp." + dead + ".0")));
        // The count is for this folder alone: two leftovers were planted, but the one beside the
        // preferences is not part of it.
        EXPECT_NE(r.output.find("Removed 1 temporary file of interrupted writes from '" + (data / "DataQuarn").string()),
                  std::string::npos)
            << r.output;
    }
}

TEST_F(HeadlessRun, UnwritableDataFolderGivesOneErrorLineAndStillRuns) {
    // A regular file where the data folder should be: nothing can be created under it, even as root.
    WriteFile(dir / "blocked", "x");
    RunResult r = RunGame("--headless --frames 3 --data-dir " + (dir / "blocked" / "data").string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    int errors = 0;
    // Stepping one character past each hit makes the next search find the following line and not
    // the same one.
    for (std::size_t at = 0; (at = r.output.find("[error]", at)) != std::string::npos; ++at) ++errors;
    EXPECT_EQ(errors, 1) << r.output;
}

TEST_F(HeadlessRun, StartupTraceShowsManagerOrderCompletionAndLaunchCount) {
    // 0.6 s of loading scene, then the root; start-up completes 1.0 s after the root is created.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        // Both runs use the same data folder, so the second finds the count saved by the first and
        // must report 2.
        RunResult r = RunGame("--headless --frames 160 --trace" + DataArg());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::size_t last = 0;
        for (const char* manager : {"GeneralVariables", "PopupMgr", "AudioMgr", "PrefabsMgr", "PrefsMgr", "SceneMgr",
                                    "GameEvents", "XMLMgr", "AdsMgr", "TutorialMgr", "GameDataMgr", "UIMgr", "ServerMgr",
                                    "RemoteConfigMgr", "GDPRMgr"}) {
            std::size_t at = r.output.find(std::string("GameMgr: built ") + manager + "\n");
            // Stops here when a line is missing, because npos is the largest value and would make
            // the order checks after it meaningless.
            ASSERT_NE(at, std::string::npos) << manager << "\n" << r.output;
            EXPECT_GT(at, last) << manager;
            last = at;
        }
        EXPECT_NE(r.output.find("GameMgr: start-up complete 1.00 s after creation"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("GameMgr: sessionplay " + std::to_string(run) + "\n"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
    }
}

TEST_F(HeadlessRun, TraceSendsLogLinesToStandardOutput) {
    RunResult r = RunGame("--headless --frames 2 --trace" + DataArg());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("[info]"), std::string::npos) << r.output;
}

}  // namespace
