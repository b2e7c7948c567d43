#pragma once
// Small pictures gathered onto shared pages, so that sprites drawn one after another from the same
// page go out in one draw call (the quad batch breaks its runs only where the texture changes).
//
//   auto leaf = SpriteAtlas::Shared().Add(PixelArt::Paint(kLeaf, ink));  // now drawn from a page
//   auto slot = SpriteAtlas::Shared().Reserve(26, 34);   // a place to paint into again and again
//   SpriteAtlas::Shared().Write(*slot, canvas);          // copy the canvas there; uploads that rectangle
//   SpriteAtlas::Shared().Release(*slot);                // its owner is gone: the place is free again
//
// - Every picture keeps a one-pixel border of its own edge pixels repeated, so nearest sampling at
//   its edges (or a quad that ends between two screen pixels) never shows a neighbour: a sprite
//   from a page looks exactly as it did from a texture of its own.
// - Pages sample the nearest pixel; a smooth picture, one larger than a page or an empty one stays
//   on its own texture (Add hands it back unchanged).
// - Pages are filled shelf by shelf (AtlasPacker) and never emptied; a full page opens the next.

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Texture2D;
struct Sprite;

// Places rectangles on a width x height page, shelf by shelf: a rectangle goes on the shelf that
// is the least taller than it among those with room to its right, or else on a new shelf as high
// as itself above the last one. Nothing is ever taken off again.
class AtlasPacker {
public:
    AtlasPacker(int width, int height);

    // The bottom-left corner of a free w x h rectangle, now taken; nullopt when none is left
    // (or the size is not positive).
    std::optional<glm::ivec2> Place(int w, int h);

    int Width() const { return width; }
    int Height() const { return height; }

private:
    struct Shelf {
        int y, height, used;
    };
    int width, height;
    std::vector<Shelf> shelves;
    int top = 0;  // the height the shelves take so far
};

// A rectangle of a page: `rect` (x, y, w, h in page pixels, y up) holds the picture, with a
// one-pixel border round it that is also the region's.
struct AtlasRegion {
    std::shared_ptr<Texture2D> page;
    glm::ivec4 rect{0};
};

class SpriteAtlas {
public:
    static constexpr int kDefaultPageSize = 1024;
    static constexpr int kPadding = 1;  // pixels round each picture

    explicit SpriteAtlas(int pageSize = kDefaultPageSize, std::string name = "Atlas");

    // The sprite's picture (its rectangle of its texture) copied onto a page: a new sprite of the
    // same size, pivot, scale and name drawn from there. A sprite that cannot go on a page (see
    // above), or is on one of this atlas's pages already, comes back as it is.
    std::shared_ptr<Sprite> Add(const std::shared_ptr<Sprite>& sprite);

    // A free w x h place on a page, for pictures written later; nullopt when w x h and its border
    // are larger than a page (or not positive). A place of that size handed back is used first.
    std::optional<AtlasRegion> Reserve(int w, int h);
    // Hands a reserved place back (cleared to transparent) for a later Reserve of the same size.
    // A region not of this atlas is ignored.
    void Release(const AtlasRegion& region);

    // Copies the picture's lower-left corner (the region's size of it; pixels past the picture
    // are transparent) into the region, repeats its edges into the border, and marks that part of
    // the page for upload.
    static void Write(const AtlasRegion& region, const Texture2D& picture, glm::ivec2 from = {0, 0});

    int PageSize() const { return pageSize; }
    int PageCount() const { return static_cast<int>(pages.size()); }
    // Null outside 0..PageCount()-1.
    std::shared_ptr<Texture2D> Page(int index) const;
    bool OwnsPage(const Texture2D* texture) const;

    // The pages that the pictures painted in code share; it lives to the end of the program.
    static SpriteAtlas& Shared();

private:
    struct Sheet {
        std::shared_ptr<Texture2D> texture;
        AtlasPacker packer;
    };
    int pageSize;
    std::string name;
    std::vector<Sheet> pages;
    std::vector<AtlasRegion> released;  // handed back, for the next Reserve of their size
};

}  // namespace engine
