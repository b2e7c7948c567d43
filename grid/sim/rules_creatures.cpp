// Creatures and emitters: ants crawl along whatever they touch and nibble plants and wood, fish
// swim through liquids and flop on land, butterflies flutter through gas, metal passes heat on,
// and the element pumps keep filling the cells around them with their element. Every delay comes
// from the element's constant set.

#include <cstdint>

#include "grid/sim/element_configs.h"
#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"

namespace {

using ET = ElementType;
using GD = GravityDirection;

constexpr int kDirections = 8;     // entries of the eight surrounding cells
constexpr int kDirectionBits = 3;  // a random direction is the top three bits of a draw
constexpr int kAshEntry = 0;       // the colour a creature's remains take
constexpr int kAirEntry = 0;

// ---- pumps

// What a pump may pour its element into.
enum class PumpAccepts {
    Gas,          // any Gas cell, air included
    LiquidOrGas,  // also pushes liquids out of the way
    AirOnly,
};

// The colour of a pump's product: a random entry, a fixed entry, or (kTopBitEntry) entry 0 or 1
// by one draw's top bit.
constexpr int kTopBitEntry = -2;

struct PumpProduct {
    ET product;
    PumpAccepts accepts;
    Palette TranformationTileJob::*palette;
    int entry;
};

bool Accepts(PumpAccepts accepts, const HotCell& c) {
    switch (accepts) {
    case PumpAccepts::Gas: return c.State() == SubstanceState::Gas;
    case PumpAccepts::LiquidOrGas: return c.State() == SubstanceState::Gas || c.State() == SubstanceState::Liquid;
    case PumpAccepts::AirOnly: return c.Type() == ET::air;
    }
    return false;
}

// Pump emission, shared by every pump but the thunder pump: when the countdown fires, every
// accepted surrounding cell becomes the product at once, seeded from the frame. The colour of each
// cell is drawn as that cell is filled, so R advances once per random colour. Lava's entry is the
// top bit of a draw (entry 0 or 1), read here as a draw of its own like the random colours.
template <class Config>
void PumpEmission(Visit& v, const PumpProduct& p) {
    if (!v.Tick(v.cell.para0)) return;
    v.Reload(v.cell.para0, Config::MinDelaySpawn, Config::MaxDelaySpawn);
    const Palette& palette = v.job.*(p.palette);
    for (int k = 0; k < kDirections; ++k) {
        const Slot s = v.Around(k);
        if (!s.Inside() || !Accepts(p.accepts, v.Hot(s))) continue;
        const RGBA32 color = p.entry == kTopBitEntry ? palette.At(static_cast<int>(v.R.NextUInt() >> 31))
                                                     : v.Pick(PaletteColor{&palette, p.entry});
        BaseElement target = v.Load(s);
        target.rdSeed = v.job.rdNumber;
        target.SetBaseInfo(p.product, color);
        v.Store(s, target);
    }
}

constexpr int kRandom = PaletteColor::kRandomEntry;
using J = TranformationTileJob;

// ---- metal

constexpr std::int32_t kMetalWarmsFrom = 51;  // a neighbour at least this hot passes heat on
constexpr std::int32_t kMetalHeatLoss = 10;   // what is lost taking a neighbour's heat
constexpr std::int32_t kMetalCoolsFrom = 101; // metal this hot cools on every visit
constexpr std::int32_t kMetalCooling = 5;

// ---- ants

// The creature dies: ash on `ashChance` %, else air.
void Die(Visit& v, int ashChance) {
    if (v.Chance(ashChance))
        v.Become(ET::ash, v.job.Color32Ash.At(kAshEntry));
    else
        v.Become(ET::air, v.job.Color32Air.At(kAirEntry));
}

constexpr int kAntAshChance = 80;       // % of burnt ants that leave ash (else air)
constexpr int kAntEatsPlantPerMille = 5;
constexpr int kAntEatsWoodPerMille = 2;

bool IsAntFood(ET type) {
    return type == ET::grassSeed || type == ET::sproutGrass || type == ET::flowerSeed || type == ET::sproutFlower ||
           type == ET::treeWood;
}

bool IsGas(const HotCell& c) { return c.State() == SubstanceState::Gas; }

// What an ant holds on to: the grid's edge, a solid or a powder.
bool IsHold(const Visit& v, const Slot& s) {
    if (!s.Inside()) return true;
    const SubstanceState state = v.State(s);
    return state == SubstanceState::Solid || state == SubstanceState::Powder;
}

// The entry the frame turns the ant's ring to: rdNumber modulo 8, never negative.
int RingStart(const Visit& v) { return ((v.job.rdNumber % kDirections) + kDirections) % kDirections; }

// Burns or nibbles from the ring; true when the ant burnt (the visit ends).
bool AntTouches(Visit& v) {
    const int start = RingStart(v);
    for (int j = 0; j < kDirections; ++j) {
        const Slot s = v.Around((start + j) % kDirections);
        if (!s.Inside()) continue;
        const HotCell& n = v.Hot(s);
        if (n.IsFire()) {
            Die(v, kAntAshChance);
            return true;
        }
        const int perMille = IsAntFood(n.Type()) ? kAntEatsPlantPerMille
                             : n.Type() == ET::wood ? kAntEatsWoodPerMille
                                                         : 0;
        if (perMille == 0) continue;
        if (v.ChancePerMille(perMille)) {
            v.Change(s, ET::air, v.job.Color32Air.At(kAirEntry));
            return false;
        }
    }
    return false;
}

// The walking senses an ant knows; any other para3 (a damaged record) makes it stand still.
constexpr std::int32_t kSenseForward = 0;
constexpr std::int32_t kSenseBackward = 1;

// Crawl: the first ring pair (hold, gas) in the ant's sense; the ant steps into the gas cell.
void AntCrawl(Visit& v) {
    const std::int32_t sense = v.cell.para3;
    if (sense != kSenseForward && sense != kSenseBackward) return;
    const int start = RingStart(v);
    const auto ring = [&](int i) { return v.Around((start + i) % kDirections); };
    for (int step = 0; step < kDirections - 1; ++step) {
        // sense 0: (ring[j], ring[j + 1]) for j = 0 .. 6; sense 1: (ring[j], ring[j - 1]) for j = 7 .. 1
        const int j = sense == kSenseForward ? step : kDirections - 1 - step;
        const Slot a = ring(j);
        const Slot b = ring(sense == kSenseForward ? j + 1 : j - 1);
        if (IsHold(v, a) && b.Inside() && IsGas(v.Hot(b))) {
            v.SwapWith(b);
            return;
        }
    }
}

// ---- fish and butterflies

constexpr std::int32_t kFishDiesAt = 151;       // a neighbour this hot kills a fish
constexpr int kFishAshChance = 50;              // % of dead fish that leave ash (else air)
constexpr std::int32_t kButterflyDiesAt = 201;  // a neighbour this hot kills a butterfly
constexpr int kButterflyAshChance = 35;

std::int32_t RandomDirection(Visit& v) { return static_cast<std::int32_t>(v.R.NextUInt() >> (32 - kDirectionBits)); }
bool IsDirection(std::int32_t d) { return d >= 0 && d < kDirections; }

// Swims or flies one cell towards `direction` (one of the copy's fields) into a cell that passes
// `test`, or draws a new direction. A direction outside 0 .. 7 (a damaged record) ends the visit.
template <class Test>
void StepOrTurn(Visit& v, std::int32_t& direction, Test&& test) {
    if (!IsDirection(direction)) return;
    const Slot target = v.Around(direction);
    if (target.Inside() && test(v.Hot(target))) {
        v.SwapWith(target);
        return;
    }
    direction = RandomDirection(v);
    v.WriteBack();
}

// A fish drops and slides only into lighter gas, powder or empty space, never into a liquid.
bool FishCanDropInto(const Visit& v, const HotCell& t) {
    return v.IsLighter(t) && (t.State() == SubstanceState::Gas || t.State() == SubstanceState::Powder ||
                              t.State() == SubstanceState::space);
}

bool HotNeighbour(const Visit& v, std::int32_t hotFrom) {
    for (int k = 0; k < kDirections; ++k) {
        const Slot s = v.Around(k);
        if (s.Inside() && v.Temperature(s) >= hotFrom) return true;
    }
    return false;
}

}  // namespace

