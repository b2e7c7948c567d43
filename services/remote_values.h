#pragma once
// The remote-values service of this desktop build: named numbers that change the game without a
// new build, read from "remote_values.json" beside the deployment settings file (the config
// folder), one JSON object such as {"inter_delay": 30}.
//
//   RemoteValues::SetDefaults({{"inter_delay", 60}});
//   RemoteValues::Fetch([] { if (RemoteValues::LastFetchStatus() == RemoteValues::FetchStatus::Success) RemoteValues::Activate(); });
//   double v = RemoteValues::GetNumber("inter_delay");   // 60 until a fetch was activated
//
// - Fetch reads the file afresh every time (nothing is cached) and reports in a later frame,
//   from the main thread's dispatch queue.
// - Only keys that have a default are read. A value that is not a finite number of at least 0
//   gives one logged line and its key keeps the default. A file that cannot be read or is not a
//   JSON object fails the fetch with one logged line; a missing file fails it with an
//   information line. A failed fetch changes nothing.
// Main thread only.

#include <functional>
#include <map>
#include <string>

class RemoteValues {
public:
    enum class FetchStatus { NoFetchYet, Success, Failure };
    static constexpr const char* kFileName = "remote_values.json";

    static void SetDefaults(std::map<std::string, double> defaults);
    static void Fetch(std::function<void()> done);
    static FetchStatus LastFetchStatus();
    static std::string LastFailureReason();
    // The values of the last successful fetch become the current ones.
    static void Activate();
    // The current value of `key`: the activated one, else its default, else `fallback`.
    static double GetNumber(const std::string& key, double fallback = 0);

    // The file a fetch reads.
    static std::string FilePath();
    // Forgets defaults, fetched and activated values (tests).
    static void ResetForTests();
};
