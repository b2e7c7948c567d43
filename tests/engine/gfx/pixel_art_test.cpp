// Pixel art from text grids: inks by key and place, the outline all round, the light from above;
// and smooth icons painted from shapes.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/pixel_art.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/ui/icon_canvas.h"

using namespace engine;

namespace {

TEST(PixelArtTest, InksOutlineAndLightFollowTheGrid) {
    // Two columns: a light block of three rows ('a') and a dark pixel ('d') at the bottom right.
    static constexpr std::string_view kRows[] = {"a.", "a.", "ad"};
    const Color light = Color::FromRgb(0xd9b86a), dark = Color::FromRgb(0x14161c);
    std::vector<std::string> calls;
    auto sprite = PixelArt::Paint(kRows, [&](char key, int x, int y) {
        calls.push_back(std::string(1, key) + std::to_string(x) + std::to_string(y));
        return key == 'd' ? dark : light;
    }, 50, "Test");
    // Each pixel asked once, x from the left, y from the bottom row.
    EXPECT_EQ(calls, (std::vector<std::string>{"a02", "a01", "a00", "d10"}));
    ASSERT_NE(sprite, nullptr);
    const Texture2D& t = *sprite->texture;
    ASSERT_EQ(t.width(), 4);
    ASSERT_EQ(t.height(), 5);
    EXPECT_EQ(sprite->pixelsPerUnit, 50.0f);
    EXPECT_EQ(sprite->name, "Test");
    // The grid sits inside a one-pixel margin, row 0 of the texture at the bottom.
    const Color white = Color::White(), black = Color::Black();
    EXPECT_EQ(t.GetPixel(1, 3), Color::LerpUnclamped(light, white, 0.22f).ToColor32());  // top of the block: lit
    EXPECT_EQ(t.GetPixel(1, 2), light.ToColor32());                                     // the middle: as inked
    EXPECT_EQ(t.GetPixel(1, 1), Color::LerpUnclamped(light, black, 0.18f).ToColor32());  // bottom: shaded
    EXPECT_EQ(t.GetPixel(2, 1), Color::LerpUnclamped(dark, white, 0.22f).ToColor32());   // open above: lit wins
    // The outline: dark beside light matter, light beside dark matter; corners stay empty.
    EXPECT_EQ(t.GetPixel(0, 2), PixelArt::Rim(light).ToColor32());
    EXPECT_EQ(t.GetPixel(3, 1), PixelArt::Rim(dark).ToColor32());
    EXPECT_LT(PixelArt::Rim(light).r, 0.3f);
    EXPECT_GT(PixelArt::Rim(dark).r, 0.4f);
    EXPECT_EQ(t.GetPixel(0, 0).a, 0);
    EXPECT_EQ(t.GetPixel(3, 4).a, 0);
    EXPECT_EQ(t.GetPixel(2, 3), PixelArt::Rim(light).ToColor32());  // beside the block, two rows above the dark pixel
}

TEST(IconCanvasTest, ShapesPaintWithSoftEdgesAndCutsMakeHoles) {
    IconCanvas c(40);
    c.Fill([](glm::vec2 p) { return sdf::Circle(p, {0.5f, 0.5f}, 0.39f); }, Color::FromRgb(0xff0000));
    c.Cut([](glm::vec2 p) { return sdf::Circle(p, {0.5f, 0.5f}, 0.1f); });
    auto sprite = c.Build("Ring");
    const Texture2D& t = *sprite->texture;
    ASSERT_EQ(t.width(), 40);
    EXPECT_EQ(t.GetPixel(30, 20), Color32(255, 0, 0, 255));  // in the ring
    EXPECT_EQ(t.GetPixel(20, 20).a, 0);                      // in the hole
    EXPECT_EQ(t.GetPixel(1, 1).a, 0);                        // outside
    const int edge = t.GetPixel(35, 20).a;                   // on the outline (15.6 pixels out), partly covered
    EXPECT_GT(edge, 60);
    EXPECT_LT(edge, 200);
    EXPECT_EQ(sprite->name, "Ring");
    // Shapes: a box's corner is rounded, a polygon is inside either way round.
    EXPECT_LT(sdf::Box({0.5f, 0.5f}, {0.5f, 0.5f}, {0.2f, 0.2f}, 0.05f), 0.0f);
    EXPECT_GT(sdf::Box({0.69f, 0.69f}, {0.5f, 0.5f}, {0.2f, 0.2f}, 0.05f), 0.0f);
    EXPECT_LT(sdf::Polygon({0.5f, 0.4f}, {{0.2f, 0.2f}, {0.8f, 0.2f}, {0.5f, 0.8f}}), 0.0f);
    EXPECT_LT(sdf::Polygon({0.5f, 0.4f}, {{0.5f, 0.8f}, {0.8f, 0.2f}, {0.2f, 0.2f}}), 0.0f);
    EXPECT_GT(sdf::Polygon({0.9f, 0.9f}, {{0.2f, 0.2f}, {0.8f, 0.2f}, {0.5f, 0.8f}}), 0.0f);
    EXPECT_GT(sdf::Polygon({0.5f, 0.5f}, {{0.2f, 0.2f}, {0.8f, 0.2f}}), 0.0f);  // two points enclose nothing
    EXPECT_NEAR(sdf::Segment({0.5f, 0.7f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 0.1f), 0.1f, 1e-6f);  // a point-long stroke
}

}  // namespace