// ---- pumps

void PumpWaterRule(Visit& v) {
    PumpEmission<PumpWaterConfig>(v, {ET::water, PumpAccepts::Gas, &J::Color32Water, kRandom});
}
void PumpFireRule(Visit& v) { PumpEmission<PumpFireConfig>(v, {ET::fire, PumpAccepts::Gas, &J::Color32Fire, kRandom}); }
void PumpAcidRule(Visit& v) { PumpEmission<PumpAcidConfig>(v, {ET::acid, PumpAccepts::Gas, &J::Color32Acid, 0}); }
void PumpSandRule(Visit& v) {
    PumpEmission<PumpSandConfig>(v, {ET::sand, PumpAccepts::LiquidOrGas, &J::Color32Sand, kRandom});
}
void PumpSnowRule(Visit& v) { PumpEmission<PumpSnowConfig>(v, {ET::snow, PumpAccepts::Gas, &J::Color32Snow, kRandom}); }
void PumpGunpowderRule(Visit& v) {
    PumpEmission<PumpGunpowderConfig>(v, {ET::gunpowder, PumpAccepts::LiquidOrGas, &J::Color32Gunpowder, kRandom});
}
void PumpPetrolRule(Visit& v) {
    PumpEmission<PumpPetrolConfig>(v, {ET::petrol, PumpAccepts::Gas, &J::Color32Petrol, 0});
}
void PumpMethaneRule(Visit& v) {
    PumpEmission<PumpMethaneConfig>(v, {ET::methane, PumpAccepts::Gas, &J::Color32Methane, 0});
}
void PumpSoilRule(Visit& v) {
    PumpEmission<PumpSoilConfig>(v, {ET::soil, PumpAccepts::LiquidOrGas, &J::Color32Soil, 0});
}
void PumpLavaRule(Visit& v) {
    PumpEmission<PumpLavaConfig>(v, {ET::lava, PumpAccepts::LiquidOrGas, &J::Color32Lava, kTopBitEntry});
}
void PumpFireworkPowderRule(Visit& v) {
    PumpEmission<PumpFireworkPowderConfig>(
        v, {ET::fireworkPowder, PumpAccepts::LiquidOrGas, &J::Color32FireworkPowder, kRandom});
}
void PumpNeonRule(Visit& v) { PumpEmission<PumpNeonConfig>(v, {ET::neon, PumpAccepts::AirOnly, &J::Color32Neon, 0}); }
void PumpFlameRule(Visit& v) {
    PumpEmission<PumpFlameConfig>(v, {ET::flame, PumpAccepts::Gas, &J::Color32Flame, kRandom});
}

