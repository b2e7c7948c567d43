#pragma once
// The fonts of the score texts, set in the scene. The object survives scene loads.

#include <vector>

#include "engine/scene/component.h"

class FontMgr : public engine::Behaviour {
public:
    // A font as the text widgets name one: DejaVu Sans, bold or not, at a size in canvas units.
    struct Font {
        bool bold = true;
        int size = 0;
    };
    std::vector<Font> FontScoreColor;

    void OnCreate() override;
};
