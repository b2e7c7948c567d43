#pragma once
// The rectangle that bounds the play area: the grid's boundary node, whose children mark the
// area's centre and edges (see LayoutGridBoundary). The toolbar moves its bottom edge above the
// bar and the banner.

#include "engine/scene/component.h"

class UIBoundary : public engine::Behaviour {
public:
    // The area fills the screen except for a bottom margin of `alignBottom` canvas units.
    void ResizeBoundary(float alignBottom);
};
