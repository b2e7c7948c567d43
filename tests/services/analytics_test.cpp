// The analytics log: the exact lines of events and revenue records, their rotation at 1 MiB
// with two old files, and what happens when the folder cannot be written.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/data/settings.h"
#include "engine/scene/log.h"
#include "engine/ui/button.h"
#include "services/analytics_log_mgr.h"
#include "services_fixture.h"
#include "shell/popup_mgr.h"
#include "shell/ui_home.h"

using engine::LogCapture;
using engine::LogLevel;
using Impression = AnalyticsLogMgr::AdImpressionData;

namespace {

namespace fs = std::filesystem;

// 2025-03-04 05:06:07.089 UTC.
std::chrono::system_clock::time_point FixedTime() {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1741064767089));
}

// Reads line by line without the line breaks. A file that is missing or cannot be opened gives an
// empty list rather than an error, so callers check sizes before using front() or back().
std::vector<std::string> ReadLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Returned as a set because a directory iterator gives its entries in no fixed order. Folders
// would be listed too, and a missing `dir` throws.
std::set<std::string> FileNames(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// The log and the settings are static state, so each test opens them on a folder of its own and
// puts them back afterwards. The test name and process id in the folder name keep tests run in
// parallel apart.
class AnalyticsTest : public ::testing::Test {
protected:
    fs::path dir;
    fs::path logFile;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("quarn-analytics-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()));
        // A run that ended without TearDown may have left files under the same name, and old log
        // files would upset the line counts.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        // Nothing has written settings.json yet, so each test begins without values from it.
        engine::Settings::Load((dir / "settings.json").string());
        AnalyticsLogMgr::SetClockForTests(FixedTime);
        AnalyticsLogMgr::Open((dir / "data").string());
        logFile = dir / "data" / "analytics.jsonl";
    }
    void TearDown() override {
        // Closed before the folder is removed. The clock goes back to the default too, or the
        // fixed time would leak into later tests of the same program.
        AnalyticsLogMgr::Close();
        AnalyticsLogMgr::SetClockForTests(nullptr);
        engine::Settings::ResetForTests();
        fs::remove_all(dir);
    }
};

TEST_F(AnalyticsTest, EachEventIsOneJsonLineWithItsTimeNameAndParameters) {
    LogCapture log;
    AnalyticsLogMgr::LogEvent("PlayQuarn");
    AnalyticsLogMgr::LogEvent("sand");
    // The parameters are given as b, a, c and expected in that order, so the writer must not sort
    // them by key. The three values cover text, a whole number and a fraction.
    AnalyticsLogMgr::LogEvent("levels", {{"b", std::string("text")}, {"a", std::int64_t{3}}, {"c", 1.5}});
    // The quote and the line break must come out escaped. A raw break would split the record over
    // two lines and spoil the one-line-per-event format.
    AnalyticsLogMgr::LogEvent("odd \"name\"\nwith a break");
    // The byte ff can never occur in UTF-8. The expected line has the replacement character
    // U+FFFD, bytes ef bf bd, in its place, so one bad name neither throws nor loses the record.
    AnalyticsLogMgr::LogEvent(std::string("bad \xff byte"));
    EXPECT_EQ(AnalyticsLogMgr::FilePath(), logFile.string());
    EXPECT_EQ(ReadLines(logFile), (std::vector<std::string>{
                                      R"({"time":"2025-03-04T05:06:07.089Z","name":"PlayQuarn","params":{}})",
                                      R"({"time":"2025-03-04T05:06:07.089Z","name":"sand","params":{}})",
                                      R"({"time":"2025-03-04T05:06:07.089Z","name":"levels","params":{"b":"text","a":3,"c":1.5}})",
                                      R"({"time":"2025-03-04T05:06:07.089Z","name":"odd \"name\"\nwith a break","params":{}})",
                                      "{\"time\":\"2025-03-04T05:06:07.089Z\",\"name\":\"bad \xef\xbf\xbd byte\",\"params\":{}}",
                                  }));
    // The engine log names each event, and nothing else of it.
    EXPECT_TRUE(log.Contains("Analytics event PlayQuarn"));
    EXPECT_TRUE(log.Contains("Analytics event levels"));
    EXPECT_FALSE(log.Contains("text"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AnalyticsTest, RevenueRecordsCarryTheirFieldsInOrder) {
    // Judging by the records below, the fields are ad unit, format, network, placement and
    // revenue, in that order.
    Impression impression{"unit-7", "REWARDED", "house", "unlock", 0.25};
    AnalyticsLogMgr::AttributionTrackRevenue(impression);
    AnalyticsLogMgr::AnalyticsTrackRevenue(impression);
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(dir / "settings.json") << R"({"Mediation_PlatformName":"mediator","Mediation_RevenueSource":"source-1"})";
    // The log stays open across the reload. Of the later records only `source` and `ad_platform`
    // change, to "source-1" and "mediator"; `network` and `ad_source` still come from the
    // impression.
    engine::Settings::Load((dir / "settings.json").string());
    AnalyticsLogMgr::AttributionTrackRevenue(impression);
    AnalyticsLogMgr::AnalyticsTrackRevenue(impression);
    const std::string time = R"({"time":"2025-03-04T05:06:07.089Z",)";
    EXPECT_EQ(ReadLines(logFile),
              (std::vector<std::string>{
                  time + R"("name":"attribution_ad_revenue","params":{"source":"house","revenue":0.25,"currency":"USD","network":"house","ad_unit":"unit-7","placement":"unlock"}})",
                  time + R"("name":"ad_impression","params":{"ad_platform":"house","ad_source":"house","ad_unit_name":"unit-7","ad_format":"REWARDED","value":0.25,"currency":"USD"}})",
                  time + R"("name":"attribution_ad_revenue","params":{"source":"source-1","revenue":0.25,"currency":"USD","network":"house","ad_unit":"unit-7","placement":"unlock"}})",
                  time + R"("name":"ad_impression","params":{"ad_platform":"mediator","ad_source":"house","ad_unit_name":"unit-7","ad_format":"REWARDED","value":0.25,"currency":"USD"}})",
              }));
}

TEST_F(AnalyticsTest, TheLogIsRotatedAtOneMebibyteKeepingTwoOldFiles) {
    // Every line the same length, so a file holds a known number of them.
    auto name = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "e%06d", i);
        return std::string(text);
    };
    // One more for the line break: 64 characters and the break make 65 bytes.
    const std::size_t lineBytes = std::string(R"({"time":"2025-03-04T05:06:07.089Z","name":"e000000","params":{}})").size() + 1;
    // Rounded down, because a line is never split: 1048576 / 65 gives 16131 whole lines, which
    // fill 1048515 bytes.
    const int perFile = static_cast<int>((std::size_t{1} << 20) / lineBytes);
    // Past 1 MiB three times, then a few lines more.
    const int total = 3 * perFile + 5;
    // Writes e000000 to e048397. Six digits are enough for every number, which keeps the lines
    // equally long.
    for (int i = 0; i < total; ++i) AnalyticsLogMgr::LogEvent(name(i));

    EXPECT_EQ(FileNames(dir / "data"), (std::set<std::string>{"analytics.jsonl", "analytics.jsonl.1", "analytics.jsonl.2"}));
    const auto newest = ReadLines(logFile);
    const auto older = ReadLines(dir / "data" / "analytics.jsonl.1");
    const auto oldest = ReadLines(dir / "data" / "analytics.jsonl.2");
    // These are ASSERTs because front() and back() below must not be called on an empty list.
    ASSERT_EQ(oldest.size(), static_cast<std::size_t>(perFile));
    ASSERT_EQ(older.size(), static_cast<std::size_t>(perFile));
    ASSERT_EQ(newest.size(), 5u);
    // The first file's lines are gone; the second file's are the oldest kept.
    EXPECT_NE(oldest.front().find(name(perFile)), std::string::npos);
    // With 16131 lines a file, the oldest file runs from e016131 to e032261, the next from e032262
    // to e048392, and the current one from e048393 to e048397.
    EXPECT_NE(oldest.back().find(name(2 * perFile - 1)), std::string::npos);
    EXPECT_NE(older.front().find(name(2 * perFile)), std::string::npos);
    EXPECT_NE(newest.front().find(name(3 * perFile)), std::string::npos);
    EXPECT_NE(newest.back().find(name(total - 1)), std::string::npos);
    EXPECT_LE(fs::file_size(dir / "data" / "analytics.jsonl.1"), std::size_t{1} << 20);
    // Together with the check above this pins the moment of rotation: 1048515 bytes fit, and one
    // more line would make 1048580, past the limit. The file is therefore moved aside before the
    // line that would overflow it, not after.
    EXPECT_GT(fs::file_size(dir / "data" / "analytics.jsonl.1") + lineBytes, std::size_t{1} << 20);
}

