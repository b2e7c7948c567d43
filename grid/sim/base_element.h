#pragma once
// One cell of the falling-sand grid: a plain value record, copied whole wherever it is read or
// written. Changing a cell's element always goes through SetBaseInfo, which writes the element's
// base values (SetBasePara) and its starting counters (ResetPara).

#include <cstdint>
#include <type_traits>

#include "grid/sim/rgba32.h"
#include "shell/enums.h"

struct BaseElement {
    std::int32_t x, y;  // column (0 = left edge) and row (0 = bottom edge)
    ElementType elementType;
    SubstanceState substanceState;
    RGBA32 color;
    std::int32_t density;
    std::int32_t temperature;
    std::int32_t thermalConductivity;  // reload value of the heat-exchange countdown; 0 = none
    std::int32_t rdSeed;               // seed component of the cell's own generator
    std::int32_t para0, para1, para2, para3, para4, para5, para6, para7, para8;
    std::int32_t paraConductivity;  // running heat-exchange countdown
    bool isCanCorrode;
    bool isFire;

    // Sets position, element and colour, then the element's base values and starting counters.
    void SetBaseInfo(int _x, int _y, ElementType _elementType, RGBA32 _Color32);
    // Sets element and colour, then base values and starting counters. x, y, rdSeed,
    // paraConductivity and every counter the new element does not write stay as they were.
    void SetBaseInfo(ElementType _elementType, RGBA32 _Color32);
    // Writes the base values of the current element (state, density, temperature, conductivity,
    // flags); thermalConductivity is cleared for every value, even one outside the enumeration.
    void SetBasePara();
    // Writes the starting counters of the current element, drawn from its constant set by the
    // cell's generator (seeded from rdSeed and the position). Air and unknown values write nothing.
    void ResetPara();
    void SetPosMatrix(int _x, int _y) {
        x = _x;
        y = _y;
    }
};

static_assert(std::is_trivially_copyable_v<BaseElement>);
static_assert(std::is_standard_layout_v<BaseElement>);
