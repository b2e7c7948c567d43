#pragma once
// The simulation step: advances the whole falling-sand grid by one step in place. The grid
// manager fills the fields with views of its own arrays before every run (the job owns nothing
// and keeps nothing between runs), then calls Execute on one worker and waits for it.

#include <array>
#include <cstddef>
#include <cstdint>

#include <glm/vec2.hpp>

#include "grid/sim/base_element.h"
#include "grid/sim/grid_cells.h"
#include "grid/sim/rgba32.h"
#include "shell/enums.h"

// A read-only view of one element palette. Entry lookups are range-checked, so a damaged counter
// used as an entry never reads outside the array.
struct Palette {
    const RGBA32* colors = nullptr;
    int count = 0;

    // Entry k, clamped to the palette (transparent black when the palette is empty).
    RGBA32 At(int k) const {
        if (colors == nullptr || count <= 0) return RGBA32{0, 0, 0, 0};
        if (k < 0) k = 0;
        if (k >= count) k = count - 1;
        return colors[k];
    }
};

struct Visit;
class BandStep;
// The rule of one element: runs on a visit of a cell of that element.
using ElementRule = void (*)(Visit&);
// One rule per ElementType value; a null entry means the element has no rule.
using ElementRuleTable = std::array<ElementRule, EnumCount<ElementType>>;

struct TranformationTileJob {
    // Number of sprite slots (bombs, meteors, nuclear bombs): the length of the three slot arrays.
    static constexpr int kSpriteSlotCount = 30;

    // The planes of width * height cells, (x, y) at x + y * width (see GridCells).
    HotCell* hot = nullptr;
    ColdCell* cold = nullptr;
    const glm::ivec2* nearbyIndexs = nullptr;      // 8 offsets, indexed by GravityDirection
    int width = 0;
    int height = 0;
    int rdNumber = 0;                              // the frame's random number
    bool* indexObjectScreenLayeer = nullptr;       // kSpriteSlotCount slot-alive flags
    int* posXobjects = nullptr;                    // kSpriteSlotCount cell columns
    int* posYobjects = nullptr;                    // kSpriteSlotCount cell rows

    Palette Color32Air, Color32Water, Color32Fire, Color32Vapor, Color32Diamond, Color32Wood, Color32Ash,
        Color32Brick, Color32Acid, Color32Sand, Color32Ice, Color32Snow, Color32Spark, Color32Soil, Color32Grass,
        Color32Flower, Color32Lava, Color32Thunder, Color32Gunpowder, Color32Petrol, Color32Methane,
        Color32FireworkPowder, Color32Firework, Color32Neon, Color32Liana, Color32NaOH, Color32Lotus,
        Color32LotusLeaf, Color32SproutLotus, Color32Nitrogen, Color32Glass, Color32MeltingGlass, Color32Flame;

    const glm::ivec2* indexAroundTiles = nullptr;  // the 8 surrounding offsets, in scan order
    const int* shuffleIndexs = nullptr;            // a permutation of 0 .. width * height - 1
    // Changes whenever the order's contents do (0: not known; every step then checks the order).
    std::uint64_t shuffleVersion = 0;
    // The threads the step may run on (see BandStep); without them the step runs on the caller.
    BandStep* bands = nullptr;
    // Where the threads of a step on the bands also write every cell's colour once all visits are
    // done (pixel i from cell i, width * height pixels), each the rows it ran; null: never. Execute
    // tells in `pixelsWritten` whether this step did; if not, the caller copies them itself.
    RGBA32* pixelsAfterStep = nullptr;
    bool pixelsWritten = false;

    // Points the planes at `cells` and takes its size.
    void Attach(GridCells& cells) {
        hot = cells.Hot();
        cold = cells.Cold();
        width = cells.Width();
        height = cells.Height();
    }
    // The record at an index of the grid (gathered from the planes), and its store.
    BaseElement Get(int at) const {
        return GatherCell(hot[at], cold[at], width > 0 ? at % width : 0, width > 0 ? at / width : 0);
    }
    void Put(int at, const BaseElement& cell) { ScatterCell(cell, hot[at], cold[at]); }

    // One step of the whole grid with the element rules of the game.
    void Execute();
    // One step with the given rules in place of the game's (tests observe and drive the frame so).
    void Execute(const ElementRuleTable& rules);
    // The step on this thread alone, for a job that Execute has found whole.
    void ExecuteInOrder(const ElementRuleTable& rules);
    // Whether any cell holds an element with a rule in the table.
    bool AnyCellWithRule(const ElementRuleTable& rules) const;
};

// The step's order: visit i goes to (rdNumber + shuffleIndexs[i]) mod cells, with the rotation
// reduced once; an entry outside 0 .. cells - 1 (not a permutation entry) takes the full modulo.
struct VisitOrder {
    const int* shuffle;
    int cells;
    int rdNumber;
    int rotation;

    VisitOrder(const int* shuffle_, int cells_, int rdNumber_)
        : shuffle(shuffle_), cells(cells_), rdNumber(rdNumber_),
          rotation(static_cast<int>(((static_cast<std::int64_t>(rdNumber_) % cells_) + cells_) % cells_)) {}
    int operator()(int i) const {
        const int shuffled = shuffle[i];
        if (static_cast<unsigned>(shuffled) < static_cast<unsigned>(cells)) {
            const int index = shuffled + rotation;
            return index >= cells ? index - cells : index;
        }
        const std::int64_t sum = static_cast<std::int64_t>(rdNumber) + shuffled;
        return static_cast<int>(((sum % cells) + cells) % cells);
    }
};

// The highest element value a visit dispatches on (values outside 1 .. kLastElement are skipped).
inline constexpr std::int32_t kLastElement = EnumCount<ElementType> - 1;

// Whether a cell of element value `type` runs a rule of the table.
inline bool HasRule(const ElementRuleTable& rules, std::uint8_t type) {
    return type >= 1 && type <= kLastElement && rules[static_cast<std::size_t>(type)] != nullptr;
}

// Asks for the cache line holding `address`. On x86 an asm statement, which the compiler keeps
// wherever it stands (GCC 12 drops some __builtin_prefetch calls as dead code).
inline void PrefetchLine(const void* address) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address);
#endif
}

// The neighbour offsets by GravityDirection for the grid's gravity Down:
// Left, Right, Up, Down, UpLeft, UpRight, DownLeft, DownRight.
inline constexpr std::array<glm::ivec2, 8> kNearbyIndexsGravityDown = {
    glm::ivec2{-1, 0}, glm::ivec2{1, 0},  glm::ivec2{0, 1},   glm::ivec2{0, -1},
    glm::ivec2{-1, 1}, glm::ivec2{1, 1},  glm::ivec2{-1, -1}, glm::ivec2{1, -1},
};

// The eight surrounding cells in the fixed order rules scan them.
inline constexpr std::array<glm::ivec2, 8> kIndexAroundTiles = {
    glm::ivec2{0, -1}, glm::ivec2{-1, -1}, glm::ivec2{-1, 0}, glm::ivec2{-1, 1},
    glm::ivec2{0, 1},  glm::ivec2{1, 1},   glm::ivec2{1, 0},  glm::ivec2{1, -1},
};
