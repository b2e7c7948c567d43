/*
 * Drives the Prefs store through loading, typed reads, changes and saving, and checks the values,
 * the bytes on disk and the number of log lines. Prefs is static and keeps its state for the whole
 * process, so the fixture resets it around the tests and gives them a new folder. The usual path
 * is to write a file by hand, Load it, change something, Save, then Relaunch to see what a later
 * start would read. Much of the checking is about what must not happen: a needless write, a lost
 * damaged file or an error repeated on each frame.
 */
#include "engine/data/prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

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
        // The process id separates test runs going on at once, and the counter separates tests
        // within one process.
        root = fs::temp_directory_path() /
               ("quarn_prefs_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Clears what an earlier run with the same process id may have left.
        fs::remove_all(root);
        fs::create_directories(root);
        file = (root / "prefs.json").string();
        Prefs::ResetForTests();
    }
    void TearDown() override {
        Prefs::ResetForTests();
        // The data folder is static state as well, and would otherwise still point into the folder
        // removed below.
        Files::SetDataDir("");
        std::error_code ec;
        // The error_code form reports a failed removal without throwing out of TearDown.
        fs::remove_all(root, ec);
    }

    // The stream is a temporary, so the file is flushed and closed when the statement ends and the
    // next line can read it.
    void WriteFile(const std::string& bytes) const { std::ofstream(file, std::ios::binary) << bytes; }
    std::string ReadFile() const { return ReadFile(file); }
    // A file that cannot be opened reads as an empty string.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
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

// A file Load cannot fully use. The kept object serves twice: it is what the getters should return
// after Load and the whole content of the file after Save.
struct DamagedCase {
    const char* name;
    std::string bytes;
    nlohmann::json kept;  // the entries that survive
};

TEST_F(PrefsTest, DamagedFileIsKeptAsideByteForByteBeforeTheFirstWrite) {
    // The garbage case passes its length because its first byte is null and would end the string
    // at once; 12 takes in the literal's closing null too.
    const DamagedCase cases[] = {
        {"garbage bytes", std::string("\x00\xff\x13garbage\x7f", 12), nlohmann::json::object()},
        {"one stray byte", "{\"coins\": 10, \"name\": \"Ann\"}x", nlohmann::json::object()},
        {"truncated", R"({"coins": 10, "name": "ab)", nlohmann::json::object()},
        {"array", R"([1, 2, {"coins": 3}])", nlohmann::json::object()},
        {"string", R"("coins")", nlohmann::json::object()},
        {"empty", "", nlohmann::json::object()},
        // Valid entries are kept, but the file holds values that are dropped: it is kept aside too.
        {"wrong-typed entries",
         R"({"coins": 10, "sound": true, "name": "Ann", "list": [1], "none": null, "obj": {"a": 1},)"
         R"( "huge": 99999999999, "vol": 0.5, "neg": -2147483648, "vast": 1e300})",
         {{"coins", 10}, {"name", "Ann"}, {"vol", 0.5}, {"neg", INT_MIN}}},
    };
    const std::string aside = file + ".damaged-1";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::ResetForTests();
        // Frees the name ending in -1, which the case before has used.
        fs::remove(aside);
        WriteFile(c.bytes);
        {
            LogCapture log;
            Prefs::Load(file);
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        }
        // Both sides fall back to -1, so one check fits kept and lost keys: 10 for the wrong-typed
        // entries, -1 for the garbage. The json value() call throws on anything but an object, so
        // cases that keep nothing hold an empty object, not null.
        EXPECT_EQ(Prefs::GetInt("coins", -1), c.kept.value("coins", -1));
        EXPECT_EQ(Prefs::GetString("name", "?"), c.kept.value("name", std::string("?")));
        // A bool is no type the store keeps, and 99999999999 is above INT_MAX (2147483647); both
        // are dropped rather than converted or wrapped.
        EXPECT_FALSE(Prefs::HasKey("sound"));
        EXPECT_FALSE(Prefs::HasKey("huge"));
        EXPECT_EQ(ReadFile(), c.bytes);  // left in place until saved
        EXPECT_FALSE(fs::exists(aside));

        LogCapture log;
        // Nothing was set since Load, yet this save writes: dropping damaged content counts as
        // something to save. The old file is moved aside first, which logs the one error counted
        // below.
        EXPECT_TRUE(Prefs::Save());
        EXPECT_EQ(ReadFile(aside), c.bytes);
        // With exceptions off, bad JSON gives a discarded value that fails the comparison instead
        // of throwing.
        auto saved = nlohmann::json::parse(ReadFile(), nullptr, false);
        EXPECT_EQ(saved, c.kept);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("'" + file + "' as '" + aside + "'")) << log.lines[0].text;
        // Kept once: later saves replace only the new file.
        Prefs::SetInt("coins", 11);
        EXPECT_TRUE(Prefs::Save());
        EXPECT_EQ(ReadFile(aside), c.bytes);
        Relaunch();
        // Still the one error from moving the file, so the relaunch read the new file without
        // complaint.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(Prefs::GetInt("coins"), 11);
    }
}

