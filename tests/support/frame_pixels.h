#pragma once
// Whole frames drawn and read back, for the tests that look at pixels.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>

#include "engine/data/image.h"
#include "engine/gfx/color.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/window.h"

// Draws a frame, reads it back and swaps.
inline engine::Image DrawFrame() {
    engine::RenderSystem::Render();
    engine::Image image;
    EXPECT_TRUE(engine::RenderSystem::ReadPixels(image));
    engine::Window::Swap();
    return image;
}

// The pixel at (x, y) counted from the bottom-left, as the screen counts; transparent black outside.
inline engine::Color32 PixelAt(const engine::Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {};
    const std::uint8_t* p = &image.rgba[(static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Channel by channel (red, green, blue) within `tolerance` of the byte `expected` rounds to.
inline ::testing::AssertionResult NearColor(engine::Color32 actual, const engine::Color& expected, int tolerance = 2) {
    const engine::Color32 e = expected.ToColor32();
    if (std::abs(actual.r - e.r) <= tolerance && std::abs(actual.g - e.g) <= tolerance &&
        std::abs(actual.b - e.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << " not "
                                         << int(e.r) << "," << int(e.g) << "," << int(e.b);
}
