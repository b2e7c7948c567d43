#pragma once
// The templates of the life-box's animals, registered under the paths of PrefabsMgr's dot
// catalogue ("DotElements/dog1" and "DotElements/dog2", "DotElements/cat" ... "DotElements/shark").
//
// Each is a root with the 2D body, the collider, the tag, the layer and the animal's behaviour,
// and under it, in this order:
//   "body"             the sprite and the animation state machine (the animal's first child),
//                      with the bite relay for dinosaurs and tigers;
//   "effectToxicosis"  bubbles over the head, shown while poisoned;
//   "pointAttack"      where a dinosaur's or tiger's bite lands (in front of the mouth);
//   "pointRaycast"     the point under a fish's belly from which it feels what is below;
//   "jaws"             the shark's open mouth, shown by its attack on animation layer 1.
// Walkers and fish are on the "animal" layer, birds and ladybirds on "flying": the bite, the
// eraser and a blast reach them all.

#include <vector>

#include "shell/enums.h"

// Registers every animal's template. Safe to call again.
void RegisterAnimalTemplates();

// The kinds registered above (Dog stands for both dog templates).
const std::vector<DotElementType>& AnimalKinds();

// Sorting orders of the animals' pictures: above the matter (20 to 21) and below fire and sparks.
inline constexpr int kAnimalSortingOrder = 22;
inline constexpr int kAnimalEffectSortingOrder = 26;
