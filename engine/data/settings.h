#pragma once
// Deployment settings: ad ids, the mediation key, store links, configuration-server addresses.
// One flat JSON object of text values in Files::ConfigDir() + "/settings.json", read on first use.
// Nothing of the kind is compiled in: callers pass the default that applies when a key is absent
// (empty where there is none). Read-only; main thread only.

#include <string>

namespace engine {

class Settings {
public:
    // Reads the file (empty: ConfigDir()/settings.json), dropping whatever was held before.
    // A missing file gives the defaults silently. A file that is not a JSON object gives one
    // logged error and the defaults; entries that are not text, a number or true/false are
    // dropped with one logged error for the file, the others are kept. Numbers and booleans
    // are held as their JSON text ("3", "true").
    static void Load(const std::string& path = "");

    // The value of `key`, or `def` when the key is absent.
    static std::string Get(const std::string& key, const std::string& def = "");
    static bool Has(const std::string& key);

    // The file loaded, or the one the first use will read.
    static std::string FilePath();

    // Forgets what was read; the next use reads the file again (tests).
    static void ResetForTests();
};

}  // namespace engine
