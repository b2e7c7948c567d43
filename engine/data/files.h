#pragma once
// The app's data folder and safe file replacement.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Files {
public:
    // $XDG_DATA_HOME/quarn (default ~/.local/share/quarn) unless set (--data-dir).
    static void SetDataDir(const std::string& dir);
    static std::string DataDir();
    // $XDG_CONFIG_HOME/quarn (default ~/.config/quarn): the settings file lives there.
    static std::string ConfigDir();

    // Creates the folder and its parents; logs one error and returns false when it cannot.
    static bool EnsureDir(const std::string& dir);
    // Replaces the file atomically: writes a temporary file beside it, flushes it, then renames it
    // over the old one. Creates missing parent folders. On any failure the old file is untouched,
    // the temporary file is removed, one error is logged and false is returned.
    static bool WriteAtomic(const std::string& path, std::string_view bytes);
    // The whole file, or nothing when it is missing or unreadable (the caller decides what to log).
    static std::optional<std::string> ReadAll(const std::string& path);
    static bool Exists(const std::string& path);
    static bool Remove(const std::string& path);
};

}  // namespace engine
