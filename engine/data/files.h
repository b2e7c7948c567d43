#pragma once
// The app's data folder, safe file replacement and bounded whole-file reads.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// What reading a whole file gave. Only a regular file is read, and only up to a size cap, so a
// device (/dev/zero), a FIFO or a runaway file can neither block start-up nor fill memory.
// One file of a group that is replaced together (WriteAtomicGroup).
struct FileContent {
    std::string path;
    std::string_view bytes;
};

struct ReadResult {
    enum class Status { Ok, Missing, NotAFile, TooLarge, Unreadable };
    Status status = Status::Unreadable;
    std::string bytes;   // the whole file when Ok
    std::string reason;  // why not, for the caller's log line ("not a regular file", ...)
    bool ok() const { return status == Status::Ok; }
};

class Files {
public:
    // Size caps of the files read whole, by kind.
    static constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;  // input scripts
    static constexpr std::size_t kMaxPrefsBytes = std::size_t{1} << 20;   // preferences, settings
    static constexpr std::size_t kMaxTableBytes = std::size_t{4} << 20;   // CSV tables, text assets
    // Save slots and thumbnails: a full-screen desktop grid with no air cell is about 120 MiB.
    static constexpr std::size_t kMaxSaveBytes = std::size_t{256} << 20;

    // $XDG_DATA_HOME/quarn (default ~/.local/share/quarn) unless set (--data-dir).
    static void SetDataDir(const std::string& dir);
    static std::string DataDir();
    // $XDG_CONFIG_HOME/quarn (default ~/.config/quarn): the settings file lives there.
    static std::string ConfigDir();

    // Creates the folder and its parents; logs one error and returns false when it cannot.
    static bool EnsureDir(const std::string& dir);
    // Replaces the file atomically: writes a temporary file beside it, flushes it, then renames it
    // over the old one. Creates missing parent folders. On any failure the old file is untouched,
    // the temporary file is removed, one error is logged and false is returned.
    static bool WriteAtomic(const std::string& path, std::string_view bytes);
    // Replaces several files as one change: every new content is written to its temporary file
    // and flushed before any target is touched, then the temporary files are renamed over the
    // targets in the given order. When any step fails, every target already replaced gets its
    // old file back (a target that had none is removed again), no temporary file stays, one error
    // is logged and false is returned. A process killed part way leaves each target whole, with
    // its old or its new content; what it leaves beside them is removed by RemoveStaleTemporaries.
    static bool WriteAtomicGroup(std::span<const FileContent> files);
    // The whole file when it is a regular file of at most `maxBytes`. Nothing is logged: the
    // caller names the file and uses `reason`. Never blocks (a FIFO is opened without waiting for
    // a writer and then refused).
    static ReadResult Read(const std::string& path, std::size_t maxBytes);
    // The same, as the bytes or nothing.
    static std::optional<std::string> ReadAll(const std::string& path, std::size_t maxBytes);
    // Moves a file that could not be used out of the way without losing it: it stays beside the
    // old name as "<path>.<tag>-<n>", n the first number from 1 not yet taken (an earlier kept
    // copy is never replaced). Returns the new path, or nothing with `reason` set.
    static std::optional<std::string> KeepAside(const std::string& path, const std::string& tag, std::string& reason);
    // Removes the temporary files that WriteAtomic leaves when a write is interrupted (a crash,
    // a kill) from `dir` itself, not below it: regular files named "<name>.tmp.<pid>.<n>" whose
    // process is no longer running. Returns how many were removed and logs that count when
    // there were any.
    static int RemoveStaleTemporaries(const std::string& dir);
    static bool Exists(const std::string& path);
    static bool Remove(const std::string& path);
};

}  // namespace engine
