#pragma once
// The templates of the life-box's plant life, registered under the paths of PrefabsMgr's
// catalogues: the four seeds, the tree, grass, flower and liana ("DotElements/seedtree" ...), and
// the liana's tile and leaf ("DotElements/bodyLiana", "DotElements/leafLiana").
//
// - Seeds are light falling bodies; plants and lianas are still bodies standing where their seed
//   lay (a seed's origin is the bottom of its picture, a liana seed's its middle). All are on the
//   "tree" layer, which maskElement and the eraser's mask cover and walkers pass through.
// - Tags: "tree" on trees, "liana" on lianas, "wood" on liana tiles and leaves.
// - Sprites draw at sorting orders 14 to 19, behind the matter dots (20 and up), seeds among them.

#include <vector>

#include "shell/enums.h"

// Registers every plant template. Safe to call again.
void RegisterPlantTemplates();

// The dot kinds registered above (seeds and plants; the liana's pieces are not dot elements).
const std::vector<DotElementType>& PlantKinds();
