#pragma once
// The look every screen shares: colours, corner radius, type sizes (canvas units).

#include "engine/gfx/color.h"

namespace engine {

struct UIStyle {
    // Panels and bars: dark slate at 92 % with a lighter edge.
    static constexpr Color kPanel{0x26 / 255.0f, 0x2a / 255.0f, 0x35 / 255.0f, 0.92f};
    static constexpr Color kPanelEdge{0x4a / 255.0f, 0x51 / 255.0f, 0x63 / 255.0f, 1.0f};
    // Buttons: slate for the ordinary ones and cancel, a warm accent for the confirming one.
    static constexpr Color kSlate{0x3a / 255.0f, 0x40 / 255.0f, 0x4f / 255.0f, 1.0f};
    static constexpr Color kSlateEdge{0x5c / 255.0f, 0x64 / 255.0f, 0x78 / 255.0f, 1.0f};
    static constexpr Color kSlateLip{0x1d / 255.0f, 0x20 / 255.0f, 0x28 / 255.0f, 1.0f};
    static constexpr Color kAccent{0xff / 255.0f, 0x8a / 255.0f, 0x3d / 255.0f, 1.0f};
    static constexpr Color kAccentEdge{0xff / 255.0f, 0xb3 / 255.0f, 0x80 / 255.0f, 1.0f};
    static constexpr Color kAccentLip{0xb8 / 255.0f, 0x55 / 255.0f, 0x1c / 255.0f, 1.0f};
    // The outline of a selected element.
    static constexpr Color kHighlight{0xff / 255.0f, 0xd2 / 255.0f, 0x4a / 255.0f, 1.0f};
    // Behind popups.
    static constexpr Color kScrim{0.0f, 0.0f, 0.0f, 0.6f};
    static constexpr Color kText{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Color kTextShadow{0.0f, 0.0f, 0.0f, 0.55f};

    static constexpr float kRadius = 24.0f;
    // The short side of a button, at least, so a thumb can hit it.
    static constexpr float kButtonMin = 120.0f;
    // The darker band under a button's face that makes it stand up.
    static constexpr float kButtonLip = 14.0f;

    static constexpr int kTitleSize = 64;
    static constexpr int kLabelSize = 40;
    static constexpr int kSmallSize = 30;
};

}  // namespace engine
