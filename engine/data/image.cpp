#include "engine/data/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>

#include "engine/data/files.h"
#include "engine/scene/log.h"

namespace engine {

namespace {

constexpr long long kMaxImagePixels = 1LL << 26;  // 256 MB of RGBA

// Decodes without logging; on failure says why in `reason`.
std::optional<Image> Decode(std::string_view bytes, std::string& reason) {
    if (bytes.empty()) {
        reason = "no data";
        return std::nullopt;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        reason = "too large";
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        const char* why = stbi_failure_reason();
        reason = why && why[0] ? why : "not a picture";
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide ||
        static_cast<long long>(w) * h > kMaxImagePixels) {
        reason = "size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
        return std::nullopt;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        reason = why && why[0] ? why : "damaged data";
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

// The encoder's settings, made once before the first picture is encoded: every row is written
// unfiltered. The game's pictures (the grid's texture, where each element has a few close shades)
// compress as well or better that way (a full grid's thumbnail: 186 KB against 247 KB), and
// choosing the best of the five row filters, row by row, more than doubles its encoding time.
void SetEncoderOptions() {
    static const bool set = [] {
        stbi_write_force_png_filter = 0;
        return true;
    }();
    (void)set;
}

void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

bool Image::Valid() const {
    return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4;
}

std::optional<Image> DecodePng(std::string_view bytes) {
    std::string reason;
    auto image = Decode(bytes, reason);
    if (!image) Log::Error("Could not decode a PNG: " + reason);
    return image;
}

bool EncodePng(const Image& image, std::string& out) {
    out.clear();
    if (!image.Valid() || image.width > kMaxImageSide || image.height > kMaxImageSide) {
        Log::Error("Could not encode a PNG: the image is " + std::to_string(image.width) + "x" +
                   std::to_string(image.height) + " with " + std::to_string(image.rgba.size()) + " bytes");
        return false;
    }
    SetEncoderOptions();
    if (!stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4)) {
        out.clear();
        Log::Error("Could not encode a PNG of " + std::to_string(image.width) + "x" + std::to_string(image.height));
        return false;
    }
    return true;
}

bool SavePng(const std::string& path, const Image& image) {
    std::string bytes;
    if (!EncodePng(image, bytes)) return false;
    return Files::WriteAtomic(path, bytes);
}

std::optional<Image> LoadPng(const std::string& path) {
    ReadResult file = Files::Read(path, Files::kMaxSaveBytes);
    if (!file.ok()) {
        Log::Error("Could not read the PNG '" + Log::Escape(path) + "': " + file.reason);
        return std::nullopt;
    }
    std::string reason;
    auto image = Decode(file.bytes, reason);
    if (!image) Log::Error("Could not decode the PNG '" + Log::Escape(path) + "': " + reason);
    return image;
}

}  // namespace engine