TEST_F(AnalyticsTest, ALogLeftFullByAnEarlierRunIsRotatedBeforeItsFirstNewLine) {
    // Closed so that the files can be replaced as if another run had left them. Open or the first
    // event then has to take the size from the disk, not from a count kept in memory.
    AnalyticsLogMgr::Close();
    {
        std::ofstream full(logFile);
        // With its line break the file is 1048567 bytes long, which leaves 9 bytes, too few for
        // any record.
        full << std::string((std::size_t{1} << 20) - 10, 'x') << "\n";
    }
    std::ofstream(dir / "data" / "analytics.jsonl.1") << "older\n";
    AnalyticsLogMgr::Open((dir / "data").string());
    AnalyticsLogMgr::LogEvent("Pause");
    EXPECT_EQ(ReadLines(logFile).size(), 1u);
    // The full file has moved to .1 unchanged: 1048576 - 10 characters plus the line break. The
    // former .1 must have moved to .2 first, or it would have been overwritten.
    EXPECT_EQ(fs::file_size(dir / "data" / "analytics.jsonl.1"), (std::size_t{1} << 20) - 9);
    EXPECT_EQ(ReadLines(dir / "data" / "analytics.jsonl.2"), std::vector<std::string>{"older"});
}

TEST_F(AnalyticsTest, WithoutAnOpenLogEventsGoToTheEngineLogOnly) {
    AnalyticsLogMgr::Close();
    LogCapture log;
    AnalyticsLogMgr::LogEvent("Eraser");
    EXPECT_TRUE(log.Contains("Analytics event Eraser"));
    // SetUp opened the log before this test closed it, so this also shows that opening alone
    // creates no file.
    EXPECT_FALSE(fs::exists(logFile));
    EXPECT_EQ(AnalyticsLogMgr::FilePath(), "");
}

