#include "engine/data/prefs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <variant>

#include "engine/data/files.h"
#include "engine/scene/log.h"

namespace engine {

namespace {

using Value = std::variant<int, float, std::string>;

struct PrefsState {
    bool loaded = false;
    bool dirty = false;
    unsigned changes = 0;        // grows with every change, so a failed save is retried only after the next one
    unsigned failedAt = ~0u;
    // The file on disk could not be used (unreadable or damaged): it is moved aside before the
    // first write, so nothing of it is lost. When that move fails the file is never written over
    // and the values live in memory only.
    bool keepAside = false;
    bool memoryOnly = false;
    std::string path;
    std::map<std::string, Value> values;
    std::set<std::string> wrongKindReported;  // keys read as another kind than they hold, logged once
};
PrefsState& S() {
    static PrefsState s;
    return s;
}

void MarkDirty() {
    S().dirty = true;
    ++S().changes;
}

std::string DefaultPath() { return Files::DataDir() + "/prefs.json"; }

void EnsureLoaded() {
    if (!S().loaded) Prefs::Load();
}

template <class T>
void Set(const std::string& key, T value) {
    EnsureLoaded();
    auto& values = S().values;
    auto it = values.find(key);
    if (it != values.end() && std::holds_alternative<T>(it->second) && std::get<T>(it->second) == value) return;
    values.insert_or_assign(key, Value(std::move(value)));
    MarkDirty();
}

template <class T>
const char* KindName();
template <>
const char* KindName<int>() { return "an int"; }
template <>
const char* KindName<float>() { return "a float"; }
template <>
const char* KindName<std::string>() { return "a string"; }

const char* KindName(const Value& value) {
    return std::visit([](const auto& v) { return KindName<std::decay_t<decltype(v)>>(); }, value);
}

std::string Quoted(const std::string& text) { return "'" + Log::Escape(text) + "'"; }

template <class T>
T Get(const std::string& key, T def) {
    EnsureLoaded();
    auto it = S().values.find(key);
    if (it == S().values.end()) return def;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    if (S().wrongKindReported.insert(key).second)
        Log::Error("Preference " + Quoted(key) + " holds " + KindName(it->second) + " where " + KindName<T>() +
                   " is wanted; using the default");
    return def;
}

// A JSON entry as one of ours, or nothing when it is of another kind or out of range.
std::optional<Value> FromJson(const nlohmann::json& j) {
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return Value(static_cast<int>(v));
    }
    if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        return Value(static_cast<int>(v));
    }
    if (j.is_number_float()) {
        double v = j.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
        return Value(static_cast<float>(v));
    }
    if (j.is_string()) return Value(j.get<std::string>());
    return std::nullopt;
}

// The float written as its shortest decimal form, so 0.1f is saved as 0.1 and reads back as
// the same float; an integral value keeps its ".0" so it reads back as a float.
nlohmann::json FloatToJson(float f) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text - 1, f);
    *result.ptr = '\0';
    return nlohmann::json(std::strtod(text, nullptr));
}

}  // namespace

void Prefs::Load(const std::string& file) {
    auto& s = S();
    s = PrefsState{};
    s.loaded = true;
    s.path = file.empty() ? DefaultPath() : file;

    ReadResult read = Files::Read(s.path, Files::kMaxPrefsBytes);
    if (read.status == ReadResult::Status::Missing) {
        Log::Info("No preferences file at " + Quoted(s.path) + " yet; using defaults");
        return;
    }
    if (!read.ok()) {
        Log::Error("Preferences file " + Quoted(s.path) + " cannot be read (" + read.reason + "); using defaults");
        s.keepAside = true;
        MarkDirty();
        return;
    }

    // One error for the whole file, however many entries are bad.
    auto damaged = [&](const std::string& what) {
        Log::Error("Preferences file " + Quoted(s.path) + " is damaged: " + what);
        s.keepAside = true;  // it holds something we drop: the next Save keeps it aside first
        MarkDirty();
    };
    nlohmann::json root = nlohmann::json::parse(read.bytes, nullptr, false);
    if (root.is_discarded()) return damaged("not JSON; using defaults");
    if (!root.is_object()) return damaged(std::string("a JSON ") + root.type_name() + ", not an object; using defaults");

    int skipped = 0;
    std::string firstSkipped;
    for (auto& [key, entry] : root.items()) {
        if (auto value = FromJson(entry)) {
            s.values.insert_or_assign(key, std::move(*value));
        } else if (skipped++ == 0) {
            firstSkipped = key;
        }
    }
    if (skipped > 0)
        damaged(std::to_string(skipped) + (skipped == 1 ? " entry is" : " entries are") +
                " not an int, a float or a string (first " + Quoted(firstSkipped) + "); kept the others");
}

