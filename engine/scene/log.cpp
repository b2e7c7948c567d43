/*
 * Sends log lines to a standard stream and then to the registered sinks. Info, Warning and Error
 * all go through Write, which copies the shared state under the mutex and does its output after
 * letting go of it. LogCapture is a sink tied to an object's lifetime: it registers in its
 * constructor, gathers lines, and takes itself out in its destructor.
 */
#include "engine/scene/log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    bool trace = false;
    int nextSink = 1;
    std::map<int, Log::Sink> sinks;
};
LogState& State() {
    static LogState state;
    return state;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}
}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::map<int, Sink> sinks;
    bool trace;
    {
        std::lock_guard lock(s.mutex);
        // Sinks run from this copy with the mutex free, so a sink may call back into Log without
        // locking the mutex twice.
        sinks = s.sinks;
        trace = s.trace;
    }
    if (trace) {
        std::fprintf(stdout, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
        std::fflush(stdout);
    } else if (level != LogLevel::Info) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
    }
    for (auto& [id, sink] : sinks) sink(level, message);
}

void Log::SetTrace(bool toStdout) {
    std::lock_guard lock(State().mutex);
    State().trace = toStdout;
}

bool Log::Trace() {
    std::lock_guard lock(State().mutex);
    return State().trace;
}

std::string Log::Escape(std::string_view outside) {
    std::string out;
    out.reserve(outside.size());
    // Unsigned, so bytes from 0x80 up, such as those of UTF-8 text, do not fall under the c < 0x20
    // test and pass through unchanged.
    for (unsigned char c : outside) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            // High half first: byte 0x1b gives 1 and then b.
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    // Ids count up from 1 and are not given out again after a removal.
    int id = State().nextSink++;
    State().sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    State().sinks.erase(id);
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the object must stay where it is until the
    // destructor removes the sink.
    sinkId = Log::AddSink([this](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId); }

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& l : lines) n += l.level == level;
    return n;
}

bool LogCapture::Contains(std::string_view part) const {
    for (auto& l : lines)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace engine
