#include "grid/sim/tranformation_tile_job.h"

#include <climits>
#include <cstddef>
#include <cstdint>

#include "grid/sim/band_step.h"
#include "grid/sim/element_rules.h"
#include "grid/sim/step_primitives.h"
#include "grid/sim/xorshift.h"

namespace {

constexpr int Index(ElementType type) { return static_cast<int>(type); }

constexpr ElementRuleTable MakeElementRules() {
    ElementRuleTable table{};  // air, diamond and brick keep null: no rule
    table[Index(ElementType::sand)] = SandRule;
    table[Index(ElementType::ash)] = AshRule;
    table[Index(ElementType::snow)] = SnowRule;
    table[Index(ElementType::soil)] = SoilRule;
    table[Index(ElementType::gunpowder)] = GunpowderRule;
    table[Index(ElementType::fireworkPowder)] = FireworkPowderRule;
    table[Index(ElementType::water)] = WaterRule;
    table[Index(ElementType::acid)] = AcidRule;
    table[Index(ElementType::petrol)] = PetrolRule;
    table[Index(ElementType::NaOH)] = NaOHRule;
    table[Index(ElementType::lava)] = LavaRule;
    table[Index(ElementType::ice)] = IceRule;
    table[Index(ElementType::liquidNitrogen)] = LiquidNitrogenRule;
    table[Index(ElementType::freezeSolid)] = FreezeSolidRule;
    table[Index(ElementType::glass)] = GlassRule;
    table[Index(ElementType::meltingGlass)] = MeltingGlassRule;
    table[Index(ElementType::vapor)] = VaporRule;
    table[Index(ElementType::acidGas)] = AcidGasRule;
    table[Index(ElementType::methane)] = MethaneRule;
    table[Index(ElementType::neon)] = NeonRule;
    table[Index(ElementType::Nitrogen)] = NitrogenRule;
    table[Index(ElementType::fire)] = FireRule;
    table[Index(ElementType::flame)] = FlameRule;
    table[Index(ElementType::wood)] = WoodRule;
    table[Index(ElementType::treeWood)] = TreeWoodRule;
    table[Index(ElementType::coal)] = CoalRule;
    table[Index(ElementType::candleWick)] = CandleWickRule;
    table[Index(ElementType::spark)] = SparkRule;
    table[Index(ElementType::fireWork)] = FireWorkRule;
    table[Index(ElementType::tnt)] = TntRule;
    table[Index(ElementType::Sodium)] = SodiumRule;
    table[Index(ElementType::grassSeed)] = GrassSeedRule;
    table[Index(ElementType::sproutGrass)] = SproutGrassRule;
    table[Index(ElementType::flowerSeed)] = FlowerSeedRule;
    table[Index(ElementType::sproutFlower)] = SproutFlowerRule;
    table[Index(ElementType::petal)] = PetalRule;
    table[Index(ElementType::sproutLiana)] = SproutLianaRule;
    table[Index(ElementType::lianaSeed)] = LianaSeedRule;
    table[Index(ElementType::lotusSeed)] = LotusSeedRule;
    table[Index(ElementType::sproutLotus)] = SproutLotusRule;
    table[Index(ElementType::lotus)] = LotusRule;
    table[Index(ElementType::lotusLeaf)] = LotusLeafRule;
    table[Index(ElementType::thunder)] = ThunderRule;
    table[Index(ElementType::pumpThunder)] = PumpThunderRule;
    table[Index(ElementType::thunderPoint)] = ThunderPointRule;
    table[Index(ElementType::blackHole)] = BlackHoleRule;
    table[Index(ElementType::bomb)] = BombRule;
    table[Index(ElementType::meteor)] = MeteorRule;
    table[Index(ElementType::nuclearBomb)] = NuclearBombRule;
    table[Index(ElementType::simpleColor)] = SimpleColorRule;
    table[Index(ElementType::grenade)] = GrenadeRule;
    table[Index(ElementType::ant)] = AntRule;
    table[Index(ElementType::fish)] = FishRule;
    table[Index(ElementType::butterfly)] = ButterflyRule;
    table[Index(ElementType::metal)] = MetalRule;
    table[Index(ElementType::pumpWater)] = PumpWaterRule;
    table[Index(ElementType::pumpFire)] = PumpFireRule;
    table[Index(ElementType::pumpAcid)] = PumpAcidRule;
    table[Index(ElementType::pumpSand)] = PumpSandRule;
    table[Index(ElementType::pumpSnow)] = PumpSnowRule;
    table[Index(ElementType::pumpGunpowder)] = PumpGunpowderRule;
    table[Index(ElementType::pumpPetrol)] = PumpPetrolRule;
    table[Index(ElementType::pumpMethane)] = PumpMethaneRule;
    table[Index(ElementType::pumpSoil)] = PumpSoilRule;
    table[Index(ElementType::pumpLava)] = PumpLavaRule;
    table[Index(ElementType::pumpFireworkPowder)] = PumpFireworkPowderRule;
    table[Index(ElementType::pumpNeon)] = PumpNeonRule;
    table[Index(ElementType::pumpFlame)] = PumpFlameRule;
    return table;
}

constexpr ElementRuleTable kElementRules = MakeElementRules();

// How many visits ahead a later visit's hot entry is fetched, and (when it will run a rule) its
// cold record.
constexpr int kHotDistance = 64;
constexpr int kColdDistance = 24;

}  // namespace

