// The loose powders: grains that fall and pile up (sand and the two burning powders), flakes that
// flutter sideways while they fall (ash, and snow, which also thaws) and soil, which soaks up water
// and then flows like mud. Every delay comes from the element's constant set.

#include <cstdint>

#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"

namespace {

constexpr std::int32_t kSnowThawAbove = 199;  // a neighbour hotter than this thaws snow at once
constexpr int kSparkColorEntry = 0;           // the colour a burning powder's spark starts with

// Reloads a fired counter with a fixed delay and writes back.
void Restart(Visit& v, std::int32_t& counter, std::int32_t delay) {
    counter = delay;
    v.WriteBack();
}

// ---- grains

template <class Config>
void GrainRule(Visit& v) {
    v.TimedFall(v.cell.para0, v.cell.para1, Config::MinDelayFall, Config::MaxDelayFall, Config::DelayMoveDiagonal);
}

// A burning powder tries its diagonal only on a visit whose fall timer fired and whose fall did not
// move it: the slide is the fallback of a failed fall, not a move of its own. With the fall delay
// of these powders the fall timer fires on every visit, so this differs from sand only for a cell
// whose fall timer was left at a larger value.
template <class Config>
void BurningPowderRule(Visit& v, ElementType burnsInto) {
    if (v.Ignition([&](const Slot&) { v.Become(burnsInto, v.job.Color32Spark.At(kSparkColorEntry)); })) return;

    BaseElement& c = v.cell;
    const bool fallFired = v.Tick(c.para0);
    const bool diagonalFired = v.Tick(c.para1);
    if (!fallFired) return;
    v.Reload(c.para0, Config::MinDelayFall, Config::MaxDelayFall);
    if (v.Fall()) return;
    if (!diagonalFired) return;
    Restart(v, c.para1, Config::DelayMoveDiagonal);
    v.DiagonalSlide();
}

// ---- flakes

// Ash and snow keep their sideways and fall timers in para0 and para1; the diagonal timer is the
// flake's own field. Called after the flake's counters have ticked.
template <class Config>
void FlakeMoves(Visit& v, std::int32_t BaseElement::*diagonalTimer) {
    BaseElement& c = v.cell;
    const Slot down = v.Towards(GravityDirection::Down);
    const bool free = down.Inside() && v.CanSinkInto(down);

    if (c.para1 <= 0) {
        v.Reload(c.para1, Config::MinDelayFall, Config::MaxDelayFall);
        if (free) {
            v.SwapWith(down);
            return;
        }
    }

    if (c.para0 <= 0) {
        v.Reload(c.para0, Config::MinDelayMoveCross, Config::MaxDelayMoveCross);
        // Fluttering tests density only: a falling flake may trade places with a light solid.
        if (free) {
            v.SwapWithEither(GravityDirection::Left, GravityDirection::Right,
                             [&](const HotCell& t) { return v.IsLighter(t); });
            return;
        }
    } else if (free) {
        return;
    }

    // Resting: slide off the heap.
    if (!v.Tick(c.*diagonalTimer)) return;
    v.Reload(c.*diagonalTimer, Config::MinDelayMoveDiagonal, Config::MaxDelayMoveDiagonal);
    v.DiagonalSlide();
}

// ---- soil

bool IsDrySoil(const BaseElement& /*visited*/, const HotCell& candidate, const ColdCell& candidateCold) {
    return candidate.Type() == ElementType::soil && candidateCold.para3 == 0;
}

}  // namespace

void SandRule(Visit& visit) { GrainRule<SandConfig>(visit); }

void GunpowderRule(Visit& visit) { BurningPowderRule<GunpowderConfig>(visit, ElementType::spark); }

void FireworkPowderRule(Visit& visit) { BurningPowderRule<FireworkPowderConfig>(visit, ElementType::fireWork); }

void AshRule(Visit& visit) {
    BaseElement& c = visit.cell;
    visit.Tick(c.para0);
    visit.Tick(c.para1);
    FlakeMoves<AshConfig>(visit, &BaseElement::para2);
}

void SnowRule(Visit& visit) {
    BaseElement& c = visit.cell;
    visit.Tick(c.para0);
    visit.Tick(c.para1);
    visit.Tick(c.para2);
    for (int k = 0; k < 8; ++k) {
        const Slot s = visit.Around(k);
        if (!s.Inside()) continue;
        if (visit.IsFire(s) || visit.Temperature(s) > kSnowThawAbove) {
            c.para2 = 0;
            visit.WriteBack();
            break;
        }
    }
    if (c.para2 <= 0) {
        visit.Become(ElementType::water, visit.RandomColor(visit.job.Color32Water));
        return;
    }
    FlakeMoves<SnowConfig>(visit, &BaseElement::para3);
}

void SoilRule(Visit& visit) {
    BaseElement& c = visit.cell;
    std::int32_t& wetness = c.para3;
    const bool fallFired = visit.Tick(c.para0);
    const bool diagonalFired = visit.Tick(c.para1);
    const bool soakFired = visit.Tick(c.para2);

    // Soaking: one water cell per firing while the soil can still take water. A damaged negative
    // wetness does not soak, and the colour entry is clamped to the palette.
    if (soakFired && wetness >= 0 && wetness < SoilConfig::MaxInfilt) {
        Restart(visit, c.para2, SoilConfig::DelayInfilt);
        for (int k = 0; k < 8; ++k) {
            const Slot s = visit.Around(k);
            if (!s.Inside() || visit.Type(s) != ElementType::water) continue;
            visit.Change(s, ElementType::air, visit.job.Color32Air.At(0));
            ++wetness;
            c.color = visit.job.Color32Soil.At(wetness);
            visit.WriteBack();
            break;
        }
    }

    if (fallFired) {
        visit.Reload(c.para0, SoilConfig::MinDelayFall, SoilConfig::MaxDelayFall);
        if (visit.Fall()) return;
    }
    if (diagonalFired) {
        Restart(visit, c.para1, SoilConfig::DelayMoveDiagonal);
        if (visit.DiagonalSlide()) return;
    }

    // Mud flow: wet soil spreads along the row below, over powder of its own density but never
    // through dry soil.
    if (wetness < 1) return;
    if (!visit.Tick(c.para4)) return;
    Restart(visit, c.para4, SoilConfig::DelayMoveCross);
    visit.RowScan(RowScanOptions{.preconditions = false, .withLookUp = false, .extraStop = &IsDrySoil});
}
