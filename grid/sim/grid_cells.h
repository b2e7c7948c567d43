#pragma once
// The grid's cells stored as planes: a hot plane of 8 bytes a cell with what neighbour tests read
// (element, substance state, the burning and corrodible flags, density), and a cold plane of one
// cache line a cell with the colour (in the texture's pixel layout), temperature and the counters,
// which only a visited cell, the cell it swaps with or a rule that replaces a neighbour touches.
// A cell's column and row are its index's.
// BaseElement stays the value every caller outside the step works with: Get gathers one record,
// Set scatters one.

#include <cstdint>
#include <cstring>
#include <vector>

#include "grid/sim/huge_page_allocator.h"

#include "grid/sim/base_element.h"
#include "grid/sim/rgba32.h"
#include "shell/enums.h"

// What every neighbour test reads. Element and state take one byte each: a record whose element
// or state lies outside its enumeration cannot be stored (Set refuses it).
struct HotCell {
    static constexpr std::uint8_t kFire = 1;        // isFire
    static constexpr std::uint8_t kCanCorrode = 2;  // isCanCorrode

    std::uint8_t type;
    std::uint8_t state;
    std::uint8_t flags;
    std::uint8_t unused;
    std::int32_t density;

    ElementType Type() const { return static_cast<ElementType>(type); }
    SubstanceState State() const { return static_cast<SubstanceState>(state); }
    bool IsFire() const { return (flags & kFire) != 0; }
    bool IsCanCorrode() const { return (flags & kCanCorrode) != 0; }
};
static_assert(sizeof(HotCell) == 8);

// The rest of a record, on one cache line of its own: a visit and a swap touch a cell's hot and
// cold lines only. The colour copy gathers `color` from every line.
struct alignas(64) ColdCell {
    std::int32_t temperature;
    std::int32_t thermalConductivity;
    std::int32_t rdSeed;
    std::int32_t para0, para1, para2, para3, para4, para5, para6, para7, para8;
    std::int32_t paraConductivity;
    RGBA32 color;
};
static_assert(sizeof(ColdCell) == 64);
static_assert(sizeof(RGBA32) == 4 && alignof(RGBA32) <= 4);

// The element and state counts fit the hot plane's bytes.
static_assert(EnumCount<ElementType> <= 256 && EnumCount<SubstanceState> <= 256);

// True when the record's element and state lie inside their enumerations (the planes can hold it).
inline bool IsStorable(const BaseElement& e) { return IsEnumDefined(e.elementType) && IsEnumDefined(e.substanceState); }

// One record from its plane entries, at column x and row y.
inline BaseElement GatherCell(const HotCell& h, const ColdCell& c, int x, int y) {
    BaseElement e;
    std::memset(&e, 0, sizeof e);  // padding bytes too: gathered records compare byte for byte
    e.x = x;
    e.y = y;
    e.elementType = h.Type();
    e.substanceState = h.State();
    e.color = c.color;
    e.density = h.density;
    e.temperature = c.temperature;
    e.thermalConductivity = c.thermalConductivity;
    e.rdSeed = c.rdSeed;
    e.para0 = c.para0;
    e.para1 = c.para1;
    e.para2 = c.para2;
    e.para3 = c.para3;
    e.para4 = c.para4;
    e.para5 = c.para5;
    e.para6 = c.para6;
    e.para7 = c.para7;
    e.para8 = c.para8;
    e.paraConductivity = c.paraConductivity;
    e.isCanCorrode = h.IsCanCorrode();
    e.isFire = h.IsFire();
    return e;
}

// The hot entry of a storable record.
inline HotCell HotOf(const BaseElement& e) {
    return HotCell{static_cast<std::uint8_t>(e.elementType), static_cast<std::uint8_t>(e.substanceState),
                   static_cast<std::uint8_t>((e.isFire ? HotCell::kFire : 0) | (e.isCanCorrode ? HotCell::kCanCorrode : 0)),
                   0, e.density};
}

// Writes a storable record into its plane entries (x and y are not stored).
inline void ScatterCell(const BaseElement& e, HotCell& h, ColdCell& c) {
    h = HotOf(e);
    c.color = e.color;
    c.temperature = e.temperature;
    c.thermalConductivity = e.thermalConductivity;
    c.rdSeed = e.rdSeed;
    c.para0 = e.para0;
    c.para1 = e.para1;
    c.para2 = e.para2;
    c.para3 = e.para3;
    c.para4 = e.para4;
    c.para5 = e.para5;
    c.para6 = e.para6;
    c.para7 = e.para7;
    c.para8 = e.para8;
    c.paraConductivity = e.paraConductivity;
}

class GridCells {
public:
    GridCells() = default;
    // A width x height grid of zero records (air); a size that is not positive gives no cells.
    GridCells(int width, int height) { Assign(width, height); }

    void Assign(int width, int height);
    void Clear() { Assign(0, 0); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Size() const { return static_cast<int>(hot_.size()); }
    bool Contains(int index) const { return index >= 0 && index < Size(); }

    // The record at `index` (a zero record outside the grid).
    BaseElement Get(int index) const;
    // Stores `cell` at `index`; its x and y are ignored (the slot names the position). Refuses,
    // leaving the slot as it was and returning false, an index outside the grid and a record
    // whose element or state lies outside its enumeration.
    bool Set(int index, const BaseElement& cell);

    // Every record in index order, and the whole grid from such records (a list of another
    // length changes nothing; records the planes cannot hold leave their slots as they were).
    std::vector<BaseElement> Records() const;
    void SetRecords(const std::vector<BaseElement>& records);

    HotCell* Hot() { return hot_.data(); }
    const HotCell* Hot() const { return hot_.data(); }
    ColdCell* Cold() { return cold_.data(); }
    const ColdCell* Cold() const { return cold_.data(); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<HotCell, HugePageAllocator<HotCell>> hot_;
    std::vector<ColdCell, HugePageAllocator<ColdCell>> cold_;
};
