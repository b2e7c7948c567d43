/*
 * Blends float colours, parses hex text into them and converts them to bytes. Parsing goes through
 * Color32, and FromHex wraps ParseHex with a logged error and a fallback.
 */
#include "engine/gfx/color.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/log.h"

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::uint8_t ToByte(float channel) {
    // Clamping first keeps the cast within 0..255; 0.5 becomes 127.5 and rounds to 128 in the
    // default rounding mode.
    return static_cast<std::uint8_t>(std::nearbyint(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Color Color::LerpUnclamped(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Color Color::Lerp(const Color& from, const Color& to, float t) {
    // Holds t to 0..1, so 1.5 gives `to` instead of overshooting it.
    return LerpUnclamped(from, to, std::clamp(t, 0.0f, 1.0f));
}

std::optional<Color> Color::ParseHex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]);
        int lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Two digits make one byte: "80" is 8 * 16 + 0 = 128.
        bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Color32(bytes[0], bytes[1], bytes[2], bytes[3]).ToColor();
}

Color Color::FromHex(std::string_view hex, const Color& fallback) {
    if (auto parsed = ParseHex(hex)) return *parsed;
    Log::Error("Not a colour (expected #rrggbb or #rrggbbaa): '" + Log::Escape(hex) + "'");
    return fallback;
}

Color32 Color::ToColor32() const { return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)}; }

}  // namespace engine
