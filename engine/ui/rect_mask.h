#pragma once
// Clips the drawing and the pointer hits of its node and subtree to the node's rectangle (its
// bounding box on screen), as a scroll view's viewport does. Masks nest by intersection.

#include "engine/ui/ui_behaviour.h"

namespace engine {

class RectMask : public UIBehaviour {
public:
    RectMask() { uiKinds = kMask; }
};

}  // namespace engine
