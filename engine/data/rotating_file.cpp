/*
 * Appends lines to a file through a descriptor that is opened on demand, and shifts the file into
 * numbered old copies when the next line would not fit. AppendLine drives everything: it opens if
 * needed, rotates if needed, then writes and adds to the tracked size. Any failed step leaves the
 * descriptor closed, so the next line begins again by opening and measuring the file.
 */
#include "engine/data/rotating_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "engine/scene/log.h"

namespace engine {

namespace {

std::string Quoted(const std::string& text) { return "'" + Log::Escape(text) + "'"; }

std::string ErrnoText() { return std::strerror(errno); }

// write may take only part of the buffer, so the rest is offered again until nothing is left; a
// call interrupted by a signal is repeated. On false, part of the bytes may already be in the
// file.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

RotatingFile::RotatingFile(std::string path, std::size_t maxBytes, int keep)
    : path(std::move(path)), maxBytes(maxBytes), keep(keep < 0 ? 0 : keep) {}

RotatingFile::~RotatingFile() { Close(); }

void RotatingFile::Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    size = 0;
}

std::string RotatingFile::OldPath(int n) const { return path + "." + std::to_string(n); }

// Only a line written successfully clears `failing`, so a run of failures logs just its first
// cause.
void RotatingFile::Fail(const std::string& what) {
    if (!failing) Log::Error("The file " + Quoted(path) + " " + what + "; the line is dropped");
    failing = true;
}

bool RotatingFile::OpenFile() {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    if (!parent.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(parent, ec)) std::filesystem::create_directories(parent, ec);
    }
    // Non-blocking, so a FIFO put in the file's place cannot hold the game up; refused below.
    const int opened = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (opened < 0) {
        Fail("cannot be opened (" + ErrnoText() + ")");
        return false;
    }
    // Checks the descriptor already opened, not the path, so the file tested is the very one
    // written to.
    struct stat st {};
    if (::fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(opened);
        Fail("is not a regular file");
        return false;
    }
    fd = opened;
    // What an earlier run left in the file counts towards the limit.
    size = static_cast<std::size_t>(st.st_size);
    return true;
}

bool RotatingFile::Rotate() {
    Close();
    // Goes from the highest number down so that no copy is overwritten before it has moved. With
    // keep = 3, ".2" replaces ".3", ".1" becomes ".2", and the file itself then becomes ".1". Gaps
    // in the numbering are normal, hence ENOENT is ignored.
    for (int n = keep - 1; n >= 1; --n) {
        if (std::rename(OldPath(n).c_str(), OldPath(n + 1).c_str()) != 0 && errno != ENOENT) {
            Fail("cannot be rotated (" + OldPath(n) + ": " + ErrnoText() + ")");
            return false;
        }
    }
    if (keep == 0) {
        if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
            Fail("cannot be started again (" + ErrnoText() + ")");
            return false;
        }
    } else if (std::rename(path.c_str(), OldPath(1).c_str()) != 0 && errno != ENOENT) {
        Fail("cannot be rotated (" + ErrnoText() + ")");
        return false;
    }
    return OpenFile();
}

bool RotatingFile::AppendLine(std::string_view line) {
    if (fd < 0 && !OpenFile()) return false;
    const std::size_t bytes = line.size() + 1;
    // With maxBytes 100 and size 90, a line of 9 characters plus its newline just fits; one of 10
    // rotates first.
    if (size > 0 && size + bytes > maxBytes && !Rotate()) return false;
    std::string text;
    text.reserve(bytes);
    text.append(line);
    text.push_back('\n');
    if (!WriteAll(fd, text)) {
        Fail("cannot be written (" + ErrnoText() + ")");
        // Where the file now ends is unknown: the next line opens it afresh and measures it.
        Close();
        return false;
    }
    size += bytes;
    failing = false;
    return true;
}

}  // namespace engine
