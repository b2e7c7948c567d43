// The sprite atlas on the CPU: shelf packing, pictures copied onto pages with their edges
// repeated round them, the rectangles and UVs the new sprites draw from, and what stays off a page.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/gfx/pixel_art.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_atlas.h"
#include "engine/gfx/texture.h"

using namespace engine;

namespace {

// A w x h picture whose every pixel differs: red = x, green = y, blue = tag.
std::shared_ptr<Sprite> Numbered(int w, int h, std::uint8_t tag, float pixelsPerUnit = 100) {
    // Colours are cast to 8 bits, so red and green name a pixel's source place exactly for
    // pictures up to 256 pixels a side. A page pixel can then be traced back to where it was
    // copied from: red 4, green 2 means column 4, row 2 of the source.
    auto texture = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            texture->SetPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), tag, 255});
    auto sprite = Sprite::FromTexture(texture, pixelsPerUnit);
    sprite->name = "Numbered" + std::to_string(tag);
    return sprite;
}

// The components are x, y, width and height, so z and w are sizes and not a far corner. The casts
// truncate, which loses nothing while rectangles lie on whole pixels.
glm::ivec4 IntRect(const Sprite& s) {
    return {static_cast<int>(s.rect.x), static_cast<int>(s.rect.y), static_cast<int>(s.rect.z), static_cast<int>(s.rect.w)};
}

// The comparisons are strict, so rectangles that merely touch don't count: one covering x 0 to 7
// and one starting at x 7 are neighbours.
bool Overlap(glm::ivec4 a, glm::ivec4 b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

}  // namespace

TEST(AtlasPacker, PlacesShelfByShelf) {
    struct Step {
        int w, h;
        std::optional<glm::ivec2> at;
    };
    // The steps of a case run in order on one packer, so each expected place depends on those
    // before it; nullopt means refused. In the fourth case the shelves are 20 and 30 high when 5 x
    // 15 arrives: both have room, and the lower one takes it at x 20. Then 60 x 14 fits beside
    // neither (39 and 14 pixels left), so it opens a shelf at y 50 that ends exactly at 64.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"four quarters fill the page, a fifth has no room",
         {{32, 32, glm::ivec2(0, 0)}, {32, 32, glm::ivec2(32, 0)}, {32, 32, glm::ivec2(0, 32)}, {32, 32, glm::ivec2(32, 32)},
          {1, 1, std::nullopt}}},
        {"the whole page", {{64, 64, glm::ivec2(0, 0)}, {1, 1, std::nullopt}}},
        {"too wide, too high, empty", {{65, 1, std::nullopt}, {1, 65, std::nullopt}, {0, 4, std::nullopt}, {4, -1, std::nullopt}}},
        {"a short picture beside a tall one, a taller one on a new shelf",
         {{10, 20, glm::ivec2(0, 0)}, {10, 10, glm::ivec2(10, 0)}, {10, 30, glm::ivec2(0, 20)}, {40, 21, glm::ivec2(10, 20)},
          {5, 15, glm::ivec2(20, 0)}, {60, 14, glm::ivec2(0, 50)}, {1, 1, glm::ivec2(60, 50)}}},
        {"the least taller shelf with room wins; a full shelf opens the next",
         {{60, 20, glm::ivec2(0, 0)}, {60, 8, glm::ivec2(0, 20)}, {4, 8, glm::ivec2(60, 20)}, {4, 9, glm::ivec2(60, 0)},
          {4, 4, glm::ivec2(0, 28)}, {10, 32, glm::ivec2(0, 32)}, {1, 33, std::nullopt}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh packer for each case, as places taken earlier would shift the expected ones.
        AtlasPacker packer(64, 64);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            EXPECT_EQ(packer.Place(s.w, s.h), s.at) << "step " << i << ": " << s.w << " x " << s.h;
        }
    }
}

