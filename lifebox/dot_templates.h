#pragma once
// The templates of the life-box's matter dots, registered under the paths of PrefabsMgr's dot
// catalogue ("DotElements/water" ...): water, fire, stone, vapour, ash, gunpowder, sparks, bombs,
// pet food, acid, toxin, thunder and viruses. Each is a sprite, a 2D body, a collider, a tag and
// a layer of LayermaskMgr (all on layers that maskElement covers, so the eraser and bombs reach
// them), and the element's behaviour.
//
// Sprites draw at sorting orders 20 to 25 (stone lowest, sparks on top): the box's own pictures
// belong below 20.

#include <vector>

#include "shell/enums.h"

// Registers every matter dot's template. Safe to call again.
void RegisterMatterDotTemplates();

// The kinds registered above.
const std::vector<DotElementType>& MatterDotKinds();
