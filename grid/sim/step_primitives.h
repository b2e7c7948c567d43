#pragma once
// One visit of the simulation step and the primitives the element rules are written in: timers,
// density swaps, fall, diagonal slide, gas rise, drift, row scan, heat exchange, boiling and
// ignition. A rule works on `cell`, a copy of the visited record, writes it back to the slot the
// cell occupies (`index`) before it reads the grid again, and draws from the visit's own random
// source R in the order it needs the numbers. Every neighbour access is bounds-checked; nothing
// here allocates.

#include <atomic>
#include <cstdint>
#include <utility>

#include <glm/vec2.hpp>

#include "grid/sim/base_element.h"
#include "grid/sim/rgba32.h"
#include "grid/sim/tranformation_tile_job.h"
#include "grid/sim/xorshift.h"
#include "shell/enums.h"

// The temperature a fire neighbour gives: heat exchange, ice's fire check, glass's and metal's heating.
inline constexpr std::int32_t kFireHeat = 1450;

// A cell position and its array index; index is -1 when the position lies outside the grid.
struct Slot {
    int x = 0;
    int y = 0;
    int index = -1;

    bool Inside() const { return index >= 0; }
};

// The colour a cell gets when it changes element: a fixed entry of a palette, or (kRandomEntry)
// a random entry drawn from R at the moment of the change.
struct PaletteColor {
    static constexpr int kRandomEntry = -1;

    const Palette* palette = nullptr;
    int entry = kRandomEntry;
};

// How a gas decides whether it may rise into the cell above.
enum class GasRiseTest {
    IntoAir,  // only into an air cell
    IntoGas,  // into any cell whose substanceState is Gas (air included)
};

// An element's own condition that ends a row-scan walk at `candidate` (a cell of the row below).
using RowScanStop = bool (*)(const BaseElement& visited, const HotCell& candidate, const ColdCell& candidateCold);

struct RowScanOptions {
    // Test the cell Down's density and the openings beside (and, with the look up, above) first.
    bool preconditions = true;
    bool withLookUp = false;
    RowScanStop extraStop = nullptr;
};

struct Visit {
    TranformationTileJob& job;
    BaseElement cell;  // the copy of the visited record
    int index;         // the slot the visited cell occupies now
    XorShift32 R;

    // With deferred write-back (the step's own visits), WriteBack only marks the copy as newer
    // than the slot, and the copy is stored when anything reads or hands out the visited slot,
    // when the cell moves, and at the end of the visit: the grid seen through the visit is the
    // same, with one store where a rule writes back several times between two reads. This
    // holds because rules write back before every read of the grid, so the copy when it is
    // stored is the copy last written back (the equivalence tests hold the step to it).
    bool deferWriteBack = false;
    mutable bool writeBackPending = false;

    // The cells the visit may touch, reachFirst .. reachFirst + reachCount - 1 (the whole grid
    // unless the step runs on bands); touching another raises *farReach.
    int reachFirst = 0;
    unsigned reachCount = ~0u;
    std::atomic<bool>* farReach = nullptr;
    void CheckReach(int at) const {
        if (static_cast<unsigned>(at) - static_cast<unsigned>(reachFirst) >= reachCount) NoteFarReach();
    }
    void NoteFarReach() const;

    // Gathers the cell at `index`; its x, y are the slot's.
    Visit(TranformationTileJob& job, int index, XorShift32 R);
    Visit(TranformationTileJob& job, int index, XorShift32 R, bool deferWriteBack)
        : Visit(job, index, R) {
        this->deferWriteBack = deferWriteBack;
    }
    // The step's visit of the cell at `index`, at position `order` of the step's order: its
    // generator is seeded from the frame's number plus the position, its write-back deferred.
    static Visit InStep(TranformationTileJob& job, int index, int order) {
        return Visit(job, index,
                     XorShift32::FromSeed(static_cast<std::uint32_t>(job.rdNumber) + static_cast<std::uint32_t>(order)),
                     true);
    }
    // Runs the element's rule and stores the copy.
    void Run(ElementRule rule) {
        rule(*this);
        WriteBack();
        StorePendingWriteBack();
    }

