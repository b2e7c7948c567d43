// The remote value "inter_delay": read from the values file beside the settings, active from
// the frame after a successful fetch, and 60 whenever the file has no usable number for it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/data/settings.h"
#include "engine/jobs/dispatch.h"
#include "engine/scene/log.h"
#include "services/remote_config_mgr.h"
#include "services/remote_values.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Drives the remote values without a game: write the values file, load the defaults, fetch, drain
// the dispatch queue, then read the value in some type. The order matters, since a fetch takes
// effect only when Dispatch::Drain runs its report. The values, the settings and the queue are
// shared by the whole process, so they are reset around each test and the fetched values also
// between table rows.
class RemoteValuesTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        // The test's name and the process id keep runs at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() /
              ("quarn-remote-values-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // No settings file is written here. Loading this path is still needed, because the values
        // file is looked for in the same folder.
        engine::Settings::Load((dir / "settings.json").string());
        engine::Dispatch::Clear();
        RemoteValues::ResetForTests();
    }
    void TearDown() override {
        RemoteValues::ResetForTests();
        engine::Dispatch::Clear();
        engine::Settings::ResetForTests();
        std::filesystem::remove_all(dir);
    }
    // The values file holds `text` (none when nothing).
    void WriteValues(const std::optional<std::string>& text) {
        // Removing the old file first makes `nullopt` mean a missing file and not the previous
        // row's text.
        std::filesystem::remove(dir / "remote_values.json");
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // fetch reads it.
        if (text) std::ofstream(dir / "remote_values.json") << *text;
    }
    static double InterDelay() { return RemoteConfigMgr::GetValueRemoteConfig<double>(RemoteKey::InterDelay); }
};

TEST_F(RemoteValuesTest, TheValuesFileSitsBesideTheSettings) {
    EXPECT_EQ(RemoteValues::FilePath(), (dir / "remote_values.json").string());
}

// Separates a value that is missing from one that is unusable: both give 60, but only the second
// logs an error.
TEST_F(RemoteValuesTest, AnInterDelayThatIsNotAFiniteNumberOfAtLeastZeroMeansSixty) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
        double expected;
        int errors;
    };
    // Zero is the lowest accepted value, so 0 passes and -0.5 falls back to 60. Numbers in quotes
    // are refused, not converted.
    const Case cases[] = {
        {"no file", std::nullopt, 60, 0},
        {"absent", R"({"other":5})", 60, 0},
        {"\"abc\"", R"({"inter_delay":"abc"})", 60, 1},
        {"-1", R"({"inter_delay":-1})", 60, 1},
        {"NaN (not JSON)", R"({"inter_delay":NaN})", 60, 1},
        {"\"NaN\"", R"({"inter_delay":"NaN"})", 60, 1},
        {"1e999 (past a double)", R"({"inter_delay":1e999})", 60, 1},
        {"-0.5", R"({"inter_delay":-0.5})", 60, 1},
        {"null", R"({"inter_delay":null})", 60, 1},
        {"true", R"({"inter_delay":true})", 60, 1},
        {"a list", R"({"inter_delay":[30]})", 60, 1},
        {"a list of values", R"([{"inter_delay":30}])", 60, 1},
        {"0", R"({"inter_delay":0})", 0, 0},
        {"30", R"({"inter_delay":30})", 30, 0},
        {"30.5", R"({"inter_delay":30.5})", 30.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed fetch keeps what was active, so without this reset a row could read the value
        // of an earlier one.
        RemoteValues::ResetForTests();
        WriteValues(c.file);
        // A null argument is enough, as the row uses only the defaults and the fetch, neither of
        // which needs a started game.
        RemoteConfigMgr mgr(nullptr);
        mgr.LoadDefaultConfig();
        EXPECT_EQ(InterDelay(), 60);
        LogCapture log;
        RemoteConfigMgr::FetchRemoteDataAsync();
        // Nothing changes before the fetch reports, in a later frame.
        EXPECT_EQ(InterDelay(), 60);
        engine::Dispatch::Drain();
        EXPECT_EQ(InterDelay(), c.expected);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
    }
}