TEST_F(AnalyticsTest, ALogThatCannotBeWrittenIsReportedOnceAndWorksAgainWhenItCan) {
    // A folder where the file should be.
    fs::create_directories(logFile);
    LogCapture log;
    // Every one of the five writes fails, but only the first may be reported, or a full or locked
    // disk would flood the engine log.
    for (int i = 0; i < 5; ++i) AnalyticsLogMgr::LogEvent("pump");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    fs::remove_all(logFile);
    AnalyticsLogMgr::LogEvent("hide");
    // One line, not six: events that could not be written are dropped, not queued. The log also
    // recovers without a new call to Open.
    EXPECT_EQ(ReadLines(logFile).size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(AnalyticsTest, TimesAreUtcWithMilliseconds) {
    using std::chrono::milliseconds;
    using std::chrono::system_clock;
    EXPECT_EQ(AnalyticsLogMgr::FormatTime(system_clock::time_point(milliseconds(0))), "1970-01-01T00:00:00.000Z");
    // A time before the epoch must be rounded down to the second. Cutting -1 ms towards zero would
    // give second 0 with -1 milliseconds instead of 23:59:59 and 999.
    EXPECT_EQ(AnalyticsLogMgr::FormatTime(system_clock::time_point(milliseconds(-1))), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(AnalyticsLogMgr::FormatTime(FixedTime()), "2025-03-04T05:06:07.089Z");
}

// The game opens the log in its data folder, and a mode button of the home screen writes its event.
class AnalyticsGameTest : public ServicesGameTest {};

TEST_F(AnalyticsGameTest, TheHomeScreensModeButtonsWriteTheirEventsToTheDataFolder) {
    // Set before the game starts, so that no event can be stamped with the real time.
    AnalyticsLogMgr::SetClockForTests(FixedTime);
    StartGame();
    const fs::path file = dir / "data" / "analytics.jsonl";
    EXPECT_EQ(AnalyticsLogMgr::FilePath(), file.string());
    UIHome* home = root->popupMgr->Current<UIHome>(PopupName::UIHome);
    ASSERT_NE(home, nullptr);
    home->FindButton("bt_planetdestroy")->Click();
    // The file is read right after the click with no frame in between, so the record is written at
    // once. The exact match also shows that starting the game logs no event of its own.
    EXPECT_EQ(ReadLines(file), std::vector<std::string>{R"({"time":"2025-03-04T05:06:07.089Z","name":"PlanetDestroy","params":{}})"});
    // Ends the game inside the test, so that the next line can check that the log was closed with
    // it.
    Clean();
    EXPECT_FALSE(AnalyticsLogMgr::IsOpen());
    AnalyticsLogMgr::SetClockForTests(nullptr);
}

}  // namespace
