#pragma once
// An image in the UI: a sprite (or, with none, plain colour) stretched over the node's rectangle,
// tinted by its colour. Sliced images keep their borders unstretched (rounded panels); filled
// images show a part of themselves (a cooldown, a progress bar).

#include <glm/glm.hpp>

#include <memory>

#include "engine/ui/graphic.h"

namespace engine {

struct Sprite;

class UIImage : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin by method. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: where the sweep starts: 0 bottom, 1 right, 2 top, 3 left.
    static constexpr int kOriginLeft = 0, kOriginRight = 1, kOriginBottom = 0, kOriginTop = 1;
    static constexpr int kRadialBottom = 0, kRadialRight = 1, kRadialTop = 2, kRadialLeft = 3;

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    // Sliced: the border widths (left, bottom, right, top) in canvas units; a sprite at 100 pixels
    // per unit has one texture pixel per canvas unit. A rectangle smaller than its borders shrinks
    // them evenly. UISprites sets this for the sprites it makes.
    glm::vec4 border{0.0f};
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Simple and filled images with a sprite: keep the sprite's shape, placed by the pivot.
    bool preserveAspect = false;

    // In [0, 1]; values outside are clamped, a value that is not a number counts as 0.
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float value);

    // The size delta becomes the sprite's size in canvas units.
    void SetNativeSize();

    void Draw(UIDrawArgs& args) override;

private:
    float fillAmount = 1.0f;
};

}  // namespace engine
