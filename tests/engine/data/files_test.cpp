/*
 * Tests file access on real folders: atomic writes of one file or a group, capped reads, setting
 * damaged files aside, clearing out abandoned temporary files, and the choice of data and config
 * folders. A file test works in its own temporary folder, and many compare a snapshot of the whole
 * tree before and after, which reveals stray temporary files as well as changed bytes. Failures
 * are provoked by means that also stop root, apart from one permission test that root skips.
 * Logging is part of what is checked: failed writes log one error, while reads and set-aside moves
 * hand the reason to the caller and log nothing.
 */
#include "engine/data/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "engine/scene/log.h"
#include "tests/support/file_size_limit.h"

namespace fs = std::filesystem;
using engine::Files;
using engine::LogCapture;
using engine::ReadResult;
using engine::LogLevel;

namespace {

// The process id in the folder name separates test programs running at the same time, and the
// counter separates the tests within one.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        root = fs::temp_directory_path() /
               ("quarn_files_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // A process that died before its TearDown may have left a folder under the same id, and
        // its files would show up in the snapshots.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        // With an error code the removal can't throw out of TearDown when something resists
        // deletion.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read on the next line. The parent folder must exist: a failed open goes unnoticed here.
    static void WriteFile(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A missing file gives an empty string just as an empty file does, so a test that cares must
    // look at Snapshot() or the file's existence.
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Every entry under the folder with its bytes ("<dir>" for folders): equal before and after
    // means nothing was changed, added or left behind.
    std::map<std::string, std::string> Snapshot() const {
        // Files are opened for reading, links are read through to their target, and a FIFO without
        // a writer would block here. Take the snapshot before a test creates one.
        std::map<std::string, std::string> out;
        for (auto& entry : fs::recursive_directory_iterator(root))
            out[fs::relative(entry.path(), root).string()] =
                entry.is_directory() ? "<dir>" : ReadFile(entry.path());
        return out;
    }

    fs::path root;
};

TEST_F(FilesTest, WriteAtomicCreatesFoldersAndReplacesWholeFile) {
    const fs::path target = root / "a" / "b" / "save.bin";
    // The explicit length keeps what follows the zero byte; without it the string would end after
    // "first". The zero and 0xff show that the bytes are written as they are, not as text.
    const std::string first("first\0with\xff bytes", 17);
    ASSERT_TRUE(Files::WriteAtomic(target.string(), first));
    EXPECT_EQ(ReadFile(target), first);

    // A shorter replacement leaves nothing of the longer old file.
    ASSERT_TRUE(Files::WriteAtomic(target.string(), "2nd"));
    EXPECT_EQ(ReadFile(target), "2nd");
    ASSERT_TRUE(Files::WriteAtomic(target.string(), ""));
    EXPECT_EQ(ReadFile(target), "");

    std::map<std::string, std::string> expected{{"a", "<dir>"}, {"a/b", "<dir>"}, {"a/b/save.bin", ""}};
    EXPECT_EQ(Snapshot(), expected);  // no temporary file beside it
}

TEST_F(FilesTest, WriteAtomicKeepsPermissionsOfOldFile) {
    const fs::path target = root / "script.sh";
    WriteFile(target, "old");
    // Mode 0740 is not what a newly created file normally gets, so it can be there afterwards only
    // if the write carried it over to the replacement.
    fs::permissions(target, fs::perms::owner_all | fs::perms::group_read);
    ASSERT_TRUE(Files::WriteAtomic(target.string(), "new"));
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_all | fs::perms::group_read);
}

// Failures that hold even for root, where folder permissions do not stop a write.
struct FailureCase {
    const char* name;
    std::function<fs::path(const fs::path& root)> setUp;  // makes the old data, returns the target
};

TEST_F(FilesTest, FailedWriteLeavesOldDataAndNoTemporaryFile) {
    const FailureCase cases[] = {
        {"target is a folder holding a file",
         [](const fs::path& r) {
             fs::create_directories(r / "slot");
             WriteFile(r / "slot" / "keep.dat", "old data");
             return r / "slot";
         }},
        {"a parent of the target is a file",
         [](const fs::path& r) {
             WriteFile(r / "notafolder", "old data");
             return r / "notafolder" / "sub" / "save.dat";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts over for each case, or the files of the first would be part of the second one's
        // snapshot.
        fs::remove_all(root);
        fs::create_directories(root);
        const fs::path target = c.setUp(root);
        // Taken after setUp, so it holds the old data and nothing of the attempt. The new bytes, a
        // created parent folder or a forgotten temporary file would each make it differ.
        const auto before = Snapshot();

        LogCapture log;
        EXPECT_FALSE(Files::WriteAtomic(target.string(), "new data that must not land"));
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(target.string()));
    }
}

// A write that fails halfway (here: the process file-size limit, which binds root too).
TEST_F(FilesTest, WriteFailingMidwayLeavesOldFileAndNoTemporaryFile) {
    const fs::path target = root / "big.dat";
    WriteFile(target, "old contents");
    const auto before = Snapshot();
    // 2 MiB against a limit of 1 MiB: the file opens and takes data, and the write fails only
    // after part of it is on disk.
    const std::string bytes(2 << 20, 'x');

    LogCapture log;
    bool written;
    {
        // The limit covers the write alone; the block ends it before the snapshot and the checks
        // do their own work.
        FileSizeLimit limit(1 << 20);
        written = Files::WriteAtomic(target.string(), bytes);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("big.dat"));
}

// ---- a group of files replaced together

TEST_F(FilesTest, AGroupReplacesEveryFileAndLeavesNothingBeside) {
    WriteFile(root / "grid", "old grid");
    // Eleven bytes, counting the zero in the middle that a plain literal would be cut at.
    const std::string png("new\0picture", 11);
    // One target exists and the other doesn't, not even its folder, so the first call both
    // replaces and creates. The second call finds two old files.
    const engine::FileContent group[] = {{(root / "grid").string(), "new grid"},
                                         {(root / "sub" / "picture").string(), png}};
    ASSERT_TRUE(Files::WriteAtomicGroup(group));
    const std::map<std::string, std::string> expected{{"grid", "new grid"}, {"sub", "<dir>"}, {"sub/picture", png}};
    EXPECT_EQ(Snapshot(), expected);
    ASSERT_TRUE(Files::WriteAtomicGroup(group));  // over both old files
    EXPECT_EQ(Snapshot(), expected);
}

// A step that fails after the first target is in place puts the first one back.
TEST_F(FilesTest, AGroupThatFailsAnywhereLeavesEveryOldFile) {
    struct GroupFailure {
        const char* name;
        std::function<void(const fs::path& root)> setUp;  // the old data
    };
    // The failure comes at different points. With a folder at b, a may already be replaced and
    // must return to "old a"; where a had no file before, undoing means removing the new one. With
    // a folder at a, or a file where the parent folder should be, b must not have been touched.
    const GroupFailure cases[] = {
        {"the second target is a folder", [](const fs::path& r) {
             WriteFile(r / "a", "old a");
             fs::create_directories(r / "b");
             WriteFile(r / "b" / "inside", "kept");
         }},
        {"the second target is a folder and the first had no file", [](const fs::path& r) {
             fs::create_directories(r / "b");
         }},
        {"the first target is a folder", [](const fs::path& r) {
             fs::create_directories(r / "a");
             WriteFile(r / "b", "old b");
         }},
        {"the folder of the targets is a file", [](const fs::path& r) { WriteFile(r / "dir", "a file"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::create_directories(root);
        c.setUp(root);
        // The last case puts a file where the folder of both targets would be, so its targets lie
        // below it; the others use a and b directly in the root.
        const bool inDir = fs::exists(root / "dir");
        const fs::path a = inDir ? root / "dir" / "a" : root / "a", b = inDir ? root / "dir" / "b" : root / "b";
        const auto before = Snapshot();
        LogCapture log;
        const engine::FileContent group[] = {{a.string(), "new a"}, {b.string(), "new b"}};
        EXPECT_FALSE(Files::WriteAtomicGroup(group));
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

// The second file's write fails halfway (the file-size limit binds root too): the first target,
// written in full to its temporary file, is not put in place.
TEST_F(FilesTest, AGroupWhoseSecondWriteFailsMidwayChangesNothing) {
    WriteFile(root / "a", "old a");
    WriteFile(root / "b", "old b");
    const auto before = Snapshot();
    const std::string big(2 << 20, 'x');
    // The first content is 5 bytes and fits under the limit, the second is 2 MiB and doesn't. A
    // group that put its files in place one by one would already have changed a.
    const engine::FileContent group[] = {{(root / "a").string(), "new a"}, {(root / "b").string(), big}};
    LogCapture log;
    bool written;
    {
        FileSizeLimit limit(1 << 20);
        written = Files::WriteAtomicGroup(group);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The error must name the file whose write failed, not just the first of the group.
    EXPECT_TRUE(log.Contains((root / "b").string()));
}

TEST_F(FilesTest, LoggedPathIsEscaped) {
    const fs::path parent = root / "file";
    WriteFile(parent, "x");
    // The parent is a regular file, so the write must fail and log its path. The line break in the
    // name would split the log entry in two if it were printed raw.
    const std::string target = (parent / "bad\nname").string();
    LogCapture log;
    EXPECT_FALSE(Files::WriteAtomic(target, "y"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text.find('\n'), std::string::npos);
    EXPECT_TRUE(log.Contains("bad\\nname"));
}

struct ReadCase {
    const char* name;
    std::function<std::string(const fs::path& root)> setUp;  // makes the file, returns its path
    // The cap is inclusive: 5 bytes pass with a cap of 5 and are refused with a cap of 4.
    std::size_t cap;
    ReadResult::Status status;
    std::string bytes;  // when read
    const char* reason; // a part of the reason, when refused
};

TEST_F(FilesTest, ReadTakesOnlyRegularFilesUpToTheCapAndNeverBlocks) {
    // Five bytes with a zero and a CR LF, so text translation or stopping at the zero would be
    // noticed.
    const std::string bytes("a\0b\r\n", 5);
    // A path that runs through a regular file counts as missing, like a name that isn't there.
    // What exists but is no regular file is refused for its type, whatever the cap.
    const ReadCase cases[] = {
        {"regular file", [&](const fs::path& r) { WriteFile(r / "f", bytes); return (r / "f").string(); }, 5,
         ReadResult::Status::Ok, bytes, ""},
        {"empty file", [](const fs::path& r) { WriteFile(r / "e", ""); return (r / "e").string(); }, 5,
         ReadResult::Status::Ok, "", ""},
        {"one byte over the cap", [&](const fs::path& r) { WriteFile(r / "f", bytes); return (r / "f").string(); }, 4,
         ReadResult::Status::TooLarge, "", "larger than the 4 bytes allowed"},
        {"missing", [](const fs::path& r) { return (r / "missing").string(); }, 5, ReadResult::Status::Missing, "", ""},
        {"a parent is a file", [](const fs::path& r) { WriteFile(r / "p", "x"); return (r / "p" / "f").string(); }, 5,
         ReadResult::Status::Missing, "", ""},
        {"folder", [](const fs::path& r) { return r.string(); }, 5, ReadResult::Status::NotAFile, "", "a folder"},
        // Opening a FIFO for reading waits for a writer unless told not to: this would hang.
        {"FIFO without a writer",
         [](const fs::path& r) {
             EXPECT_EQ(::mkfifo((r / "fifo").c_str(), 0600), 0);
             return (r / "fifo").string();
         },
         5, ReadResult::Status::NotAFile, "", "a FIFO"},
        // Endless: read in full it would fill memory.
        {"device", [](const fs::path&) { return std::string("/dev/zero"); }, std::size_t{1} << 20,
         ReadResult::Status::NotAFile, "", "a character device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.setUp(root);
        LogCapture log;
        ReadResult result = Files::Read(path, c.cap);
        EXPECT_EQ(result.status, c.status) << result.reason;
        EXPECT_EQ(result.bytes, c.bytes);
        // An empty expected part is found in any text, so this line says nothing about such cases;
        // the next one demands a reason exactly when the read was not ok.
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
        EXPECT_EQ(result.ok(), result.reason.empty());
        // ReadAll must agree with Read but folds the different failures into an empty optional. An
        // empty file still has to give an empty string, not that.
        EXPECT_EQ(Files::ReadAll(path, c.cap), result.ok() ? std::optional<std::string>(c.bytes) : std::nullopt);
        EXPECT_TRUE(log.lines.empty());  // the caller logs
    }
}

TEST_F(FilesTest, ReadOfAFileWithoutPermissionIsUnreadable) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    WriteFile(root / "secret", "x");
    // TearDown can still delete the file, because removal depends on the rights of the folder and
    // not of the file.
    fs::permissions(root / "secret", fs::perms::none);
    ReadResult result = Files::Read((root / "secret").string(), 10);
    EXPECT_EQ(result.status, ReadResult::Status::Unreadable);
    EXPECT_FALSE(result.reason.empty());
}

TEST_F(FilesTest, KeepAsideMovesTheFileToTheFirstFreeNameAndNeverReplacesAKeptCopy) {
    const fs::path target = root / "prefs.json";
    // The byte 0xff is valid in no UTF-8 text, so the copy set aside has to keep it without
    // decoding.
    const std::string first("{\"coins\": 1\xff", 13);
    WriteFile(target, first);
    std::string reason;
    EXPECT_EQ(Files::KeepAside(target.string(), "damaged", reason), (root / "prefs.json.damaged-1").string());
    // The file is moved and not copied, which leaves the old name free for a new one.
    EXPECT_FALSE(fs::exists(target));

    // A copy kept by hand in between takes its number too.
    WriteFile(root / "prefs.json.damaged-2", "kept by hand");
    WriteFile(target, "second");
    // Number 2 is taken although KeepAside didn't make it, so the search goes on to 3. Counting
    // its own copies would have overwritten the one kept by hand.
    EXPECT_EQ(Files::KeepAside(target.string(), "damaged", reason), (root / "prefs.json.damaged-3").string());
    const std::map<std::string, std::string> expected{{"prefs.json.damaged-1", first},
                                                      {"prefs.json.damaged-2", "kept by hand"},
                                                      {"prefs.json.damaged-3", "second"}};
    EXPECT_EQ(Snapshot(), expected);

    // A FIFO is moved like a file, without being opened.
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    EXPECT_EQ(Files::KeepAside(target.string(), "damaged", reason), (root / "prefs.json.damaged-4").string());
    EXPECT_TRUE(fs::is_fifo(root / "prefs.json.damaged-4"));

    LogCapture log;
    // With nothing to move the result is empty and the reason is filled in. The log stays empty,
    // so reporting is left to the caller.
    EXPECT_EQ(Files::KeepAside(target.string(), "damaged", reason), std::nullopt);  // nothing there
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(FilesTest, StaleTemporaryFilesOfDeadWritersAreRemovedAndNothingElse) {
    // A process id that was just in use and is not any more.
    const pid_t child = ::fork();
    // The child leaves through _exit, which skips the exit handlers and buffered output it
    // inherited from the test program.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    // Until the parent has waited for it, an ended child still occupies its process id and would
    // look alive.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const std::string ours = std::to_string(::getpid());

    // D stands for the dead child's id and O for ours, filled in by name() below: with child 4321,
    // "Slot0.tmp.D.17" becomes "Slot0.tmp.4321.17". The third name has an earlier ".tmp." of its
    // own, so the pattern has to be matched at the end of the name.
    const char* stale[] = {"prefs.json.tmp.D.0", "Slot0.tmp.D.17", "a.tmp.b.tmp.D.3"};
    const char* kept[] = {
        "prefs.json",
        "prefs.json.tmp.O.2",  // our own process: a write under way
        "prefs.json.tmp.1.0",  // the first process of the system runs
        "notes.tmp.D",         // not our pattern: no counter
        ".tmp.D.0",            // no name before it
        "x.tmp.D.",            // empty counter
        "x.tmp.D.4.bak",
        "x.tmp.12a.4",
        "x.tmp.99999999999.1",  // no such process id
    };
    // Replaces the one letter after the first ".D" or ".O" and keeps the dot, so patterns without
    // either pass through unchanged.
    auto name = [&](const char* pattern) {
        std::string out = pattern;
        if (auto at = out.find(".D"); at != std::string::npos) out.replace(at + 1, 1, dead);
        if (auto at = out.find(".O"); at != std::string::npos) out.replace(at + 1, 1, ours);
        return out;
    };
    for (const char* n : stale) WriteFile(root / name(n), "half written");
    for (const char* n : kept) WriteFile(root / name(n), "keep");
    // Only regular files directly in the folder.
    fs::create_directories(root / name("folder.tmp.D.1"));
    // This name matches the pattern but lies one folder down, and the cleanup must not descend.
    fs::create_directories(root / "DataQuarn");
    WriteFile(root / "DataQuarn" / name("Slot1.tmp.D.0"), "below");
    // The link's own name matches while it points to a regular file, so following it would make it
    // look removable.
    fs::create_symlink(root / "prefs.json", root / name("link.tmp.D.1"));
    auto expected = Snapshot();
    // What should remain is computed from the tree itself: the snapshot minus the stale names, so
    // one wrongly deleted file shows up as a difference.
    for (const char* n : stale) expected.erase(name(n));

    LogCapture log;
    EXPECT_EQ(Files::RemoveStaleTemporaries(root.string()), 3);
    EXPECT_EQ(Snapshot(), expected);
    // Snapshot() reads through links and can't tell the link from a plain copy of its target,
    // hence the separate check.
    EXPECT_TRUE(fs::is_symlink(root / name("link.tmp.D.1")));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Info);
    EXPECT_TRUE(log.Contains("Removed 3 temporary files")) << log.lines[0].text;

    // A second run finds nothing more, and a folder that doesn't exist counts as nothing to do.
    // Neither deserves a log line.
    LogCapture quiet;
    EXPECT_EQ(Files::RemoveStaleTemporaries(root.string()), 0);
    EXPECT_EQ(Files::RemoveStaleTemporaries((root / "missing").string()), 0);
    EXPECT_TRUE(quiet.lines.empty());
}

TEST_F(FilesTest, EnsureDirExistsAndRemove) {
    const fs::path dir = root / "x" / "y";
    EXPECT_TRUE(Files::EnsureDir(dir.string()));
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(Files::EnsureDir(dir.string()));  // already there

    WriteFile(root / "plain", "p");
    {
        LogCapture log;
        // The parent is a regular file, so no folder can be made below it; unlike one that is
        // already there, this is logged as an error.
        EXPECT_FALSE(Files::EnsureDir((root / "plain" / "sub").string()));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }

    EXPECT_TRUE(Files::Exists((root / "plain").string()));
    EXPECT_TRUE(Files::Remove((root / "plain").string()));
    EXPECT_FALSE(Files::Exists((root / "plain").string()));
    LogCapture log;
    EXPECT_FALSE(Files::Remove((root / "plain").string()));  // already gone: not an error
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Sets environment variables for one test and puts them back.
class EnvGuard {
public:
    // A null value unsets the variable. The old value is recorded just the first time a name is
    // set, so a test may change it repeatedly and still get the original back.
    void Set(const char* name, const char* value) {
        if (!saved.count(name)) {
            const char* old = std::getenv(name);
            // Copied into a string, because the text getenv points to may change with the next
            // setenv.
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Runs on an early return from the test too. A variable that didn't exist is removed again
    // instead of being left empty.
    ~EnvGuard() {
        for (auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    // An empty optional means the variable wasn't set, which differs from being set to an empty
    // string.
    std::map<std::string, std::optional<std::string>> saved;
};

TEST(FilesDirs, FollowEnvironmentAndOverride) {
    EnvGuard env;
    // HOME is fixed first because the default folders are built from it, which keeps the expected
    // paths the same on any machine.
    env.Set("HOME", "/home/player");

    env.Set("XDG_DATA_HOME", nullptr);
    env.Set("XDG_CONFIG_HOME", nullptr);
    // With the XDG variables unset, the standard locations below HOME apply.
    EXPECT_EQ(Files::DataDir(), "/home/player/.local/share/quarn");
    EXPECT_EQ(Files::ConfigDir(), "/home/player/.config/quarn");

    env.Set("XDG_DATA_HOME", "/xdg/data");
    env.Set("XDG_CONFIG_HOME", "/xdg/config");
    // A base folder from the environment gets the application's folder added, unlike the chosen
    // one below, which is used as given.
    EXPECT_EQ(Files::DataDir(), "/xdg/data/quarn");
    EXPECT_EQ(Files::ConfigDir(), "/xdg/config/quarn");

    // Empty or relative values are not valid base folders and are ignored.
    env.Set("XDG_DATA_HOME", "");
    env.Set("XDG_CONFIG_HOME", "relative/dir");
    EXPECT_EQ(Files::DataDir(), "/home/player/.local/share/quarn");
    EXPECT_EQ(Files::ConfigDir(), "/home/player/.config/quarn");

    // The choice overrides the environment and lasts beyond this call. EnvGuard doesn't undo it,
    // so the empty string further down also keeps it from leaking into later tests.
    Files::SetDataDir("/chosen/dir");
    EXPECT_EQ(Files::DataDir(), "/chosen/dir");
    Files::SetDataDir("");  // back to the default
    EXPECT_EQ(Files::DataDir(), "/home/player/.local/share/quarn");
}

}  // namespace
