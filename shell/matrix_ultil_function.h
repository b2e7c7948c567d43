#pragma once
// Grid bounds tests, called for every neighbour the simulation looks at.

#include <glm/glm.hpp>

class MatrixUltilFunction {
public:
    static inline bool CheckTileInsideMatrix(int x, int y, int width, int height) {
        return x >= 0 && x < width && y >= 0 && y < height;
    }
    static inline bool CheckTileInsideMatrix(int x, int y, int width, int height, glm::ivec2 _deltaNearby) {
        return CheckTileInsideMatrix(x + _deltaNearby.x, y + _deltaNearby.y, width, height);
    }
};
