#pragma once
// Player preferences: one flat JSON object of named ints, floats and strings in the data folder.
// Main thread only. The file is read on first use (or by Load) and written by Save.

#include <string>

namespace engine {

class Prefs {
public:
    // Reads the file (empty: DataDir()/prefs.json), dropping whatever was held before. A missing
    // file gives an empty set. A damaged file (not a JSON object, or with entries that are not an
    // int, a float or a string) gives its valid entries and one logged error; one that cannot be
    // read (not a regular file, over Files::kMaxPrefsBytes, no permission) gives an empty set and
    // one logged error. Either stays on disk untouched until the next Save, which first moves it
    // aside as "<file>.damaged-<n>" (logged, naming both files) and then writes a new one. When
    // it cannot be moved aside it is never written over: preferences then live in memory only.
    static void Load(const std::string& file = "");

    // A stored value of another kind than the one asked for gives the default, and one logged
    // error per key and load (naming the key, the kind held and the kind wanted).
    static int GetInt(const std::string& key, int def = 0);
    static void SetInt(const std::string& key, int value);
    // Counters: stores GetInt(key, def) + delta, held to the int range (a counter at the largest
    // int stays there), and returns it.
    static int AddInt(const std::string& key, int delta, int def = 0);
    static float GetFloat(const std::string& key, float def = 0);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, std::string def = "");
    static void SetString(const std::string& key, const std::string& value);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes the file atomically when something changed since the last load or save (a damaged
    // file counts as changed). True when the file on disk now matches; false when writing failed
    // or preferences live in memory only.
    static bool Save();
    static bool Dirty();
    // Save, unless nothing changed since the last save or since a save that failed (the frame
    // loop calls this every frame: an unwritable folder is reported once per change, not per frame).
    static bool SaveIfChanged();
    // The file loaded, or the one the next implicit load will read.
    static std::string FilePath();

    // Forgets everything held in memory without touching the disk (tests).
    static void ResetForTests();
};

}  // namespace engine
