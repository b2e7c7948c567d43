/*
 * Puts the PNG functions through a round trip in memory, damaged and invalid input, and save and
 * load on disk. Sample gives a small picture and Encoded turns it into bytes, which the tests
 * decode as they are, cut short or patch first. A LogCapture made before the call under test
 * counts what that call logs, so a failure is checked by its result and its single error. The file
 * tests work in a temporary folder that the fixture makes and removes.
 */
#include "engine/data/image.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/scene/log.h"

namespace fs = std::filesystem;
using engine::Image;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// 3 x 2 with every pixel different, alpha included.
Image Sample() {
    Image image(3, 2);
    // Pixel 0 has alpha 0 but colour 10, 100, 250, so a codec that dropped the colour of
    // transparent pixels would fail the round trip. No value passes 250, so the casts lose
    // nothing.
    for (int i = 0; i < 6; ++i) {
        image.rgba[i * 4 + 0] = static_cast<uint8_t>(10 + i);
        image.rgba[i * 4 + 1] = static_cast<uint8_t>(100 + i * 20);
        image.rgba[i * 4 + 2] = static_cast<uint8_t>(250 - i);
        image.rgba[i * 4 + 3] = static_cast<uint8_t>(i * 50);
    }
    return image;
}

std::string Encoded(const Image& image) {
    std::string bytes;
    // A failure here is recorded but does not stop the calling test, which goes on with whatever
    // bytes holds.
    EXPECT_TRUE(engine::EncodePng(image, bytes));
    return bytes;
}

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quarn_image_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

}  // namespace

TEST(ImagePng, EncodeDecodeRoundTripKeepsEveryByte) {
    const Image original = Sample();
    const std::string bytes = Encoded(original);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    LogCapture log;
    auto decoded = engine::DecodePng(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->height, 2);
    EXPECT_EQ(decoded->rgba, original.rgba);
    EXPECT_TRUE(log.lines.empty());
}

// The picture's zlib stream: every IDAT chunk's data, in order.
std::string PixelStream(const std::string& png) {
    std::string stream;
    // Starts after the 8-byte signature. A chunk is 4 bytes of length, 4 of type, the data and 4
    // of CRC, so the 13-byte header chunk moves at from 8 to 8 + 12 + 13 = 33.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        // Going through unsigned char keeps bytes of 0x80 and up from being sign-extended where
        // char is signed, which would spoil the length.
        const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(png[i])); };
        const std::uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        if (png.compare(at + 4, 4, "IDAT") == 0) stream += png.substr(at + 8, length);
        at += 12 + length;
    }
    return stream;
}

// A smooth gradient, which a row filter would shrink, still goes out unfiltered: rows are not
// searched for their best filter (it more than doubles the time of a grid thumbnail).
TEST(ImagePng, RowsAreWrittenUnfiltered) {
    Image gradient(16, 4);
    // The byte wraps, as 86 * 3 = 258 becomes 2, but a channel still steps by 12 from one pixel to
    // the next.
    for (std::size_t i = 0; i < gradient.rgba.size(); ++i) gradient.rgba[i] = static_cast<std::uint8_t>(i * 3);
    const std::string stream = PixelStream(Encoded(gradient));
    int length = 0;
    char* raw = stbi_zlib_decode_malloc(stream.data(), static_cast<int>(stream.size()), &length);
    ASSERT_NE(raw, nullptr);
    const std::string rows(raw, static_cast<std::size_t>(length));
    // The buffer comes from malloc and is freed once copied, before the next ASSERT can return
    // early.
    std::free(raw);
    constexpr std::size_t kRowBytes = 1 + 16 * 4;  // filter byte, then the pixels
    ASSERT_EQ(rows.size(), 4 * kRowBytes);
    for (std::size_t row = 0; row < 4; ++row) EXPECT_EQ(rows[row * kRowBytes], 0) << "row " << row;
    EXPECT_EQ(engine::DecodePng(Encoded(gradient))->rgba, gradient.rgba);
}

TEST(ImagePng, DamagedBytesGiveNothingAndOneError) {
    const std::string good = Encoded(Sample());
    // Claims a picture wider than we accept (the reader does not check the header's CRC).
    std::string huge = good;
    const unsigned char width[4] = {0x00, 0x00, 0x4E, 0x20};  // 20000, big-endian, at byte 16
    // The width follows the signature, the chunk length and the chunk type: 8 + 4 + 4 = 16.
    std::memcpy(&huge[16], width, 4);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a picture", "hello, this is not a PNG at all"},
        {"signature only", good.substr(0, 8)},
        {"cut after the header", good.substr(0, 33)},
        {"cut in the pixel data", good.substr(0, good.size() / 2)},
        {"huge size", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(engine::DecodePng(c.bytes));
        // One error and one line in total, so nothing else is logged beside it.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST(ImagePng, InvalidImagesAreNotEncoded) {
    // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes, not 3.
    Image wrongSize(2, 2);
    wrongSize.rgba.resize(3);
    const Image cases[] = {Image(), Image(0, 5), wrongSize};
    for (const Image& image : cases) {
        LogCapture log;
        // Old content shows that a failed encode empties the output instead of leaving it.
        std::string out = "old";
        EXPECT_FALSE(engine::EncodePng(image, out));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

TEST_F(ImageFileTest, SaveThenLoadGivesTheSamePicture) {
    // The folder "sub" does not exist yet, so SavePng has to make it.
    const std::string path = (dir / "sub" / "shot.png").string();
    ASSERT_TRUE(engine::SavePng(path, Sample()));
    auto loaded = engine::LoadPng(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->rgba, Sample().rgba);
    // Saving again replaces the file whole.
    Image other(1, 1);
    other.rgba = {1, 2, 3, 4};
    ASSERT_TRUE(engine::SavePng(path, other));
    EXPECT_EQ(engine::LoadPng(path)->rgba, other.rgba);
}

TEST_F(ImageFileTest, MissingOrDamagedFileGivesOneErrorNamingIt) {
    const std::string damaged = (dir / "damaged.png").string();
    {
        std::string bytes = Encoded(Sample());
        bytes.resize(bytes.size() / 2);
        FILE* f = std::fopen(damaged.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    for (const std::string& path : {(dir / "missing.png").string(), damaged}) {
        LogCapture log;
        EXPECT_FALSE(engine::LoadPng(path));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(fs::path(path).filename().string())) << path;
    }
}
