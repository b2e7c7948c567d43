// The gases: vapour and acid gas rise, drift, rain down as their liquid under a ceiling and fade
// away; methane rises and catches fire; neon and nitrogen rise like methane and pass a wave of
// light from thunder from cell to cell.

#include <cstdint>
#include <limits>

#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"

namespace {

using ET = ElementType;
using GD = GravityDirection;

// Chance that a gas under a ceiling (or at the top of the grid) condenses on a visit.
constexpr int kCondensePercent = 15;
// Methane that catches fire becomes a fire cell with this life, whatever the fire set says.
constexpr std::int32_t kMethaneFireLife = 40;
// A glowing gas that has stayed dark for more than this many visits forgets its signal number.
constexpr std::int32_t kForgetAfterDarkVisits = 49;
// The lit flag and the palette entries of a glowing gas.
constexpr std::int32_t kLit = 1;
constexpr std::int32_t kUnlit = 0;
constexpr int kUnlitEntry = 0;
constexpr int kLitEntry = 1;

bool IsAir(const HotCell& c) { return c.Type() == ET::air; }
bool IsGlowingGas(ET type) { return type == ET::neon || type == ET::Nitrogen; }

// Counters come from cells and may be damaged: they never overflow here.
void Increment(std::int32_t& counter) {
    if (counter < std::numeric_limits<std::int32_t>::max()) ++counter;
}

// What holds a rising vapour or acid gas down so that it condenses: a Solid above; vapour also
// condenses under the light gases that float above it.
bool IsCeiling(const HotCell& above, ET gas) {
    if (above.State() == SubstanceState::Solid) return true;
    return gas == ET::vapor && (above.Type() == ET::methane || IsGlowingGas(above.Type()));
}

// Vapour and acid gas (para0 rise timer, para1 drift timer, para2 life left).
template <class Config>
void CondensingGas(Visit& v, ET liquid, const Palette& liquidPalette) {
    if (v.cell.para2 < 1) {
        v.Become(ET::air, v.job.Color32Air.At(0));
        return;
    }
    const Slot up = v.Towards(GD::Up);
    if (!up.Inside() || IsCeiling(v.Hot(up), v.cell.elementType)) {
        if (v.Chance(kCondensePercent)) {
            v.Become(liquid, v.RandomColor(liquidPalette));
            return;
        }
    }
    const bool rise = v.Tick(v.cell.para0);
    const bool drift = v.Tick(v.cell.para1);
    v.Tick(v.cell.para2);
    if (rise) {
        v.Reload(v.cell.para0, Config::MinDelayFlyUp, Config::MaxDelayFlyUp);
        if (v.GasRise(GasRiseTest::IntoGas)) return;
    }
    if (drift) {
        v.Reload(v.cell.para1, Config::MinDelayCross, Config::MaxDelayCross);
        v.Drift();
    }
}

// The movement of methane, neon and nitrogen (para0 rise, para1 drift, para2 diagonal timer):
// rise into air, drift into air, and now and then step diagonally up into air while a Gas sits
// above. Each move that succeeds ends the visit.
template <class Config>
void LightGasMoves(Visit& v) {
    const bool rise = v.Tick(v.cell.para0);
    const bool drift = v.Tick(v.cell.para1);
    const bool diagonal = v.Tick(v.cell.para2);
    if (rise) {
        v.Reload(v.cell.para0, Config::MinDelayFlyUp, Config::MaxDelayFlyUp);
        if (v.GasRise(GasRiseTest::IntoAir)) return;
    }
    if (drift) {
        v.Reload(v.cell.para1, Config::MinDelayCross, Config::MaxDelayCross);
        if (v.Drift()) return;
    }
    if (!diagonal) return;
    v.cell.para2 = Config::MinDelayDiagonal;
    v.WriteBack();
    const Slot up = v.Towards(GD::Up);
    if (!up.Inside() || v.State(up) != SubstanceState::Gas) return;
    v.SwapWithEither(GD::UpLeft, GD::UpRight, IsAir);
}

// Neon and nitrogen (para3 light countdown, para4 lit flag, para5 signal number, para6 visits
// spent dark). A lit cell is one whose flag is exactly 1; any other value counts as dark.
template <class Config>
void GlowingGas(Visit& v, const Palette& palette) {
    BaseElement& c = v.cell;
    const bool lit = c.para4 == kLit;
    if (lit) {
        c.para6 = 0;
    } else {
        Increment(c.para6);
        if (c.para6 > kForgetAfterDarkVisits) {
            c.para6 = 0;
            c.para5 = 0;
        }
    }
    v.WriteBack();

    if (lit) {
        if (v.Tick(c.para3)) {
            c.para4 = kUnlit;
            c.color = palette.At(kUnlitEntry);
            v.WriteBack();
        }
    } else {
        bool litNow = false;
        for (int k = 0; k < 8 && !litNow; ++k) {
            const Slot s = v.Around(k);
            if (!s.Inside()) continue;
            const ElementType type = v.Type(s);
            if (type == ET::thunder) {
                Increment(c.para5);
                litNow = true;
            } else if (IsGlowingGas(type) && v.ColdAt(s.index).para4 == kLit && v.ColdAt(s.index).para5 > c.para5) {
                c.para5 = v.ColdAt(s.index).para5;
                litNow = true;
            }
        }
        if (litNow) {
            c.para4 = kLit;
            c.color = palette.At(kLitEntry);
            v.Reload(c.para3, Config::MinTimeLight, Config::MaxTimeLight);
        }
    }

    LightGasMoves<Config>(v);
}

}  // namespace

void VaporRule(Visit& v) { CondensingGas<VaporConfig>(v, ET::water, v.job.Color32Water); }

void AcidGasRule(Visit& v) { CondensingGas<AcidgasConfig>(v, ET::acid, v.job.Color32Acid); }

void MethaneRule(Visit& v) {
    const bool burnt = v.Ignition([&v](const Slot&) {
        v.cell.SetBaseInfo(ET::fire, v.RandomColor(v.job.Color32Fire));
        v.cell.para0 = kMethaneFireLife;
        v.WriteBack();
    });
    if (burnt) return;
    LightGasMoves<MethaneConfig>(v);
}

void NeonRule(Visit& v) { GlowingGas<NeonConfig>(v, v.job.Color32Neon); }

void NitrogenRule(Visit& v) { GlowingGas<NitrogenConfig>(v, v.job.Color32Nitrogen); }