// One stored number is read in five types, which must agree as far as each type can hold it.
TEST_F(RemoteValuesTest, EachTypeReadsTheValueItsOwnWay) {
    struct Case {
        const char* file;
        double asDouble;
        float asFloat;
        std::int32_t asInt;
        std::int64_t asLong;
        const char* asText;
    };
    // Integers drop the fraction, so 30.75 reads as 30. Values too large stop at the type's limit:
    // 4000000000 is past INT32_MAX (2147483647) but fits 64 bits, and 1e300 stops at FLT_MAX and
    // INT64_MAX.
    const Case cases[] = {
        {R"({"inter_delay":30})", 30, 30, 30, 30, "30"},
        {R"({"inter_delay":30.75})", 30.75, 30.75f, 30, 30, "30.75"},
        {R"({"inter_delay":4000000000})", 4e9, 4e9f, INT32_MAX, 4000000000, "4000000000"},
        {R"({"inter_delay":1e300})", 1e300, FLT_MAX, INT32_MAX, INT64_MAX, "1e+300"},
        {"{}", 60, 60, 60, 60, "60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RemoteValues::ResetForTests();
        WriteValues(c.file);
        // The manager is gone after this statement, yet the defaults stay, since they do not live
        // in the object.
        RemoteConfigMgr(nullptr).LoadDefaultConfig();
        RemoteConfigMgr::FetchRemoteDataAsync();
        engine::Dispatch::Drain();
        EXPECT_EQ(RemoteConfigMgr::GetValueRemoteConfig<double>(RemoteKey::InterDelay), c.asDouble);
        EXPECT_EQ(RemoteConfigMgr::GetValueRemoteConfig<float>(RemoteKey::InterDelay), c.asFloat);
        EXPECT_EQ(RemoteConfigMgr::GetValueRemoteConfig<std::int32_t>(RemoteKey::InterDelay), c.asInt);
        EXPECT_EQ(RemoteConfigMgr::GetValueRemoteConfig<std::int64_t>(RemoteKey::InterDelay), c.asLong);
        EXPECT_EQ(RemoteConfigMgr::GetValueRemoteConfig<std::string>(RemoteKey::InterDelay), c.asText);
        // Any other type gives its own default.
        EXPECT_EQ(RemoteConfigMgr::GetValueRemoteConfig<bool>(RemoteKey::InterDelay), false);
        // Gives 0 even when the value is 30 and would fit; the conversion goes by the exact type
        // and not by its range.
        EXPECT_EQ(RemoteConfigMgr::GetValueRemoteConfig<unsigned>(RemoteKey::InterDelay), 0u);
        EXPECT_EQ(RemoteConfigMgr::GetValueRemoteConfig<short>(RemoteKey::InterDelay), 0);
    }
}

// Three fetches in a row without a reset, so each one meets the values left by the one before.
TEST_F(RemoteValuesTest, AFailedFetchKeepsTheValuesActivatedBefore) {
    WriteValues(R"({"inter_delay":25})");
    RemoteConfigMgr(nullptr).LoadDefaultConfig();
    RemoteConfigMgr::FetchRemoteDataAsync();
    engine::Dispatch::Drain();
    ASSERT_EQ(InterDelay(), 25);
    EXPECT_EQ(RemoteValues::LastFetchStatus(), RemoteValues::FetchStatus::Success);

    WriteValues("{broken");
    RemoteConfigMgr::FetchRemoteDataAsync();
    engine::Dispatch::Drain();
    EXPECT_EQ(RemoteValues::LastFetchStatus(), RemoteValues::FetchStatus::Failure);
    // The last activated 25 stays, not the default 60, although the latest status is a failure.
    EXPECT_EQ(InterDelay(), 25);

    // A fetch that succeeded is read afresh, not from a copy: the file's new value wins.
    WriteValues(R"({"inter_delay":10})");
    RemoteConfigMgr::FetchRemoteDataAsync();
    engine::Dispatch::Drain();
    EXPECT_EQ(InterDelay(), 10);
}

}  // namespace
