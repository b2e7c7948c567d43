#include "engine/data/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/scene/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct FilesState {
    std::mutex mutex;
    std::string dataDir;  // empty: the environment's default
};
FilesState& S() {
    static FilesState s;
    return s;
}

// An XDG base folder: the variable when it holds an absolute path, else $HOME/fallback.
std::string BaseDir(const char* variable, const char* homeRelative) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/" + homeRelative;
    return homeRelative;  // no home at all: relative to the working folder
}

std::string Quoted(const std::string& path) { return "'" + Log::Escape(path) + "'"; }

void LogWriteError(const std::string& path, const std::string& reason) {
    Log::Error("Could not write " + Quoted(path) + ": " + reason);
}

// Writes all of `bytes` to `fd`, riding out short writes and interrupts.
bool WriteAllBytes(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a finished rename survive a crash; a failure here does not undo the write.
void SyncDir(const std::string& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The temporary file WriteAtomic makes beside a target: the target's name + ".tmp." + the writing
// process id + "." + a counter.
const char kTemporaryInfix[] = ".tmp.";

std::string TemporaryPath(const std::string& path, unsigned counter) {
    return path + kTemporaryInfix + std::to_string(::getpid()) + "." + std::to_string(counter);
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The process id in a name of WriteAtomic's temporary form, or nothing for any other name.
std::optional<pid_t> TemporaryFileOwner(std::string_view name) {
    constexpr std::size_t kInfixLength = sizeof kTemporaryInfix - 1;
    const std::size_t lastDot = name.rfind('.');
    if (lastDot == std::string_view::npos || lastDot < kInfixLength || !AllDigits(name.substr(lastDot + 1)))
        return std::nullopt;
    // The infix ends before the last dot, with the process id between them.
    const std::size_t infix = name.rfind(kTemporaryInfix, lastDot - kInfixLength);
    if (infix == std::string_view::npos || infix == 0) return std::nullopt;  // no target name before it
    const std::string_view digits = name.substr(infix + kInfixLength, lastDot - infix - kInfixLength);
    if (!AllDigits(digits)) return std::nullopt;
    long long pid = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (ec != std::errc() || end != digits.data() + digits.size() || pid <= 0 || pid > INT_MAX) return std::nullopt;
    return static_cast<pid_t>(pid);
}

// Whether a process of that id runs now (one we may not signal runs too).
bool ProcessRuns(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

const char* KindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

void Files::SetDataDir(const std::string& dir) {
    std::lock_guard lock(S().mutex);
    S().dataDir = dir;
}

std::string Files::DataDir() {
    {
        std::lock_guard lock(S().mutex);
        if (!S().dataDir.empty()) return S().dataDir;
    }
    return BaseDir("XDG_DATA_HOME", ".local/share") + "/quarn";
}

std::string Files::ConfigDir() { return BaseDir("XDG_CONFIG_HOME", ".config") + "/quarn"; }

bool Files::EnsureDir(const std::string& dir) {
    if (dir.empty()) return true;
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        Log::Error("Could not create folder " + Quoted(dir) + ": " + (ec ? ec.message() : "not a folder"));
        return false;
    }
    return true;
}

bool Files::WriteAtomic(const std::string& path, std::string_view bytes) {
    if (path.empty()) {
        LogWriteError(path, "empty path");
        return false;
    }
    const std::string parent = fs::path(path).parent_path().string();
    if (!parent.empty()) {
        std::error_code ec;
        if (!fs::is_directory(parent, ec)) {
            fs::create_directories(parent, ec);
            if (ec || !fs::is_directory(parent, ec)) {
                LogWriteError(path, "cannot create its folder: " + (ec ? ec.message() : std::string("not a folder")));
                return false;
            }
        }
    }

    // Keep the old file's permissions when there is one.
    mode_t mode = 0644;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;

    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = TemporaryPath(path, counter.fetch_add(1));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        LogWriteError(path, std::string("cannot create a temporary file: ") + std::strerror(errno));
        return false;
    }

    auto fail = [&](const char* step, int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        LogWriteError(path, std::string(step) + ": " + std::strerror(err));
        return false;
    };
    if (!WriteAllBytes(fd, bytes)) return fail("write failed", errno);
    if (::fchmod(fd, mode) != 0) return fail("cannot set permissions", errno);
    if (::fsync(fd) != 0) return fail("flush failed", errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("close failed", errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace the file", errno);
    SyncDir(parent);
    return true;
}

ReadResult Files::Read(const std::string& path, std::size_t maxBytes) {
    ReadResult result;
    auto fail = [&](ReadResult::Status status, std::string reason) {
        result.status = status;
        result.reason = std::move(reason);
        result.bytes.clear();
        result.bytes.shrink_to_fit();
        return result;
    };
    // O_NONBLOCK: opening a FIFO does not wait for a writer (it is refused below); it changes
    // nothing for a regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) return fail(ReadResult::Status::Missing, "no such file");
        return fail(ReadResult::Status::Unreadable, std::strerror(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(ReadResult::Status::Unreadable, std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ReadResult::Status::NotAFile, std::string(KindOfFile(st.st_mode)) + ", not a regular file");
    }
    const std::string tooLarge = "larger than the " + SizeText(maxBytes) + " allowed";
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(ReadResult::Status::TooLarge, tooLarge);
    }
    result.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        // One byte past the cap tells a file that grew since fstat from one that fits exactly.
        const std::size_t want = std::min(sizeof buffer, maxBytes - result.bytes.size() + 1);
        ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return fail(ReadResult::Status::Unreadable, std::strerror(err));
        }
        if (n == 0) break;
        result.bytes.append(buffer, static_cast<size_t>(n));
        if (result.bytes.size() > maxBytes) {
            ::close(fd);
            return fail(ReadResult::Status::TooLarge, tooLarge);
        }
    }
    ::close(fd);
    result.status = ReadResult::Status::Ok;
    return result;
}

std::optional<std::string> Files::ReadAll(const std::string& path, std::size_t maxBytes) {
    ReadResult result = Read(path, maxBytes);
    if (!result.ok()) return std::nullopt;
    return std::move(result.bytes);
}

std::optional<std::string> Files::KeepAside(const std::string& path, const std::string& tag, std::string& reason) {
    constexpr int kMaxCopies = 9999;
    for (int n = 1; n <= kMaxCopies; ++n) {
        const std::string aside = path + "." + tag + "-" + std::to_string(n);
        // A rename that never replaces; where the file system cannot do that, a hard link and
        // the removal of the old name do the same for a file.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) {
            reason = std::strerror(errno);
            return std::nullopt;
        }
        if (::link(path.c_str(), aside.c_str()) != 0) {
            if (errno == EEXIST) continue;
            reason = std::strerror(errno);
            return std::nullopt;
        }
        if (::unlink(path.c_str()) != 0) {
            reason = std::strerror(errno);
            ::unlink(aside.c_str());
            return std::nullopt;
        }
        return aside;
    }
    reason = "every name up to " + path + "." + tag + "-" + std::to_string(kMaxCopies) + " is taken";
    return std::nullopt;
}

int Files::RemoveStaleTemporaries(const std::string& dir) {
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::optional<pid_t> owner = TemporaryFileOwner(it->path().filename().string());
        if (!owner || ProcessRuns(*owner)) continue;
        std::error_code typeError;
        if (it->symlink_status(typeError).type() != fs::file_type::regular) continue;
        stale.push_back(it->path());
    }
    int removed = 0;
    for (const fs::path& path : stale) {
        if (::unlink(path.c_str()) == 0) {
            ++removed;
        } else if (errno != ENOENT) {
            Log::Error("Could not remove the stale temporary file " + Quoted(path.string()) + ": " + std::strerror(errno));
        }
    }
    if (removed > 0)
        Log::Info("Removed " + std::to_string(removed) + " temporary " + (removed == 1 ? "file" : "files") +
                  " of interrupted writes from " + Quoted(dir));
    return removed;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::Remove(const std::string& path) {
    std::error_code ec;
    bool removed = fs::remove(path, ec);
    if (ec) {
        Log::Error("Could not remove " + Quoted(path) + ": " + ec.message());
        return false;
    }
    return removed;
}

}  // namespace engine