TEST_F(PrefsTest, AGoodFileLoadsItsValuesAndIsNeverRenamed) {
    const std::string good = R"({"BrushSize": 4, "MusicOn": 0, "name": "Ann", "vol": 0.25})";
    WriteFile(good);
    LogCapture log;
    Prefs::Load(file);
    EXPECT_EQ(Prefs::GetInt("BrushSize", 3), 4);
    EXPECT_EQ(Prefs::GetInt("MusicOn", 1), 0);
    EXPECT_EQ(Prefs::GetString("name"), "Ann");
    EXPECT_EQ(Prefs::GetFloat("vol"), 0.25f);
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(ReadFile(), good);  // nothing changed, nothing written
    Prefs::SetInt("BrushSize", 5);
    EXPECT_TRUE(Prefs::Save());
    EXPECT_TRUE(log.lines.empty());
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(root)) names.push_back(entry.path().filename().string());
    // Just the one file: no copy set aside, and nothing left over from writing.
    EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
    // Compares parsed values, so key order and spacing in the saved file do not matter.
    EXPECT_EQ(nlohmann::json::parse(ReadFile()),
              nlohmann::json({{"BrushSize", 5}, {"MusicOn", 0}, {"name", "Ann"}, {"vol", 0.25}}));
}

// Something at the prefs path that Load must refuse. The isKept check looks for a mark of that
// very thing under the new name, to show it was moved and not replaced by something else.
struct UnreadableCase {
    const char* name;
    // Returns void because ASSERT_EQ in the FIFO case needs a plain return; a failure there leaves
    // the lambda, not the test.
    std::function<void(const std::string& file)> make;
    const char* reason;
    bool (*isKept)(const fs::path& aside);
};

TEST_F(PrefsTest, AFileThatCannotBeReadIsNeverWrittenOverButMovedAside) {
    const UnreadableCase cases[] = {
        // Opened for reading, a FIFO would wait for a writer and hang start-up.
        {"FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "a FIFO",
         [](const fs::path& a) { return fs::is_fifo(a); }},
        {"folder",
         [](const std::string& f) {
             fs::create_directories(f);
             std::ofstream(fs::path(f) / "inside") << "x";
         },
         "a folder", [](const fs::path& a) { return fs::exists(a / "inside"); }},
        {"over the size cap",
         [](const std::string& f) { std::ofstream(f, std::ios::binary) << std::string(Files::kMaxPrefsBytes + 1, ' '); },
         "larger than the 1 MiB allowed", [](const fs::path& a) { return fs::file_size(a) == Files::kMaxPrefsBytes + 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::ResetForTests();
        // Removes the whole folder, since the case before left a FIFO, folder or large file under
        // the -1 name.
        fs::remove_all(root);
        fs::create_directories(root);
        c.make(file);
        {
            LogCapture log;
            Prefs::Load(file);
            ASSERT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains(c.reason)) << log.lines[0].text;
        }
        EXPECT_FALSE(Prefs::HasKey("coins"));
        // The store stays usable after a refused load, and this change gives the save something to
        // write.
        Prefs::SetInt("coins", 4);
        LogCapture log;
        EXPECT_TRUE(Prefs::Save());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(c.isKept(file + ".damaged-1"));
        // Reads the path where the FIFO, folder or large file stood, which now holds the new
        // prefs.
        Relaunch();
        EXPECT_EQ(Prefs::GetInt("coins"), 4);
    }
}

TEST_F(PrefsTest, AFileThatCannotBeMovedAsideIsLeftAndValuesStayInMemory) {
    // Not JSON, on a file system that takes no renames and no new files, even from root.
    const std::string stuck = "/proc/self/status";
    LogCapture log;
    Prefs::Load(stuck);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    Prefs::SetInt("coins", 4);
    // The old file cannot be moved, so Save gives up rather than write over it, and logs the
    // second error.
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("kept in memory only")) << log.lines.back().text;
    EXPECT_EQ(Prefs::GetInt("coins"), 4);
    // Not tried again, frame after frame or change after change.
    Prefs::SetInt("coins", 5);
    // Unlike after an ordinary failed write, a new change does not bring another try. The calls
    // return false and the count stays at 2.
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(Prefs::SaveIfChanged());
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(Prefs::GetInt("coins"), 5);
}