    // ---- grid access
    bool Inside(int x, int y) const {
        return x >= 0 && y >= 0 && x < job.width && y < job.height;
    }
    // The slot at `offset` from the visited cell.
    Slot At(glm::ivec2 offset) const {
        const std::int64_t x = static_cast<std::int64_t>(cell.x) + offset.x;
        const std::int64_t y = static_cast<std::int64_t>(cell.y) + offset.y;
        if (x < 0 || y < 0 || x >= job.width || y >= job.height) return Slot{};
        return Slot{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + y * job.width)};
    }
    Slot Towards(GravityDirection direction) const {
        return At(job.nearbyIndexs[static_cast<int>(direction)]);
    }
    // Entry k (0..7, in scan order) of the eight surrounding cells.
    Slot Around(int k) const { return At(job.indexAroundTiles[k & 7]); }
    // A random one of the eight surrounding cells: entry (draw >> 29).
    Slot RandomAround() { return Around(static_cast<int>(R.NextUInt() >> 29)); }
    // Every read and write of the grid's planes goes through the members below (HotAt, ColdAt,
    // LoadAt, StoreAt, WriteBack, SwapWith); each first stores a pending copy when it reaches the
    // visited slot.
    // The hot entry (element, state, flags, density) at an array index of the grid.
    const HotCell& HotAt(int at) const {
        CheckReach(at);
        if (at == index) StorePendingWriteBack();
        return job.hot[at];
    }
    // The cold entry (temperature and counters) at an array index; written only by rules that
    // change a neighbour's counters in place.
    ColdCell& ColdAt(int at) const {
        CheckReach(at);
        if (at == index) StorePendingWriteBack();
        return job.cold[at];
    }
    // The colour at an array index (kept in the cold entry).
    RGBA32& ColorAt(int at) const {
        CheckReach(at);
        if (at == index) StorePendingWriteBack();
        return job.cold[at].color;
    }
    // The whole record at an array index, gathered from the planes, and its store.
    BaseElement LoadAt(int at) const {
        CheckReach(at);
        if (at == index) StorePendingWriteBack();
        return job.Get(at);
    }
    void StoreAt(int at, const BaseElement& record) {
        CheckReach(at);
        if (at == index) StorePendingWriteBack();
        job.Put(at, record);
    }
    // The same for an inside slot.
    const HotCell& Hot(const Slot& slot) const { return HotAt(slot.index); }
    ElementType Type(const Slot& slot) const { return HotAt(slot.index).Type(); }
    SubstanceState State(const Slot& slot) const { return HotAt(slot.index).State(); }
    std::int32_t Density(const Slot& slot) const { return HotAt(slot.index).density; }
    bool IsFire(const Slot& slot) const { return HotAt(slot.index).IsFire(); }
    bool IsCanCorrode(const Slot& slot) const { return HotAt(slot.index).IsCanCorrode(); }
    std::int32_t Temperature(const Slot& slot) const { return ColdAt(slot.index).temperature; }
    BaseElement Load(const Slot& slot) const { return LoadAt(slot.index); }
    void Store(const Slot& slot, const BaseElement& record) { StoreAt(slot.index, record); }
    // Stores the copy in the visited cell's slot (or marks it to be stored; see deferWriteBack).
    void WriteBack() {
        if (deferWriteBack)
            writeBackPending = true;
        else
            job.Put(index, cell);
    }
    // Stores a copy that is newer than its slot.
    void StorePendingWriteBack() const {
        if (!writeBackPending) return;
        job.Put(index, cell);
        writeBackPending = false;
    }

    // ---- random draws
    bool Chance(int percent) { return R.NextInt(0, 100) < percent; }
    bool ChancePerMille(int k) { return R.NextInt(0, 1000) < k; }
    bool Coin() { return Chance(50); }
    // The top `bits` bits (1..31) of R's current state, without drawing.
    std::uint32_t PeekTopBits(int bits) const { return R.Peek() >> (32 - bits); }
    // NextInt(min, max) of R's current state, without drawing.
    std::int32_t PeekInt(std::int32_t min, std::int32_t max) const {
        XorShift32 copy = R;
        return copy.NextInt(min, max);
    }
    // A random entry of the palette (one draw, even when the palette is empty).
    RGBA32 RandomColor(const Palette& palette) { return palette.At(R.NextInt(0, palette.count)); }
    // The chosen colour; a random entry takes its draw here.
    RGBA32 Pick(const PaletteColor& color);

    // ---- element changes
    // The visited cell becomes `type` with `color` (position, rdSeed and unwritten counters stay)
    // and is written back.
    void Become(ElementType type, RGBA32 color) {
        cell.SetBaseInfo(type, color);
        WriteBack();
    }

    // ---- timers
    // Decreases the counter (one of the copy's fields) by 1, writes back; true when it fired
    // (the ticked value is 0 or less).
    bool Tick(std::int32_t& counter) {
        counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) - 1u);
        WriteBack();
        return counter <= 0;
    }
    // Reloads a fired counter with NextInt(min, max) and writes back.
    void Reload(std::int32_t& counter, std::int32_t min, std::int32_t max) {
        counter = R.NextInt(min, max);
        WriteBack();
    }

    // ---- moves
    // Lighter: strictly less dense than the visited cell.
    bool IsLighter(const HotCell& target) const { return target.density < cell.density; }
    // What a falling or sliding cell may sink into: lighter and not Solid.
    bool CanSinkInto(const HotCell& target) const {
        return IsLighter(target) && target.State() != SubstanceState::Solid;
    }
    bool CanSinkInto(const Slot& target) const { return CanSinkInto(HotAt(target.index)); }

    // Density swap: the copy goes to the target slot and the target record to the visited slot,
    // each with the coordinates of its new slot; `index` follows the cell. The visit ends.
    void SwapWith(const Slot& target);
    // Swaps with the cell towards `direction` when it is inside and its hot entry passes `test`.
    template <class Test>
    bool SwapIf(GravityDirection direction, Test&& test) {
        const Slot target = Towards(direction);
        if (!target.Inside() || !test(HotAt(target.index))) return false;
        SwapWith(target);
        return true;
    }
    // A coin chooses `first` then `second` (heads) or `second` then `first` (tails); the first of
    // the two that is inside and passes `test` is swapped with.
    template <class Test>
    bool SwapWithEither(GravityDirection first, GravityDirection second, Test&& test) {
        if (!Coin()) std::swap(first, second);
        return SwapIf(first, test) || SwapIf(second, test);
    }

    // Fall: Down, when inside, lighter and not Solid.
    bool Fall();
    // Diagonal slide: a coin orders DownLeft/DownRight; lighter and not Solid.
    bool DiagonalSlide();
    // Diagonal slide, then, when neither diagonal took the cell, a second coin orders Left/Right.
    bool DiagonalSlideWithSideStep();
    // A grain's timed fall: both timers (counters of the copy) tick; when the fall timer fires it
    // is reloaded with NextInt(minFall, maxFall) and the cell falls; when the diagonal timer fired
    // and the fall did not move the cell, it is set to diagonalDelay and the cell slides. True
    // when the cell moved.
    bool TimedFall(std::int32_t& fallTimer, std::int32_t& diagonalTimer, std::int32_t minFall, std::int32_t maxFall,
                   std::int32_t diagonalDelay);
    // Gas rise: Up, when inside and passing the element's test.
    bool GasRise(GasRiseTest test);
    // Drift: a coin picks Left or Right (one target only); swaps when it is inside and air.
    bool Drift();
    // Row scan: the liquid jumps into the nearest lighter cell of the row below, searching the
    // first side (a coin: heads Left) before the other. True when it moved.
    bool RowScan(const RowScanOptions& options);

    // ---- heat and fire
    // The heat exchange of water and acid, then the cooling of a hot cell; writes back.
    void HeatExchange();
    // Boiling: above 1000 degrees para7 ticks; when it fires the cell turns into `gas` on a 30 %
    // chance (true: the visit ends), else para7 = NextInt(minDelay, maxDelay).
    bool Boiling(ElementType gas, const PaletteColor& color, std::int32_t minDelay, std::int32_t maxDelay);
    // The first of the eight surrounding cells, in scan order, that is inside and burning.
    Slot FirstBurningAround() const;
    // Ignition: calls reaction(slot) with the first burning neighbour; true when there was one.
    template <class Reaction>
    bool Ignition(Reaction&& reaction) {
        const Slot burning = FirstBurningAround();
        if (!burning.Inside()) return false;
        reaction(burning);
        return true;
    }

    // ---- sprite slots (bombs, meteors, nuclear bombs); slot numbers come from cells, so every
    // call checks the range and does nothing for a slot outside 0 .. kSpriteSlotCount - 1.
    static bool IsSpriteSlot(int slot) { return slot >= 0 && slot < TranformationTileJob::kSpriteSlotCount; }
    bool SpriteSlotAlive(int slot) const;
    void SetSpriteSlotPosition(int slot, int x, int y);
    void ClearSpriteSlot(int slot);
    // bomb, meteor and nuclearBomb carry a sprite slot in para1.
    static bool HasSpriteSlot(ElementType type) {
        return type == ElementType::bomb || type == ElementType::meteor || type == ElementType::nuclearBomb;
    }
    // Before a rule overwrites `target`: clears the alive flag of its sprite slot when it is a
    // bomb, meteor or nuclear bomb whose para1 names a slot (a cell without one carries -1).
    void ReleaseSpriteSlotOf(const BaseElement& target) {
        if (HasSpriteSlot(target.elementType)) ClearSpriteSlot(target.para1);
    }
    void ReleaseSpriteSlotAt(const Slot& target) {
        if (HasSpriteSlot(Type(target))) ClearSpriteSlot(ColdAt(target.index).para1);
    }

    // ---- explosions (bombs, grenades and meteors blast an area)
    // Diamond, metal, bombs and meteors come through a blast, and a meteor's burning band, untouched.
    static bool SparedByBlast(ElementType type) {
        return type == ElementType::diamond || type == ElementType::metal || type == ElementType::bomb ||
               type == ElementType::meteor;
    }
    // An inside neighbour becomes `type` with `color` (through its own element change).
    void Change(const Slot& slot, ElementType type, RGBA32 color) {
        BaseElement n = Load(slot);
        n.SetBaseInfo(type, color);
        Store(slot, n);
    }
    // Takes the copy again from the visited cell's slot after a rule changed that slot through the
    // grid; the copy keeps its position.
    void Reread() {
        cell = LoadAt(index);
    }
    // The explosion: for every offset (dx, dy), dx = -rangeX .. rangeX (outer), dy = -rangeY ..
    // rangeY (inner), the cell at the visited cell + shift + (dx, dy) is hit when it is inside, not
    // spared, and its whole offset o from the visited cell (shift included) has o.x^2 + o.y^2 <
    // rangeX * rangeY. hit(slot) changes a hit cell; a nuclear bomb among them gives its sprite slot
    // back first, so no sprite is left behind where it was. The visited cell may be hit itself: the
    // rule writes its copy back before the blast, and the copy is read again after it.
    template <class Hit>
    void Explosion(int rangeX, int rangeY, glm::ivec2 shift, Hit&& hit) {
        const std::int64_t reach = static_cast<std::int64_t>(rangeX) * rangeY;
        for (int dx = -rangeX; dx <= rangeX; ++dx)
            for (int dy = -rangeY; dy <= rangeY; ++dy) {
                const glm::ivec2 offset = shift + glm::ivec2(dx, dy);
                if (static_cast<std::int64_t>(offset.x) * offset.x + static_cast<std::int64_t>(offset.y) * offset.y >=
                    reach)
                    continue;
                const Slot s = At(offset);
                if (!s.Inside() || SparedByBlast(Type(s))) continue;
                ReleaseSpriteSlotAt(s);
                hit(s);
            }
        Reread();
    }
    // The blast of bombs and grenades, centred on the visited cell: each hit cell becomes a
    // short-lived blast spark when a draw of 1000 falls below `sparkPerMille`, else fire (random
    // colour).
    void Explosion(int rangeX, int rangeY, int sparkPerMille);
    // A hit cell becomes a spark (Color32Spark[0]) with a short life, 30 + NextInt(0, 30).
    void BlastSpark(const Slot& slot);
};
