#pragma once
// The animals' pictures: pixel art painted in code (a dark outline, lit from above, as the dots'),
// every animal facing left as the game expects (a scale of -1 mirrors it), a few frames for each
// animation state. Each clip is painted once and shared by every instance.

#include <memory>
#include <vector>

namespace engine {
struct Sprite;
}

namespace animal_art {

// 80 pixels per world unit: a 24-pixel dog is 0.3 across, about a third of a grown-up's height.
inline constexpr float kPixelsPerUnit = 80.0f;

using Frames = std::vector<std::shared_ptr<engine::Sprite>>;

// The two dog templates: a brown dog with a red collar and a white one with black patches.
enum class DogCoat { Brown, Patched };

const Frames& DogIdle(DogCoat coat);
const Frames& DogRun(DogCoat coat);
const Frames& CatIdle();
const Frames& CatRun();
const Frames& ChickenIdle();
const Frames& ChickenRun();
const Frames& ChickenFly();
const Frames& DinosaurIdle();
const Frames& DinosaurWalk();
const Frames& DinosaurRoar();
const Frames& DinosaurAttack();
const Frames& TigerIdle();
const Frames& TigerRun();
const Frames& TigerAttack();
const Frames& BirdFly();
const Frames& LadybugFly();
const Frames& GoldfishSwim();
const Frames& SharkSwim();
// The shark's open jaws, drawn over its head while it attacks.
const Frames& SharkJaws();
// Green bubbles over a poisoned animal.
const Frames& Toxicosis();

}  // namespace animal_art