int Prefs::GetInt(const std::string& key, int def) { return Get<int>(key, def); }
void Prefs::SetInt(const std::string& key, int value) { Set<int>(key, value); }

int Prefs::AddInt(const std::string& key, int delta, int def) {
    const std::int64_t sum = static_cast<std::int64_t>(GetInt(key, def)) + delta;
    const int held = static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                               std::numeric_limits<int>::max()));
    SetInt(key, held);
    return held;
}

float Prefs::GetFloat(const std::string& key, float def) { return Get<float>(key, def); }

void Prefs::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        // JSON has no infinity or NaN: such a value could not be saved and read back.
        Log::Error("Preference " + Quoted(key) + " not set: " + std::to_string(value) + " is not a finite number");
        return;
    }
    Set<float>(key, value);
}

std::string Prefs::GetString(const std::string& key, std::string def) { return Get<std::string>(key, std::move(def)); }
void Prefs::SetString(const std::string& key, const std::string& value) { Set<std::string>(key, value); }

bool Prefs::HasKey(const std::string& key) {
    EnsureLoaded();
    return S().values.count(key) > 0;
}

void Prefs::DeleteKey(const std::string& key) {
    EnsureLoaded();
    if (S().values.erase(key) > 0) MarkDirty();
}

void Prefs::DeleteAll() {
    EnsureLoaded();
    if (S().values.empty()) return;
    S().values.clear();
    MarkDirty();
}

namespace {

// Moves the unusable file out of the way before the first write replaces it. False when it had to
// stay: from then on nothing is written.
bool KeepDamagedFileAside() {
    auto& s = S();
    std::string reason;
    if (std::optional<std::string> aside = Files::KeepAside(s.path, "damaged", reason)) {
        Log::Error("Kept the unusable preferences file " + Quoted(s.path) + " as " + Quoted(*aside) +
                   "; a new one is written in its place");
    } else if (Files::Exists(s.path)) {
        Log::Error("Preferences file " + Quoted(s.path) + " could not be used and cannot be moved aside (" + reason +
                   "); it is left as it is and preferences are kept in memory only until the game closes");
        s.memoryOnly = true;
        return false;
    }
    s.keepAside = false;  // kept aside, or gone by itself
    return true;
}

}  // namespace

bool Prefs::Save() {
    auto& s = S();
    if (!s.loaded || !s.dirty) return true;
    if (s.memoryOnly) return false;
    if (s.keepAside && !KeepDamagedFileAside()) return false;
    nlohmann::json root = nlohmann::json::object();
    for (auto& [key, value] : s.values) {
        if (auto* i = std::get_if<int>(&value)) {
            root[key] = *i;
        } else if (auto* f = std::get_if<float>(&value)) {
            root[key] = FloatToJson(*f);
        } else {
            root[key] = std::get<std::string>(value);
        }
    }
    // Invalid UTF-8 in a key or string is written as U+FFFD rather than failing the save.
    std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!Files::WriteAtomic(s.path, text)) {
        s.failedAt = s.changes;
        return false;
    }
    s.dirty = false;
    return true;
}

bool Prefs::SaveIfChanged() {
    auto& s = S();
    if (s.memoryOnly) return !s.dirty;
    if (!s.dirty || s.failedAt == s.changes) return true;
    return Save();
}

bool Prefs::Dirty() { return S().dirty; }

std::string Prefs::FilePath() { return S().loaded ? S().path : DefaultPath(); }

void Prefs::ResetForTests() { S() = PrefsState{}; }

}  // namespace engine
