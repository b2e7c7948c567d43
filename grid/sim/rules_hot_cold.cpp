// Matter that changes with heat or cold: lava (cools through three stages into rock and now and
// then lights the air above it), ice (melts into water on contact), glass (melts next to great
// heat), molten glass (flows and sets again), liquid nitrogen (freezes what it touches and
// evaporates into nitrogen gas) and frozen cells (remember what they were, spread the cold and
// thaw back).

#include <cmath>
#include <cstdint>

#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "grid/sim/liquid_flow.h"
#include "grid/sim/step_primitives.h"

namespace {

using ET = ElementType;
using SS = SubstanceState;
using GD = GravityDirection;

// Lava: the last stage, in which the cell is cooled rock, and the rock's temperature.
constexpr std::int32_t kLavaRockStage = 3;
constexpr std::int32_t kLavaRockTemperature = 10;
// Lava lights the open air above it on this many of a thousand fall-timer firings.
constexpr int kLavaIgnitePerMille = 5;

// Glass: a neighbour this hot (exclusive) heats it, passing on its temperature minus the loss.
constexpr std::int32_t kGlassHeatedAbove = 50;
constexpr std::int32_t kGlassHeatLoss = 5;
// Glass above this temperature cools by the step on each heated visit.
constexpr std::int32_t kGlassCoolingAbove = 100;
constexpr std::int32_t kGlassCoolingStep = 5;

// Freezing: a freshly frozen cell's temperature, the share of the former colour a frozen colour
// keeps, and the draw range that picks one of the eight surrounding cells on each try.
constexpr std::int32_t kFrozenTemperature = -1000;
constexpr float kFrozenColorShare = 0.2f;
constexpr std::int32_t kFreezeTryDrawMax = 80;
constexpr int kFreezeTries = 8;
// A frozen cell spreads the cold only while it is colder than this.
constexpr std::int32_t kSpreadColderThan = -100;
// Each generation of frozen cells is warmer by 35..74 degrees and thaws 3..24 visits earlier;
// the spreading cell's own thaw is pushed back by 5..29 visits plus its (spent) spread timer.
constexpr std::int32_t kSpreadWarmingDrawMax = 40;
constexpr std::int32_t kSpreadWarmingBase = 35;
constexpr std::int32_t kSpreadThawEarlierDrawMax = 22;
constexpr std::int32_t kSpreadThawEarlierBase = 3;
constexpr std::int32_t kSpreadThawLaterDrawMax = 25;
constexpr std::int32_t kSpreadThawLaterBase = 5;
// A neighbour this hot (or burning) thaws a spreading frozen cell at once.
constexpr std::int32_t kThawingHeat = 301;

constexpr std::uint8_t kOpaque = 255;

// 32-bit wrap-around arithmetic, so a damaged counter cannot overflow.
constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Row-scan stops: a walk ends at a cell of equal density that is not of the flowing element.
bool StopAtOtherLikeDense(const BaseElement& visited, const HotCell& candidate, const ColdCell& /*candidateCold*/) {
    return candidate.density == visited.density && candidate.Type() != visited.elementType;
}

// ---- freezing

bool IsFreezable(const BaseElement& c) {
    switch (c.elementType) {
        case ET::liquidNitrogen:
        case ET::freezeSolid:
        case ET::ice:
        case ET::snow:
        case ET::bomb:
        case ET::meteor:
        case ET::nuclearBomb:
        case ET::grenade: return false;
        default: break;
    }
    if (c.isFire) return false;
    return c.substanceState == SS::Solid || c.substanceState == SS::Liquid || c.substanceState == SS::Powder;
}

// 80 % white and 20 % the former channel, truncated towards zero.
std::uint8_t FrozenChannel(std::uint8_t c) {
    const float white = 255.0f;
    const float value = white + (static_cast<float>(c) - white) * kFrozenColorShare;
    return static_cast<std::uint8_t>(static_cast<int>(value));
}

// Turns `target` into a frozen cell that remembers its element and colour.
void Freeze(BaseElement& target, std::int32_t temperature) {
    const ET former = target.elementType;
    const RGBA32 c = target.color;
    target.SetBaseInfo(ET::freezeSolid,
                       RGBA32{FrozenChannel(c.r), FrozenChannel(c.g), FrozenChannel(c.b), FrozenChannel(c.a)});
    target.para0 = static_cast<std::int32_t>(former);
    target.para1 = c.r;
    target.para2 = c.g;
    target.para3 = c.b;
    target.temperature = temperature;
}

// One of the eight surrounding cells for freezing try t: a fresh draw per try.
Slot FreezeTry(Visit& v, int t) {
    const std::int32_t draw = v.R.NextInt(0, kFreezeTryDrawMax);
    return v.Around((t + draw) % 8);
}

std::uint8_t ColorChannel(std::int32_t stored) {
    return static_cast<std::uint8_t>(stored < 0 ? 0 : stored > 255 ? 255 : stored);
}

// The stage-countdown of lava in stage 0..2.
std::int32_t& LavaStageCountdown(BaseElement& c, std::int32_t stage) {
    return stage == 0 ? c.para3 : stage == 1 ? c.para4 : c.para5;
}

}  // namespace

