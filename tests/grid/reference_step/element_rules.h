#pragma once
// The rule of every element that has one, by family (one source file per family: rules_*.cpp),
// and the dispatch table the simulation step routes each visit through. Air is never visited;
// diamond and brick have no rule.

#include "tests/grid/reference_step/tranformation_tile_job.h"

namespace reference_step {

struct Visit;

// The game's dispatch table: the rule of each element, null for air, diamond and brick.
const ElementRuleTable& ElementRules();

// Powders (rules_powders.cpp)
void SandRule(Visit& visit);
void AshRule(Visit& visit);
void SnowRule(Visit& visit);
void SoilRule(Visit& visit);
void GunpowderRule(Visit& visit);
void FireworkPowderRule(Visit& visit);

// Liquids (rules_liquids.cpp)
void WaterRule(Visit& visit);
void AcidRule(Visit& visit);
void PetrolRule(Visit& visit);
void NaOHRule(Visit& visit);

// Hot and cold matter (rules_hot_cold.cpp)
void LavaRule(Visit& visit);
void IceRule(Visit& visit);
void LiquidNitrogenRule(Visit& visit);
void FreezeSolidRule(Visit& visit);
void GlassRule(Visit& visit);
void MeltingGlassRule(Visit& visit);

// Gases (rules_gases.cpp)
void VaporRule(Visit& visit);
void AcidGasRule(Visit& visit);
void MethaneRule(Visit& visit);
void NeonRule(Visit& visit);
void NitrogenRule(Visit& visit);

// Fire and burning (rules_fire.cpp)
void FireRule(Visit& visit);
void FlameRule(Visit& visit);
void WoodRule(Visit& visit);
void TreeWoodRule(Visit& visit);
void CoalRule(Visit& visit);
void CandleWickRule(Visit& visit);
void SparkRule(Visit& visit);
void FireWorkRule(Visit& visit);
void TntRule(Visit& visit);
void SodiumRule(Visit& visit);

// Plants (rules_plants.cpp)
void GrassSeedRule(Visit& visit);
void SproutGrassRule(Visit& visit);
void FlowerSeedRule(Visit& visit);
void SproutFlowerRule(Visit& visit);
void PetalRule(Visit& visit);
void SproutLianaRule(Visit& visit);
void LianaSeedRule(Visit& visit);
void LotusSeedRule(Visit& visit);
void SproutLotusRule(Visit& visit);
void LotusRule(Visit& visit);
void LotusLeafRule(Visit& visit);

// Lightning (rules_lightning.cpp)
void ThunderRule(Visit& visit);
void PumpThunderRule(Visit& visit);
void ThunderPointRule(Visit& visit);

// Explosives (rules_explosives.cpp)
void BlackHoleRule(Visit& visit);
void BombRule(Visit& visit);
void MeteorRule(Visit& visit);
void NuclearBombRule(Visit& visit);
void SimpleColorRule(Visit& visit);
void GrenadeRule(Visit& visit);

// Creatures and emitters (rules_creatures.cpp)
void AntRule(Visit& visit);
void FishRule(Visit& visit);
void ButterflyRule(Visit& visit);
void MetalRule(Visit& visit);
void PumpWaterRule(Visit& visit);
void PumpFireRule(Visit& visit);
void PumpAcidRule(Visit& visit);
void PumpSandRule(Visit& visit);
void PumpSnowRule(Visit& visit);
void PumpGunpowderRule(Visit& visit);
void PumpPetrolRule(Visit& visit);
void PumpMethaneRule(Visit& visit);
void PumpSoilRule(Visit& visit);
void PumpLavaRule(Visit& visit);
void PumpFireworkPowderRule(Visit& visit);
void PumpNeonRule(Visit& visit);
void PumpFlameRule(Visit& visit);

}  // namespace reference_step