// ---- metal

// A running temperature over the ring takes the heat of each hotter neighbour (less a loss) and
// the full heat of fire; it is taken over when the heat countdown runs out. Metal never moves.
void MetalRule(Visit& v) {
    BaseElement& c = v.cell;
    std::int32_t t = c.temperature;
    bool heated = false;
    for (int k = 0; k < kDirections; ++k) {
        const Slot s = v.Around(k);
        if (!s.Inside()) continue;
        const std::int32_t temperature = v.Temperature(s);
        if (temperature > t && temperature >= kMetalWarmsFrom) {
            t = temperature - kMetalHeatLoss;
            heated = true;
        }
        if (v.Type(s) == ET::fire) {
            t = kFireHeat;
            heated = true;
        }
    }
    if (heated && v.Tick(c.paraConductivity)) {
        c.temperature = t;
        c.paraConductivity = c.thermalConductivity;
    }
    if (c.temperature >= kMetalCoolsFrom) c.temperature -= kMetalCooling;
    v.WriteBack();
}

// ---- creatures

// para0 fall delay, para2 move delay, para3 walking sense, para4 sense-change countdown. The crawl
// is tried on every visit on which the fall did not move the ant, whether or not its timer fired.
void AntRule(Visit& v) {
    BaseElement& c = v.cell;
    if (AntTouches(v)) return;

    if (v.Tick(c.para0)) {
        v.Reload(c.para0, AntConfig::MinDelayFall, AntConfig::MaxDelayFall);
        const Slot down = v.Towards(GD::Down);
        const Slot left = v.Towards(GD::DownLeft);
        const Slot right = v.Towards(GD::DownRight);
        const auto gas = [&](const Slot& s) { return s.Inside() && IsGas(v.Hot(s)); };
        if (gas(down) && gas(left) && gas(right)) {
            if (v.Tick(c.para4)) {
                c.para3 = v.R.NextInt(0, 2);
                v.Reload(c.para4, AntConfig::MinDelayChangeDirection, AntConfig::MaxDelayChangeDirection);
            }
            v.SwapWith(down);
            return;
        }
    }

    if (!v.Tick(c.para2)) return;
    v.Reload(c.para2, AntConfig::MinDelayMove, AntConfig::MaxDelayMove);
    AntCrawl(v);
}

