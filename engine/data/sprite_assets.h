#pragma once
// Sprites by resource path ("UI/Cities/Downtown"), each registered with the code that draws it.
// A sprite is drawn on its first load and the same one is handed out afterwards.
//
//   SpriteAssets::Register("UI/Badges/Star", [] { return DrawStar(); });
//   std::shared_ptr<Sprite> star = SpriteAssets::Load("UI/Badges/Star");
//
// A path with nothing registered, or whose drawing gives nothing, is one logged error per load
// and an empty result, never a crash.

#include <functional>
#include <memory>
#include <string>

namespace engine {

struct Sprite;

class SpriteAssets {
public:
    using Draw = std::function<std::shared_ptr<Sprite>()>;

    // Registering a path again replaces its drawing (and forgets a sprite drawn by the old one).
    static void Register(const std::string& path, Draw draw);
    static bool Has(const std::string& path);
    static std::shared_ptr<Sprite> Load(const std::string& path);
    // Forgets every path (tests).
    static void Clear();
};

}  // namespace engine
