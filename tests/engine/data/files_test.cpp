#include "engine/data/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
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

namespace fs = std::filesystem;
using engine::Files;
using engine::LogCapture;
using engine::LogLevel;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        root = fs::temp_directory_path() /
               ("quarn_files_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static void WriteFile(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Every entry under the folder with its bytes ("<dir>" for folders): equal before and after
    // means nothing was changed, added or left behind.
    std::map<std::string, std::string> Snapshot() const {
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
        fs::remove_all(root);
        fs::create_directories(root);
        const fs::path target = c.setUp(root);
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
    const std::string bytes(2 << 20, 'x');

    LogCapture log;
    bool written;
    {
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 1 << 20;
        auto oldSignal = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        written = Files::WriteAtomic(target.string(), bytes);
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldSignal);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("big.dat"));
}

TEST_F(FilesTest, LoggedPathIsEscaped) {
    const fs::path parent = root / "file";
    WriteFile(parent, "x");
    const std::string target = (parent / "bad\nname").string();
    LogCapture log;
    EXPECT_FALSE(Files::WriteAtomic(target, "y"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text.find('\n'), std::string::npos);
    EXPECT_TRUE(log.Contains("bad\\nname"));
}

TEST_F(FilesTest, ReadAllGivesBytesOrNothing) {
    const std::string bytes("a\0b\r\n", 5);
    WriteFile(root / "f", bytes);
    EXPECT_EQ(Files::ReadAll((root / "f").string()), std::optional<std::string>(bytes));
    EXPECT_EQ(Files::ReadAll((root / "missing").string()), std::nullopt);
    EXPECT_EQ(Files::ReadAll(root.string()), std::nullopt);  // a folder
}

TEST_F(FilesTest, EnsureDirExistsAndRemove) {
    const fs::path dir = root / "x" / "y";
    EXPECT_TRUE(Files::EnsureDir(dir.string()));
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(Files::EnsureDir(dir.string()));  // already there

    WriteFile(root / "plain", "p");
    {
        LogCapture log;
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
    void Set(const char* name, const char* value) {
        if (!saved.count(name)) {
            const char* old = std::getenv(name);
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard() {
        for (auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};

TEST(FilesDirs, FollowEnvironmentAndOverride) {
    EnvGuard env;
    env.Set("HOME", "/home/player");

    env.Set("XDG_DATA_HOME", nullptr);
    env.Set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(Files::DataDir(), "/home/player/.local/share/quarn");
    EXPECT_EQ(Files::ConfigDir(), "/home/player/.config/quarn");

    env.Set("XDG_DATA_HOME", "/xdg/data");
    env.Set("XDG_CONFIG_HOME", "/xdg/config");
    EXPECT_EQ(Files::DataDir(), "/xdg/data/quarn");
    EXPECT_EQ(Files::ConfigDir(), "/xdg/config/quarn");

    // Empty or relative values are not valid base folders and are ignored.
    env.Set("XDG_DATA_HOME", "");
    env.Set("XDG_CONFIG_HOME", "relative/dir");
    EXPECT_EQ(Files::DataDir(), "/home/player/.local/share/quarn");
    EXPECT_EQ(Files::ConfigDir(), "/home/player/.config/quarn");

    Files::SetDataDir("/chosen/dir");
    EXPECT_EQ(Files::DataDir(), "/chosen/dir");
    Files::SetDataDir("");  // back to the default
    EXPECT_EQ(Files::DataDir(), "/home/player/.local/share/quarn");
}

}  // namespace
