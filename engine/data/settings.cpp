/*
 * Reads a flat JSON object once into a map of strings and answers lookups from that map. Get and
 * Has load the default file on first use, while an explicit Load replaces everything held. Values
 * that are not strings are turned into text during loading, so lookups deal with one type only.
 */
#include "engine/data/settings.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/data/files.h"
#include "engine/scene/log.h"

namespace engine {

namespace {

struct SettingsState {
    bool loaded = false;
    std::string path;
    std::map<std::string, std::string> values;
};
SettingsState& S() {
    static SettingsState s;
    return s;
}

std::string DefaultPath() { return Files::ConfigDir() + "/settings.json"; }

void EnsureLoaded() {
    if (!S().loaded) Settings::Load();
}

std::string Quoted(const std::string& text) { return "'" + Log::Escape(text) + "'"; }

}  // namespace

void Settings::Load(const std::string& path) {
    auto& s = S();
    s = SettingsState{};
    // Set before the file is read, so a missing or damaged file counts as loaded and isn't read
    // and reported again on every Get.
    s.loaded = true;
    s.path = path.empty() ? DefaultPath() : path;

    ReadResult file = Files::Read(s.path, Files::kMaxPrefsBytes);
    if (!file.ok()) {
        if (file.status != ReadResult::Status::Missing)
            Log::Error("Settings file " + Quoted(s.path) + " cannot be read (" + file.reason + "); using defaults");
        return;
    }
    // With exceptions turned off, bad input comes back as a discarded value, which is tested next.
    nlohmann::json root = nlohmann::json::parse(file.bytes, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error("Settings file " + Quoted(s.path) + " is damaged: " +
                   (root.is_discarded() ? std::string("not JSON") : std::string("a JSON ") + root.type_name() + ", not an object") +
                   "; using defaults");
        return;
    }
    int dropped = 0;
    std::string firstDropped;
    for (auto& [key, entry] : root.items()) {
        if (entry.is_string()) {
            s.values.insert_or_assign(key, entry.get<std::string>());
        } else if (entry.is_number() || entry.is_boolean()) {
            // dump gives the JSON text, so 3 becomes "3" and true becomes "true". Strings are
            // taken with get above because dump would keep their quotes.
            s.values.insert_or_assign(key, entry.dump());
        } else if (dropped++ == 0) {
            firstDropped = key;
        }
    }
    if (dropped > 0)
        Log::Error("Settings file " + Quoted(s.path) + " is damaged: " + std::to_string(dropped) +
                   (dropped == 1 ? " entry is" : " entries are") + " not text, a number or true/false (first " +
                   Quoted(firstDropped) + "); kept the others");
}

std::string Settings::Get(const std::string& key, const std::string& def) {
    EnsureLoaded();
    auto it = S().values.find(key);
    // A key stored with an empty string counts as present and gives that empty string, not `def`.
    return it == S().values.end() ? def : it->second;
}

bool Settings::Has(const std::string& key) {
    EnsureLoaded();
    return S().values.count(key) > 0;
}

std::string Settings::FilePath() { return S().loaded ? S().path : DefaultPath(); }

// Also forgets a path given to Load, so the next use reads the default file.
void Settings::ResetForTests() { S() = SettingsState{}; }

}  // namespace engine
