// The ordinary liquids: water (heats and boils into vapour), acid (heats, boils into acid gas,
// mixes with water and eats corrodible matter downwards), petrol (catches fire, burns and now
// and then throws a spark) and lye (mixes with water and neutralises acid into water). All four
// flow with the same movement; they differ in what comes before and after it.

#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "grid/sim/liquid_flow.h"
#include "grid/sim/step_primitives.h"

namespace {

using ET = ElementType;
using GD = GravityDirection;

// Corrosion picks its first target from a roll of 0..99: below the first bound it eats straight
// down first, below the second the lower left first, otherwise the lower right first.
constexpr int kCorrodeDownFirstBelow = 60;
constexpr int kCorrodeDownLeftFirstBelow = 80;
constexpr GD kCorrodeDownFirst[] = {GD::Down, GD::DownLeft, GD::DownRight};
constexpr GD kCorrodeDownLeftFirst[] = {GD::DownLeft, GD::Down, GD::DownRight};
constexpr GD kCorrodeDownRightFirst[] = {GD::DownRight, GD::Down, GD::DownLeft};

// A petrol cell that throws a spark puts it this many cells up.
constexpr int kSparkRise = 3;
// The thrown spark's para4: 1 + the top two bits of a draw (1..4).
constexpr int kSparkPara4Shift = 30;
// The fly-up timer of a fire cell that burning petrol lights.
constexpr int kPetrolFireFlyUp = 1;

// The four liquids flow with the look up.
template <class Config>
bool Flow(Visit& v) {
    return LiquidFlow<Config>(v, RowScanOptions{.preconditions = true, .withLookUp = true});
}

bool IsWaterOrAcid(ElementType type) { return type == ET::water || type == ET::acid; }

// The visit goes on with the record now in `slot` (a slot of the grid) as its cell.
void ContinueWith(Visit& v, int slot) {
    v.StorePendingWriteBack();
    v.index = slot;
    v.cell = v.LoadAt(slot);
}

// Acid eats the first corrodible cell below it (order by a roll) and sinks into the hole; with
// no charges left it is spent and turns into air.
void Corrode(Visit& v) {
    if (v.cell.para4 <= 0) {
        v.Become(ET::air, v.RandomColor(v.job.Color32Air));
        return;
    }
    const int roll = v.R.NextInt(0, 100);
    const GD* order = roll < kCorrodeDownFirstBelow       ? kCorrodeDownFirst
                      : roll < kCorrodeDownLeftFirstBelow ? kCorrodeDownLeftFirst
                                                          : kCorrodeDownRightFirst;
    for (int k = 0; k < 3; ++k) {
        const Slot target = v.Towards(order[k]);
        if (!target.Inside() || !v.IsCanCorrode(target)) continue;
        v.cell.para4 -= 1;
        v.Change(target, ET::air, v.RandomColor(v.job.Color32Air));
        v.SwapWith(target);
        return;
    }
}

// Petrol catching fire from a burning neighbour: most cells start burning in place; a cell whose
// spark roll is below the spark probability vanishes and throws a spark a few cells up.
void PetrolCatchesFire(Visit& v) {
    if (v.cell.para4 >= PetrolConfig::ProbabilitySpawnSpark) {
        v.cell.para5 = 1;
        v.WriteBack();
        return;
    }
    v.Become(ET::air, v.job.Color32Air.At(0));
    const glm::ivec2 up = v.job.nearbyIndexs[static_cast<int>(GD::Up)];
    const Slot target = v.At(up * kSparkRise);
    if (!target.Inside() || v.State(target) == SubstanceState::Solid) return;
    BaseElement spark = v.Load(target);
    spark.SetBaseInfo(ET::spark, v.job.Color32Spark.At(0));
    spark.para4 = 1 + static_cast<int>(v.R.NextUInt() >> kSparkPara4Shift);
    v.Store(target, spark);
}

}  // namespace

void WaterRule(Visit& v) {
    v.HeatExchange();
    if (v.Boiling(ET::vapor, PaletteColor{&v.job.Color32Vapor, PaletteColor::kRandomEntry},
                  WaterConfig::MinDelayVaporize, WaterConfig::MaxDelayVaporize))
        return;
    Flow<WaterConfig>(v);
}

void AcidRule(Visit& v) {
    v.Tick(v.cell.para3);  // diffusion
    v.Tick(v.cell.para5);  // corrosion
    v.HeatExchange();
    if (v.Boiling(ET::acidGas, PaletteColor{&v.job.Color32Acid, 0}, AcidConfig::MinDelayVaporize,
                  AcidConfig::MaxDelayVaporize))
        return;
    if (Flow<AcidConfig>(v)) return;

    if (v.cell.para3 <= 0) {
        v.Reload(v.cell.para3, AcidConfig::MinDelayDiffuse, AcidConfig::MaxDelayDiffuse);
        const Slot other = v.RandomAround();
        if (other.Inside() && IsWaterOrAcid(v.Type(other))) {
            // Acid and water mix by trading places. The visited slot now holds the other cell, and
            // the corrosion below belongs to that slot: it goes on only if that cell is acid too.
            const int visited = v.index;
            v.SwapWith(other);
            if (v.HotAt(visited).Type() != ET::acid) return;
            ContinueWith(v, visited);
        }
    }

    if (v.cell.para5 > 0) return;
    v.Reload(v.cell.para5, AcidConfig::MinDelayCorrode, AcidConfig::MaxDelayCorrode);
    Corrode(v);
}

void PetrolRule(Visit& v) {
    bool caughtFire = false;
    if (v.cell.para5 == 0) caughtFire = v.Ignition([&v](const Slot&) { PetrolCatchesFire(v); });
    if (v.cell.elementType != ET::petrol) return;  // it threw a spark and is gone

    if (v.cell.para5 != 0) {
        if (v.cell.para3 < 1) {
            v.Become(ET::air, v.job.Color32Air.At(0));
            return;
        }
        v.cell.para3 -= 1;
        v.WriteBack();
        for (int k = 0; k < 8; ++k) {
            const Slot s = v.Around(k);
            if (!s.Inside() || v.Type(s) != ET::air) continue;
            BaseElement fire = v.Load(s);
            fire.SetBaseInfo(ET::fire, v.RandomColor(v.job.Color32Fire));
            fire.para1 = kPetrolFireFlyUp;
            v.Store(s, fire);
        }
    }

    // A cell that has just caught fire stays put for this visit; a burning one keeps flowing.
    if (!caughtFire) Flow<PetrolConfig>(v);
}

void NaOHRule(Visit& v) {
    const bool diffuse = v.Tick(v.cell.para3);
    if (Flow<NaOHConfig>(v)) return;
    if (!diffuse) return;
    v.Reload(v.cell.para3, NaOHConfig::MinDelayDiffuse, NaOHConfig::MaxDelayDiffuse);

    const Slot other = v.RandomAround();
    if (!other.Inside()) return;
    const ElementType type = v.Type(other);
    if (type == ET::water || type == ET::NaOH) {
        v.SwapWith(other);
    } else if (type == ET::acid) {
        // Neutralisation: lye and acid both become water, each with its own colour.
        v.Become(ET::water, v.RandomColor(v.job.Color32Water));
        v.Change(other, ET::water, v.RandomColor(v.job.Color32Water));
    }
}