TEST_F(PrefsTest, AValueOfTheWrongKindGivesTheDefaultAndOneErrorPerKeyAndLoad) {
    WriteFile(R"({"BrushSize": 4.0, "sessionplay": 7.5, "name": 3, "vol": "loud"})");
    // The second round shows that a new Load clears the record of keys already reported: 4 keys
    // read 3 times give 4 errors in either round, not 12 and not 0.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        Prefs::Load(file);
        LogCapture log;
        for (int read = 0; read < 3; ++read) {
            EXPECT_EQ(Prefs::GetInt("BrushSize", 3), 3);
            EXPECT_EQ(Prefs::GetInt("sessionplay", 0), 0);
            EXPECT_EQ(Prefs::GetString("name", "anon"), "anon");
            EXPECT_EQ(Prefs::GetFloat("vol", 0.5f), 0.5f);
        }
        ASSERT_EQ(log.Count(LogLevel::Error), 4);
        // The first line belongs to BrushSize, the first key read. Even 4.0, a whole number, is
        // not taken as an int.
        EXPECT_EQ(log.lines[0].text, "Preference 'BrushSize' holds a float where an int is wanted; using the default");
        EXPECT_TRUE(log.Contains("'sessionplay' holds a float where an int"));
        EXPECT_TRUE(log.Contains("'name' holds an int where a string"));
        EXPECT_TRUE(log.Contains("'vol' holds a string where a float"));
    }
    // The value is kept as it is (not damage: the file is not kept aside).
    Prefs::SetInt("other", 1);
    EXPECT_TRUE(Prefs::Save());
    EXPECT_FALSE(fs::exists(file + ".damaged-1"));
    EXPECT_EQ(nlohmann::json::parse(ReadFile())["BrushSize"], 4.0);
}

// One addition to key "n". The errors field is the number logged by AddInt and the read after it
// together.
struct AddCase {
    const char* name;
    const char* stored;  // the file
    int delta;
    int result;
    int errors;
};

