#pragma once
// Where content sits inside a rectangle: one of nine places (texts, layout groups).

#include <glm/glm.hpp>

namespace engine {

enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// The place as fractions of the rectangle from its bottom-left corner: x 0, 0.5 or 1 (left to
// right), y 0, 0.5 or 1 (bottom to top).
inline glm::vec2 AlignmentFactor(Alignment a) {
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

}  // namespace engine
