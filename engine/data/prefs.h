#pragma once
// Player preferences: one flat JSON object of named ints, floats and strings in the data folder.
// Main thread only. The file is read on first use (or by Load) and written by Save.

#include <string>

namespace engine {

class Prefs {
public:
    // Reads the file (empty: DataDir()/prefs.json), dropping whatever was held before. A missing
    // file gives an empty set; a damaged one gives its valid entries and one logged error, and it
    // stays on disk until the next Save replaces it.
    static void Load(const std::string& file = "");

    static int GetInt(const std::string& key, int def = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float def = 0);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, std::string def = "");
    static void SetString(const std::string& key, const std::string& value);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes the file atomically when something changed since the last load or save (a damaged
    // file counts as changed). True when the file on disk now matches; false when writing failed.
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