// para0 fall delay, para1 diagonal delay, para2 swim delay, para3 direction-change countdown,
// para4 swim direction. Each move is tried when the one before it did not move the fish.
void FishRule(Visit& v) {
    BaseElement& c = v.cell;
    v.Tick(c.para0);
    v.Tick(c.para1);
    v.Tick(c.para2);
    v.Tick(c.para3);

    if (HotNeighbour(v, kFishDiesAt)) {
        Die(v, kFishAshChance);
        return;
    }
    const auto dropInto = [&](const HotCell& t) { return FishCanDropInto(v, t); };
    // Out of water a fish falls at the pace of sand.
    if (c.para0 <= 0) {
        v.Reload(c.para0, SandConfig::MinDelayFall, SandConfig::MaxDelayFall);
        if (v.SwapIf(GD::Down, dropInto)) return;
    }
    if (c.para1 <= 0) {
        c.para1 = FishConfig::DelayMoveDiagonal;
        v.WriteBack();
        if (v.SwapWithEither(GD::DownLeft, GD::DownRight, dropInto)) return;
    }
    if (c.para3 <= 0) {
        c.para4 = RandomDirection(v);
        v.Reload(c.para3, FishConfig::MinDelayChangeDirection, FishConfig::MaxDelayChangeDirection);
    }
    if (c.para2 > 0) return;
    v.Reload(c.para2, FishConfig::MinDelaySwim, FishConfig::MaxDelaySwim);
    StepOrTurn(v, c.para4, [](const HotCell& t) { return t.State() == SubstanceState::Liquid; });
}

// para0 fly delay, para1 direction-change countdown, para2 flight direction.
void ButterflyRule(Visit& v) {
    BaseElement& c = v.cell;
    v.Tick(c.para0);
    v.Tick(c.para1);

    bool hot = false, air = false;
    for (int k = 0; k < kDirections; ++k) {
        const Slot s = v.Around(k);
        if (!s.Inside()) continue;
        hot = hot || v.Temperature(s) >= kButterflyDiesAt;
        air = air || IsGas(v.Hot(s));
    }
    if (hot) {
        Die(v, kButterflyAshChance);
        return;
    }
    // Buried: nothing to breathe.
    if (!air) {
        v.Become(ET::ash, v.job.Color32Ash.At(kAshEntry));
        return;
    }
    if (c.para1 <= 0) {
        c.para2 = RandomDirection(v);
        v.Reload(c.para1, ButterflyConfig::MinDelayChangeDirection, ButterflyConfig::MaxDelayChangeDirection);
    }
    if (c.para0 > 0) return;
    v.Reload(c.para0, ButterflyConfig::MinDelayFly, ButterflyConfig::MaxDelayFly);
    StepOrTurn(v, c.para2, IsGas);
}
