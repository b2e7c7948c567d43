// Lightning: a bolt origin draws its whole bolt through the gas around it on its first visit and
// disappears; the bolt's cells fade through three colours into air; the thunder pump now and then
// plants invisible origins next to itself. Lengths, branch steps and deviations come from the
// constant sets.

#include <cstdint>

#include <glm/vec2.hpp>

#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"

namespace {

using ET = ElementType;
using GD = GravityDirection;

// The colours of a bolt cell's life: fresh, after its first state, after its second.
constexpr int kFreshEntry = 0;
constexpr int kFadingEntry = 1;
constexpr int kFadedEntry = 2;

constexpr int kPumpPlantChance = 3;   // % per surrounding gas cell that a pump emission takes
constexpr int kBranchCoin = 50;       // % of branches that take the first of their two directions
constexpr int kDirectionTries = 8;    // draws an origin makes to find a gas cell to fire into
constexpr int kDirectionBits = 3;     // a direction draw is the top three bits of the state
// A damaged origin's length is cut to the longest bolt an origin can draw, so one visit stays
// bounded whatever the record holds.
constexpr std::int32_t kLongestBolt = ThunderPointConfig::MaxLenght - 1;

// How many branches (para1) an origin needs for its first, second and third branch step to count.
constexpr std::int32_t kBranches1 = 1;
constexpr std::int32_t kBranches2 = 2;
constexpr std::int32_t kBranches3 = 3;

// How a bolt walking in one direction steps: D1 .. D5 by the deviation thresholds, and the two
// directions its branches may take (the first on the coin).
struct BoltCourse {
    GD step[5];
    GD branch[2];
};

// Indexed by the bolt's GravityDirection.
constexpr BoltCourse kCourses[8] = {
    /* Left      */ {{GD::Left, GD::UpLeft, GD::DownLeft, GD::Down, GD::Up}, {GD::UpLeft, GD::DownLeft}},
    /* Right     */ {{GD::Right, GD::UpRight, GD::DownRight, GD::Down, GD::Up}, {GD::UpRight, GD::DownRight}},
    /* Up        */ {{GD::Up, GD::UpLeft, GD::UpRight, GD::Left, GD::Right}, {GD::UpRight, GD::UpLeft}},
    /* Down      */ {{GD::Down, GD::DownLeft, GD::DownRight, GD::Left, GD::Right}, {GD::DownLeft, GD::DownRight}},
    /* UpLeft    */ {{GD::UpLeft, GD::Up, GD::Left, GD::DownLeft, GD::UpRight}, {GD::Up, GD::Left}},
    /* UpRight   */ {{GD::UpRight, GD::Up, GD::Right, GD::DownRight, GD::UpLeft}, {GD::Up, GD::Right}},
    /* DownLeft  */ {{GD::DownLeft, GD::Down, GD::Left, GD::UpLeft, GD::DownRight}, {GD::Down, GD::Left}},
    /* DownRight */ {{GD::DownRight, GD::Down, GD::Right, GD::UpRight, GD::DownLeft}, {GD::Down, GD::Right}},
};

bool IsDirection(std::int32_t d) { return d >= 0 && d < 8; }
bool IsGas(const HotCell& c) { return c.State() == SubstanceState::Gas; }

// The column of the course a deviation draw h (0 .. 99) picks.
int DeviationColumn(std::int32_t h) {
    if (h < ThunderPointConfig::Deviation1) return 0;
    if (h < ThunderPointConfig::Deviation2) return 1;
    if (h < ThunderPointConfig::Deviation3) return 2;
    if (h < ThunderPointConfig::Deviation4) return 3;
    return 4;
}

// A bolt may enter older thunder and any gas but the glowing ones, which it stops just before.
bool BoltCanEnter(const HotCell& c) {
    if (c.Type() == ET::neon || c.Type() == ET::Nitrogen) return false;
    return c.Type() == ET::thunder || IsGas(c);
}

// The cell in `slot` (inside) becomes `type` with `color`; a sprite-carrying cell gives its slot
// back first, so no sprite is left without its cell.
void Overwrite(Visit& v, const Slot& slot, ET type, RGBA32 color) {
    BaseElement target = v.Load(slot);
    v.ReleaseSpriteSlotOf(target);
    target.SetBaseInfo(type, color);
    v.Store(slot, target);
}

// Step 1 of an origin: up to eight direction draws, the first one pointing at an inside gas cell
// is kept in para7. False when every draw missed.
bool ChooseDirection(Visit& v) {
    for (int t = 0; t < kDirectionTries; ++t) {
        const auto d = static_cast<std::int32_t>(v.R.NextUInt() >> (32 - kDirectionBits));
        const Slot s = v.Towards(static_cast<GD>(d));
        if (s.Inside() && IsGas(v.Hot(s))) {
            v.cell.para7 = d;
            v.WriteBack();
            return true;
        }
    }
    return false;
}

// A branch steps off the bolt as an origin of its own: a direction of the course on the coin,
// a branch length, no branches. It draws its bolt when the step reaches it.
void PlantBranch(Visit& v, const Slot& slot, const BoltCourse& course) {
    BaseElement branch = v.Load(slot);
    branch.SetBaseInfo(ET::thunderPoint, v.job.Color32Thunder.At(kFreshEntry));
    branch.para7 = static_cast<std::int32_t>(v.Chance(kBranchCoin) ? course.branch[0] : course.branch[1]);
    branch.para0 = v.R.NextInt(ThunderPointConfig::MinLengthBranch, ThunderPointConfig::MaxLengthBranch);
    branch.para1 = 0;
    v.Store(slot, branch);
}

// Step 3 of an origin: the walk from the first cell, one unit step per count of the length.
void WalkBolt(Visit& v, glm::ivec2 at, const BoltCourse& course) {
    const BaseElement& origin = v.cell;
    const std::int32_t length = origin.para0 < kLongestBolt ? origin.para0 : kLongestBolt;
    for (std::int32_t n = 0; n < length; ++n) {
        // The deviation is read from the state and only taken (drawn) when the step is made.
        const GD dir = course.step[DeviationColumn(v.PeekInt(0, 100))];
        const glm::ivec2 next = at + v.job.nearbyIndexs[static_cast<int>(dir)];
        const Slot s = v.At(next);
        if (!s.Inside() || !BoltCanEnter(v.Hot(s))) return;
        v.R.NextUInt();
        at = next;
        Overwrite(v, s, ET::thunder, v.job.Color32Thunder.At(kFreshEntry));
        // Each branch step is tested on its own; two branches on one step leave the later one.
        if (origin.para1 >= kBranches1 && n == origin.para2) PlantBranch(v, s, course);
        if (origin.para1 >= kBranches2 && n == origin.para3) PlantBranch(v, s, course);
        if (origin.para1 >= kBranches3 && n == origin.para4) PlantBranch(v, s, course);
    }
}

}  // namespace

