/*
 * Copies small pictures onto shared texture pages and hands out the places they take. Add reserves
 * a region, writes the pixels there and returns a sprite that points at the page; Reserve, Write
 * and Release offer the same steps to callers that repaint a place. Reserve looks first among
 * released regions, then in the packer of each page, and only then opens a new page.
 */
#include "engine/gfx/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"

namespace engine {

AtlasPacker::AtlasPacker(int w, int h) : width(std::max(w, 0)), height(std::max(h, 0)) {}

// On a 100 x 100 page, 40 x 20 lands at (0, 0) and 30 x 10 beside it at (40, 0); 50 x 10 no longer
// fits there and opens a shelf at (0, 20); another 30 x 10 then goes to (50, 20), the lower of the
// two shelves with room.
std::optional<glm::ivec2> AtlasPacker::Place(int w, int h) {
    if (w <= 0 || h <= 0 || w > width || h > height) return std::nullopt;
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves) {
        if (shelf.height < h || width - shelf.used < w) continue;
        if (!best || shelf.height < best->height) best = &shelf;
    }
    if (!best) {
        if (height - top < h) return std::nullopt;
        // A shelf's height is fixed by its first rectangle, so anything taller must go elsewhere.
        shelves.push_back({top, h, 0});
        top += h;
        best = &shelves.back();
    }
    const glm::ivec2 at(best->used, best->y);
    best->used += w;
    return at;
}

SpriteAtlas::SpriteAtlas(int size, std::string atlasName) : pageSize(std::max(size, 1)), name(std::move(atlasName)) {}

std::optional<AtlasRegion> SpriteAtlas::Reserve(int w, int h) {
    // The packer deals in bordered sizes, while the region handed out is the inner rectangle,
    // moved in by kPadding.
    const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    if (w <= 0 || h <= 0 || pw > pageSize || ph > pageSize) return std::nullopt;
    for (auto it = released.begin(); it != released.end(); ++it)
        if (it->rect.z == w && it->rect.w == h) {
            // Copied out first, because erase invalidates the iterator.
            const AtlasRegion region = *it;
            released.erase(it);
            return region;
        }
    for (Sheet& page : pages)
        if (auto at = page.packer.Place(pw, ph))
            return AtlasRegion{page.texture, {at->x + kPadding, at->y + kPadding, w, h}};
    auto texture = std::make_shared<Texture2D>(pageSize, pageSize);
    texture->name = name + std::to_string(pages.size());
    pages.push_back({texture, AtlasPacker(pageSize, pageSize)});
    // This cannot come back empty: the bordered size was checked against pageSize above and the
    // page is new.
    const auto at = pages.back().packer.Place(pw, ph);
    return AtlasRegion{texture, {at->x + kPadding, at->y + kPadding, w, h}};
}

void SpriteAtlas::Write(const AtlasRegion& region, const Texture2D& picture, glm::ivec2 from) {
    if (!region.page || region.rect.z <= 0 || region.rect.w <= 0) return;
    Texture2D& page = *region.page;
    const glm::ivec4 r = region.rect;
    // Page pixel (x, y) of the region with its border takes the picture's pixel nearest inside.
    for (int y = -kPadding; y < r.w + kPadding; ++y) {
        // Clamping repeats the edge pixels into the border: in a region 8 high, y = -1 reads row 0
        // and y = 8 reads row 7.
        const int sy = from.y + std::clamp(y, 0, r.w - 1);
        for (int x = -kPadding; x < r.z + kPadding; ++x) {
            const int sx = from.x + std::clamp(x, 0, r.z - 1);
            page.SetPixel(r.x + x, r.y + y, picture.GetPixel(sx, sy));
        }
    }
    page.ApplyRegion(r.x - kPadding, r.y - kPadding, r.z + 2 * kPadding, r.w + 2 * kPadding);
}

void SpriteAtlas::Release(const AtlasRegion& region) {
    if (!region.page || !OwnsPage(region.page.get()) || region.rect.z <= 0 || region.rect.w <= 0) return;
    // A second entry for the same place would let two later Reserve calls share it.
    for (const AtlasRegion& r : released)
        if (r.page == region.page && r.rect == region.rect) return;  // handed back already
    // Every pixel lies past a 0 x 0 picture, so this Write clears the region and its border.
    const Texture2D empty(0, 0);
    Write(region, empty);
    released.push_back(region);
}

std::shared_ptr<Sprite> SpriteAtlas::Add(const std::shared_ptr<Sprite>& sprite) {
    // The page check stops a placed sprite from being copied again; adding the same source sprite
    // twice still takes two places.
    if (!sprite || !sprite->texture || sprite->texture->smooth || OwnsPage(sprite->texture.get())) return sprite;
    const Texture2D& picture = *sprite->texture;
    const int x0 = static_cast<int>(std::nearbyint(sprite->rect.x));
    const int y0 = static_cast<int>(std::nearbyint(sprite->rect.y));
    const int x1 = static_cast<int>(std::nearbyint(sprite->rect.x + sprite->rect.z));
    const int y1 = static_cast<int>(std::nearbyint(sprite->rect.y + sprite->rect.w));
    // Only whole pixels inside the texture can be copied as they are.
    if (x0 < 0 || y0 < 0 || x1 > picture.width() || y1 > picture.height()) return sprite;
    const auto region = Reserve(x1 - x0, y1 - y0);
    // A rectangle that rounds to no width or height also ends here, since Reserve refuses it.
    if (!region) return sprite;
    Write(*region, picture, {x0, y0});
    auto placed = Sprite::Create(region->page, glm::vec4(region->rect), sprite->pivot, sprite->pixelsPerUnit);
    placed->name = sprite->name;
    return placed;
}

std::shared_ptr<Texture2D> SpriteAtlas::Page(int index) const {
    if (index < 0 || index >= PageCount()) return nullptr;
    return pages[static_cast<std::size_t>(index)].texture;
}

bool SpriteAtlas::OwnsPage(const Texture2D* texture) const {
    return std::any_of(pages.begin(), pages.end(), [texture](const Sheet& p) { return p.texture.get() == texture; });
}

SpriteAtlas& SpriteAtlas::Shared() {
    // Never destroyed: sprites and regions held by objects that outlive statics stay valid.
    static SpriteAtlas* atlas = new SpriteAtlas(kDefaultPageSize, "SpriteAtlas");
    return *atlas;
}

}  // namespace engine
