#pragma once
// The falling-sand toolbar's pictures, made in code: a pixel-art swatch per element, painted from
// the element's own palette in a shape that says what it is (a heap of powder, a drop of liquid,
// a flame, a creature ...), and the tool icons, drawn smooth at the screen's current UI scale.

#include <memory>

#include "shell/enums.h"

namespace engine {
struct Sprite;
}

class ToolbarArt {
public:
    enum class Icon { Clear, Eraser, Pause, Play, Pump, Settings, SaveLoad, ChevronLeft, ChevronRight, Video };

    // The element's swatch (cached); any element gets one, those outside the toolbar a plain tile.
    static std::shared_ptr<engine::Sprite> ElementSwatch(ElementType element);
    // A square icon `sizeUnits` canvas units wide, rendered for the current UI scale.
    static std::shared_ptr<engine::Sprite> MakeIcon(Icon icon, float sizeUnits);
};
