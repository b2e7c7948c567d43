/*
 * Pins the tuning numbers of the grid elements, so that a change to one in the header shows up as
 * a named test failure. One constant table pairs each listed constant with a literal copy of its
 * value, and two tests read it: the first compares value with literal, the second uses the row
 * names to match lower bounds with upper bounds. A third test bypasses the table and feeds three
 * narrow intervals straight to the random generator. The tests change no shared state, so they can
 * run alone or in any order. A deliberate retuning means editing the literal here as well.
 */
#include "grid/sim/element_configs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "grid/sim/xorshift.h"

namespace {

// One row of the table below. It is a plain aggregate without constructors, so the braces in the V
// macro fill the members by position; reordering the members means reordering the macro too.
struct Value {
    // Points at a string literal built by the macro, which lives as long as the program, so a row
    // owns nothing and can be copied freely. The text also serves as the lookup key of the pair
    // test, so its "Set::Field" form matters beyond failure messages.
    const char* name;
    // The first comes from the header and the second is typed by hand in the table. Both are
    // signed because one row, FreezeSolidConfig::FreezeTemperature, holds -2000.
    int value, expected;
};
// Builds the label and the value from the same two tokens, so a row's name cannot drift from the
// constant it reads. V(WaterConfig, MaxDelayFall, 1) becomes the adjacent literals "WaterConfig"
// "::" "MaxDelayFall", which the compiler joins, followed by WaterConfig::MaxDelayFall and 1. A
// field renamed or removed in the header stops the build here, and so does one turned into a
// floating-point type, because brace initialisation rejects that narrowing to int.
#define V(Set, Field, Expected) Value{#Set "::" #Field, Set::Field, Expected}

// Every field of every set with the value it must hold, set by set in declaration order.
const Value kValues[] = {
    V(WaterConfig, MinDelayFall, 0), V(WaterConfig, MaxDelayFall, 1), V(WaterConfig, MinDelayMoveCross, 1),
    V(WaterConfig, MaxDelayMoveCross, 2), V(WaterConfig, MinDelayMoveDiagonal, 2),
    V(WaterConfig, MaxDelayMoveDiagonal, 5), V(WaterConfig, MinDelayVaporize, 10),
    V(WaterConfig, MaxDelayVaporize, 75),
    V(FireConfig, MinLifeTime, 20), V(FireConfig, MaxLifeTime, 40), V(FireConfig, MinDelayFlyUp, 1),
    V(FireConfig, MaxDelayFlyUp, 4),
    V(VaporConfig, MinDelayFlyUp, 2), V(VaporConfig, MaxDelayFlyUp, 5), V(VaporConfig, MinDelayCross, 9),
    V(VaporConfig, MaxDelayCross, 12), V(VaporConfig, MinLifetime, 300), V(VaporConfig, MaxLifetime, 1600),
    V(VaporConfig, MintimeCondenses, 1000), V(VaporConfig, MaxtimeCondenses, 2000),
    V(SandConfig, MinDelayFall, 1), V(SandConfig, MaxDelayFall, 2), V(SandConfig, DelayMoveDiagonal, 1),
    V(IceConfig, MinDelayThaw, 50), V(IceConfig, MaxDelayThaw, 500),
    V(WoodConfig, MinLifeTimeFire, 300), V(WoodConfig, MaxLifeTimeFire, 700), V(WoodConfig, MinTimeInject, 200),
    V(WoodConfig, MaxTimeInject, 400), V(WoodConfig, TemperatureStartFire, 1000),
    V(AcidConfig, MinDelayFall, 0), V(AcidConfig, MaxDelayFall, 1), V(AcidConfig, MinDelayMoveCross, 0),
    V(AcidConfig, MaxDelayMoveCross, 1), V(AcidConfig, MinDelayMoveDiagonal, 2),
    V(AcidConfig, MaxDelayMoveDiagonal, 5), V(AcidConfig, MinCorrode, 3), V(AcidConfig, MaxCorrode, 15),
    V(AcidConfig, MinDelayDiffuse, 25), V(AcidConfig, MaxDelayDiffuse, 30), V(AcidConfig, MinDelayCorrode, 50),
    V(AcidConfig, MaxDelayCorrode, 80), V(AcidConfig, MinDelayVaporize, 5), V(AcidConfig, MaxDelayVaporize, 60),
    V(AshConfig, MinDelayFall, 2), V(AshConfig, MaxDelayFall, 4), V(AshConfig, MinDelayMoveCross, 15),
    V(AshConfig, MaxDelayMoveCross, 22), V(AshConfig, MinDelayMoveDiagonal, 8),
    V(AshConfig, MaxDelayMoveDiagonal, 12),
    V(SnowConfig, MinDelayFall, 3), V(SnowConfig, MaxDelayFall, 6), V(SnowConfig, MinDelayMoveCross, 3),
    V(SnowConfig, MaxDelayMoveCross, 7), V(SnowConfig, MinDelayThaw, 500), V(SnowConfig, MaxDelayThaw, 1600),
    V(SnowConfig, MinDelayMoveDiagonal, 6), V(SnowConfig, MaxDelayMoveDiagonal, 10),
    V(SparkConfig, DelayFly, 0), V(SparkConfig, MinLifetime, 70), V(SparkConfig, MaxLifetime, 200),
    V(SparkConfig, MinBreak, 1), V(SparkConfig, MaxBreak, 9),
    V(GunpowderConfig, MinDelayFall, 1), V(GunpowderConfig, MaxDelayFall, 2),
    V(GunpowderConfig, DelayMoveDiagonal, 3),
    V(PetrolConfig, MinDelayFall, 1), V(PetrolConfig, MaxDelayFall, 2), V(PetrolConfig, MinDelayMoveCross, 1),
    V(PetrolConfig, MaxDelayMoveCross, 2), V(PetrolConfig, MinDelayMoveDiagonal, 2),
    V(PetrolConfig, MaxDelayMoveDiagonal, 4), V(PetrolConfig, MinLifetime, 100), V(PetrolConfig, MaxLifetime, 300),
    V(PetrolConfig, ProbabilitySpawnSpark, 8),
    V(MethaneConfig, MinDelayFlyUp, 2), V(MethaneConfig, MaxDelayFlyUp, 4), V(MethaneConfig, MinDelayCross, 4),
    V(MethaneConfig, MaxDelayCross, 8), V(MethaneConfig, MinDelayDiagonal, 6),
    V(MethaneConfig, MaxDelayDiagonal, 12),
    V(SoilConfig, MinDelayFall, 1), V(SoilConfig, MaxDelayFall, 2), V(SoilConfig, DelayMoveDiagonal, 1),
    V(SoilConfig, DelayInfilt, 80), V(SoilConfig, MaxInfilt, 2), V(SoilConfig, DelayMoveCross, 9),
    V(GrassSeedConfig, MinDelayFall, 0), V(GrassSeedConfig, MaxDelayFall, 1),
    V(GrassSeedConfig, DelayMoveDiagonal, 2), V(GrassSeedConfig, MintimeSprout, 200),
    V(GrassSeedConfig, MaxtimeSprout, 400),
    V(SproutGrassConfig, MinDelayGrow, 90), V(SproutGrassConfig, MaxDelayGrow, 120),
    V(SproutGrassConfig, MinLenght, 8), V(SproutGrassConfig, MaxLenght, 14),
    V(FlowerSeedConfig, MinDelayFall, 0), V(FlowerSeedConfig, MaxDelayFall, 1),
    V(FlowerSeedConfig, DelayMoveDiagonal, 2), V(FlowerSeedConfig, MintimeSprout, 200),
    V(FlowerSeedConfig, MaxtimeSprout, 400),
    V(SproutFlowerConfig, MinDelayGrow, 90), V(SproutFlowerConfig, MaxDelayGrow, 120),
    V(SproutFlowerConfig, MinLenghtTrunk, 13), V(SproutFlowerConfig, MaxLenghtTrunk, 20),
    V(TreeWoodConfig, MinLifeTimeFire, 300), V(TreeWoodConfig, MaxLifeTimeFire, 700),
    V(TreeWoodConfig, MinTimeInject, 200), V(TreeWoodConfig, MaxTimeInject, 400),
    V(TreeWoodConfig, TemperatureStartFire, 1000),
    V(AcidgasConfig, MinDelayFlyUp, 2), V(AcidgasConfig, MaxDelayFlyUp, 5), V(AcidgasConfig, MinDelayCross, 15),
    V(AcidgasConfig, MaxDelayCross, 22), V(AcidgasConfig, MinLifetime, 1000), V(AcidgasConfig, MaxLifetime, 3000),
    V(AcidgasConfig, MintimeCondenses, 1000), V(AcidgasConfig, MaxtimeCondenses, 2000),
    V(LavaConfig, MinDelayFall, 1), V(LavaConfig, MaxDelayFall, 3), V(LavaConfig, MinDelayMoveCross, 5),
    V(LavaConfig, MaxDelayMoveCross, 11), V(LavaConfig, MinDelayMoveDiagonal, 6),
    V(LavaConfig, MaxDelayMoveDiagonal, 9), V(LavaConfig, TemperatureState1, 1700),
    V(LavaConfig, MinTimeInState1, 600), V(LavaConfig, MaxTimeInState1, 900),
    V(LavaConfig, TemperatureState2, 1500), V(LavaConfig, MinTimeInState2, 800),
    V(LavaConfig, MaxTimeInState2, 1100), V(LavaConfig, TemperatureState3, 1300),
    V(LavaConfig, MinTimeInState3, 700), V(LavaConfig, MaxTimeInState3, 1000),
    V(ThunderPointConfig, MinLenght, 800), V(ThunderPointConfig, MaxLenght, 1500),
    V(ThunderPointConfig, MinBranch, 1), V(ThunderPointConfig, MaxBranch, 4),
    V(ThunderPointConfig, MinLenghtSpawnBranch1, 30), V(ThunderPointConfig, MaxLenghtSpawnBranch1, 50),
    V(ThunderPointConfig, MinLenghtSpawnBranch2, 60), V(ThunderPointConfig, MaxLenghtSpawnBranch2, 110),
    V(ThunderPointConfig, MinLenghtSpawnBranch3, 140), V(ThunderPointConfig, MaxLenghtSpawnBranch3, 180),
    V(ThunderPointConfig, MinLengthBranch, 30), V(ThunderPointConfig, MaxLengthBranch, 150),
    V(ThunderPointConfig, Deviation1, 30), V(ThunderPointConfig, Deviation2, 55),
    V(ThunderPointConfig, Deviation3, 80), V(ThunderPointConfig, Deviation4, 90),
    V(ThunderConfig, MinTimeInState1, 3), V(ThunderConfig, MaxTimeInState1, 6),
    V(ThunderConfig, MinTimeInState2, 3), V(ThunderConfig, MaxTimeInState2, 11),
    V(FireworkPowderConfig, MinDelayFall, 1), V(FireworkPowderConfig, MaxDelayFall, 2),
    V(FireworkPowderConfig, DelayMoveDiagonal, 3),
    V(FireworkConfig, DelayFly, 0), V(FireworkConfig, MinLifetime, 70), V(FireworkConfig, MaxLifetime, 200),
    V(FireworkConfig, MinBreak, 1), V(FireworkConfig, MaxBreak, 9),
    V(CandleWickConfig, MinLifeTimeFire, 10), V(CandleWickConfig, MaxLifeTimeFire, 30),
    V(CandleWickConfig, MinTimeInject, 10), V(CandleWickConfig, MaxTimeInject, 20),
    V(CandleWickConfig, TemperatureStartFire, 100),
    V(AntConfig, MinDelayFall, 1), V(AntConfig, MaxDelayFall, 3), V(AntConfig, MinDelayMoveDiagonal, 2),
    V(AntConfig, MaxDelayMoveDiagonal, 4), V(AntConfig, MinDelayMove, 2), V(AntConfig, MaxDelayMove, 3),
    V(AntConfig, MinDelayChangeDirection, 30), V(AntConfig, MaxDelayChangeDirection, 60),
    V(NeonConfig, MinDelayFlyUp, 2), V(NeonConfig, MaxDelayFlyUp, 4), V(NeonConfig, MinDelayCross, 4),
    V(NeonConfig, MaxDelayCross, 8), V(NeonConfig, MinDelayDiagonal, 6), V(NeonConfig, MaxDelayDiagonal, 12),
    V(NeonConfig, MinTimeLight, 3), V(NeonConfig, MaxTimeLight, 4),
    V(LianaSeedConfig, MinDelayFall, 0), V(LianaSeedConfig, MaxDelayFall, 1),
    V(LianaSeedConfig, DelayMoveDiagonal, 2), V(LianaSeedConfig, MintimeSprout, 150),
    V(LianaSeedConfig, MaxtimeSprout, 300),
    V(SproutLianaConfig, MinDelayGrow, 50), V(SproutLianaConfig, MaxDelayGrow, 80),
    V(SproutLianaConfig, MinLenght, 300), V(SproutLianaConfig, MaxLenght, 500),
    V(SproutLianaConfig, MinLenghSpawnBranch, 10), V(SproutLianaConfig, MaxLenghSpawnBranch, 30),
    V(SproutLianaConfig, MinBranch, 9), V(SproutLianaConfig, MaxBranch, 15),
    V(SodiumConfig, MinDelayFall, 1), V(SodiumConfig, MaxDelayFall, 2), V(SodiumConfig, DelayMoveDiagonal, 2),
    V(SodiumConfig, MinDelayChangeDirection, 20), V(SodiumConfig, MaxDelayChangeDirection, 60),
    V(SodiumConfig, MinTimeFire, 500), V(SodiumConfig, MaxTimeFire, 1200), V(SodiumConfig, MinDelaySpawnNaOH, 20),
    V(SodiumConfig, MaxDelaySpawnNaOH, 30), V(SodiumConfig, MinDelayMoveInSurface, 2),
    V(SodiumConfig, MaxDelayMoveInSurface, 3), V(SodiumConfig, MinDelayFloating, 2),
    V(SodiumConfig, MaxDelayFloating, 3),
    V(NaOHConfig, MinDelayFall, 0), V(NaOHConfig, MaxDelayFall, 1), V(NaOHConfig, MinDelayMoveCross, 0),
    V(NaOHConfig, MaxDelayMoveCross, 1), V(NaOHConfig, MinDelayMoveDiagonal, 2),
    V(NaOHConfig, MaxDelayMoveDiagonal, 5), V(NaOHConfig, MinDelayDiffuse, 25), V(NaOHConfig, MaxDelayDiffuse, 30),
    V(FishConfig, MinDelayFall, 1), V(FishConfig, MaxDelayFall, 2), V(FishConfig, DelayMoveDiagonal, 2),
    V(FishConfig, MinDelaySwim, 2), V(FishConfig, MaxDelaySwim, 4), V(FishConfig, MinDelayChangeDirection, 50),
    V(FishConfig, MaxDelayChangeDirection, 90),
    V(ButterflyConfig, MinDelayFly, 2), V(ButterflyConfig, MaxDelayFly, 5),
    V(ButterflyConfig, MinDelayChangeDirection, 8), V(ButterflyConfig, MaxDelayChangeDirection, 18),
    V(LotusConfig, MinDelayGrow, 15), V(LotusConfig, MaxDelayGrow, 20), V(LotusConfig, FlowerWidthLayer0, 5),
    V(LotusConfig, FlowerWidthLayer1, 9), V(LotusConfig, FlowerWidthLayer2, 13),
    V(LotusConfig, FlowerWidthLayer3, 15), V(LotusConfig, FlowerWidthLayer4, 17),
    V(LotusConfig, FlowerWidthLayer5, 17), V(LotusConfig, FlowerWidthLayer6, 11),
    V(LotusConfig, FlowerWidthLayer7, 11), V(LotusConfig, FlowerWidthLayer8, 1), V(LotusConfig, MaxLayer, 9),
    V(SproutLotusConfig, MinDelayGrow, 50), V(SproutLotusConfig, MaxDelayGrow, 80),
    V(SproutLotusConfig, MinLenghtTrunkAboveWater, 5), V(SproutLotusConfig, MaxLenghtTrunkAboveWater, 35),
    V(LotusLeafConfig, MinDelayGrow, 12), V(LotusLeafConfig, MaxDelayGrow, 18),
    V(LotusLeafConfig, FlowerWidthLayer0, 15), V(LotusLeafConfig, FlowerWidthLayer1, 21),
    V(LotusLeafConfig, FlowerWidthLayer2, 11), V(LotusLeafConfig, MaxLayer, 3),
    V(LotusSeedConfig, MinDelayFall, 0), V(LotusSeedConfig, MaxDelayFall, 1),
    V(LotusSeedConfig, DelayMoveDiagonal, 2), V(LotusSeedConfig, MintimeSprout, 80),
    V(LotusSeedConfig, MaxtimeSprout, 300),
    V(BombConfig, DelayFall, 1), V(BombConfig, RangeDestroyX, 25), V(BombConfig, RangeDestroyY, 15),
    V(MeteorConfig, DelayFall, 1), V(MeteorConfig, RangeDestroyX, 10), V(MeteorConfig, RangeDestroyY, 10),
    V(MeteorConfig, radiusLength, 2), V(MeteorConfig, maxLengthStopFly, 15),
    V(NuclearBombConfig, DelayFall, 2), V(NuclearBombConfig, MinLifeTime, 200),
    V(NuclearBombConfig, MaxLifeTime, 300), V(NuclearBombConfig, TimeExplosion, 8),
    V(CoalConfig, MinLifeTimeFire, 400), V(CoalConfig, MaxLifeTimeFire, 900), V(CoalConfig, MinTimeInject, 200),
    V(CoalConfig, MaxTimeInject, 400), V(CoalConfig, TemperatureStartFire, 900),
    V(GrenadeConfig, DelayFall, 1), V(GrenadeConfig, DelayMoveDiagonal, 1), V(GrenadeConfig, RangeDestroyX, 12),
    V(GrenadeConfig, RangeDestroyY, 9), V(GrenadeConfig, DelayExplosion, 80),
    V(NitrogenConfig, MinDelayFlyUp, 2), V(NitrogenConfig, MaxDelayFlyUp, 4), V(NitrogenConfig, MinDelayCross, 4),
    V(NitrogenConfig, MaxDelayCross, 8), V(NitrogenConfig, MinDelayDiagonal, 6),
    V(NitrogenConfig, MaxDelayDiagonal, 12), V(NitrogenConfig, MinTimeLight, 3),
    V(NitrogenConfig, MaxTimeLight, 4),
    V(LiquidNitrogenConfig, MinDelayFall, 0), V(LiquidNitrogenConfig, MaxDelayFall, 1),
    V(LiquidNitrogenConfig, MinDelayMoveCross, 1), V(LiquidNitrogenConfig, MaxDelayMoveCross, 2),
    V(LiquidNitrogenConfig, MinDelayMoveDiagonal, 2), V(LiquidNitrogenConfig, MaxDelayMoveDiagonal, 5),
    V(LiquidNitrogenConfig, MinDelayVaporize, 10), V(LiquidNitrogenConfig, MaxDelayVaporize, 500),
    V(FreezeSolidConfig, MinDelayFreeze, 15), V(FreezeSolidConfig, MaxDelayFreeze, 60),
    V(FreezeSolidConfig, MinDelayMelt, 1300), V(FreezeSolidConfig, MaxDelayMelt, 1800),
    V(FreezeSolidConfig, FreezeTemperature, -2000),
    V(GlassConfig, TemperatureMelt, 1490), V(GlassConfig, MinDelayMelting, 20),
    V(GlassConfig, MaxDelayMelting, 40),
    V(MeltingGlassConfig, MinDelayFall, 1), V(MeltingGlassConfig, MaxDelayFall, 3),
    V(MeltingGlassConfig, MinDelayMoveCross, 6), V(MeltingGlassConfig, MaxDelayMoveCross, 11),
    V(MeltingGlassConfig, MinDelayMoveDiagonal, 7), V(MeltingGlassConfig, MaxDelayMoveDiagonal, 11),
    V(MeltingGlassConfig, MinDelaySolidify, 1500), V(MeltingGlassConfig, MaxDelaySolidify, 1800),
    V(FlameConfig, MinLifeTime, 20), V(FlameConfig, MaxLifeTime, 40), V(FlameConfig, MinDelayFlyUp, 1),
    V(FlameConfig, MaxDelayFlyUp, 4), V(FlameConfig, Temperature, 2200),
    V(PumpWaterConfig, MinDelaySpawn, 15), V(PumpWaterConfig, MaxDelaySpawn, 35),
    V(PumpFireConfig, MinDelaySpawn, 10), V(PumpFireConfig, MaxDelaySpawn, 20),
    V(PumpAcidConfig, MinDelaySpawn, 15), V(PumpAcidConfig, MaxDelaySpawn, 35),
    V(PumpSandConfig, MinDelaySpawn, 15), V(PumpSandConfig, MaxDelaySpawn, 70),
    V(PumpSnowConfig, MinDelaySpawn, 20), V(PumpSnowConfig, MaxDelaySpawn, 65),
    V(PumpGunpowderConfig, MinDelaySpawn, 15), V(PumpGunpowderConfig, MaxDelaySpawn, 60),
    V(PumpPetrolConfig, MinDelaySpawn, 15), V(PumpPetrolConfig, MaxDelaySpawn, 35),
    V(PumpMethaneConfig, MinDelaySpawn, 15), V(PumpMethaneConfig, MaxDelaySpawn, 45),
    V(PumpSoilConfig, MinDelaySpawn, 20), V(PumpSoilConfig, MaxDelaySpawn, 70),
    V(PumpLavaConfig, MinDelaySpawn, 15), V(PumpLavaConfig, MaxDelaySpawn, 60),
    V(PumpFireworkPowderConfig, MinDelaySpawn, 20), V(PumpFireworkPowderConfig, MaxDelaySpawn, 65),
    V(PumpThunderConfig, MinDelaySpawn, 100), V(PumpThunderConfig, MaxDelaySpawn, 600),
    V(PumpNeonConfig, MinDelaySpawn, 15), V(PumpNeonConfig, MaxDelaySpawn, 45),
    V(PumpFlameConfig, MinDelaySpawn, 10), V(PumpFlameConfig, MaxDelaySpawn, 20),
};
#undef V

// Walks the table once and compares the two numbers in each row. Expectations rather than
// assertions are used, so one run reports all the rows that differ instead of stopping at the
// first.
TEST(ElementConfigs, EveryFieldHoldsItsValue) {
    // The loop below sees just the rows that are there, so a row deleted by accident would go
    // unnoticed without this count. Adding a field to a set calls for a new row and a higher
    // number here. The u suffix keeps the comparison with the size unsigned on both sides.
    EXPECT_EQ(std::size(kValues), 341u);
    // The row's name is added to the message because the two bare integers would not tell which
    // field differs.
    for (const Value& v : kValues) EXPECT_EQ(v.value, v.expected) << v.name;
}

// Every MinX / MaxX pair of every set (found in the table by name) is drawn as NextInt(MinX, MaxX),
// so each must leave at least one value: MinX < MaxX.
TEST(ElementConfigs, EveryMinMaxPairLeavesAValue) {
    // Counts the pairs that were really compared, for the check after the loop.
    int pairs = 0;
    // Visits all rows and picks out the lower bounds. The search for the partner starts from the
    // top of the table each time, so the two rows of a pair need not be neighbours or stand in a
    // given order. Upper bounds without a lower one, such as SoilConfig::MaxInfilt or
    // LotusConfig::MaxLayer, are not treated as pairs.
    for (const Value& min : kValues) {
        // Copied into a std::string for its find and substr, and so that the pieces can be joined
        // with + further down.
        const std::string name = min.name;
        // Including the colons ties the match to the start of the field name, so "Min" inside a
        // set's name or later in a field would not count. The search is case-sensitive, yet it
        // also accepts fields such as MintimeCondenses, whose partner is MaxtimeCondenses.
        const std::size_t at = name.find("::Min");
        // Skips upper bounds and single values such as SandConfig::DelayMoveDiagonal. This has to
        // come before the substr calls: npos is the largest size value, so npos + 5 would wrap
        // round to 4 and cut the name at a meaningless place.
        if (at == std::string::npos) continue;
        // Swaps the prefix and keeps the rest; 5 is the length of "::Min". For
        // "WaterConfig::MinDelayVaporize" the match is at 11, so the parts are "WaterConfig",
        // "::Max" and, from position 16, "DelayVaporize". The spelling after the prefix must
        // therefore agree exactly in both fields, odd spellings such as MinLenght and MaxLenght
        // included.
        const std::string maxName = name.substr(0, at) + "::Max" + name.substr(at + 5);
        // Linear search that yields a pointer to the first row with that name, or the end of the
        // array if there is none. As maxName is a std::string, == compares the characters and not
        // the pointers.
        const Value* max = std::find_if(std::begin(kValues), std::end(kValues),
                                        [&](const Value& v) { return v.name == maxName; });
        // Must be an assertion, not an expectation: it leaves the test when no partner exists,
        // whereas going on would read max->value one past the end of the table.
        ASSERT_NE(max, std::end(kValues)) << name;
        // Strictly less, because the upper bound is excluded from the draw. With 0 and 1 the
        // single result 0 remains; with equal bounds nothing would.
        EXPECT_LT(min.value, max->value) << name;
        // Reached once a partner has been found, so the total equals the number of lower bounds in
        // the table.
        ++pairs;
    }
    // Guards against a loop that passes without checking anything, for instance if the macro's
    // separator changed and "::Min" no longer matched. A new pair in the table raises this number
    // together with the row count in the first test.
    EXPECT_EQ(pairs, 141);
}

// The values are compile-time constants, usable where a constant expression is required.
static_assert(WaterConfig::MinDelayFall == 0 && FlameConfig::Temperature == 2200);

// Intervals one wide always give their minimum, whatever the generator's state.
TEST(ElementConfigs, OneWideIntervalsAlwaysGiveTheirMinimum) {
    // One interval to draw from, with min included and max excluded.
    struct Case {
        const char* name;
        // The expected result is written as a literal instead of being taken from min, so shifting
        // one of these intervals in the header fails here too.
        int min, max, expected;
    };
    // The minimum is 1 in the first case and 0 in the others. With width 1 the sole offset is 0,
    // so sand must give 1 + 0 = 1; a draw that forgot to add the minimum would still pass the two
    // cases that start at 0.
    const Case cases[] = {
        {"SandConfig fall", SandConfig::MinDelayFall, SandConfig::MaxDelayFall, 1},
        {"WaterConfig fall", WaterConfig::MinDelayFall, WaterConfig::MaxDelayFall, 0},
        {"AcidConfig cross", AcidConfig::MinDelayMoveCross, AcidConfig::MaxDelayMoveCross, 0},
    };
    // Runs each interval against six starting states, 18 draws in all. The states include zero,
    // which a plain xorshift step maps to itself, the two values on either side of the sign bit,
    // and all bits set; a draw that treated the random bits as signed could produce a negative
    // offset near those.
    for (const Case& c : cases)
        for (std::uint32_t state : {0u, 1u, 270369u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
            // A fresh generator for each draw, so the result depends on the listed state and not
            // on how many draws came before it.
            XorShift32 r{state};
            // Both the interval and the state go into the message, since the same line runs for
            // all the combinations.
            EXPECT_EQ(r.NextInt(c.min, c.max), c.expected) << c.name << " state " << state;
        }
}

}  // namespace
