#pragma once
// The engine's log. Lines go to standard output with --trace; otherwise warnings and errors go to
// standard error and information lines are dropped. Sinks (tests, the headless runner) see every line.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Every line to standard output (the --trace flag).
    static void SetTrace(bool toStdout);
    static bool Trace();

    // Text from outside (files, servers, players) made safe to log: control characters and
    // backslashes become escapes, so a line of the log is always one line of our own.
    static std::string Escape(std::string_view outside);

    using Sink = std::function<void(LogLevel, std::string_view)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Collects log lines while it lives (for tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;
    int Count(LogLevel level) const;
    bool Contains(std::string_view part) const;

private:
    int sinkId;
};

}  // namespace engine