void LavaRule(Visit& v) {
    const std::int32_t stage = v.cell.para6;
    // A stage outside 0..2 is cooled rock (or a damaged record): nothing happens to it here.
    if (stage < 0 || stage >= kLavaRockStage) return;

    const bool fall = v.Tick(v.cell.para0);
    if (v.Tick(LavaStageCountdown(v.cell, stage))) {
        v.cell.para6 = stage + 1;
        v.cell.color = v.job.Color32Lava.At(stage + 1);
        if (stage == 0) {
            v.cell.temperature = LavaConfig::TemperatureState2;
        } else if (stage == 1) {
            v.cell.temperature = LavaConfig::TemperatureState3;
        } else {
            v.cell.temperature = kLavaRockTemperature;
            v.cell.substanceState = SS::Solid;
            v.cell.isCanCorrode = true;
            v.cell.isFire = false;
        }
        v.WriteBack();
        // The cell that has just become rock still finishes this visit's movement; from its next
        // visit on the stage check above leaves it alone.
    }
    const std::int32_t slowdown = v.cell.para6 + 1;

    if (fall) {
        const Slot up = v.Towards(GD::Up);
        if (up.Inside() && v.Type(up) == ET::air && v.ChancePerMille(kLavaIgnitePerMille))
            v.Change(up, ET::fire, v.RandomColor(v.job.Color32Fire));
        v.Reload(v.cell.para0, LavaConfig::MinDelayFall, LavaConfig::MaxDelayFall);
        if (v.Fall()) return;
    }
    if (v.Tick(v.cell.para2)) {
        const std::int32_t delay =
            v.R.NextInt(LavaConfig::MinDelayMoveDiagonal, LavaConfig::MaxDelayMoveDiagonal);
        v.cell.para2 = static_cast<std::int32_t>(static_cast<std::uint32_t>(delay) *
                                                 static_cast<std::uint32_t>(slowdown));
        v.WriteBack();
        if (v.DiagonalSlideWithSideStep()) return;
    }
    if (v.Tick(v.cell.para1)) {
        const float delay = static_cast<float>(slowdown) * 0.5f *
                            static_cast<float>(v.R.NextInt(LavaConfig::MinDelayMoveCross, LavaConfig::MaxDelayMoveCross));
        v.cell.para1 = static_cast<std::int32_t>(std::nearbyint(delay));  // halves to even
        v.WriteBack();
        v.RowScan(RowScanOptions{.preconditions = true, .withLookUp = false, .extraStop = StopAtOtherLikeDense});
    }
}

void IceRule(Visit& v) {
    bool touches = false;
    for (int k = 0; k < 8; ++k) {
        const Slot s = v.Around(k);
        if (!s.Inside()) continue;
        const HotCell& n = v.Hot(s);
        if (n.Type() == ET::ice) continue;
        if (n.IsFire()) {
            // Fire halves what is left of the countdown (a burning neighbour skips the tick).
            v.cell.para0 = static_cast<std::int32_t>((static_cast<std::int64_t>(v.cell.para0) - 1) / 2);
            v.WriteBack();
            touches = false;
            break;
        }
        touches = true;
    }
    if (touches) v.Tick(v.cell.para0);
    if (v.cell.para0 <= 0) v.Become(ET::water, v.RandomColor(v.job.Color32Water));
}

void GlassRule(Visit& v) {
    v.Tick(v.cell.para0);
    std::int32_t candidate = v.cell.temperature;
    bool heated = false;
    for (int k = 0; k < 8; ++k) {
        const Slot s = v.Around(k);
        if (!s.Inside()) continue;
        const ElementType type = v.Type(s);
        const std::int32_t temperature = v.Temperature(s);
        if (v.cell.para0 <= 0 && temperature > GlassConfig::TemperatureMelt && type != ET::meltingGlass) {
            v.Become(ET::meltingGlass, v.job.Color32MeltingGlass.At(0));
            break;
        }
        if (type == ET::fire) {
            candidate = kFireHeat;
            heated = true;
        } else if (temperature > candidate && temperature > kGlassHeatedAbove) {
            candidate = WrapSub(temperature, kGlassHeatLoss);
            heated = true;
        }
    }
    // The whole closing step belongs to a heated visit: an unheated glass cell keeps its
    // temperature and its spent melt delay until something hot comes next to it.
    if (heated) {
        if (v.Tick(v.cell.paraConductivity)) {
            v.cell.temperature = candidate;
            v.cell.paraConductivity = v.cell.thermalConductivity;
        }
        if (v.cell.temperature > kGlassCoolingAbove) v.cell.temperature -= kGlassCoolingStep;
        if (v.cell.para0 <= 0) v.cell.para0 = v.R.NextInt(GlassConfig::MinDelayMelting, GlassConfig::MaxDelayMelting);
    }
    v.WriteBack();
}

