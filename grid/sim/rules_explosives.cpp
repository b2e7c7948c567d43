// Explosives: bombs that fall until they meet something they cannot sink into and blast a crater,
// grenades whose fuse burns while they rest, meteors that fly along a fixed line burning a band
// round their path until hard matter or the edge stops them, the nuclear bomb whose blast turns the
// whole grid into a flash that leaves a little ash and fire, and black holes that erase everything
// around them.
//
// A bomb, meteor or nuclear-bomb cell carries its sprite slot in para1 (-1 or any value outside
// the slots: no sprite). A move takes the slot along (the density swap writes the slot's
// position); a cell that explodes, is swallowed or is caught by a blast gives its slot back
// (ReleaseSpriteSlotOf); nothing here sets a slot alive.

#include <cstdint>

#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"

namespace {

using ET = ElementType;
using GD = GravityDirection;
using SS = SubstanceState;

constexpr int kBombSparkPerMille = 15;     // a bomb's blast leaves sparks in 15 of 1000 cells ...
constexpr int kGrenadeSparkPerMille = 25;  // ... a grenade's in 25
constexpr int kMeteorSparkPerMille = 25;   // a meteor's crater, too
constexpr int kMeteorSoilBelow = 30;       // of 100 crater draws: plain soil below this,
constexpr int kMeteorScorchedBelow = 60;   // scorched earth (soil in the ash colour) below this, else fire

// A meteor's flight (para3).
constexpr std::int32_t kFlightDownLeft = 0;
constexpr std::int32_t kFlightDownRight = 2;

constexpr int kNuclearAshChance = 5;       // % of lava, powder and solid cells the flash turns to ash
constexpr std::int32_t kLeavesAsh = 1;     // simpleColor para1: the flash leaves ash
constexpr int kFlashSparkPerMille = 5;     // an ash-leaving flash cell ends as a spark instead
constexpr int kFlashFirePerMille = 1;      // any other flash cell ends as fire instead of air
constexpr std::int32_t kFlashSparkLifeMin = 50;  // such a spark lives 50 .. 69 visits
constexpr std::int32_t kFlashSparkLifeSpan = 20;

// Counters of damaged cells may sit at the ends of the range: decrease with wrap-around.
constexpr std::int32_t Decreased(std::int32_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) - 1u);
}

// What a grenade rests on: its fuse burns while the cell below is solid, powder or lava.
bool IsHardBelow(const HotCell& t) {
    return t.State() == SS::Solid || t.State() == SS::Powder || t.Type() == ET::lava;
}

// ---------------------------------------------------------------- bomb

// A bomb sinks into gases, liquids (not lava), space cells, ash and snow whatever their density;
// any other powder, a solid or lava sets it off.
bool BombSinksInto(const HotCell& t) {
    if (t.State() == SS::Solid || t.Type() == ET::lava) return false;
    return t.State() != SS::Powder || t.Type() == ET::ash || t.Type() == ET::snow;
}

// ---------------------------------------------------------------- meteor

// A damaged flight value (only a damaged record or a meteor placed without one has it) is taken
// as the straight fall.
GD FlightOf(std::int32_t flight) {
    if (flight == kFlightDownLeft) return GD::DownLeft;
    if (flight == kFlightDownRight) return GD::DownRight;
    return GD::Down;
}

// Powder and solids other than wood and tree wood count towards the run of hard cells.
bool CountsAsHard(const HotCell& t) {
    if (t.Type() == ET::wood || t.Type() == ET::treeWood) return false;
    return t.State() == SS::Powder || t.State() == SS::Solid;
}

void Burn(Visit& v, glm::ivec2 offset) {
    const Slot s = v.At(offset);
    if (!s.Inside() || Visit::SparedByBlast(v.Type(s))) return;
    v.ReleaseSpriteSlotAt(s);  // a nuclear bomb on the trail leaves no sprite behind
    v.Change(s, ET::fire, v.RandomColor(v.job.Color32Fire));
}

