#include "grid/sim/element_configs.h"

#include <gtest/gtest.h>

#include "grid/sim/xorshift.h"

namespace {

struct Pair {
    const char* name;
    int min, max;
};
#define PAIR(Set, Min, Max) Pair{#Set "::" #Min, Set::Min, Set::Max}

// Every MinX / MaxX pair of every set. Each is drawn as NextInt(MinX, MaxX), so each must leave
// at least one value: MinX < MaxX.
const Pair kPairs[] = {
    PAIR(WaterConfig, MinDelayFall, MaxDelayFall),
    PAIR(WaterConfig, MinDelayMoveCross, MaxDelayMoveCross),
    PAIR(WaterConfig, MinDelayMoveDiagonal, MaxDelayMoveDiagonal),
    PAIR(WaterConfig, MinDelayVaporize, MaxDelayVaporize),
    PAIR(FireConfig, MinLifeTime, MaxLifeTime),
    PAIR(FireConfig, MinDelayFlyUp, MaxDelayFlyUp),
    PAIR(VaporConfig, MinDelayFlyUp, MaxDelayFlyUp),
    PAIR(VaporConfig, MinDelayCross, MaxDelayCross),
    PAIR(VaporConfig, MinLifetime, MaxLifetime),
    PAIR(VaporConfig, MintimeCondenses, MaxtimeCondenses),
    PAIR(SandConfig, MinDelayFall, MaxDelayFall),
    PAIR(IceConfig, MinDelayThaw, MaxDelayThaw),
    PAIR(WoodConfig, MinLifeTimeFire, MaxLifeTimeFire),
    PAIR(WoodConfig, MinTimeInject, MaxTimeInject),
    PAIR(AcidConfig, MinDelayFall, MaxDelayFall),
    PAIR(AcidConfig, MinDelayMoveCross, MaxDelayMoveCross),
    PAIR(AcidConfig, MinDelayMoveDiagonal, MaxDelayMoveDiagonal),
    PAIR(AcidConfig, MinCorrode, MaxCorrode),
    PAIR(AcidConfig, MinDelayDiffuse, MaxDelayDiffuse),
    PAIR(AcidConfig, MinDelayCorrode, MaxDelayCorrode),
    PAIR(AcidConfig, MinDelayVaporize, MaxDelayVaporize),
    PAIR(AshConfig, MinDelayFall, MaxDelayFall),
    PAIR(AshConfig, MinDelayMoveCross, MaxDelayMoveCross),
    PAIR(AshConfig, MinDelayMoveDiagonal, MaxDelayMoveDiagonal),
    PAIR(SnowConfig, MinDelayFall, MaxDelayFall),
    PAIR(SnowConfig, MinDelayMoveCross, MaxDelayMoveCross),
    PAIR(SnowConfig, MinDelayThaw, MaxDelayThaw),
    PAIR(SnowConfig, MinDelayMoveDiagonal, MaxDelayMoveDiagonal),
    PAIR(SparkConfig, MinLifetime, MaxLifetime),
    PAIR(SparkConfig, MinBreak, MaxBreak),
    PAIR(GunpowderConfig, MinDelayFall, MaxDelayFall),
    PAIR(PetrolConfig, MinDelayFall, MaxDelayFall),
    PAIR(PetrolConfig, MinDelayMoveCross, MaxDelayMoveCross),
    PAIR(PetrolConfig, MinDelayMoveDiagonal, MaxDelayMoveDiagonal),
    PAIR(PetrolConfig, MinLifetime, MaxLifetime),
    PAIR(MethaneConfig, MinDelayFlyUp, MaxDelayFlyUp),
    PAIR(MethaneConfig, MinDelayCross, MaxDelayCross),
    PAIR(MethaneConfig, MinDelayDiagonal, MaxDelayDiagonal),
    PAIR(SoilConfig, MinDelayFall, MaxDelayFall),
    PAIR(GrassSeedConfig, MinDelayFall, MaxDelayFall),
    PAIR(GrassSeedConfig, MintimeSprout, MaxtimeSprout),
    PAIR(SproutGrassConfig, MinDelayGrow, MaxDelayGrow),
    PAIR(SproutGrassConfig, MinLenght, MaxLenght),
    PAIR(FlowerSeedConfig, MinDelayFall, MaxDelayFall),
    PAIR(FlowerSeedConfig, MintimeSprout, MaxtimeSprout),
    PAIR(SproutFlowerConfig, MinDelayGrow, MaxDelayGrow),
    PAIR(SproutFlowerConfig, MinLenghtTrunk, MaxLenghtTrunk),
    PAIR(TreeWoodConfig, MinLifeTimeFire, MaxLifeTimeFire),
    PAIR(TreeWoodConfig, MinTimeInject, MaxTimeInject),
    PAIR(AcidgasConfig, MinDelayFlyUp, MaxDelayFlyUp),
    PAIR(AcidgasConfig, MinDelayCross, MaxDelayCross),
    PAIR(AcidgasConfig, MinLifetime, MaxLifetime),
    PAIR(AcidgasConfig, MintimeCondenses, MaxtimeCondenses),
    PAIR(LavaConfig, MinDelayFall, MaxDelayFall),
    PAIR(LavaConfig, MinDelayMoveCross, MaxDelayMoveCross),
    PAIR(LavaConfig, MinDelayMoveDiagonal, MaxDelayMoveDiagonal),
    PAIR(LavaConfig, MinTimeInState1, MaxTimeInState1),
    PAIR(LavaConfig, MinTimeInState2, MaxTimeInState2),
    PAIR(LavaConfig, MinTimeInState3, MaxTimeInState3),
    PAIR(ThunderPointConfig, MinLenght, MaxLenght),
    PAIR(ThunderPointConfig, MinBranch, MaxBranch),
    PAIR(ThunderPointConfig, MinLenghtSpawnBranch1, MaxLenghtSpawnBranch1),
    PAIR(ThunderPointConfig, MinLenghtSpawnBranch2, MaxLenghtSpawnBranch2),
    PAIR(ThunderPointConfig, MinLenghtSpawnBranch3, MaxLenghtSpawnBranch3),
    PAIR(ThunderPointConfig, MinLengthBranch, MaxLengthBranch),
    PAIR(ThunderConfig, MinTimeInState1, MaxTimeInState1),
    PAIR(ThunderConfig, MinTimeInState2, MaxTimeInState2),
    PAIR(FireworkPowderConfig, MinDelayFall, MaxDelayFall),
    PAIR(FireworkConfig, MinLifetime, MaxLifetime),
    PAIR(FireworkConfig, MinBreak, MaxBreak),
    PAIR(CandleWickConfig, MinLifeTimeFire, MaxLifeTimeFire),
    PAIR(CandleWickConfig, MinTimeInject, MaxTimeInject),
    PAIR(AntConfig, MinDelayFall, MaxDelayFall),
    PAIR(AntConfig, MinDelayMoveDiagonal, MaxDelayMoveDiagonal),
    PAIR(AntConfig, MinDelayMove, MaxDelayMove),
    PAIR(AntConfig, MinDelayChangeDirection, MaxDelayChangeDirection),
    PAIR(NeonConfig, MinDelayFlyUp, MaxDelayFlyUp),
    PAIR(NeonConfig, MinDelayCross, MaxDelayCross),
    PAIR(NeonConfig, MinDelayDiagonal, MaxDelayDiagonal),
    PAIR(NeonConfig, MinTimeLight, MaxTimeLight),
    PAIR(LianaSeedConfig, MinDelayFall, MaxDelayFall),
    PAIR(LianaSeedConfig, MintimeSprout, MaxtimeSprout),
    PAIR(SproutLianaConfig, MinDelayGrow, MaxDelayGrow),
    PAIR(SproutLianaConfig, MinLenght, MaxLenght),
    PAIR(SproutLianaConfig, MinLenghSpawnBranch, MaxLenghSpawnBranch),
    PAIR(SproutLianaConfig, MinBranch, MaxBranch),
    PAIR(SodiumConfig, MinDelayFall, MaxDelayFall),
    PAIR(SodiumConfig, MinDelayChangeDirection, MaxDelayChangeDirection),
    PAIR(SodiumConfig, MinTimeFire, MaxTimeFire),
    PAIR(SodiumConfig, MinDelaySpawnNaOH, MaxDelaySpawnNaOH),
    PAIR(SodiumConfig, MinDelayMoveInSurface, MaxDelayMoveInSurface),
    PAIR(SodiumConfig, MinDelayFloating, MaxDelayFloating),
    PAIR(NaOHConfig, MinDelayFall, MaxDelayFall),
    PAIR(NaOHConfig, MinDelayMoveCross, MaxDelayMoveCross),
    PAIR(NaOHConfig, MinDelayMoveDiagonal, MaxDelayMoveDiagonal),
    PAIR(NaOHConfig, MinDelayDiffuse, MaxDelayDiffuse),
    PAIR(FishConfig, MinDelayFall, MaxDelayFall),
    PAIR(FishConfig, MinDelaySwim, MaxDelaySwim),
    PAIR(FishConfig, MinDelayChangeDirection, MaxDelayChangeDirection),
    PAIR(ButterflyConfig, MinDelayFly, MaxDelayFly),
    PAIR(ButterflyConfig, MinDelayChangeDirection, MaxDelayChangeDirection),
    PAIR(LotusConfig, MinDelayGrow, MaxDelayGrow),
    PAIR(SproutLotusConfig, MinDelayGrow, MaxDelayGrow),
    PAIR(SproutLotusConfig, MinLenghtTrunkAboveWater, MaxLenghtTrunkAboveWater),
    PAIR(LotusLeafConfig, MinDelayGrow, MaxDelayGrow),
    PAIR(LotusSeedConfig, MinDelayFall, MaxDelayFall),
    PAIR(LotusSeedConfig, MintimeSprout, MaxtimeSprout),
    PAIR(NuclearBombConfig, MinLifeTime, MaxLifeTime),
    PAIR(CoalConfig, MinLifeTimeFire, MaxLifeTimeFire),
    PAIR(CoalConfig, MinTimeInject, MaxTimeInject),
    PAIR(NitrogenConfig, MinDelayFlyUp, MaxDelayFlyUp),
    PAIR(NitrogenConfig, MinDelayCross, MaxDelayCross),
    PAIR(NitrogenConfig, MinDelayDiagonal, MaxDelayDiagonal),
    PAIR(NitrogenConfig, MinTimeLight, MaxTimeLight),
    PAIR(LiquidNitrogenConfig, MinDelayFall, MaxDelayFall),
    PAIR(LiquidNitrogenConfig, MinDelayMoveCross, MaxDelayMoveCross),
    PAIR(LiquidNitrogenConfig, MinDelayMoveDiagonal, MaxDelayMoveDiagonal),
    PAIR(LiquidNitrogenConfig, MinDelayVaporize, MaxDelayVaporize),
    PAIR(FreezeSolidConfig, MinDelayFreeze, MaxDelayFreeze),
    PAIR(FreezeSolidConfig, MinDelayMelt, MaxDelayMelt),
    PAIR(GlassConfig, MinDelayMelting, MaxDelayMelting),
    PAIR(MeltingGlassConfig, MinDelayFall, MaxDelayFall),
    PAIR(MeltingGlassConfig, MinDelayMoveCross, MaxDelayMoveCross),
    PAIR(MeltingGlassConfig, MinDelayMoveDiagonal, MaxDelayMoveDiagonal),
    PAIR(MeltingGlassConfig, MinDelaySolidify, MaxDelaySolidify),
    PAIR(FlameConfig, MinLifeTime, MaxLifeTime),
    PAIR(FlameConfig, MinDelayFlyUp, MaxDelayFlyUp),
    PAIR(PumpWaterConfig, MinDelaySpawn, MaxDelaySpawn),
    PAIR(PumpFireConfig, MinDelaySpawn, MaxDelaySpawn),
    PAIR(PumpAcidConfig, MinDelaySpawn, MaxDelaySpawn),
    PAIR(PumpSandConfig, MinDelaySpawn, MaxDelaySpawn),
    PAIR(PumpSnowConfig, MinDelaySpawn, MaxDelaySpawn),
    PAIR(PumpGunpowderConfig, MinDelaySpawn, MaxDelaySpawn),
    PAIR(PumpPetrolConfig, MinDelaySpawn, MaxDelaySpawn),
    PAIR(PumpMethaneConfig, MinDelaySpawn, MaxDelaySpawn),
    PAIR(PumpSoilConfig, MinDelaySpawn, MaxDelaySpawn),
    PAIR(PumpLavaConfig, MinDelaySpawn, MaxDelaySpawn),
    PAIR(PumpFireworkPowderConfig, MinDelaySpawn, MaxDelaySpawn),
    PAIR(PumpThunderConfig, MinDelaySpawn, MaxDelaySpawn),
    PAIR(PumpNeonConfig, MinDelaySpawn, MaxDelaySpawn),
    PAIR(PumpFlameConfig, MinDelaySpawn, MaxDelaySpawn),
};
#undef PAIR

TEST(ElementConfigs, EveryMinMaxPairLeavesAValue) {
    EXPECT_EQ(std::size(kPairs), 141u);
    for (const Pair& p : kPairs) EXPECT_LT(p.min, p.max) << p.name;
}

struct Anchor {
    const char* name;
    int value, expected;
};
#define ANCHOR(Set, Field, Expected) Anchor{#Set "::" #Field, Set::Field, Expected}

// A few values of each family, the odd spellings among them.
const Anchor kAnchors[] = {
    // liquids
    ANCHOR(WaterConfig, MaxDelayVaporize, 75),
    ANCHOR(AcidConfig, MaxCorrode, 15),
    ANCHOR(AcidConfig, MinDelayCorrode, 50),
    ANCHOR(PetrolConfig, ProbabilitySpawnSpark, 8),
    ANCHOR(NaOHConfig, MaxDelayDiffuse, 30),
    ANCHOR(LiquidNitrogenConfig, MaxDelayVaporize, 500),
    // powders
    ANCHOR(SandConfig, DelayMoveDiagonal, 1),
    ANCHOR(GunpowderConfig, DelayMoveDiagonal, 3),
    ANCHOR(SoilConfig, DelayInfilt, 80),
    ANCHOR(SoilConfig, MaxInfilt, 2),
    ANCHOR(SoilConfig, DelayMoveCross, 9),
    ANCHOR(AshConfig, MaxDelayMoveCross, 22),
    ANCHOR(SnowConfig, MaxDelayThaw, 1600),
    // hot and cold
    ANCHOR(LavaConfig, TemperatureState1, 1700),
    ANCHOR(LavaConfig, TemperatureState3, 1300),
    ANCHOR(LavaConfig, MaxTimeInState2, 1100),
    ANCHOR(IceConfig, MinDelayThaw, 50),
    ANCHOR(FreezeSolidConfig, FreezeTemperature, -2000),
    ANCHOR(GlassConfig, TemperatureMelt, 1490),
    ANCHOR(MeltingGlassConfig, MaxDelaySolidify, 1800),
    // gases
    ANCHOR(VaporConfig, MintimeCondenses, 1000),
    ANCHOR(AcidgasConfig, MaxLifetime, 3000),
    ANCHOR(MethaneConfig, MaxDelayDiagonal, 12),
    ANCHOR(NeonConfig, MaxTimeLight, 4),
    ANCHOR(NitrogenConfig, MinTimeLight, 3),
    // fire and burning
    ANCHOR(FireConfig, MaxLifeTime, 40),
    ANCHOR(FlameConfig, Temperature, 2200),
    ANCHOR(WoodConfig, TemperatureStartFire, 1000),
    ANCHOR(CandleWickConfig, TemperatureStartFire, 100),
    ANCHOR(CoalConfig, TemperatureStartFire, 900),
    ANCHOR(SparkConfig, DelayFly, 0),
    ANCHOR(FireworkConfig, MaxBreak, 9),
    ANCHOR(SodiumConfig, MaxTimeFire, 1200),
    // plants
    ANCHOR(GrassSeedConfig, MaxtimeSprout, 400),
    ANCHOR(SproutGrassConfig, MaxLenght, 14),
    ANCHOR(SproutFlowerConfig, MinLenghtTrunk, 13),
    ANCHOR(SproutLianaConfig, MinLenghSpawnBranch, 10),
    ANCHOR(SproutLotusConfig, MaxLenghtTrunkAboveWater, 35),
    ANCHOR(LotusConfig, FlowerWidthLayer5, 17),
    ANCHOR(LotusConfig, FlowerWidthLayer8, 1),
    ANCHOR(LotusConfig, MaxLayer, 9),
    ANCHOR(LotusLeafConfig, FlowerWidthLayer1, 21),
    ANCHOR(LotusLeafConfig, MaxLayer, 3),
    ANCHOR(LotusSeedConfig, MintimeSprout, 80),
    // lightning
    ANCHOR(ThunderPointConfig, MaxLenght, 1500),
    ANCHOR(ThunderPointConfig, MaxLenghtSpawnBranch3, 180),
    ANCHOR(ThunderPointConfig, MaxLengthBranch, 150),
    ANCHOR(ThunderPointConfig, Deviation1, 30),
    ANCHOR(ThunderPointConfig, Deviation4, 90),
    ANCHOR(ThunderConfig, MaxTimeInState2, 11),
    // explosives
    ANCHOR(BombConfig, RangeDestroyX, 25),
    ANCHOR(BombConfig, RangeDestroyY, 15),
    ANCHOR(MeteorConfig, radiusLength, 2),
    ANCHOR(MeteorConfig, maxLengthStopFly, 15),
    ANCHOR(NuclearBombConfig, TimeExplosion, 8),
    ANCHOR(GrenadeConfig, DelayExplosion, 80),
    // creatures
    ANCHOR(AntConfig, MaxDelayChangeDirection, 60),
    ANCHOR(FishConfig, MaxDelaySwim, 4),
    ANCHOR(ButterflyConfig, MaxDelayChangeDirection, 18),
    // pumps
    ANCHOR(PumpWaterConfig, MinDelaySpawn, 15),
    ANCHOR(PumpSandConfig, MaxDelaySpawn, 70),
    ANCHOR(PumpSnowConfig, MinDelaySpawn, 20),
    ANCHOR(PumpThunderConfig, MinDelaySpawn, 100),
    ANCHOR(PumpThunderConfig, MaxDelaySpawn, 600),
    ANCHOR(PumpFlameConfig, MaxDelaySpawn, 20),
};
#undef ANCHOR

TEST(ElementConfigs, Anchors) {
    for (const Anchor& a : kAnchors) EXPECT_EQ(a.value, a.expected) << a.name;
}

// The values are compile-time constants, usable where a constant expression is required.
static_assert(WaterConfig::MinDelayFall == 0 && FlameConfig::Temperature == 2200);

// Intervals one wide always give their minimum, whatever the generator's state.
TEST(ElementConfigs, OneWideIntervalsAlwaysGiveTheirMinimum) {
    struct Case {
        const char* name;
        int min, max, expected;
    };
    const Case cases[] = {
        {"SandConfig fall", SandConfig::MinDelayFall, SandConfig::MaxDelayFall, 1},
        {"WaterConfig fall", WaterConfig::MinDelayFall, WaterConfig::MaxDelayFall, 0},
        {"AcidConfig cross", AcidConfig::MinDelayMoveCross, AcidConfig::MaxDelayMoveCross, 0},
    };
    for (const Case& c : cases)
        for (std::uint32_t state : {0u, 1u, 270369u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
            XorShift32 r{state};
            EXPECT_EQ(r.NextInt(c.min, c.max), c.expected) << c.name << " state " << state;
        }
}

}  // namespace
