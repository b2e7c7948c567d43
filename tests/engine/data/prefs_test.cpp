#include "engine/data/prefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/data/files.h"
#include "engine/scene/log.h"

namespace fs = std::filesystem;
using engine::Files;
using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        root = fs::temp_directory_path() /
               ("quarn_prefs_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(root);
        fs::create_directories(root);
        file = (root / "prefs.json").string();
        Prefs::ResetForTests();
    }
    void TearDown() override {
        Prefs::ResetForTests();
        Files::SetDataDir("");
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void WriteFile(const std::string& bytes) const { std::ofstream(file, std::ios::binary) << bytes; }
    std::string ReadFile() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Forgets memory and reads the file again, as the next launch would.
    void Relaunch() const {
        Prefs::ResetForTests();
        Prefs::Load(file);
    }

    fs::path root;
    std::string file;
};

TEST_F(PrefsTest, MissingFileGivesDefaultsAndOneInfoLine) {
    LogCapture log;
    Prefs::Load(file);
    EXPECT_EQ(log.Count(LogLevel::Info), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
    EXPECT_EQ(Prefs::GetInt("level", 3), 3);
    EXPECT_EQ(Prefs::GetString("name", "anon"), "anon");
    EXPECT_FALSE(Prefs::Dirty());
    EXPECT_TRUE(Prefs::Save());
    EXPECT_FALSE(fs::exists(file));  // nothing changed, nothing written
}

struct DamagedCase {
    const char* name;
    std::string bytes;
    nlohmann::json kept;  // the entries that survive
};

TEST_F(PrefsTest, DamagedFileGivesValidEntriesOneErrorAndIsRewrittenOnSave) {
    const DamagedCase cases[] = {
        {"garbage bytes", std::string("\x00\xff\x13garbage\x7f", 12), nlohmann::json::object()},
        {"truncated", R"({"coins": 10, "name": "ab)", nlohmann::json::object()},
        {"array", R"([1, 2, {"coins": 3}])", nlohmann::json::object()},
        {"string", R"("coins")", nlohmann::json::object()},
        {"empty", "", nlohmann::json::object()},
        {"wrong-typed entries",
         R"({"coins": 10, "sound": true, "name": "Ann", "list": [1], "none": null, "obj": {"a": 1},)"
         R"( "huge": 99999999999, "vol": 0.5, "neg": -2147483648, "vast": 1e300})",
         {{"coins", 10}, {"name", "Ann"}, {"vol", 0.5}, {"neg", INT_MIN}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::ResetForTests();
        WriteFile(c.bytes);
        {
            LogCapture log;
            Prefs::Load(file);
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        }
        EXPECT_EQ(Prefs::GetInt("coins", -1), c.kept.value("coins", -1));
        EXPECT_EQ(Prefs::GetString("name", "?"), c.kept.value("name", std::string("?")));
        EXPECT_FALSE(Prefs::HasKey("sound"));
        EXPECT_FALSE(Prefs::HasKey("huge"));
        EXPECT_EQ(ReadFile(), c.bytes);  // left in place until saved

        LogCapture log;
        EXPECT_TRUE(Prefs::Save());
        auto saved = nlohmann::json::parse(ReadFile(), nullptr, false);
        EXPECT_EQ(saved, c.kept);
        Relaunch();
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
}

TEST_F(PrefsTest, TypesRoundTripThroughFile) {
    Prefs::Load(file);
    Prefs::SetInt("int", 3);
    Prefs::SetInt("min", INT_MIN);
    Prefs::SetInt("max", INT_MAX);
    Prefs::SetFloat("one", 1.0f);
    Prefs::SetFloat("tenth", 0.1f);
    Prefs::SetFloat("tiny", 1.17549435e-38f);
    Prefs::SetString("text", "line\n\"quoted\" \xc3\xa9");
    Prefs::SetString("empty", "");
    ASSERT_TRUE(Prefs::Save());

    auto json = nlohmann::json::parse(ReadFile());
    EXPECT_TRUE(json["int"].is_number_integer());
    EXPECT_TRUE(json["one"].is_number_float());
    EXPECT_EQ(json["tenth"].dump(), "0.1");  // the float's shortest form, not 0.10000000149...

    LogCapture log;
    Relaunch();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(Prefs::GetInt("int"), 3);
    EXPECT_EQ(Prefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(Prefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(Prefs::GetFloat("one", -1), 1.0f);
    EXPECT_EQ(Prefs::GetFloat("tenth"), 0.1f);
    EXPECT_EQ(Prefs::GetFloat("tiny"), 1.17549435e-38f);
    EXPECT_EQ(Prefs::GetString("text"), "line\n\"quoted\" \xc3\xa9");
    EXPECT_TRUE(Prefs::HasKey("empty"));
    // Each keeps its type: asking for another type gives the default.
    EXPECT_EQ(Prefs::GetInt("one", -7), -7);
    EXPECT_EQ(Prefs::GetFloat("int", -7), -7);
    EXPECT_EQ(Prefs::GetString("int", "d"), "d");
    EXPECT_FALSE(Prefs::Dirty());
}

TEST_F(PrefsTest, SettingAnotherTypeReplacesEntry) {
    Prefs::Load(file);
    Prefs::SetInt("k", 1);
    Prefs::SetString("k", "a");
    EXPECT_EQ(Prefs::GetInt("k", 9), 9);
    EXPECT_EQ(Prefs::GetString("k"), "a");
    Prefs::SetFloat("k", 2.5f);
    EXPECT_EQ(Prefs::GetString("k", "none"), "none");
    ASSERT_TRUE(Prefs::Save());
    Relaunch();
    EXPECT_EQ(Prefs::GetFloat("k"), 2.5f);
}

TEST_F(PrefsTest, SaveWritesOnlyAfterChanges) {
    WriteFile(R"({"a": 1, "b": "x"})");
    Prefs::Load(file);
    EXPECT_FALSE(Prefs::Dirty());

    // Changes that change nothing.
    Prefs::SetInt("a", 1);
    Prefs::SetString("b", "x");
    Prefs::DeleteKey("missing");
    EXPECT_FALSE(Prefs::Dirty());
    WriteFile("edited elsewhere");
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(ReadFile(), "edited elsewhere");

    Prefs::DeleteKey("a");
    EXPECT_TRUE(Prefs::Dirty());
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::Save());
    EXPECT_FALSE(Prefs::Dirty());
    EXPECT_EQ(nlohmann::json::parse(ReadFile()), nlohmann::json({{"b", "x"}}));

    Prefs::DeleteAll();
    EXPECT_TRUE(Prefs::Dirty());
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(nlohmann::json::parse(ReadFile()), nlohmann::json::object());
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::Dirty());
}

TEST_F(PrefsTest, LoadDropsUnsavedChanges) {
    WriteFile(R"({"a": 1})");
    Prefs::Load(file);
    Prefs::SetInt("a", 2);
    Prefs::Load(file);
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_FALSE(Prefs::Dirty());
}

TEST_F(PrefsTest, FirstUseLoadsDefaultFileOnce) {
    Files::SetDataDir(root.string());
    WriteFile(R"({"a": 4})");
    EXPECT_EQ(Prefs::FilePath(), file);
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("a"), 4);  // no Load call
    WriteFile(R"({"a": 5})");
    EXPECT_EQ(Prefs::GetInt("a"), 4);  // not read again
    EXPECT_TRUE(log.lines.empty());

    Prefs::ResetForTests();
    fs::remove(file);
    Prefs::SetInt("b", 2);  // a set before any load loads first, then changes
    EXPECT_TRUE(Prefs::Dirty());
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(nlohmann::json::parse(ReadFile()), nlohmann::json({{"b", 2}}));
}

TEST_F(PrefsTest, FailedSaveLogsOneErrorAndStaysDirty) {
    std::ofstream(root / "file") << "x";
    const std::string blocked = (root / "file" / "prefs.json").string();
    Prefs::Load(blocked);
    Prefs::SetInt("a", 1);
    LogCapture log;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(Prefs::Dirty());
    EXPECT_EQ(Prefs::FilePath(), blocked);
    // The frame loop's per-frame save does not retry until something changes again.
    for (int frame = 0; frame < 5; ++frame) Prefs::SaveIfChanged();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    Prefs::SetInt("a", 2);
    Prefs::SaveIfChanged();
    Prefs::SaveIfChanged();
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(PrefsTest, ValuesJsonCannotHoldAreHandled) {
    Prefs::Load(file);
    {
        LogCapture log;
        Prefs::SetFloat("f", 1.5f);
        Prefs::SetFloat("f", NAN);
        Prefs::SetFloat("g", INFINITY);
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
    }
    EXPECT_EQ(Prefs::GetFloat("f"), 1.5f);
    EXPECT_FALSE(Prefs::HasKey("g"));

    Prefs::SetString("bad utf8", "\xff\xfe");
    LogCapture log;
    EXPECT_TRUE(Prefs::Save());
    Relaunch();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(Prefs::HasKey("bad utf8"));
    EXPECT_EQ(Prefs::GetFloat("f"), 1.5f);
}

}  // namespace
