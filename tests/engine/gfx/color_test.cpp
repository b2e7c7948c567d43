/*
 * Checks colour parsing from hex text, conversion between float and byte channels, and blending,
 * with a log capture where a bad string must be reported.
 */
#include "engine/gfx/color.h"

#include <gtest/gtest.h>

#include "engine/scene/log.h"

using engine::Color;
using engine::Color32;

TEST(Color, FromHexReadsBothForms) {
    const struct {
        const char* text;
        Color32 expected;
    } cases[] = {
        {"#ff0000", {255, 0, 0, 255}},
        {"#00Ff7f", {0, 255, 127, 255}},
        {"123456", {0x12, 0x34, 0x56, 255}},
        {"#11223344", {0x11, 0x22, 0x33, 0x44}},
        {"#ffffff00", {255, 255, 255, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine::LogCapture log;
        EXPECT_EQ(Color::FromHex(c.text).ToColor32(), c.expected);
        EXPECT_TRUE(log.lines.empty());
    }
}

TEST(Color, BadHexLogsOnceAndGivesTheFallback) {
    // Wrong digit counts (0, 3, 5 and 7), a letter outside a to f, and a space where a digit
    // belongs.
    for (const char* text : {"", "#", "#fff", "#12345", "#1234567", "#gg0000", "#ff00001", "# ff0000"}) {
        SCOPED_TRACE(text);
        engine::LogCapture log;
        EXPECT_EQ(Color::FromHex(text, Color::Blue()), Color::Blue());
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_FALSE(Color::ParseHex(text));
    }
}

TEST(Color, ConversionsRoundClampAndInvert) {
    // 0.5 * 255 is 127.5 and rounds up to 128, 1.5 and -1 clamp to 255 and 0, and 0.2 * 255 is 51.
    EXPECT_EQ(Color(0.5f, 1.5f, -1.0f, 0.2f).ToColor32(), Color32(128, 255, 0, 51));
    // Each byte value has to survive the trip through float unchanged.
    for (int v = 0; v < 256; ++v) {
        const Color32 c(static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), 7, static_cast<uint8_t>(v));
        EXPECT_EQ(c.ToColor().ToColor32(), c);
    }
}

TEST(Color, LerpClampsAndMultiplyIsPerChannel) {
    const Color a(0, 0, 0, 0), b(1, 0.5f, 0.25f, 1);
    // Halves, quarters and eighths are exact in binary floats, so the results can be compared for
    // equality.
    EXPECT_EQ(Color::Lerp(a, b, 0.5f), Color(0.5f, 0.25f, 0.125f, 0.5f));
    EXPECT_EQ(Color::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Color::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(Color::LerpUnclamped(a, b, 2.0f), Color(2, 1, 0.5f, 2));
    EXPECT_EQ(Color(1, 0.5f, 0.5f, 1) * Color(0.5f, 0.5f, 1, 0.5f), Color(0.5f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(Color(1, 0.5f, 0.25f, 1) * 2.0f, Color(2, 1, 0.5f, 2));
}
