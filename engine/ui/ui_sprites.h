#pragma once
// Sprites the UI draws in code: rounded rectangles for panels, buttons, pills, outlines and round
// knobs (a square rectangle with a radius of half its side is a circle).
//
//   UISprites::ApplyRoundedRect(*image, 24, UIStyle::kPanel, UIStyle::kPanelEdge);
//
// Each sprite is made for the current UI scale so that its corners show one texture pixel per
// screen pixel, with smooth edges. Sprites are cached by their arguments and drawn again in place
// when the scale changes, so every image holding one stays sharp after a resize.

#include <memory>

#include "engine/gfx/color.h"

namespace engine {

struct Sprite;
class UIImage;

class UISprites {
public:
    // Canvas units; about 2 screen pixels in the 540 x 1170 desktop window.
    static constexpr float kEdgeWidth = 4.0f;

    // Corners of `radius` canvas units, `fill` inside and an `edge` of `edgeWidth` along the
    // outline (a clear fill gives an outline alone). Use it as a sliced image with
    // RoundedBorder() as the border, or through ApplyRoundedRect.
    static std::shared_ptr<Sprite> RoundedRect(float radius, Color fill, Color edge, float edgeWidth = kEdgeWidth);
    // The slice border (canvas units, the same on every side) of RoundedRect's sprites.
    static float RoundedBorder(float radius, float edgeWidth = kEdgeWidth);
    // Makes the image a sliced rounded rectangle: sprite, type, border, white colour.
    static void ApplyRoundedRect(UIImage& image, float radius, Color fill, Color edge, float edgeWidth = kEdgeWidth);

    // Screen pixels per canvas unit the sprites are made for. The UI sets it when the screen
    // size changes; setting a new value draws every cached sprite again.
    static void SetScale(float screenPixelsPerUnit);
    static float Scale();
    // Forgets the cache (sprites already handed out keep their pictures).
    static void Clear();
};

}  // namespace engine