const ElementRuleTable& ElementRules() { return kElementRules; }

void TranformationTileJob::Execute() { Execute(kElementRules); }

void TranformationTileJob::Execute(const ElementRuleTable& rules) {
    pixelsWritten = false;
    if (width <= 0 || height <= 0) return;
    const std::int64_t cells = static_cast<std::int64_t>(width) * height;
    if (cells > INT_MAX) return;
    if (hot == nullptr || cold == nullptr || shuffleIndexs == nullptr || nearbyIndexs == nullptr ||
        indexAroundTiles == nullptr)
        return;
    // A visit of a cell without a rule does nothing: a grid with no such cell stays as it is.
    if (!AnyCellWithRule(rules)) return;
    if (bands != nullptr && bands->Run(*this, rules)) return;
    ExecuteInOrder(rules);
}

bool TranformationTileJob::AnyCellWithRule(const ElementRuleTable& rules) const {
    // Air (element 0) is most of an empty grid: eight cells' element bytes are tested at once.
    const int n = width * height;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint8_t any = 0;
        for (int k = 0; k < 8; ++k) any |= hot[i + k].type;
        if (any == 0) continue;
        for (int k = 0; k < 8; ++k)
            if (HasRule(rules, hot[i + k].type)) return true;
    }
    for (; i < n; ++i)
        if (HasRule(rules, hot[i].type)) return true;
    return false;
}

void TranformationTileJob::ExecuteInOrder(const ElementRuleTable& rules) {
    const int n = width * height;

    const VisitOrder visitIndex(shuffleIndexs, n, rdNumber);
    const auto hasRule = [&](std::uint8_t type) { return HasRule(rules, type); };

    for (int i = 0; i < n; ++i) {
        // The order is random over the whole array. The hot plane (8 bytes a cell) of a phone grid
        // fits the L2 cache, so neighbour tests mostly hit; a later visit's hot entry is asked for
        // far ahead, and nearer, when that cell will run a rule, its cold record (colour included).
        // Air touches nothing but its hot entry.
        if (i + kHotDistance < n) PrefetchLine(hot + visitIndex(i + kHotDistance));
        if (i + kColdDistance < n) {
            const int ahead = visitIndex(i + kColdDistance);
            if (hasRule(hot[ahead].type)) {
                PrefetchLine(cold + ahead);
                // Most moves test the rows below and above and swap with the cell below, which
                // then moves whole. The hot lines stay in L2 only while little else passes through.
                if (ahead >= width) {
                    PrefetchLine(hot + (ahead - width));
                    PrefetchLine(cold + (ahead - width));
                }
                if (ahead + width < n) PrefetchLine(hot + (ahead + width));
            }
        }
        const int index = visitIndex(i);

        const std::uint8_t type = hot[index].type;
        if (!hasRule(type)) continue;
        const ElementRule rule = rules[static_cast<std::size_t>(type)];

        Visit::InStep(*this, index, i).Run(rule);
    }
}
