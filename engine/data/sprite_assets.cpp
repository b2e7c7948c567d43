/*
 * Maps paths to drawing functions and caches the sprite each one produces, so Register must come
 * before Load for a path.
 */
#include "engine/data/sprite_assets.h"

#include <map>

#include "engine/gfx/sprite.h"
#include "engine/scene/log.h"

namespace engine {

namespace {
struct Entry {
    SpriteAssets::Draw draw;
    std::shared_ptr<Sprite> sprite;
};
std::map<std::string, Entry>& Entries() {
    static std::map<std::string, Entry> entries;
    return entries;
}
}  // namespace

void SpriteAssets::Register(const std::string& path, Draw draw) { Entries()[path] = Entry{std::move(draw), nullptr}; }

bool SpriteAssets::Has(const std::string& path) { return Entries().count(path) > 0; }

std::shared_ptr<Sprite> SpriteAssets::Load(const std::string& path) {
    auto it = Entries().find(path);
    if (it == Entries().end()) {
        Log::Error("Sprite not found: " + Log::Escape(path));
        return nullptr;
    }
    Entry& e = it->second;
    // Only a real sprite is cached; a drawing that gave nothing runs again on the next load.
    if (!e.sprite && e.draw) e.sprite = e.draw();
    if (!e.sprite) Log::Error("Sprite " + Log::Escape(path) + " drew nothing");
    return e.sprite;
}

// Sprites still held by callers survive, since ownership is shared.
void SpriteAssets::Clear() { Entries().clear(); }

}  // namespace engine
