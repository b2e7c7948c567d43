#pragma once
// Pictures in memory and their PNG form. An Image's rows are stored top row first, as in the file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first

    Image() = default;
    // Transparent black; a size that is not positive gives an empty image.
    Image(int w, int h) {
        if (w <= 0 || h <= 0) return;
        width = w;
        height = h;
        rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    }
    // True when the sizes are positive and the bytes match them.
    bool Valid() const;
};

// Largest side a decoded picture may have; bigger ones are refused as damaged.
constexpr int kMaxImageSide = 16384;

// Decoded as RGBA. Damaged or oversized data: one logged error and nothing.
std::optional<Image> DecodePng(std::string_view bytes);
// False (and one logged error) for an invalid image.
bool EncodePng(const Image& image, std::string& out);
// Replaces the file atomically. False, with one logged error, when it cannot.
bool SavePng(const std::string& path, const Image& image);
// A missing, unreadable or damaged file: one logged error and nothing.
std::optional<Image> LoadPng(const std::string& path);

}  // namespace engine