// The burning band round the meteor's last step, once it has moved into its new cell T (the
// visited cell now) from O. Offsets are taken from T; for each w = 0 .. radiusLength the band's
// cells in the order: flight Down: O + w*Left, O + w*Right; a diagonal flight: T + w*Back,
// T + w*Ahead, (O + Down) + w*Back, (O + Down) + w*Ahead, where Back points up against the flight
// (UpLeft for DownLeft) and Ahead down across it (DownRight for DownLeft).
void BurningBand(Visit& v, GD flight) {
    const glm::ivec2* d = v.job.nearbyIndexs;
    const glm::ivec2 fromO = -d[static_cast<int>(flight)];
    const glm::ivec2 belowO = fromO + d[static_cast<int>(GD::Down)];
    for (int w = 0; w <= MeteorConfig::radiusLength; ++w) {
        if (flight == GD::Down) {
            Burn(v, fromO + d[static_cast<int>(GD::Left)] * w);
            Burn(v, fromO + d[static_cast<int>(GD::Right)] * w);
            continue;
        }
        const glm::ivec2 back = d[static_cast<int>(flight == GD::DownLeft ? GD::UpLeft : GD::UpRight)] * w;
        const glm::ivec2 ahead = d[static_cast<int>(flight == GD::DownLeft ? GD::DownRight : GD::DownLeft)] * w;
        Burn(v, back);
        Burn(v, ahead);
        Burn(v, belowO + back);
        Burn(v, belowO + ahead);
    }
}

// The crater: the meteor's blast area moved radiusLength cells UpRight, each hit cell a spark, soil,
// scorched soil or fire.
void MeteorCrater(Visit& v) {
    const glm::ivec2 shift = v.job.nearbyIndexs[static_cast<int>(GD::UpRight)] * MeteorConfig::radiusLength;
    v.Explosion(MeteorConfig::RangeDestroyX, MeteorConfig::RangeDestroyY, shift, [&](const Slot& s) {
        if (v.ChancePerMille(kMeteorSparkPerMille)) {
            v.BlastSpark(s);
            return;
        }
        const int r = v.R.NextInt(0, 100);
        if (r < kMeteorSoilBelow)
            v.Change(s, ET::soil, v.job.Color32Soil.At(0));
        else if (r < kMeteorScorchedBelow)
            v.Change(s, ET::soil, v.job.Color32Ash.At(0));
        else
            v.Change(s, ET::fire, v.RandomColor(v.job.Color32Fire));
    });
}

// ---------------------------------------------------------------- nuclear bomb

bool NuclearSinksInto(const HotCell& t) { return t.State() != SS::Solid && t.Type() != ET::lava; }

// Every cell of the grid, in index order, becomes a flash cell: its element and colour are written
// directly (state, density, temperature, flags and the other counters stay), para0 the flash's
// time, para1 whether it leaves ash. A bomb, meteor or nuclear bomb gives its slot back and keeps a
// para1 of 1 (the flag value) as it is.
void NuclearBlast(Visit& v) {
    TranformationTileJob& job = v.job;
    const std::int64_t cells = static_cast<std::int64_t>(job.width) * job.height;
    const RGBA32 flash = job.Color32Vapor.At(0);
    v.StorePendingWriteBack();
    for (std::int64_t i = 0; i < cells; ++i) {
        HotCell& h = job.hot[i];
        ColdCell& t = job.cold[i];
        if (Visit::HasSpriteSlot(h.Type())) {
            v.ClearSpriteSlot(t.para1);
            t.para1 = t.para1 == kLeavesAsh ? kLeavesAsh : 0;
        } else if (h.Type() == ET::lava || h.State() == SS::Powder || h.State() == SS::Solid) {
            t.para1 = v.Chance(kNuclearAshChance) ? kLeavesAsh : 0;
        } else {
            t.para1 = 0;
        }
        h.type = static_cast<std::uint8_t>(ET::simpleColor);
        t.color = flash;
        t.para0 = NuclearBombConfig::TimeExplosion;
    }
    v.Reread();
}

}  // namespace