TEST(SpriteAtlas, CopiesThePictureWithItsEdgesRepeatedAndKeepsTheSprite) {
    SpriteAtlas atlas(32, "Test");
    const auto own = Numbered(5, 3, 1, 50);
    auto first = atlas.Add(own);
    auto second = atlas.Add(Numbered(4, 2, 2));
    ASSERT_EQ(atlas.PageCount(), 1);
    const auto page = atlas.Page(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width(), 32);
    EXPECT_EQ(page->name, "Test0");
    EXPECT_EQ(atlas.Page(1), nullptr);
    EXPECT_EQ(atlas.Page(-1), nullptr);

    // Each picture one pixel in from its place, the next place after its border.
    EXPECT_EQ(first->texture, page);
    EXPECT_EQ(IntRect(*first), glm::ivec4(1, 1, 5, 3));
    // The first place is 5 + 2 = 7 wide with its border, so the second starts at x 7 and its
    // picture at x 8.
    EXPECT_EQ(IntRect(*second), glm::ivec4(8, 1, 4, 2));
    // UvRect gives left, bottom, right, top as fractions of the page: 1 + 5 = 6 and 1 + 3 = 4,
    // over 32. Dividing by a power of two is exact in floats, so plain equality holds.
    EXPECT_EQ(first->UvRect(), glm::vec4(1, 1, 6, 4) / 32.0f);
    EXPECT_EQ(second->UvRect(), glm::vec4(8, 1, 12, 3) / 32.0f);
    // Same size on screen, pivot, scale and name.
    EXPECT_EQ(first->WorldSize(), own->WorldSize());
    EXPECT_EQ(first->pixelsPerUnit, 50.0f);
    EXPECT_EQ(first->pivot, glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(first->name, "Numbered1");

    // Inside: the picture as it was; the border (corners too): the nearest edge pixel.
    for (int y = -1; y <= 3; ++y)
        for (int x = -1; x <= 5; ++x) {
            // The loops run one pixel past the 5 x 3 picture on every side, and clamping yields
            // the source pixel expected there. For x 5, y 3 that is (4, 2), read from page pixel
            // (6, 4).
            const int sx = std::clamp(x, 0, 4), sy = std::clamp(y, 0, 2);
            EXPECT_EQ(page->GetPixel(1 + x, 1 + y), Color32(static_cast<std::uint8_t>(sx), static_cast<std::uint8_t>(sy), 1, 255))
                << x << "," << y;
        }
    // The second place covers x 7 to 12 and y 0 to 3, so this is its top-left corner, next to the
    // first picture's border at x 6. Blue holds the tag, which tells the two apart.
    EXPECT_EQ(page->GetPixel(7, 3).b, 2) << "the second picture's left border";
    EXPECT_EQ(page->GetPixel(13, 1).a, 0) << "past the second picture's border nothing is written";

    // Adding a sprite that is on a page already gives it back.
    EXPECT_EQ(atlas.Add(first), first);
}

TEST(SpriteAtlas, CopiesOnlyTheSpritesRectangle) {
    SpriteAtlas atlas(32);
    auto sheet = Numbered(10, 10, 3);
    // The rectangle covers columns 2 to 4 and rows 5 to 8 of the sheet, so page pixel (1, 1) must
    // hold source pixel (2, 5).
    auto part = Sprite::Create(sheet->texture, {2, 5, 3, 4}, {0, 1}, 20);
    auto placed = atlas.Add(part);
    ASSERT_NE(placed, part);
    EXPECT_EQ(IntRect(*placed), glm::ivec4(1, 1, 3, 4));
    EXPECT_EQ(placed->pivot, glm::vec2(0, 1));
    EXPECT_EQ(placed->texture->GetPixel(1, 1), Color32(2, 5, 3, 255));
    EXPECT_EQ(placed->texture->GetPixel(3, 4), Color32(4, 8, 3, 255));
    // The border repeats the rectangle's own edge, (4, 8), although the sheet goes on with (5, 9)
    // there.
    EXPECT_EQ(placed->texture->GetPixel(4, 5), Color32(4, 8, 3, 255)) << "the top-right corner of the border";
}

TEST(SpriteAtlas, WhatCannotGoOnAPageComesBackAsItIs) {
    SpriteAtlas atlas(16);
    auto smooth = Numbered(4, 4, 1);
    smooth->texture->smooth = true;
    // Starting at 2 and 4 wide, it would end at 6 in a texture of 4.
    auto outside = Sprite::Create(Numbered(4, 4, 2)->texture, {2, 2, 4, 4});
    auto empty = Sprite::Create(std::make_shared<Texture2D>(0, 0), {0, 0, 0, 0});
    auto noTexture = Sprite::Create(nullptr, {0, 0, 4, 4});
    const struct {
        const char* name;
        std::shared_ptr<Sprite> sprite;
    } cases[] = {
        {"larger than a page with its border", Numbered(15, 4, 3)},
        {"smooth", smooth},
        {"a rectangle past its texture", outside},
        {"empty", empty},
        {"without a texture", noTexture},
    };
    for (const auto& c : cases) EXPECT_EQ(atlas.Add(c.sprite), c.sprite) << c.name;
    EXPECT_EQ(atlas.Add(nullptr), nullptr);
    // Refused sprites must not open a page either.
    EXPECT_EQ(atlas.PageCount(), 0);
    // Just small enough: 14 + 2 fills the page.
    EXPECT_NE(atlas.Add(Numbered(14, 14, 4))->texture, nullptr);
    EXPECT_EQ(atlas.PageCount(), 1);
}

TEST(SpriteAtlas, ManyPicturesNeverOverlapAndOpenNewPages) {
    // The largest picture is 20 + 2 = 22 pixels with its border, so each one fits a page and none
    // should come back unplaced.
    SpriteAtlas atlas(64);
    std::mt19937 random(7);
    // The distribution's results may differ between standard libraries even with a fixed seed, so
    // the checks below rest on no particular sizes. With borders a picture averages about 156
    // pixels of area, and sixty come to some 9400, against 4096 on a page.
    std::uniform_int_distribution<int> size(1, 20);
    std::vector<std::shared_ptr<Sprite>> placed;
    for (int i = 0; i < 60; ++i) placed.push_back(atlas.Add(Numbered(size(random), size(random), static_cast<std::uint8_t>(i))));
    EXPECT_GE(atlas.PageCount(), 2);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Sprite& a = *placed[i];
        ASSERT_TRUE(atlas.OwnsPage(a.texture.get())) << i;
        const glm::ivec4 ra = IntRect(a) + glm::ivec4(-1, -1, 2, 2);  // with its border
        EXPECT_TRUE(ra.x >= 0 && ra.y >= 0 && ra.x + ra.z <= 64 && ra.y + ra.w <= 64) << i;
        // Its own pixels are where its rectangle says.
        EXPECT_EQ(a.texture->GetPixel(ra.x + 1, ra.y + 1), Color32(0, 0, static_cast<std::uint8_t>(i), 255)) << i;
        // The top-right pixel of the picture: for one at x 1 and 5 wide, ra starts at 0 and is 7
        // wide, so 0 + 7 - 2 = 5 is its last column. Its red must be the width less one.
        EXPECT_EQ(a.texture->GetPixel(ra.x + ra.z - 2, ra.y + ra.w - 2),
                  Color32(static_cast<std::uint8_t>(a.rect.z - 1), static_cast<std::uint8_t>(a.rect.w - 1),
                          static_cast<std::uint8_t>(i), 255))
            << i;
        for (std::size_t j = 0; j < i; ++j) {
            const Sprite& b = *placed[j];
            // Places on different pages may share coordinates.
            if (b.texture != a.texture) continue;
            EXPECT_FALSE(Overlap(ra, IntRect(b) + glm::ivec4(-1, -1, 2, 2))) << i << " and " << j;
        }
    }
}

