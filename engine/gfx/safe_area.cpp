#include "engine/gfx/safe_area.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/gfx/window.h"

namespace engine {

namespace {

std::optional<ScreenInsets>& TestInsets() {
    static std::optional<ScreenInsets> insets;
    return insets;
}

float Clean(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

// What the platform reports. A desktop window is all safe; a port to a device with cut-outs
// reads them here.
ScreenInsets PlatformInsets() { return ScreenInsets{}; }

}  // namespace

ScreenInsets SafeArea::Insets() { return TestInsets() ? *TestInsets() : PlatformInsets(); }

glm::vec4 SafeArea::Rect() {
    const ScreenInsets in = Insets();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {in.left, in.bottom, std::max(0.0f, w - in.left - in.right), std::max(0.0f, h - in.bottom - in.top)};
}

void SafeArea::SetInsetsForTests(ScreenInsets insets) {
    TestInsets() = ScreenInsets{Clean(insets.left), Clean(insets.right), Clean(insets.top), Clean(insets.bottom)};
}

void SafeArea::ResetForTests() { TestInsets().reset(); }

}  // namespace engine
