#pragma once
// File access for save slots and authoring tools. Paths use "/" as separator.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FileUltil {
public:
    static bool IsFileExists(const std::string& pathfile);
    // Creates the folder part of the path, then replaces the file atomically (a temporary file
    // renamed over it), so a failed write never loses the old contents. `isReplace` is kept for
    // callers; the old file is only ever replaced by a complete new one.
    static bool WriteFile(const std::string& pathfile, const std::vector<unsigned char>& datas, bool isReplace);
    static bool WriteFile(const std::string& pathfile, std::string_view content, bool isReplace);
    // The whole file, or empty when it is missing, not a regular file or larger than
    // engine::Files::kMaxSaveBytes (one logged error).
    static std::string ReadFile(const std::string& pathfile);
    static std::vector<unsigned char> ReadFileByte(const std::string& pathfile);
    static bool DeleteFile(const std::string& pathfile);
};
