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

namespace {

// Creates the target's folder when it is missing; false with the reason otherwise.
bool EnsureParent(const std::string& parent, std::string& reason) {
    if (parent.empty()) return true;
    std::error_code ec;
    if (fs::is_directory(parent, ec)) return true;
    fs::create_directories(parent, ec);
    if (ec || !fs::is_directory(parent, ec)) {
        reason = "cannot create its folder: " + (ec ? ec.message() : std::string("not a folder"));
        return false;
    }
    return true;
}

std::atomic<unsigned> temporaryCounter{0};

// What became of a target's old entry while a group is replaced.
struct OldFile {
    bool existed = false;  // there was one (a folder there fails the rename and needs nothing)
    std::string aside;     // a second name of it, when it could be made
};

// Links a name of WriteAtomic's temporary form to the target's current entry (a link itself, not
// what it points to), so that it can be put back after the target was replaced. A file system
// without hard links keeps no copy (existed without aside): such a target cannot be put back.
OldFile LinkAside(const std::string& path) {
    OldFile old;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return old;
    old.existed = true;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string aside = TemporaryPath(path, temporaryCounter.fetch_add(1));
        if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), 0) == 0) {
            old.aside = std::move(aside);
            break;
        }
        if (errno != EEXIST) break;
    }
    return old;
}

// New content written and flushed into a temporary file beside its target, not yet in place.
struct Staged {
    std::string path, parent, temp;
};

// Writes `bytes` to a fresh temporary file beside `path` with the old file's permissions, flushed
// and closed. On failure nothing is left behind and `reason` says why.
bool Stage(const std::string& path, std::string_view bytes, Staged& out, std::string& reason) {
    if (path.empty()) {
        reason = "empty path";
        return false;
    }
    out.path = path;
    out.parent = fs::path(path).parent_path().string();
    if (!EnsureParent(out.parent, reason)) return false;

    // Keep the old file's permissions when there is one.
    mode_t mode = 0644;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;

    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        out.temp = TemporaryPath(path, temporaryCounter.fetch_add(1));
        fd = ::open(out.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        reason = std::string("cannot create a temporary file: ") + std::strerror(errno);
        return false;
    }
    auto fail = [&](const char* step, int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(out.temp.c_str());
        reason = std::string(step) + ": " + std::strerror(err);
        return false;
    };
    if (!WriteAllBytes(fd, bytes)) return fail("write failed", errno);
    if (::fchmod(fd, mode) != 0) return fail("cannot set permissions", errno);
    if (::fsync(fd) != 0) return fail("flush failed", errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("close failed", errno);
    return true;
}

}  // namespace

bool Files::WriteAtomic(const std::string& path, std::string_view bytes) {
    Staged staged;
    std::string reason;
    if (!Stage(path, bytes, staged, reason)) {
        LogWriteError(path, reason);
        return false;
    }
    if (::rename(staged.temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(staged.temp.c_str());
        LogWriteError(path, std::string("cannot replace the file: ") + std::strerror(err));
        return false;
    }
    SyncDir(staged.parent);
    return true;
}

bool Files::WriteAtomicGroup(std::span<const FileContent> files) {
    std::vector<Staged> staged;
    staged.reserve(files.size());
    std::string reason;
    auto removeTemporaries = [&](std::size_t from) {
        for (std::size_t k = from; k < staged.size(); ++k) ::unlink(staged[k].temp.c_str());
    };
    // Every new content is on disk before any target changes.
    for (const FileContent& file : files) {
        Staged s;
        if (!Stage(file.path, file.bytes, s, reason)) {
            removeTemporaries(0);
            LogWriteError(file.path, reason);
            return false;
        }
        staged.push_back(std::move(s));
    }
    // Then the targets in order, each old file kept aside until the last one is in place.
    std::vector<OldFile> old(staged.size());
    auto removeKept = [&] {
        for (const OldFile& o : old)
            if (!o.aside.empty()) ::unlink(o.aside.c_str());
    };
    for (std::size_t i = 0; i < staged.size(); ++i) {
        const Staged& s = staged[i];
        // Nothing after the last rename can fail, so its old file need not be kept.
        if (i + 1 < staged.size()) old[i] = LinkAside(s.path);
        if (::rename(s.temp.c_str(), s.path.c_str()) == 0) continue;
        reason = std::string("cannot replace the file: ") + std::strerror(errno);
        // Put back what was replaced already, newest first.
        for (std::size_t j = i; j-- > 0;) {
            OldFile& o = old[j];
            const std::string& target = staged[j].path;
            if (o.existed && o.aside.empty()) {
                reason += "; " + Quoted(target) + " keeps its new content (its old file could not be kept)";
            } else if (o.existed ? ::rename(o.aside.c_str(), target.c_str()) == 0 : ::unlink(target.c_str()) == 0) {
                o.aside.clear();
            } else {
                reason += "; " + Quoted(target) + " keeps its new content (" + std::strerror(errno) + ")";
            }
        }
        removeTemporaries(i);
        removeKept();
        LogWriteError(s.path, reason);
        return false;
    }
    removeKept();
    std::vector<std::string> synced;
    for (const Staged& s : staged) {
        if (std::find(synced.begin(), synced.end(), s.parent) != synced.end()) continue;
        SyncDir(s.parent);
        synced.push_back(s.parent);
    }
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
