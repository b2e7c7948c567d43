#pragma once
// The templates of the life-box's people, registered under the paths of PrefabsMgr's dot
// catalogue ("DotElements/male2", "DotElements/female2", "DotElements/baby",
// "DotElements/oldhuman2").
//
// Each is a root with the 2D body (upright: it never turns), the body's collider (hips to the
// top of the head), the two feet (small circles under the hips that the rig lifts and puts
// down), the tag ("male", "female", "children", "oldhuman"), the "human" layer, the person's
// behaviour and its rig, and under it:
//   "body"             the picture the rig paints;
//   "Leg1" "Leg2"      at the hips, "Hand1" "Hand2" at the shoulders, each holding a limb target
//                      "chainIK" (under a node "ik" that puts the target's rest point where a
//                      resting foot or hand is);
//   "pointCenter"      just above the hips: contacts below it are under the feet;
//   "effectToxicosis"  bubbles over the head, shown while poisoned.

#include <vector>

#include "shell/enums.h"

// Registers every person's template. Safe to call again.
void RegisterHumanTemplates();

// The kinds registered above.
const std::vector<DotElementType>& HumanKinds();

// Template values: seconds of youth and of life, of growing up and of dying (each ± its spread).
struct HumanTimes {
    static constexpr float kAdultYoungTime = 40.0f;
    static constexpr float kAdultLifeTime = 80.0f;
    static constexpr float kChildLifeTime = 60.0f;
    static constexpr float kChildGrowUp = 15.0f;
    static constexpr float kChildGrowUpSpread = 3.0f;
    static constexpr float kOldLifeTime = 60.0f;
    static constexpr float kOldDies = 20.0f;
    static constexpr float kOldDiesSpread = 5.0f;
};