TEST(SpriteAtlas, ReservedPlacesAreWrittenAndHandedBack) {
    SpriteAtlas atlas(32);
    auto slot = atlas.Reserve(6, 4);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->rect, glm::ivec4(1, 1, 6, 4));
    EXPECT_FALSE(atlas.Reserve(31, 2)) << "with its border wider than the page";
    EXPECT_FALSE(atlas.Reserve(0, 2));

    // A smaller picture: the rest of the region and its border are transparent.
    SpriteAtlas::Write(*slot, *Numbered(3, 4, 9)->texture);
    EXPECT_EQ(slot->page->GetPixel(3, 4), Color32(2, 3, 9, 255));
    // Page column 4 is picture column 3, the first past a picture 3 wide.
    EXPECT_EQ(slot->page->GetPixel(4, 2).a, 0);
    EXPECT_EQ(slot->page->GetPixel(0, 0), Color32(0, 0, 9, 255)) << "the corner repeats the picture's corner";
    // Written again from a corner of a larger canvas.
    SpriteAtlas::Write(*slot, *Numbered(10, 10, 8)->texture, {2, 3});
    EXPECT_EQ(slot->page->GetPixel(1, 1), Color32(2, 3, 8, 255));
    // The offset is added to the place inside the region: (6, 4) lies 5 right and 3 up from its
    // corner, so it shows source pixel (2 + 5, 3 + 3).
    EXPECT_EQ(slot->page->GetPixel(6, 4), Color32(7, 6, 8, 255));

    auto other = atlas.Reserve(6, 4);
    ASSERT_TRUE(other);
    EXPECT_NE(other->rect, slot->rect);
    atlas.Release(*slot);
    atlas.Release(*slot);  // twice is once
    EXPECT_EQ(slot->page->GetPixel(1, 1).a, 0) << "cleared";
    EXPECT_EQ(atlas.Reserve(5, 4)->rect.z, 5) << "another size takes a new place";
    EXPECT_EQ(atlas.Reserve(6, 4)->rect, slot->rect) << "the same size takes the place handed back";
    // If the second Release had listed the place again, it would be handed out here to two owners.
    // The places so far are 8, 8 and 7 wide with their borders, and another 8 makes 31 of 32, so
    // there is still room beside them.
    EXPECT_NE(atlas.Reserve(6, 4)->rect, slot->rect) << "once";
    SpriteAtlas stranger(32);
    stranger.Release(*other);  // not its page: ignored
    // Had the stranger kept the foreign place, this request of the same size would return it, on
    // the other atlas's page.
    EXPECT_NE(stranger.Reserve(6, 4)->page, other->page);
}

TEST(SpriteAtlas, PixelArtKeepsItsLookOnAPage) {
    static constexpr std::string_view kRows[] = {".a.", "aba", ".a."};
    auto own = PixelArt::Paint(kRows, [](char key, int, int) { return key == 'a' ? Color::FromRgb(0xd9b86a) : Color::Red(); });
    SpriteAtlas atlas(64);
    // Takes the page's first corner, so that the art lands elsewhere and a copy that ignored its
    // offset would show. This shelf is 2 + 2 = 4 high, too low for the art, which is 5 + 2 = 7
    // with outline and border.
    atlas.Add(Numbered(7, 2, 1));
    auto placed = atlas.Add(own);
    const glm::ivec4 r = IntRect(*placed);
    // The sizes must agree before the loops read both textures by the same x and y.
    ASSERT_EQ(r.z, own->texture->width());
    ASSERT_EQ(r.w, own->texture->height());
    for (int y = 0; y < r.w; ++y)
        for (int x = 0; x < r.z; ++x) EXPECT_EQ(placed->texture->GetPixel(r.x + x, r.y + y), own->texture->GetPixel(x, y));
    EXPECT_EQ(placed->WorldSize(), own->WorldSize());
}
