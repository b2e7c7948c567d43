#include "grid/sim/step_primitives.h"

namespace {

constexpr std::int32_t kBoilingTemperature = 1000;  // boiling runs above this
constexpr int kBoilingChance = 30;                  // % of boil-timer firings that turn into gas
constexpr int kLookUpChance = 30;                   // % of row scans that also count an opening above
constexpr std::int32_t kHotNeighbour = 101;         // a neighbour this hot passes heat on
constexpr std::int32_t kHeatLoss = 100;             // what is lost passing heat from a hot neighbour
constexpr std::int32_t kLavaHeatLoss = 30;          // what is lost passing heat from lava
constexpr std::int32_t kCoolingFrom = 101;          // a cell this hot cools on every visit
constexpr std::int32_t kCoolingStep = 25;
constexpr std::int32_t kBlastSparkLifeMin = 30;     // a blast's sparks live 30 .. 59 visits
constexpr std::int32_t kBlastSparkLifeSpan = 30;

// 32-bit wrap-around subtraction (damaged temperatures must not overflow).
constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

Visit::Visit(TranformationTileJob& job_, int index_, XorShift32 R_)
    : job(job_), cell(job_.Get(index_)), index(index_), R(R_) {}

void Visit::NoteFarReach() const {
    if (farReach != nullptr) farReach->store(true, std::memory_order_relaxed);
}

RGBA32 Visit::Pick(const PaletteColor& color) {
    static constexpr Palette kNone{};
    const Palette& palette = color.palette != nullptr ? *color.palette : kNone;
    if (color.entry == PaletteColor::kRandomEntry) return RandomColor(palette);
    return palette.At(color.entry);
}

void Visit::SwapWith(const Slot& target) {
    // The record in the target slot moves entry by entry to the visited slot, the copy to the target.
    const int at = target.index;
    // A bomb, meteor or nuclear bomb takes its sprite slot along wherever a swap moves it, also
    // when it is the cell pushed aside (a meteor flies through bombs, a nuclear bomb sinks
    // through them), so its sprite never stays behind on a cell it has left.
    if (HasSpriteSlot(HotAt(at).Type())) SetSpriteSlotPosition(ColdAt(at).para1, cell.x, cell.y);
    if (HasSpriteSlot(cell.elementType)) SetSpriteSlotPosition(cell.para1, target.x, target.y);
    cell.SetPosMatrix(target.x, target.y);
    if (at != index) {
        job.hot[index] = job.hot[at];
        job.cold[index] = job.cold[at];
    }
    job.Put(at, cell);
    writeBackPending = false;  // the copy is stored where the cell now is
    index = target.index;
}

bool Visit::Fall() {
    return SwapIf(GravityDirection::Down, [this](const HotCell& t) { return CanSinkInto(t); });
}

bool Visit::DiagonalSlide() {
    return SwapWithEither(GravityDirection::DownLeft, GravityDirection::DownRight,
                          [this](const HotCell& t) { return CanSinkInto(t); });
}

bool Visit::DiagonalSlideWithSideStep() {
    if (DiagonalSlide()) return true;
    return SwapWithEither(GravityDirection::Left, GravityDirection::Right,
                          [this](const HotCell& t) { return CanSinkInto(t); });
}

bool Visit::TimedFall(std::int32_t& fallTimer, std::int32_t& diagonalTimer, std::int32_t minFall,
                      std::int32_t maxFall, std::int32_t diagonalDelay) {
    const bool fallFired = Tick(fallTimer);
    const bool diagonalFired = Tick(diagonalTimer);
    if (fallFired) {
        Reload(fallTimer, minFall, maxFall);
        if (Fall()) return true;
    }
    if (!diagonalFired) return false;
    diagonalTimer = diagonalDelay;
    WriteBack();
    return DiagonalSlide();
}

bool Visit::GasRise(GasRiseTest test) {
    return SwapIf(GravityDirection::Up, [test](const HotCell& t) {
        return test == GasRiseTest::IntoAir ? t.Type() == ElementType::air : t.State() == SubstanceState::Gas;
    });
}

bool Visit::Drift() {
    const GravityDirection side = Coin() ? GravityDirection::Left : GravityDirection::Right;
    return SwapIf(side, [](const HotCell& t) { return t.Type() == ElementType::air; });
}

bool Visit::RowScan(const RowScanOptions& options) {
    const glm::ivec2 down = job.nearbyIndexs[static_cast<int>(GravityDirection::Down)];
    if (options.preconditions) {
        const Slot below = At(down);
        if (!below.Inside() || Density(below) != cell.density) return false;
        const auto opening = [this](GravityDirection direction) {
            const Slot s = Towards(direction);
            return s.Inside() && CanSinkInto(s);
        };
        const bool open = opening(GravityDirection::Left) || opening(GravityDirection::Right) ||
                          (options.withLookUp && Chance(kLookUpChance) && opening(GravityDirection::Up));
        if (!open) return false;
    }

    const bool leftFirst = Coin();
    const glm::ivec2 left = job.nearbyIndexs[static_cast<int>(GravityDirection::Left)];
    const glm::ivec2 right = job.nearbyIndexs[static_cast<int>(GravityDirection::Right)];
    // Each walk is bounded, so an offset table with a zero step cannot make it run forever.
    const std::int64_t maxSteps = static_cast<std::int64_t>(job.width) + job.height;

    // Walks from (px, py) towards `step`; returns the first lighter cell, or an outside slot when
    // the walk ends without one. (px, py) is left on the last cell the walk stood on.
    const auto walk = [&](std::int64_t& px, std::int64_t& py, glm::ivec2 step) -> Slot {
        for (std::int64_t k = 0; k < maxSteps; ++k) {
            const std::int64_t nx = px + step.x;
            const std::int64_t ny = py + step.y;
            if (nx < 0 || ny < 0 || nx >= job.width || ny >= job.height) break;
            const int ni = static_cast<int>(nx + ny * job.width);
            const HotCell& candidate = HotAt(ni);
            if (candidate.State() == SubstanceState::Solid || candidate.density > cell.density) break;
            if (options.extraStop != nullptr && options.extraStop(cell, candidate, ColdAt(ni))) break;
            if (candidate.density < cell.density) return Slot{static_cast<int>(nx), static_cast<int>(ny), ni};
            px = nx;
            py = ny;
        }
        return Slot{};
    };

    std::int64_t px = static_cast<std::int64_t>(cell.x) + down.x;
    std::int64_t py = static_cast<std::int64_t>(cell.y) + down.y;
    Slot target = walk(px, py, leftFirst ? left : right);
    if (!target.Inside()) target = walk(px, py, leftFirst ? right : left);
    if (!target.Inside()) return false;
    SwapWith(target);
    return true;
}

void Visit::HeatExchange() {
    cell.paraConductivity = WrapSub(cell.paraConductivity, 1);
    if (cell.paraConductivity <= 0) {
        cell.paraConductivity = cell.thermalConductivity;
        for (int k = 0; k < 8; ++k) {
            const Slot s = Around(k);
            if (!s.Inside()) continue;
            const ElementType type = Type(s);
            const std::int32_t temperature = Temperature(s);
            if (temperature >= kHotNeighbour && temperature > cell.temperature) cell.temperature = temperature - kHeatLoss;
            if (type == ElementType::fire)
                cell.temperature = kFireHeat;
            else if (type == ElementType::lava)
                cell.temperature = WrapSub(temperature, kLavaHeatLoss);
            if (type == ElementType::thunder) cell.temperature = temperature;
        }
    }
    if (cell.temperature >= kCoolingFrom) cell.temperature -= kCoolingStep;
    WriteBack();
}

bool Visit::Boiling(ElementType gas, const PaletteColor& color, std::int32_t minDelay, std::int32_t maxDelay) {
    if (cell.temperature <= kBoilingTemperature) return false;
    if (!Tick(cell.para7)) return false;
    if (Chance(kBoilingChance)) {
        Become(gas, Pick(color));
        return true;
    }
    Reload(cell.para7, minDelay, maxDelay);
    return false;
}

Slot Visit::FirstBurningAround() const {
    for (int k = 0; k < 8; ++k) {
        const Slot s = Around(k);
        if (s.Inside() && IsFire(s)) return s;
    }
    return Slot{};
}

bool Visit::SpriteSlotAlive(int slot) const {
    return IsSpriteSlot(slot) && job.indexObjectScreenLayeer != nullptr && job.indexObjectScreenLayeer[slot];
}

void Visit::SetSpriteSlotPosition(int slot, int x, int y) {
    if (!IsSpriteSlot(slot)) return;
    if (job.posXobjects != nullptr) job.posXobjects[slot] = x;
    if (job.posYobjects != nullptr) job.posYobjects[slot] = y;
}

void Visit::ClearSpriteSlot(int slot) {
    if (IsSpriteSlot(slot) && job.indexObjectScreenLayeer != nullptr) job.indexObjectScreenLayeer[slot] = false;
}

void Visit::Explosion(int rangeX, int rangeY, int sparkPerMille) {
    Explosion(rangeX, rangeY, glm::ivec2(0, 0), [&](const Slot& s) {
        if (ChancePerMille(sparkPerMille))
            BlastSpark(s);
        else
            Change(s, ElementType::fire, RandomColor(job.Color32Fire));
    });
}

void Visit::BlastSpark(const Slot& slot) {
    Change(slot, ElementType::spark, job.Color32Spark.At(0));
    ColdAt(slot.index).para1 = kBlastSparkLifeMin + R.NextInt(0, kBlastSparkLifeSpan);
}