TEST_F(PrefsTest, AddIntSaturatesAtTheIntRange) {
    // Near the top, 2147483640 + 100 would be 2147483740, past INT_MAX, so the sum stops at
    // 2147483647. The stored 7.5 is not rounded: it logs an error and counting starts from 0,
    // giving 1.
    const AddCase cases[] = {
        {"absent counts from the default", "{}", 1, 1, 0},
        {"plain count", R"({"n": 41})", 1, 42, 0},
        {"largest int stays", R"({"n": 2147483647})", 1, INT_MAX, 0},
        {"near the top", R"({"n": 2147483640})", 100, INT_MAX, 0},
        {"smallest int stays", R"({"n": -2147483648})", -1, INT_MIN, 0},
        {"a float counts from the default", R"({"n": 7.5})", 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.stored);
        // Load replaces what is in memory, so the unsaved sum of the case before does not carry
        // over.
        Prefs::Load(file);
        LogCapture log;
        EXPECT_EQ(Prefs::AddInt("n", c.delta), c.result);
        // AddInt has stored an int by now, so this read logs nothing, even where the entry was a
        // float.
        EXPECT_EQ(Prefs::GetInt("n"), c.result);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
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
    // Must be written as 1.0: a bare 1 would come back as an int, and GetFloat would then return
    // its default.
    EXPECT_TRUE(json["one"].is_number_float());
    EXPECT_EQ(json["tenth"].dump(), "0.1");  // the float's shortest form, not 0.10000000149...

    LogCapture log;
    Relaunch();
    // Counted before the reads of the wrong type further down, which log errors of their own.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(Prefs::GetInt("int"), 3);
    EXPECT_EQ(Prefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(Prefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(Prefs::GetFloat("one", -1), 1.0f);
    // Narrowing 0.1 to float gives 0.1f again, so the short form loses nothing.
    EXPECT_EQ(Prefs::GetFloat("tenth"), 0.1f);
    EXPECT_EQ(Prefs::GetFloat("tiny"), 1.17549435e-38f);
    EXPECT_EQ(Prefs::GetString("text"), "line\n\"quoted\" \xc3\xa9");
    // HasKey tells a stored empty string from a missing key, which GetString with an empty default
    // could not.
    EXPECT_TRUE(Prefs::HasKey("empty"));
    // Each keeps its type: asking for another type gives the default.
    EXPECT_EQ(Prefs::GetInt("one", -7), -7);
    EXPECT_EQ(Prefs::GetFloat("int", -7), -7);
    EXPECT_EQ(Prefs::GetString("int", "d"), "d");
    // Reads, even of the wrong type, are not changes.
    EXPECT_FALSE(Prefs::Dirty());
}

TEST_F(PrefsTest, SettingAnotherTypeReplacesEntry) {
    Prefs::Load(file);
    Prefs::SetInt("k", 1);
    Prefs::SetString("k", "a");
    // A key has one entry, whose type goes with its value: once "k" holds a string, the int 1 is
    // gone.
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
    // Memory and disk now differ, so a needless write would show.
    WriteFile("edited elsewhere");
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(ReadFile(), "edited elsewhere");

    Prefs::DeleteKey("a");
    EXPECT_TRUE(Prefs::Dirty());
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::Save());
    EXPECT_FALSE(Prefs::Dirty());
    // The save writes out the values in memory; the text put there by hand is replaced, not
    // merged.
    EXPECT_EQ(nlohmann::json::parse(ReadFile()), nlohmann::json({{"b", "x"}}));

    Prefs::DeleteAll();
    EXPECT_TRUE(Prefs::Dirty());
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(nlohmann::json::parse(ReadFile()), nlohmann::json::object());
    // The store is already empty, so clearing it again is no change.
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::Dirty());
}

TEST_F(PrefsTest, LoadDropsUnsavedChanges) {
    WriteFile(R"({"a": 1})");
    Prefs::Load(file);
    Prefs::SetInt("a", 2);
    // Reads 1 from disk again and drops the unsaved 2, along with the dirty mark.
    Prefs::Load(file);
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_FALSE(Prefs::Dirty());
}

TEST_F(PrefsTest, FirstUseLoadsDefaultFileOnce) {
    // Makes the default path the fixture's own file, so the test works without a Load call.
    Files::SetDataDir(root.string());
    WriteFile(R"({"a": 4})");
    EXPECT_EQ(Prefs::FilePath(), file);
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("a"), 4);  // no Load call
    WriteFile(R"({"a": 5})");
    EXPECT_EQ(Prefs::GetInt("a"), 4);  // not read again
    EXPECT_TRUE(log.lines.empty());

    // The next access counts as the first use again; with the file gone, it starts from an empty
    // store.
    Prefs::ResetForTests();
    fs::remove(file);
    Prefs::SetInt("b", 2);  // a set before any load loads first, then changes
    EXPECT_TRUE(Prefs::Dirty());
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(nlohmann::json::parse(ReadFile()), nlohmann::json({{"b", 2}}));
}

TEST_F(PrefsTest, FailedSaveLogsOneErrorAndStaysDirty) {
    // A regular file stands where a folder is needed, so nothing can be created below it, not even
    // by root.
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
    // A change allows one more try. The first call below fails and logs the second error; the next
    // one stays quiet.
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
        // JSON has no NaN or infinity, so both sets are refused with an error: "f" stays at 1.5
        // and "g" is not created.
        Prefs::SetFloat("f", NAN);
        Prefs::SetFloat("g", INFINITY);
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
    }
    EXPECT_EQ(Prefs::GetFloat("f"), 1.5f);
    EXPECT_FALSE(Prefs::HasKey("g"));

    // These bytes are not valid UTF-8, which the JSON library refuses to write by default. The
    // save must still succeed and keep the key; what the text becomes is not checked.
    Prefs::SetString("bad utf8", "\xff\xfe");
    LogCapture log;
    EXPECT_TRUE(Prefs::Save());
    Relaunch();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(Prefs::HasKey("bad utf8"));
    EXPECT_EQ(Prefs::GetFloat("f"), 1.5f);
}

}  // namespace
