/*
 * Thin static wrappers that pass each call to engine::Files. Both WriteFile overloads end in one
 * WriteAtomic call, and both readers go through ReadFile, which turns a failed read into a log
 * entry and an empty result.
 */
#include "shell/file_ultil.h"

#include <utility>

#include "engine/data/files.h"
#include "engine/scene/log.h"

bool FileUltil::IsFileExists(const std::string& pathfile) { return engine::Files::Exists(pathfile); }

bool FileUltil::WriteFile(const std::string& pathfile, const std::vector<unsigned char>& datas, bool isReplace) {
    return WriteFile(pathfile, std::string_view(reinterpret_cast<const char*>(datas.data()), datas.size()), isReplace);
}

bool FileUltil::WriteFile(const std::string& pathfile, std::string_view content, bool) {
    // WriteAtomic creates the missing folders and renames the finished file over the old one.
    return engine::Files::WriteAtomic(pathfile, content);
}

std::string FileUltil::ReadFile(const std::string& pathfile) {
    engine::ReadResult file = engine::Files::Read(pathfile, engine::Files::kMaxSaveBytes);
    // A file that exists but holds no bytes gives the same empty string as a failed read; only the
    // log tells them apart.
    if (!file.ok()) {
        engine::Log::Error("Cannot read the file " + engine::Log::Escape(pathfile) + ": " + file.reason);
        return {};
    }
    // The move hands over the buffer; returning a member of a local would otherwise copy it.
    return std::move(file.bytes);
}

std::vector<unsigned char> FileUltil::ReadFileByte(const std::string& pathfile) {
    std::string text = ReadFile(pathfile);
    return std::vector<unsigned char>(text.begin(), text.end());
}

bool FileUltil::DeleteFile(const std::string& pathfile) { return engine::Files::Remove(pathfile); }