void MeltingGlassRule(Visit& v) {
    const bool fall = v.Tick(v.cell.para0);
    if (v.Tick(v.cell.para3)) {
        v.Become(ET::glass, v.job.Color32Glass.At(0));
        return;
    }
    if (fall) {
        v.Reload(v.cell.para0, MeltingGlassConfig::MinDelayFall, MeltingGlassConfig::MaxDelayFall);
        if (v.Fall()) return;
    }
    if (v.Tick(v.cell.para2)) {
        v.Reload(v.cell.para2, MeltingGlassConfig::MinDelayMoveDiagonal, MeltingGlassConfig::MaxDelayMoveDiagonal);
        if (v.DiagonalSlideWithSideStep()) return;
    }
    if (v.Tick(v.cell.para1)) {
        v.Reload(v.cell.para1, MeltingGlassConfig::MinDelayMoveCross, MeltingGlassConfig::MaxDelayMoveCross);
        v.RowScan(RowScanOptions{.preconditions = true, .withLookUp = false, .extraStop = StopAtOtherLikeDense});
    }
}

void LiquidNitrogenRule(Visit& v) {
    // Only a cell open to something other than its own kind above evaporates.
    const Slot up = v.Towards(GD::Up);
    if (up.Inside() && v.Type(up) != ET::liquidNitrogen) v.Tick(v.cell.para7);
    if (v.cell.para7 < 1) {
        v.Become(ET::Nitrogen, v.job.Color32Nitrogen.At(0));
        return;
    }
    for (int t = 0; t < kFreezeTries; ++t) {
        const Slot s = FreezeTry(v, t);
        if (!s.Inside()) continue;
        BaseElement n = v.Load(s);
        if (!IsFreezable(n)) continue;
        Freeze(n, kFrozenTemperature);
        v.Store(s, n);
    }
    LiquidFlow<LiquidNitrogenConfig>(v, RowScanOptions{.preconditions = true, .withLookUp = true});
}

void FreezeSolidRule(Visit& v) {
    v.Tick(v.cell.para4);
    v.Tick(v.cell.para5);
    if (v.cell.para4 <= 0 && v.cell.temperature < kSpreadColderThan) {
        for (int t = 0; t < kFreezeTries; ++t) {
            const Slot s = FreezeTry(v, t);
            if (!s.Inside()) continue;
            BaseElement n = v.Load(s);
            if (!IsFreezable(n)) {
                if (n.isFire || n.temperature >= kThawingHeat) {
                    v.cell.para5 = 0;
                    v.WriteBack();
                }
                continue;
            }
            const std::int32_t warming = WrapAdd(v.R.NextInt(0, kSpreadWarmingDrawMax), kSpreadWarmingBase);
            const std::int32_t earlier = WrapAdd(v.R.NextInt(0, kSpreadThawEarlierDrawMax), kSpreadThawEarlierBase);
            Freeze(n, WrapAdd(v.cell.temperature, warming));
            n.para5 = WrapSub(v.cell.para5, earlier);
            v.Store(s, n);
            const std::int32_t later = WrapAdd(v.R.NextInt(0, kSpreadThawLaterDrawMax), kSpreadThawLaterBase);
            v.cell.para5 = WrapAdd(v.cell.para5, WrapAdd(later, v.cell.para4));
            v.Reload(v.cell.para4, FreezeSolidConfig::MinDelayFreeze, FreezeSolidConfig::MaxDelayFreeze);
            break;
        }
    }
    if (v.cell.para5 > 0) return;

    const ET former = static_cast<ET>(v.cell.para0);
    if (former == ET::water) {
        v.Become(ET::ice, v.job.Color32Ice.At(0));
    } else if (IsEnumDefined(former) && former != ET::freezeSolid) {
        v.Become(former, RGBA32{ColorChannel(v.cell.para1), ColorChannel(v.cell.para2), ColorChannel(v.cell.para3),
                                kOpaque});
    } else {
        // A record that names no element it could have been thaws into air.
        v.Become(ET::air, v.job.Color32Air.At(0));
    }
}