// para0 time in the first colour, para1 time in the second; then air. Thunder never moves.
void ThunderRule(Visit& v) {
    BaseElement& c = v.cell;
    if (c.para0 >= 1) {
        if (--c.para0 == 0) c.color = v.job.Color32Thunder.At(kFadingEntry);
    } else if (c.para1 >= 1) {
        if (--c.para1 == 0) c.color = v.job.Color32Thunder.At(kFadedEntry);
    } else {
        c.SetBaseInfo(ET::air, v.job.Color32Air.At(0));
    }
    v.WriteBack();
}

// para0 emission countdown. Each emission draws once for every surrounding cell, taken or not.
void PumpThunderRule(Visit& v) {
    if (!v.Tick(v.cell.para0)) return;
    v.Reload(v.cell.para0, PumpThunderConfig::MinDelaySpawn, PumpThunderConfig::MaxDelaySpawn);
    for (int k = 0; k < 8; ++k) {
        const bool plant = v.Chance(kPumpPlantChance);
        const Slot s = v.Around(k);
        if (!plant || !s.Inside() || !IsGas(v.Hot(s))) continue;
        // The origin is invisible until its own visit draws the bolt; it seeds from the frame.
        BaseElement origin = v.Load(s);
        origin.rdSeed = v.job.rdNumber;
        origin.SetBaseInfo(ET::thunderPoint, v.job.Color32Air.At(0));
        v.Store(s, origin);
    }
}

// para0 bolt length, para1 branch count, para2 .. para4 branch steps, para7 direction (negative:
// not chosen yet). The whole bolt is drawn in this one visit; the origin is air afterwards.
void ThunderPointRule(Visit& v) {
    BaseElement& c = v.cell;
    const RGBA32 air = v.job.Color32Air.At(0);
    // Any negative direction is taken as not chosen; one beyond the eight (a damaged record)
    // fires nothing and the origin goes out.
    if (c.para7 < 0 && !ChooseDirection(v)) {
        v.Become(ET::air, air);
        return;
    }
    if (!IsDirection(c.para7)) {
        v.Become(ET::air, air);
        return;
    }
    // The first cell is taken whatever it holds (a branch's direction was set by its parent).
    const glm::ivec2 first = v.job.nearbyIndexs[c.para7];
    const Slot s = v.At(first);
    if (!s.Inside()) {
        v.Become(ET::air, air);
        return;
    }
    Overwrite(v, s, ET::thunder, v.job.Color32Thunder.At(kFreshEntry));
    if (c.para0 >= 1) WalkBolt(v, first, kCourses[c.para7]);
    v.Become(ET::air, air);
}
