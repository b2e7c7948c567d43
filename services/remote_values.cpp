/*
 * Serves named numbers read from a local JSON file, with defaults behind them. Values move through
 * three maps in one shared state: Fetch fills `fetched`, Activate copies that to `active`, and
 * GetNumber looks in `active` before `defaults`. A fetched number is therefore invisible until
 * Activate runs. SetDefaults must come before Fetch, since the defaults decide which keys are read
 * from the file.
 */
#include "services/remote_values.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/data/files.h"
#include "engine/data/settings.h"
#include "engine/jobs/dispatch.h"
#include "engine/scene/log.h"

using engine::Log;

namespace {

struct ValuesState {
    std::map<std::string, double> defaults;
    std::map<std::string, double> fetched;
    std::map<std::string, double> active;
    RemoteValues::FetchStatus status = RemoteValues::FetchStatus::NoFetchYet;
    std::string failure;
};
ValuesState& S() {
    static ValuesState s;
    return s;
}

std::string Quoted(const std::string& text) { return "'" + Log::Escape(text) + "'"; }

// What a fetch of the file gives: the values of the keys with a default, or the failure.
struct FetchResult {
    RemoteValues::FetchStatus status = RemoteValues::FetchStatus::Failure;
    std::map<std::string, double> values;
    std::string failure;
};

// Works only on its arguments and returns the outcome, leaving the shared state to the caller. A
// missing or damaged file fails as a whole, while a single bad value only drops its own key.
FetchResult ReadFile(const std::string& path, const std::map<std::string, double>& defaults) {
    FetchResult r;
    engine::ReadResult file = engine::Files::Read(path, engine::Files::kMaxPrefsBytes);
    if (file.status == engine::ReadResult::Status::Missing) {
        r.failure = "no file";
        Log::Info("Remote values: no file " + Quoted(path) + "; the defaults stay");
        return r;
    }
    if (!file.ok()) {
        r.failure = file.reason;
        Log::Error("Remote values file " + Quoted(path) + " cannot be read (" + file.reason + "); the defaults stay");
        return r;
    }
    const nlohmann::json root = nlohmann::json::parse(file.bytes, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        r.failure = root.is_discarded() ? "not JSON" : std::string("a JSON ") + root.type_name() + ", not an object";
        Log::Error("Remote values file " + Quoted(path) + " is damaged: " + r.failure + "; the defaults stay");
        return r;
    }
    for (const auto& [key, def] : defaults) {
        auto it = root.find(key);
        if (it == root.end()) continue;
        // The order of the tests matters: get<double> throws on a value that is not a number, so
        // is_number guards it. 0 passes; -1 and "60" do not.
        const bool usable = it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0;
        if (!usable) {
            char text[64];
            std::snprintf(text, sizeof text, "%g", def);
            Log::Error("Remote value " + Quoted(key) + " in " + Quoted(path) + " is not a number of at least 0 (" +
                       Log::Escape(it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 80)) +
                       "); the default " + text + " stays");
            continue;
        }
        r.values[key] = it->get<double>();
    }
    // Success means the file was a readable object, even if no key in it was usable and `values`
    // is empty.
    r.status = RemoteValues::FetchStatus::Success;
    return r;
}

}  // namespace

void RemoteValues::SetDefaults(std::map<std::string, double> defaults) { S().defaults = std::move(defaults); }

// Reads the file during the call, but posts the result, so the state changes and `done` runs only
// when the dispatcher gets to it.
void RemoteValues::Fetch(std::function<void()> done) {
    FetchResult result = ReadFile(FilePath(), S().defaults);
    engine::Dispatch::Post([result = std::move(result), done = std::move(done)]() mutable {
        ValuesState& s = S();
        s.status = result.status;
        s.failure = result.failure;
        // A failure keeps the numbers of the last good fetch; a success replaces them all.
        if (result.status == FetchStatus::Success) s.fetched = std::move(result.values);
        if (done) done();
    });
}

RemoteValues::FetchStatus RemoteValues::LastFetchStatus() { return S().status; }

std::string RemoteValues::LastFailureReason() { return S().failure; }

// Copies the whole map, so a key absent from the latest good file loses its earlier active value
// and falls back to its default.
void RemoteValues::Activate() { S().active = S().fetched; }

// With a default of 60 for "inter_delay", an active 45 gives 45 and no active value gives 60;
// `fallback` counts only when the key is in neither map.
double RemoteValues::GetNumber(const std::string& key, double fallback) {
    const ValuesState& s = S();
    if (auto it = s.active.find(key); it != s.active.end()) return it->second;
    if (auto it = s.defaults.find(key); it != s.defaults.end()) return it->second;
    return fallback;
}

std::string RemoteValues::FilePath() {
    // The file sits in the same folder as the engine's settings file.
    return (std::filesystem::path(engine::Settings::FilePath()).parent_path() / kFileName).string();
}

void RemoteValues::ResetForTests() { S() = ValuesState{}; }
