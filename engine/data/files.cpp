#include "engine/data/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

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
        temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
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

std::optional<std::string> Files::ReadAll(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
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
