// Fire and burning: flames that rise and die, solids that catch fire and burn away, sparks that
// fly in staircases leaving fire behind them, tnt that turns into sparks and sodium that reacts
// with water and acid.

#include <cstdint>
#include <limits>

#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"

namespace {

using ET = ElementType;
using GD = GravityDirection;

// Where a rising fire goes: Up below this draw (of 100), UpLeft below the next, else UpRight.
constexpr int kFireUpBelow = 80;
constexpr int kFireUpLeftBelow = 90;

constexpr int kSpreadChance = 80;             // % per neighbour a burning solid sets alight
constexpr int kEmissionChance = 70;           // % per air neighbour a burning solid fills with fire
constexpr std::int32_t kEmittedFireHeat = 30; // emitted fire is only warm, so it ignites slowly
constexpr int kAshChance = 15;                // % of burnt-out cells over a gas that leave ash
constexpr int kSpreadColorEntry = 1;          // coal's glowing colour: this entry of the lava palette

constexpr int kSparkStride = 2;                  // a spark moves two cells per step
constexpr std::int32_t kSparkTrailRiseDelay = 7; // the fire a spark leaves in the gas it crosses

constexpr int kSodiumLiquidPerMille = 5;    // a reacting neighbour liquid vanishes
constexpr int kSodiumGasFireChance = 50;    // % a neighbour gas catches fire
constexpr int kSodiumSparkPerMille = 2;     // a neighbour gas turns into a spark ...
constexpr int kSodiumAcidSparkPerMille = 5; // ... more often once an acid neighbour was seen
constexpr std::int32_t kSodiumLeft = 1;     // surface direction values
constexpr std::int32_t kSodiumRight = 2;

// Counters of damaged cells may sit at the ends of the range: decrease with wrap-around.
constexpr std::int32_t Decreased(std::int32_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) - 1u);
}
constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
// |v|, with the one value that has no positive counterpart held at the largest count.
constexpr std::int32_t Magnitude(std::int32_t v) {
    if (v == std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::max();
    return v < 0 ? -v : v;
}

void DecreaseAndWriteBack(Visit& v, std::int32_t& a, std::int32_t& b) {
    a = Decreased(a);
    b = Decreased(b);
    v.WriteBack();
}

// An inside neighbour becomes `type` with `color` (through the record's own element change).
void Turn(Visit& v, const Slot& slot, ET type, RGBA32 color) {
    BaseElement n = v.Load(slot);
    n.SetBaseInfo(type, color);
    v.Store(slot, n);
}

bool IsGas(const HotCell& c) { return c.State() == SubstanceState::Gas; }

// ---------------------------------------------------------------- fire and flame

template <class Config>
void RisingFire(Visit& v) {
    BaseElement& c = v.cell;
    DecreaseAndWriteBack(v, c.para0, c.para1);
    if (c.para0 <= 0) {
        v.Become(ET::air, v.RandomColor(v.job.Color32Air));
        return;
    }
    if (c.para1 > 0) return;
    v.Reload(c.para1, Config::MinDelayFlyUp, Config::MaxDelayFlyUp);
    const int r = v.R.NextInt(0, 100);
    const GD direction = r < kFireUpBelow ? GD::Up : r < kFireUpLeftBelow ? GD::UpLeft : GD::UpRight;
    const Slot target = v.Towards(direction);
    if (!target.Inside()) {
        v.Become(ET::air, v.RandomColor(v.job.Color32Air));
        return;
    }
    if (v.Type(target) == ET::air) v.SwapWith(target);
}

// ---------------------------------------------------------------- burning solids

enum class BurntOut {
    AshOverGas,  // ash on a chance when the cell below is a gas, air otherwise
    Air,
};

struct BurningSolid {
    std::int32_t temperatureStartFire;
    ET spreadsTo[3];
    int spreadCount;
    bool spreadGlows;  // a neighbour set alight takes the glowing colour
    BurntOut burntOut;

    bool SpreadsTo(ET type) const {
        for (int i = 0; i < spreadCount; ++i)
            if (spreadsTo[i] == type) return true;
        return false;
    }
};

constexpr BurningSolid kWood{WoodConfig::TemperatureStartFire, {ET::wood, ET::treeWood, ET::wood}, 2, false,
                             BurntOut::AshOverGas};
constexpr BurningSolid kTreeWood{TreeWoodConfig::TemperatureStartFire, {ET::wood, ET::treeWood, ET::wood}, 2,
                                 false, BurntOut::AshOverGas};
constexpr BurningSolid kCoal{CoalConfig::TemperatureStartFire, {ET::coal, ET::wood, ET::coal}, 2, true,
                             BurntOut::AshOverGas};
constexpr BurningSolid kCandleWick{CandleWickConfig::TemperatureStartFire,
                                   {ET::wood, ET::treeWood, ET::candleWick}, 3, false, BurntOut::Air};

// A solid takes up the heat of the first burning neighbour on every visit until it burns; its
// temperature is never lowered here, so repeated contacts with lukewarm fire add up.
void Ignite(Visit& v, const BurningSolid& kind) {
    v.Ignition([&](const Slot& burning) {
        v.cell.temperature = WrapAdd(v.cell.temperature, v.Temperature(burning));
        if (v.cell.temperature >= kind.temperatureStartFire) v.cell.para2 = 1;
        v.WriteBack();
    });
}

void BurnOut(Visit& v, const BurningSolid& kind) {
    if (kind.burntOut == BurntOut::AshOverGas) {
        const Slot down = v.Towards(GD::Down);
        if (down.Inside() && IsGas(v.Hot(down)) && v.Chance(kAshChance)) {
            v.Become(ET::ash, v.RandomColor(v.job.Color32Ash));
            return;
        }
    }
    v.Become(ET::air, v.RandomColor(v.job.Color32Air));
}

void Burning(Visit& v, const BurningSolid& kind) {
    BaseElement& c = v.cell;
    if (c.para2 != 1) Ignite(v, kind);
    if (c.para2 < 1) return;

    DecreaseAndWriteBack(v, c.para0, c.para1);

    // The spread delay is never reloaded: once it has run out the fire reaches out on every visit.
    if (c.para1 <= 0) {
        for (int k = 0; k < 8; ++k) {
            const Slot s = v.Around(k);
            if (!s.Inside() || !kind.SpreadsTo(v.Type(s))) continue;
            if (!v.Chance(kSpreadChance)) continue;
            v.ColdAt(s.index).para2 = 1;
            if (kind.spreadGlows) v.ColorAt(s.index) = v.job.Color32Lava.At(kSpreadColorEntry);
        }
    }

    // A cell that burns out still gives off fire on this visit.
    if (c.para0 <= 0) BurnOut(v, kind);

    for (int k = 0; k < 8; ++k) {
        const Slot s = v.Around(k);
        if (!s.Inside() || v.Type(s) != ET::air) continue;
        if (!v.Chance(kEmissionChance)) continue;
        BaseElement n = v.Load(s);
        n.SetBaseInfo(ET::fire, v.RandomColor(v.job.Color32Fire));
        n.temperature = kEmittedFireHeat;
        v.Store(s, n);
    }
}

// ---------------------------------------------------------------- sparks

// The colour of the fire a spark leaves. A firework's colour index is a cell counter: it is
// reduced into the palette whatever value a damaged cell holds.
RGBA32 SparkFireColor(Visit& v, bool firework) {
    if (!firework) return v.RandomColor(v.job.Color32Fire);
    const Palette& palette = v.job.Color32Firework;
    if (palette.count <= 0) return palette.At(0);
    const std::int64_t entry = static_cast<std::int64_t>(v.cell.para8) + v.PeekTopBits(1);
    return palette.At(static_cast<int>(((entry % palette.count) + palette.count) % palette.count));
}

// The spark's next double step: runs of horizontal steps alternate with runs of vertical steps,
// each as long as its sense counter. False when this visit only turns the staircase back to the
// horizontal (no move).
bool NextSparkStep(BaseElement& c, GD& direction) {
    if (c.para7 == 0) {
        if (c.para5 > 0) {
            c.para5 -= 1;
            direction = c.para3 < 1 ? GD::Left : GD::Right;
            return true;
        }
        c.para6 = Magnitude(c.para4);
        c.para7 = 1;
    }
    // Any phase other than 0 (only a damaged cell has one) is taken as the vertical run.
    if (c.para6 <= 0) {
        c.para5 = Magnitude(c.para3);
        c.para7 = 0;
        return false;
    }
    c.para6 -= 1;
    direction = c.para4 < 1 ? GD::Down : GD::Up;
    return true;
}

template <class Config>
void FlyingSpark(Visit& v, bool firework) {
    BaseElement& c = v.cell;
    DecreaseAndWriteBack(v, c.para0, c.para1);
    if (c.para1 <= 0) {
        v.Become(ET::air, v.RandomColor(v.job.Color32Air));
        return;
    }
    if (c.para0 > 0) return;
    c.para0 = Config::DelayFly;

    GD direction = GD::Left;
    const bool moves = NextSparkStep(c, direction);
    v.WriteBack();
    if (!moves) return;

    const Slot target = v.At(v.job.nearbyIndexs[static_cast<int>(direction)] * kSparkStride);
    if (!target.Inside()) {
        v.Become(ET::air, v.RandomColor(v.job.Color32Air));
        return;
    }
    const HotCell& t = v.Hot(target);
    if (IsGas(t)) {
        // The gas becomes fire and takes the spark's old place: a trail of fire behind it.
        BaseElement trail = v.Load(target);
        trail.SetBaseInfo(ET::fire, SparkFireColor(v, firework));
        trail.para1 = kSparkTrailRiseDelay;
        v.Store(target, trail);
        v.SwapWith(target);
        return;
    }
    switch (t.Type()) {
        case ET::wood:
        case ET::brick:
        case ET::treeWood:
            if (c.para2 >= 1) {
                c.para2 -= 1;
                Turn(v, target, ET::fire, SparkFireColor(v, firework));
                v.SwapWith(target);
            } else {
                v.Become(ET::air, v.RandomColor(v.job.Color32Air));
            }
            return;
        case ET::spark:
        case ET::fireWork:
            v.SwapWith(target);
            return;
        default:
            break;
    }
    // Powders and space make the spark wait; solids and liquids put it out.
    if (t.State() == SubstanceState::Solid || t.State() == SubstanceState::Liquid)
        v.Become(ET::air, v.RandomColor(v.job.Color32Air));
}

// ---------------------------------------------------------------- sodium

bool IsWaterOrAcid(ET type) { return type == ET::water || type == ET::acid; }

void ToggleSurfaceDirection(BaseElement& c) { c.para6 = c.para6 == kSodiumLeft ? kSodiumRight : kSodiumLeft; }

// Sodium not yet reacting: a powder that starts the reaction when it touches water or acid.
void SodiumAtRest(Visit& v) {
    BaseElement& c = v.cell;
    for (int k = 0; k < 8; ++k) {
        const Slot s = v.Around(k);
        if (s.Inside() && IsWaterOrAcid(v.Type(s))) {
            c.para5 = 1;
            v.WriteBack();
            break;
        }
    }
    // The fall delay reloads to a value that runs out on the very next visit, so "otherwise" is
    // taken as "when the fall did not move the cell": the diagonal slide is tried then.
    if (c.para0 <= 0) {
        v.Reload(c.para0, SodiumConfig::MinDelayFall, SodiumConfig::MaxDelayFall);
        if (v.Fall()) return;
    }
    if (c.para1 <= 0) {
        c.para1 = SodiumConfig::DelayMoveDiagonal;
        v.WriteBack();
        v.DiagonalSlide();
    }
}

void SodiumReacting(Visit& v) {
    BaseElement& c = v.cell;
    int sparkPerMille = kSodiumSparkPerMille;
    for (int k = 0; k < 8; ++k) {
        const Slot s = v.Around(k);
        if (!s.Inside()) continue;
        const HotCell& n = v.Hot(s);
        if (n.Type() == ET::acid) sparkPerMille = kSodiumAcidSparkPerMille;
        if (n.State() == SubstanceState::Liquid) {
            if (v.ChancePerMille(kSodiumLiquidPerMille)) Turn(v, s, ET::air, v.job.Color32Air.At(0));
        } else if (IsGas(n)) {
            // The spark draw belongs to the gas: sparks fly off into the air around the reaction.
            if (v.Chance(kSodiumGasFireChance)) Turn(v, s, ET::fire, v.RandomColor(v.job.Color32Fire));
            if (v.ChancePerMille(sparkPerMille)) Turn(v, s, ET::spark, v.job.Color32Spark.At(0));
        }
    }

    c.para2 = Decreased(c.para2);
    c.para3 = Decreased(c.para3);
    c.para4 = Decreased(c.para4);
    c.para7 = Decreased(c.para7);
    c.para8 = Decreased(c.para8);
    v.WriteBack();

    if (c.para3 <= 0) {
        v.Become(ET::air, v.job.Color32Air.At(0));
        return;
    }
    if (c.para2 <= 0) {
        ToggleSurfaceDirection(c);
        v.Reload(c.para2, SodiumConfig::MinDelayChangeDirection, SodiumConfig::MaxDelayChangeDirection);
    }
    if (c.para4 <= 0) {
        v.Reload(c.para4, SodiumConfig::MinDelaySpawnNaOH, SodiumConfig::MaxDelaySpawnNaOH);
        const Slot down = v.Towards(GD::Down);
        if (down.Inside() && IsWaterOrAcid(v.Type(down)))
            Turn(v, down, ET::NaOH, v.job.Color32NaOH.At(0));
    }
    if (c.para8 <= 0) {
        v.Reload(c.para8, SodiumConfig::MinDelayFloating, SodiumConfig::MaxDelayFloating);
        const bool floats = v.SwapIf(GD::Up, [](const HotCell& t) {
            return IsWaterOrAcid(t.Type()) || t.Type() == ET::NaOH;
        });
        if (floats) return;
    }
    // It drops through any gas below, whatever the densities.
    if (v.SwapIf(GD::Down, IsGas)) return;

    if (c.para7 > 0) return;
    v.Reload(c.para7, SodiumConfig::MinDelayMoveInSurface, SodiumConfig::MaxDelayMoveInSurface);
    if (!v.SwapIf(c.para6 == kSodiumLeft ? GD::Left : GD::Right, IsGas)) {
        ToggleSurfaceDirection(c);
        v.WriteBack();
    }
}

}  // namespace

void FireRule(Visit& visit) { RisingFire<FireConfig>(visit); }
void FlameRule(Visit& visit) { RisingFire<FlameConfig>(visit); }

void WoodRule(Visit& visit) { Burning(visit, kWood); }
void TreeWoodRule(Visit& visit) { Burning(visit, kTreeWood); }
void CoalRule(Visit& visit) { Burning(visit, kCoal); }
void CandleWickRule(Visit& visit) { Burning(visit, kCandleWick); }

void SparkRule(Visit& visit) { FlyingSpark<SparkConfig>(visit, false); }
void FireWorkRule(Visit& visit) { FlyingSpark<FireworkConfig>(visit, true); }

void TntRule(Visit& visit) {
    visit.Ignition([&](const Slot&) { visit.Become(ET::spark, visit.job.Color32Spark.At(0)); });
}

void SodiumRule(Visit& visit) {
    DecreaseAndWriteBack(visit, visit.cell.para0, visit.cell.para1);
    if (visit.cell.para5 == 0)
        SodiumAtRest(visit);
    else
        SodiumReacting(visit);
}
