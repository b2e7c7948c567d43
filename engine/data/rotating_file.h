#pragma once
// A file that grows by whole lines and is rotated at a size, for logs that must not fill the disk.
//
//   RotatingFile log(Files::DataDir() + "/events.jsonl", std::size_t{1} << 20, 2);
//   log.AppendLine(R"({"name":"start"})");
//
// - Nothing touches the disk until the first line; the folder is created then if it is missing.
// - Before a line would take the file past `maxBytes`, the file is rotated: "<path>.1" becomes
//   "<path>.2" and so on up to `keep` old files (the oldest is dropped), the file becomes
//   "<path>.1" and a new file is started. Each step is a rename, so every file is always whole.
//   A file that is empty when the line arrives takes it whatever its size.
// - Each line goes to the file in one append.
// - Only a regular file is written (a folder, a FIFO or a device in its place is refused).
// - A failure logs one error and the line is dropped; the next line tries again, and after a
//   failure nothing more is logged until a line has been written again.
// Main thread only.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class RotatingFile {
public:
    RotatingFile(std::string path, std::size_t maxBytes, int keep);
    ~RotatingFile();
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    // Appends `line` and a newline; false when the line could not be written.
    bool AppendLine(std::string_view line);
    // Closes the file (the next line opens it again).
    void Close();

    const std::string& Path() const { return path; }
    // "<path>.n" for the n-th old file.
    std::string OldPath(int n) const;

private:
    bool OpenFile();
    bool Rotate();
    void Fail(const std::string& what);

    std::string path;
    std::size_t maxBytes;
    int keep;
    int fd = -1;
    std::size_t size = 0;
    bool failing = false;
};

}  // namespace engine
