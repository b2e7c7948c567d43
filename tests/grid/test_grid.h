#pragma once
// A small grid with its own arrays, wired into a step job as the grid manager wires its own, for
// tests of the element rules. Every palette has 64 entries whose red channel is the entry's
// index and whose green channel names the palette, so a test can tell which colour a rule chose.

#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

#include "grid/sim/base_element.h"
#include "tests/grid/mirrored_cells.h"
#include "grid/sim/step_primitives.h"
#include "grid/sim/tranformation_tile_job.h"
#include "grid/sim/xorshift.h"
#include "tests/grid/job_palettes.h"

class TestGrid {
public:
    static constexpr int kPaletteSize = 64;

    TestGrid(int width, int height)
        : width_(width), height_(height),
          mirror_(width, height), shuffle_(static_cast<std::size_t>(mirror_.Cells().Size())) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) Put(x, y, ElementType::air);
        std::iota(shuffle_.begin(), shuffle_.end(), 0);
        job.Attach(mirror_.Cells());
        mirror_.Sync();
        job.nearbyIndexs = kNearbyIndexsGravityDown.data();
        job.indexAroundTiles = kIndexAroundTiles.data();
        job.width = width;
        job.height = height;
        job.rdNumber = 1;
        job.indexObjectScreenLayeer = flags_.data();
        job.posXobjects = posX_.data();
        job.posYobjects = posY_.data();
        job.shuffleIndexs = shuffle_.data();
        const auto all = JobPalettes(job);
        for (std::size_t p = 0; p < std::size(all); ++p) {
            for (int i = 0; i < kPaletteSize; ++i)
                palettes_[p][i] = RGBA32{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(p), 0, 255};
            *all[p] = Palette{palettes_[p].data(), kPaletteSize};
        }
    }
    TestGrid(const TestGrid&) = delete;
    TestGrid& operator=(const TestGrid&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Index(int x, int y) const { return x + y * width_; }
    BaseElement& At(int x, int y) { return mirror_.Cell(Index(x, y)); }
    // A fresh record of `type` at (x, y), as the grid manager creates cells.
    BaseElement& Put(int x, int y, ElementType type) {
        BaseElement& c = At(x, y);
        c = BaseElement{};
        c.SetBaseInfo(x, y, type, RGBA32{200, 200, static_cast<std::uint8_t>(type), 255});
        return c;
    }
    // Fills the rectangle [x0, x1] x [y0, y1] with `type`.
    void Fill(int x0, int y0, int x1, int y1, ElementType type) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Put(x, y, type);
    }
    int Count(ElementType type) {
        int n = 0;
        for (auto& c : mirror_.Tiles()) n += c.elementType == type;
        return n;
    }
    Visit VisitAt(int x, int y, XorShift32 R = XorShift32::FromSeed(1)) {
        mirror_.BeforeVisit();
        return Visit(job, Index(x, y), R);
    }
    // One step with the given rules (the game's by default).
    void Execute(const ElementRuleTable& rules = ElementRules()) {
        mirror_.BeforeStep();
        job.Execute(rules);
    }
    // One whole step of the grid with the game's rules.
    void Step(int rdNumber) {
        job.rdNumber = rdNumber;
        Execute();
    }
    std::vector<BaseElement>& Tiles() { return mirror_.Tiles(); }
    GridCells& Cells() { return mirror_.Cells(); }
    std::vector<int>& Shuffle() { return shuffle_; }
    std::array<bool, 30>& Flags() { return flags_; }

    TranformationTileJob job;

private:
    int width_, height_;
    MirroredCells mirror_;
    std::vector<int> shuffle_;
    std::array<std::array<RGBA32, kPaletteSize>, 33> palettes_{};
    std::array<bool, 30> flags_{};
    std::array<int, 30> posX_{}, posY_{};
};