void BlackHoleRule(Visit& visit) {
    for (int k = 0; k < 8; ++k) {
        const Slot s = visit.Around(k);
        if (!s.Inside()) continue;
        const ElementType type = visit.Type(s);
        if (type == ET::air || type == ET::blackHole) continue;
        visit.ReleaseSpriteSlotAt(s);
        visit.Change(s, ET::air, visit.job.Color32Air.At(0));
    }
}

void BombRule(Visit& visit) {
    BaseElement& c = visit.cell;
    if (!visit.Tick(c.para0)) return;
    c.para0 = BombConfig::DelayFall;
    visit.WriteBack();
    if (visit.SwapIf(GD::Down, BombSinksInto)) return;
    visit.ReleaseSpriteSlotOf(c);
    visit.Become(ET::air, visit.job.Color32Air.At(0));
    visit.Explosion(BombConfig::RangeDestroyX, BombConfig::RangeDestroyY, kBombSparkPerMille);
}

// The fall timer fires on every visit (DelayFall 1), so "otherwise" is read as "when the fall did
// not move the grenade": it then slides, and the fuse, which burns on any fall tick while the cell
// below is hard, keeps burning while the grenade slides down a slope.
void GrenadeRule(Visit& visit) {
    BaseElement& c = visit.cell;
    const bool fallFired = visit.Tick(c.para0);
    const bool diagonalFired = visit.Tick(c.para1);
    if (c.para2 <= 0) {
        visit.Explosion(GrenadeConfig::RangeDestroyX, GrenadeConfig::RangeDestroyY, kGrenadeSparkPerMille);
        return;
    }
    if (fallFired) {
        c.para0 = GrenadeConfig::DelayFall;
        const Slot down = visit.Towards(GD::Down);
        if (!down.Inside() || IsHardBelow(visit.Hot(down))) c.para2 = Decreased(c.para2);
        visit.WriteBack();
        if (visit.Fall()) return;
    }
    if (!diagonalFired) return;
    c.para1 = GrenadeConfig::DelayMoveDiagonal;
    visit.WriteBack();
    visit.DiagonalSlide();
}

void MeteorRule(Visit& visit) {
    BaseElement& c = visit.cell;
    if (!visit.Tick(c.para0)) return;
    c.para0 = MeteorConfig::DelayFall;
    visit.WriteBack();

    const GD flight = FlightOf(c.para3);
    const Slot target = visit.Towards(flight);
    const bool open = target.Inside() && visit.Type(target) != ET::diamond && visit.Type(target) != ET::metal;
    if (open && c.para2 <= MeteorConfig::maxLengthStopFly) {
        c.para2 = CountsAsHard(visit.Hot(target)) ? c.para2 + 1 : 0;
        visit.SwapWith(target);  // whatever the target holds, other bombs included
        BurningBand(visit, flight);
        return;
    }
    visit.ReleaseSpriteSlotOf(c);
    visit.Become(ET::air, visit.job.Color32Air.At(0));
    MeteorCrater(visit);
}

void NuclearBombRule(Visit& visit) {
    BaseElement& c = visit.cell;
    c.para2 = Decreased(c.para2);  // the fuse burns on every visit
    if (!visit.Tick(c.para0)) return;
    c.para0 = NuclearBombConfig::DelayFall;
    visit.WriteBack();
    if (c.para2 > 0 && visit.SwapIf(GD::Down, NuclearSinksInto)) return;
    NuclearBlast(visit);
}

void SimpleColorRule(Visit& visit) {
    BaseElement& c = visit.cell;
    if (!visit.Tick(c.para0)) return;
    const int r = visit.R.NextInt(0, 1000);
    if (c.para1 == kLeavesAsh) {
        if (r < kFlashSparkPerMille) {
            visit.Become(ET::spark, visit.job.Color32Spark.At(0));
            c.para1 = kFlashSparkLifeMin + visit.R.NextInt(0, kFlashSparkLifeSpan);
            visit.WriteBack();
        } else {
            visit.Become(ET::ash, visit.job.Color32Ash.At(0));
        }
    } else if (r < kFlashFirePerMille) {
        visit.Become(ET::fire, visit.RandomColor(visit.job.Color32Fire));
    } else {
        visit.Become(ET::air, visit.job.Color32Air.At(0));
    }
}
