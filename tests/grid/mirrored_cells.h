#pragma once
// Whole records for tests over the planes the step works on. Tests read and write records in a
// mirror; the mirror is kept in step with the planes cell by cell: a record changed on one side
// since the last sync is carried to the other before a visit or step runs, when one record is
// handed out (that record), and when the whole mirror is read after a step or while a visit is out.

#include <cstddef>
#include <cstring>
#include <vector>

#include "grid/sim/base_element.h"
#include "grid/sim/grid_cells.h"

inline bool SameRecord(const BaseElement& a, const BaseElement& b) {
    return a.x == b.x && a.y == b.y && a.elementType == b.elementType && a.substanceState == b.substanceState &&
           a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
           a.density == b.density && a.temperature == b.temperature && a.thermalConductivity == b.thermalConductivity &&
           a.rdSeed == b.rdSeed && a.para0 == b.para0 && a.para1 == b.para1 && a.para2 == b.para2 &&
           a.para3 == b.para3 && a.para4 == b.para4 && a.para5 == b.para5 && a.para6 == b.para6 &&
           a.para7 == b.para7 && a.para8 == b.para8 && a.paraConductivity == b.paraConductivity &&
           a.isCanCorrode == b.isCanCorrode && a.isFire == b.isFire;
}

class MirroredCells {
public:
    MirroredCells(int width, int height)
        : cells_(width, height), tiles_(static_cast<std::size_t>(cells_.Size())), synced_(tiles_.size()) {
        for (int i = 0; i < cells_.Size(); ++i)
            tiles_[static_cast<std::size_t>(i)] = synced_[static_cast<std::size_t>(i)] = cells_.Get(i);
    }

    GridCells& Cells() { return cells_; }
    // One record of the mirror, brought up to date first (that record alone).
    BaseElement& Cell(int i) {
        SyncCell(i);
        return tiles_[static_cast<std::size_t>(i)];
    }
    // The mirror, brought up to date first.
    std::vector<BaseElement>& Tiles() {
        Read();
        return tiles_;
    }
    // Before a step: the planes take every record the test changed.
    void BeforeStep() {
        Sync();
        stepped_ = true;
    }
    // Before a visit is handed out: the visit may change the planes whenever the test drives it,
    // so from now on every read of the mirror first looks for changed planes.
    void BeforeVisit() {
        Sync();
        visitOut_ = true;
    }
    // Carries every record changed on one side since the last sync to the other (the planes win
    // where both changed). A record the planes refuse stays as the planes hold it.
    void Sync() {
        for (int i = 0; i < cells_.Size(); ++i) SyncCell(i);
        const auto n = static_cast<std::size_t>(cells_.Size());
        hotSeen_.assign(cells_.Hot(), cells_.Hot() + n);
        coldSeen_.assign(cells_.Cold(), cells_.Cold() + n);
    }

private:
    void SyncCell(int i) {
        const auto k = static_cast<std::size_t>(i);
        const BaseElement plane = cells_.Get(i);
        if (!SameRecord(plane, synced_[k])) {
            tiles_[k] = synced_[k] = plane;
        } else if (!SameRecord(tiles_[k], synced_[k])) {
            cells_.Set(i, tiles_[k]);
            tiles_[k] = synced_[k] = cells_.Get(i);
        }
    }
    void Read() {
        if (stepped_ || (visitOut_ && PlanesChanged())) Sync();
        stepped_ = false;
    }
    // True when a plane differs from what the last sync saw.
    bool PlanesChanged() const {
        const auto n = static_cast<std::size_t>(cells_.Size());
        if (hotSeen_.size() != n) return true;
        return std::memcmp(hotSeen_.data(), cells_.Hot(), n * sizeof(HotCell)) != 0 ||
               std::memcmp(coldSeen_.data(), cells_.Cold(), n * sizeof(ColdCell)) != 0;
    }

    GridCells cells_;
    std::vector<BaseElement> tiles_;   // the mirror tests read and write
    std::vector<BaseElement> synced_;  // each record as both sides last agreed on it
    std::vector<HotCell> hotSeen_;     // the planes as the last sync left them
    std::vector<ColdCell> coldSeen_;
    bool stepped_ = false;
    bool visitOut_ = false;
};
