// The growing elements: seeds that fall like a powder and sprout on soil, ash or the bottom of a
// pool; growing tips that climb a cell at a time and leave a stem of tree wood behind; and the
// flower parts (petals, the lotus flower and leaf) that spread from a finished tip. Every finished
// part is tree wood in the plant's colour, so a grown plant burns as wood does. Any plant cell next
// to something burning turns into tree wood at once. Every delay comes from the element's constant
// set.

#include <cstdint>
#include <iterator>

#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"

namespace {

using ET = ElementType;
using GD = GravityDirection;

// Where a grass, flower or lotus tip grows: Up below this draw (of 100), UpLeft below the next,
// else UpRight.
constexpr int kTipUpBelow = 70;
constexpr int kTipUpLeftBelow = 85;

constexpr int kSproutEntry = 0;  // a fresh tip's colour: this entry of its palette
constexpr int kStemEntry = 1;    // the stem a tip leaves: this entry of its palette

constexpr int kFlowerHeadFirstEntry = 2;  // a flower head is one of the flower entries 2 .. 5,
constexpr int kFlowerHeadEntryBits = 2;   // chosen by the top two bits of R
constexpr int kPetalCount = 7;            // the first seven surrounding cells (all but DownRight)
constexpr std::int32_t kPetalDelayMin = 30;  // a new petal waits 30 .. 49 visits
constexpr std::int32_t kPetalDelaySpan = 20;
constexpr std::int32_t kPetalSteps = 3;      // and then spreads three cells

constexpr int kLianaModes = 3;                    // growth modes 0, 1 and 2
constexpr std::int32_t kBranchLengthMin = 50;     // a branch grows 50 .. 119 cells,
constexpr std::int32_t kBranchLengthSpan = 70;
constexpr std::int32_t kBranchSpawnMin = 30;      // branches again after 30 .. 49 of them,
constexpr std::int32_t kBranchSpawnSpan = 20;
constexpr std::int32_t kBranchBranches = 5;       // and has 0 .. 4 branches of its own

constexpr int kLotusSideSproutChance = 65;  // % for each leaf stem of a sprouting lotus seed
constexpr std::int32_t kLotusFlowerStem = 1;  // sproutLotus para3: becomes a flower
constexpr std::int32_t kLotusLeafStem = 0;    //                    becomes a leaf

// ---------------------------------------------------------------- shared

bool IsLiquidOrGas(const HotCell& c) {
    return c.State() == SubstanceState::Liquid || c.State() == SubstanceState::Gas;
}

// Catching fire: the cell becomes tree wood in its own colour.
void CatchFire(Visit& v) { v.Become(ET::treeWood, v.cell.color); }

// Catching fire for tips and flower parts, where any burning neighbour counts. True when it did.
bool CaughtFire(Visit& v) {
    if (!v.FirstBurningAround().Inside()) return false;
    CatchFire(v);
    return true;
}

// The growing step: the target becomes tree wood coloured `stem` and takes the tip's old slot; the
// tip moves into the target's slot. The visit ends.
void AdvanceInto(Visit& v, const Slot& target, RGBA32 stem) {
    v.Change(target, ET::treeWood, stem);
    v.SwapWith(target);
}

// The direction of a grass, flower or lotus tip: 70 % Up, 15 % UpLeft, 15 % UpRight.
GD TipDirection(Visit& v) {
    const int r = v.R.NextInt(0, 100);
    return r < kTipUpBelow ? GD::Up : r < kTipUpLeftBelow ? GD::UpLeft : GD::UpRight;
}

// A tip's grow delay: ticks on every visit; true when it fired, with the delay reloaded.
template <class Config>
bool GrowTimerFired(Visit& v) {
    if (!v.Tick(v.cell.para0)) return false;
    v.Reload(v.cell.para0, Config::MinDelayGrow, Config::MaxDelayGrow);
    return true;
}

// ---------------------------------------------------------------- seeds

// A seed's fall (the grain's timed fall). The diagonal slide is tried whenever the fall did not
// move the seed ("otherwise" is read as "the fall did not take it"), as the fall delay of the seeds
// runs out on every visit.
template <class FallConfig, class DiagonalConfig>
void SeedMoves(Visit& v) {
    v.TimedFall(v.cell.para0, v.cell.para1, FallConfig::MinDelayFall, FallConfig::MaxDelayFall,
                DiagonalConfig::DelayMoveDiagonal);
}

// The first of the eight surrounding cells that decides: a burning one sets the seed alight, soil
// or ash counts its sprouting countdown down. True when the seed is no longer a seed. A seed that
// touches soil but has not sprouted yet still falls and slides on this visit.
bool SeedSprouts(Visit& v, ET sprout, const Palette& palette) {
    for (int k = 0; k < 8; ++k) {
        const Slot s = v.Around(k);
        if (!s.Inside()) continue;
        const HotCell& n = v.Hot(s);
        if (n.IsFire()) {
            CatchFire(v);
            return true;
        }
        if (n.Type() != ET::soil && n.Type() != ET::ash) continue;
        if (!v.Tick(v.cell.para2)) return false;
        v.Become(sprout, palette.At(kSproutEntry));
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- grass and flower tips

// Finish of a flower tip: a head of tree wood in one of the head colours, and petals of the same
// colour over its first seven neighbours, whatever they hold (its own stem below included).
void FlowerHead(Visit& v) {
    const RGBA32 head =
        v.job.Color32Flower.At(kFlowerHeadFirstEntry + static_cast<int>(v.PeekTopBits(kFlowerHeadEntryBits)));
    v.Become(ET::treeWood, head);
    for (int k = 0; k < kPetalCount; ++k) {
        const Slot s = v.Around(k);
        if (!s.Inside()) continue;
        v.ReleaseSpriteSlotAt(s);
        v.Change(s, ET::petal, head);
        ColdCell& petal = v.ColdAt(s.index);
        petal.para0 = kPetalDelayMin + v.R.NextInt(0, kPetalDelaySpan);
        petal.para1 = kPetalSteps;
    }
}

// Grass (flower = false) and flower tips.
template <class Config>
void StemTip(Visit& v, bool flower) {
    if (CaughtFire(v)) return;
    if (!GrowTimerFired<Config>(v)) return;

    BaseElement& c = v.cell;
    if (flower) {
        if (c.para1 <= 0) {
            FlowerHead(v);
            return;
        }
        v.Tick(c.para1);
    } else if (v.Tick(c.para1)) {
        v.Become(ET::treeWood, v.job.Color32Grass.At(kStemEntry));
        return;
    }

    const Slot target = v.Towards(TipDirection(v));
    if (!target.Inside()) return;
    const HotCell& t = v.Hot(target);
    if (IsLiquidOrGas(t) || (flower && t.Type() == ET::treeWood))
        AdvanceInto(v, target, v.job.Color32Grass.At(kStemEntry));
}

// ---------------------------------------------------------------- liana

// Liana directions by growth mode, for the draw bands r < 40, < 60, < 80, < 90 and the rest.
constexpr int kLianaBands = 5;
constexpr int kLianaBandBelow[kLianaBands - 1] = {40, 60, 80, 90};
constexpr GD kLianaDirections[kLianaModes][kLianaBands] = {
    {GD::Up, GD::UpLeft, GD::UpRight, GD::Left, GD::Right},
    {GD::UpLeft, GD::Left, GD::Up, GD::UpRight, GD::DownLeft},
    {GD::UpRight, GD::Up, GD::Right, GD::UpLeft, GD::DownRight},
};

GD LianaDirection(int mode, int r) {
    int band = 0;
    while (band < kLianaBands - 1 && r >= kLianaBandBelow[band]) ++band;
    return kLianaDirections[mode][band];
}

// ---------------------------------------------------------------- lotus

// The shapes of the lotus flower and leaf: row widths, bottom row first, and the highest row
// count a plant climbs to (the flower stops one row short of its table).
struct LotusShape {
    const int* widths;
    int rows;
    int limit;
    bool overwritesTreeWood;  // the flower spreads over tree wood too; the leaf does not
};

constexpr int kFlowerWidths[] = {
    LotusConfig::FlowerWidthLayer0, LotusConfig::FlowerWidthLayer1, LotusConfig::FlowerWidthLayer2,
    LotusConfig::FlowerWidthLayer3, LotusConfig::FlowerWidthLayer4, LotusConfig::FlowerWidthLayer5,
    LotusConfig::FlowerWidthLayer6, LotusConfig::FlowerWidthLayer7, LotusConfig::FlowerWidthLayer8,
};
constexpr int kLeafWidths[] = {
    LotusLeafConfig::FlowerWidthLayer0, LotusLeafConfig::FlowerWidthLayer1, LotusLeafConfig::FlowerWidthLayer2,
};
static_assert(std::size(kFlowerWidths) == LotusConfig::MaxLayer);
static_assert(std::size(kLeafWidths) == LotusLeafConfig::MaxLayer);

constexpr LotusShape kFlowerShape{kFlowerWidths, LotusConfig::MaxLayer, LotusConfig::MaxLayer - 1, true};
constexpr LotusShape kLeafShape{kLeafWidths, LotusLeafConfig::MaxLayer, LotusLeafConfig::MaxLayer, false};

// The palette entry of row `row`'s centre: the rows' colours lie one after another in the lotus
// palette.
int RowCentre(const LotusShape& shape, int row) {
    int first = 0;
    for (int r = 0; r < row; ++r) first += shape.widths[r];
    return first + shape.widths[row] / 2;
}

template <class Config>
void LotusPart(Visit& v, const LotusShape& shape, bool flower) {
    BaseElement& c = v.cell;
    const bool fired = v.Tick(c.para0);
    if (CaughtFire(v)) return;
    if (!fired) return;
    v.Reload(c.para0, Config::MinDelayGrow, Config::MaxDelayGrow);

    // The row is an index into the shape: a damaged row number ends the visit.
    const std::int32_t row = c.para1;
    if (row < 0 || row >= shape.rows) return;
    const int width = shape.widths[row];
    const int centre = RowCentre(shape, row);
    const Palette& lotus = v.job.Color32Lotus;
    const auto spreads = [&](const HotCell& t) {
        return IsLiquidOrGas(t) || (shape.overwritesTreeWood && t.Type() == ET::treeWood);
    };

    // One growth tick does one thing: colour the centre, widen the row by a cell on each side, or
    // climb to the next row once the row is complete.
    if (c.para2 <= 0) {
        c.color = lotus.At(centre);
        c.para2 = 1;
        v.WriteBack();
        return;
    }
    if (c.para2 < width) {
        const int k = (c.para2 + 2) / 2;
        const Slot left = v.At(v.job.nearbyIndexs[static_cast<int>(GD::Left)] * k);
        const Slot right = v.At(v.job.nearbyIndexs[static_cast<int>(GD::Right)] * k);
        const RGBA32 leafColor = v.job.Color32LotusLeaf.At(0);
        if (left.Inside() && spreads(v.Hot(left)))
            v.Change(left, ET::treeWood, flower ? lotus.At(centre - k) : leafColor);
        if (right.Inside() && spreads(v.Hot(right)))
            v.Change(right, ET::treeWood, flower ? lotus.At(centre + k) : leafColor);
        c.para2 += 2;
        v.WriteBack();
        return;
    }

    // The row is complete: climb when the cell above lets the plant through, else wait.
    const Slot up = v.Towards(GD::Up);
    if (!up.Inside() || !spreads(v.Hot(up))) return;
    const std::int32_t next = row + 1;
    if (next >= shape.limit) {
        v.Become(ET::treeWood, c.color);
        return;
    }
    BaseElement climber = c;
    climber.para1 = next;
    climber.para2 = 0;
    climber.SetPosMatrix(up.x, up.y);
    v.Store(up, climber);
    // The finished row's centre is a finished part of the plant: tree wood in its colour. (Left a
    // flower cell, it would climb again into the tree wood its top row leaves and redraw that row
    // for ever.)
    v.Become(ET::treeWood, c.color);
}

}  // namespace

void GrassSeedRule(Visit& visit) {
    if (SeedSprouts(visit, ET::sproutGrass, visit.job.Color32Grass)) return;
    SeedMoves<GrassSeedConfig, GrassSeedConfig>(visit);
}

void FlowerSeedRule(Visit& visit) {
    if (SeedSprouts(visit, ET::sproutFlower, visit.job.Color32Flower)) return;
    SeedMoves<GrassSeedConfig, GrassSeedConfig>(visit);
}

void LianaSeedRule(Visit& visit) {
    if (SeedSprouts(visit, ET::sproutLiana, visit.job.Color32Liana)) {
        // A new liana tip gets its growth mode here; the element change does not set one.
        if (visit.cell.elementType == ET::sproutLiana) {
            visit.cell.para4 = visit.R.NextInt(0, kLianaModes);
            visit.WriteBack();
        }
        return;
    }
    SeedMoves<LianaSeedConfig, GrassSeedConfig>(visit);
}

void LotusSeedRule(Visit& visit) {
    BaseElement& c = visit.cell;
    for (int k = 0; k < 8; ++k) {
        const Slot s = visit.Around(k);
        if (!s.Inside()) continue;
        const HotCell& n = visit.Hot(s);
        if (n.IsFire()) {
            CatchFire(visit);
            return;
        }
        if (n.Type() != ET::water) continue;
        // A seed still sinking through the water (or floating) does not sprout.
        const Slot down = visit.Towards(GD::Down);
        if (down.Inside() && visit.State(down) != SubstanceState::Powder &&
            visit.State(down) != SubstanceState::Solid)
            break;
        if (!visit.Tick(c.para2)) break;
        const RGBA32 sprout = visit.job.Color32SproutLotus.At(kSproutEntry);
        visit.Become(ET::sproutLotus, sprout);
        c.para3 = kLotusFlowerStem;
        visit.WriteBack();
        for (GD side : {GD::UpLeft, GD::UpRight}) {
            if (!visit.Chance(kLotusSideSproutChance)) continue;
            const Slot t = visit.Towards(side);
            if (!t.Inside() || visit.State(t) == SubstanceState::Solid) continue;
            visit.ReleaseSpriteSlotAt(t);
            visit.Change(t, ET::sproutLotus, sprout);
            visit.ColdAt(t.index).para3 = kLotusLeafStem;
        }
        return;
    }
    SeedMoves<LotusSeedConfig, LotusSeedConfig>(visit);
}

void SproutGrassRule(Visit& visit) { StemTip<SproutGrassConfig>(visit, false); }
void SproutFlowerRule(Visit& visit) { StemTip<SproutFlowerConfig>(visit, true); }

void PetalRule(Visit& visit) {
    if (CaughtFire(visit)) return;
    if (!GrowTimerFired<SproutFlowerConfig>(visit)) return;
    BaseElement& c = visit.cell;
    if (c.para1 <= 0) {
        visit.Become(ET::treeWood, c.color);
        return;
    }
    const Slot target = visit.RandomAround();
    if (!target.Inside()) return;
    const HotCell& t = visit.Hot(target);
    if (!IsLiquidOrGas(t) && t.Type() != ET::treeWood) return;
    visit.Tick(c.para1);
    AdvanceInto(visit, target, c.color);
}

void SproutLianaRule(Visit& visit) {
    if (CaughtFire(visit)) return;
    if (!GrowTimerFired<SproutLianaConfig>(visit)) return;
    BaseElement& c = visit.cell;
    const bool finished = visit.Tick(c.para1);
    const bool branchDue = visit.Tick(c.para2);
    const Palette& liana = visit.job.Color32Liana;
    if (finished) {
        visit.Become(ET::treeWood, liana.At(kStemEntry));
        return;
    }

    // The mode picks a row of the direction table: a damaged mode ends the visit.
    const std::int32_t mode = c.para4;
    if (mode < 0 || mode >= kLianaModes) return;
    const Slot target = visit.Towards(LianaDirection(mode, visit.R.NextInt(0, 100)));
    if (!target.Inside() || !IsLiquidOrGas(visit.Hot(target))) return;

    if (!branchDue || c.para3 < 1) {
        AdvanceInto(visit, target, liana.At(kStemEntry));
        return;
    }
    // A branch: a new tip starts in the cell the main tip leaves.
    c.para3 -= 1;
    visit.Reload(c.para2, SproutLianaConfig::MinLenghSpawnBranch, SproutLianaConfig::MaxLenghSpawnBranch);
    visit.Change(target, ET::sproutLiana, liana.At(kSproutEntry));
    ColdCell& branch = visit.ColdAt(target.index);
    branch.para1 = kBranchLengthMin + visit.R.NextInt(0, kBranchLengthSpan);
    branch.para2 = kBranchSpawnMin + visit.R.NextInt(0, kBranchSpawnSpan);
    branch.para3 = visit.R.NextInt(0, kBranchBranches);
    branch.para4 = visit.R.NextInt(0, kLianaModes);
    visit.SwapWith(target);
}

void SproutLotusRule(Visit& visit) {
    if (CaughtFire(visit)) return;
    if (!GrowTimerFired<SproutLotusConfig>(visit)) return;
    BaseElement& c = visit.cell;
    const RGBA32 sprout = visit.job.Color32SproutLotus.At(kSproutEntry);
    if (c.para1 <= 0) {
        // Any damaged value other than the flower's is taken as a leaf.
        visit.Become(c.para3 == kLotusFlowerStem ? ET::lotus : ET::lotusLeaf, sprout);
        return;
    }
    const Slot target = visit.Towards(TipDirection(visit));
    if (!target.Inside()) return;
    const HotCell& t = visit.Hot(target);
    if (t.State() == SubstanceState::Gas) {
        visit.Tick(c.para1);  // only the stem above the water counts
    } else if (t.State() != SubstanceState::Liquid && t.Type() != ET::treeWood) {
        return;
    }
    AdvanceInto(visit, target, visit.job.Color32SproutLotus.At(kStemEntry));
}

void LotusRule(Visit& visit) { LotusPart<LotusConfig>(visit, kFlowerShape, true); }
void LotusLeafRule(Visit& visit) { LotusPart<LotusLeafConfig>(visit, kLeafShape, false); }
