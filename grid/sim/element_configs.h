/*
 * Holds the tuning numbers of the falling-sand elements as compile-time integers, in one struct
 * per element or pump, with no code and no state. The structs serve only as scopes: a value is
 * read as WaterConfig::MinDelayVaporize and takes no space in a cell. Each set stands alone, so
 * equal numbers in two structs are not linked and changing one leaves the other as it was. When
 * editing a pair keep Max above Min, because the upper bound is excluded and an equal pair leaves
 * no value to draw.
 */
#pragma once
// The constant set of each grid element: fixed integers that tune its timed behaviour.
// Counts of delays, times, lifetimes, sprouting, condensing, injecting and spawning are in visits
// of the simulation step (one visit per cell per frame); temperatures are on the grid's scale
// (air 20, fire 1000); lengths, ranges and widths are in cells; probabilities and deviations are
// percentages. A pair MinX / MaxX is always drawn as NextInt(MinX, MaxX), so MaxX itself is
// never produced and MinX + 1 == MaxX always yields MinX.
// Names are kept exactly as the rest of the grid code refers to them (Lenght, Lengh, Mintime,
// AcidgasConfig ...).

static_assert(sizeof(int) == 4, "the constant sets are 32-bit signed integers");

struct WaterConfig {
    // Gives 0 only, and the sideways pair below gives 1 only; raising either Max by one is what
    // would bring in variation. The diagonal pair gives 2, 3 or 4, so it is the slowest of the
    // three moves.
    static constexpr int MinDelayFall = 0;
    static constexpr int MaxDelayFall = 1;
    static constexpr int MinDelayMoveCross = 1;
    static constexpr int MaxDelayMoveCross = 2;
    static constexpr int MinDelayMoveDiagonal = 2;
    static constexpr int MaxDelayMoveDiagonal = 5;
    static constexpr int MinDelayVaporize = 10;
    static constexpr int MaxDelayVaporize = 75;
};

struct FireConfig {
    static constexpr int MinLifeTime = 20;
    static constexpr int MaxLifeTime = 40;
    static constexpr int MinDelayFlyUp = 1;
    static constexpr int MaxDelayFlyUp = 4;
};

struct VaporConfig {
    static constexpr int MinDelayFlyUp = 2;
    static constexpr int MaxDelayFlyUp = 5;
    static constexpr int MinDelayCross = 9;
    static constexpr int MaxDelayCross = 12;
    // Gives 300 to 1599, which overlaps the condensing range of 1000 to 1999. Either draw can be
    // the shorter one: 300 against 1000, or 1599 against 1000.
    static constexpr int MinLifetime = 300;
    static constexpr int MaxLifetime = 1600;
    static constexpr int MintimeCondenses = 1000;
    static constexpr int MaxtimeCondenses = 2000;
};

struct SandConfig {
    static constexpr int MinDelayFall = 1;
    static constexpr int MaxDelayFall = 2;
    // A single value, not a pair, so it has no spread. It equals the 1 that the fall pair yields.
    static constexpr int DelayMoveDiagonal = 1;
};

struct IceConfig {
    static constexpr int MinDelayThaw = 50;
    static constexpr int MaxDelayThaw = 500;
};

struct WoodConfig {
    static constexpr int MinLifeTimeFire = 300;
    static constexpr int MaxLifeTimeFire = 700;
    static constexpr int MinTimeInject = 200;
    static constexpr int MaxTimeInject = 400;
    // Sits exactly at fire's temperature of 1000, so there is no margin: raising it by 1 puts it
    // above fire.
    static constexpr int TemperatureStartFire = 1000;
};

struct AcidConfig {
    static constexpr int MinDelayFall = 0;
    static constexpr int MaxDelayFall = 1;
    // Gives 0 only, where the same pair in WaterConfig gives 1.
    static constexpr int MinDelayMoveCross = 0;
    static constexpr int MaxDelayMoveCross = 1;
    static constexpr int MinDelayMoveDiagonal = 2;
    static constexpr int MaxDelayMoveDiagonal = 5;
    static constexpr int MinCorrode = 3;
    static constexpr int MaxCorrode = 15;
    static constexpr int MinDelayDiffuse = 25;
    static constexpr int MaxDelayDiffuse = 30;
    static constexpr int MinDelayCorrode = 50;
    static constexpr int MaxDelayCorrode = 80;
    static constexpr int MinDelayVaporize = 5;
    static constexpr int MaxDelayVaporize = 60;
};

struct AshConfig {
    static constexpr int MinDelayFall = 2;
    static constexpr int MaxDelayFall = 4;
    // Sideways is the slowest move here, 15 to 21 visits against 8 to 11 diagonally and 2 or 3
    // falling. Water has the opposite order, with sideways quicker than diagonal.
    static constexpr int MinDelayMoveCross = 15;
    static constexpr int MaxDelayMoveCross = 22;
    static constexpr int MinDelayMoveDiagonal = 8;
    static constexpr int MaxDelayMoveDiagonal = 12;
};

struct SnowConfig {
    static constexpr int MinDelayFall = 3;
    static constexpr int MaxDelayFall = 6;
    static constexpr int MinDelayMoveCross = 3;
    static constexpr int MaxDelayMoveCross = 7;
    // Gives 500 to 1599. The shortest snow thaw is therefore longer than the longest ice thaw,
    // which is 499.
    static constexpr int MinDelayThaw = 500;
    static constexpr int MaxDelayThaw = 1600;
    static constexpr int MinDelayMoveDiagonal = 6;
    static constexpr int MaxDelayMoveDiagonal = 10;
};

struct SparkConfig {
    static constexpr int DelayFly = 0;
    static constexpr int MinLifetime = 70;
    static constexpr int MaxLifetime = 200;
    // Gives 1 to 8; 9 is the excluded bound.
    static constexpr int MinBreak = 1;
    static constexpr int MaxBreak = 9;
};

struct GunpowderConfig {
    static constexpr int MinDelayFall = 1;
    static constexpr int MaxDelayFall = 2;
    static constexpr int DelayMoveDiagonal = 3;
};

struct PetrolConfig {
    static constexpr int MinDelayFall = 1;
    static constexpr int MaxDelayFall = 2;
    static constexpr int MinDelayMoveCross = 1;
    static constexpr int MaxDelayMoveCross = 2;
    static constexpr int MinDelayMoveDiagonal = 2;
    static constexpr int MaxDelayMoveDiagonal = 4;
    static constexpr int MinLifetime = 100;
    static constexpr int MaxLifetime = 300;
    // A percentage, so 8 stands for 8 chances in 100 and not for 1 in 8.
    static constexpr int ProbabilitySpawnSpark = 8;
};

struct MethaneConfig {
    static constexpr int MinDelayFlyUp = 2;
    static constexpr int MaxDelayFlyUp = 4;
    // Gives 4 to 7, while the diagonal pair gives 6 to 11. The two overlap at 6 and 7, so a
    // sideways delay is not always the shorter; the upward delay of 2 or 3 is below both.
    static constexpr int MinDelayCross = 4;
    static constexpr int MaxDelayCross = 8;
    static constexpr int MinDelayDiagonal = 6;
    static constexpr int MaxDelayDiagonal = 12;
};

struct SoilConfig {
    static constexpr int MinDelayFall = 1;
    static constexpr int MaxDelayFall = 2;
    static constexpr int DelayMoveDiagonal = 1;
    static constexpr int DelayInfilt = 80;
    // Has no Min partner, so the rule of the excluded upper bound does not apply to it: this is a
    // plain limit of 2, not a draw.
    static constexpr int MaxInfilt = 2;
    static constexpr int DelayMoveCross = 9;
};

struct GrassSeedConfig {
    static constexpr int MinDelayFall = 0;
    static constexpr int MaxDelayFall = 1;
    static constexpr int DelayMoveDiagonal = 2;
    static constexpr int MintimeSprout = 200;
    static constexpr int MaxtimeSprout = 400;
};

struct SproutGrassConfig {
    static constexpr int MinDelayGrow = 90;
    static constexpr int MaxDelayGrow = 120;
    // Gives lengths of 8 to 13 cells.
    static constexpr int MinLenght = 8;
    static constexpr int MaxLenght = 14;
};

// Same five numbers as GrassSeedConfig, so both seeds fall alike and draw a sprouting time of 200
// to 399 visits. A change meant for both has to be made twice.
struct FlowerSeedConfig {
    static constexpr int MinDelayFall = 0;
    static constexpr int MaxDelayFall = 1;
    static constexpr int DelayMoveDiagonal = 2;
    static constexpr int MintimeSprout = 200;
    static constexpr int MaxtimeSprout = 400;
};

struct SproutFlowerConfig {
    static constexpr int MinDelayGrow = 90;
    static constexpr int MaxDelayGrow = 120;
    // Gives 13 to 19 cells, so the shortest flower trunk is as long as the longest grass length,
    // 13.
    static constexpr int MinLenghtTrunk = 13;
    static constexpr int MaxLenghtTrunk = 20;
};

// Same five numbers as WoodConfig, held separately so that tree wood can be tuned without touching
// plain wood.
struct TreeWoodConfig {
    static constexpr int MinLifeTimeFire = 300;
    static constexpr int MaxLifeTimeFire = 700;
    static constexpr int MinTimeInject = 200;
    static constexpr int MaxTimeInject = 400;
    static constexpr int TemperatureStartFire = 1000;
};

struct AcidgasConfig {
    static constexpr int MinDelayFlyUp = 2;
    static constexpr int MaxDelayFlyUp = 5;
    static constexpr int MinDelayCross = 15;
    static constexpr int MaxDelayCross = 22;
    // Gives 1000 to 2999 against a condensing time of 1000 to 1999. Both ranges start at 1000, so
    // the lifetime can still be drawn shorter than the condensing time, for example 1000 against
    // 1500.
    static constexpr int MinLifetime = 1000;
    static constexpr int MaxLifetime = 3000;
    static constexpr int MintimeCondenses = 1000;
    static constexpr int MaxtimeCondenses = 2000;
};

struct LavaConfig {
    static constexpr int MinDelayFall = 1;
    static constexpr int MaxDelayFall = 3;
    static constexpr int MinDelayMoveCross = 5;
    static constexpr int MaxDelayMoveCross = 11;
    static constexpr int MinDelayMoveDiagonal = 6;
    static constexpr int MaxDelayMoveDiagonal = 9;
    // The three states step down by 200 each, 1700, 1500 and 1300, and all stay above fire's 1000.
    // Their times are drawn separately and add up to between 2100 (600 + 800 + 700) and 2997 (899
    // + 1099 + 999) visits.
    static constexpr int TemperatureState1 = 1700;
    static constexpr int MinTimeInState1 = 600;
    static constexpr int MaxTimeInState1 = 900;
    static constexpr int TemperatureState2 = 1500;
    static constexpr int MinTimeInState2 = 800;
    static constexpr int MaxTimeInState2 = 1100;
    static constexpr int TemperatureState3 = 1300;
    static constexpr int MinTimeInState3 = 700;
    static constexpr int MaxTimeInState3 = 1000;
};

struct ThunderPointConfig {
    static constexpr int MinLenght = 800;
    static constexpr int MaxLenght = 1500;
    // Gives 1, 2 or 3 branches, never 4. That upper value matches the three SpawnBranch ranges
    // below, so a higher MaxBranch would need a fourth range to go with it.
    static constexpr int MinBranch = 1;
    static constexpr int MaxBranch = 4;
    // The three ranges give 30 to 49, 60 to 109 and 140 to 179. They are in rising order with gaps
    // between them, so the draws can never coincide or change places. All lie well below the
    // minimum length of 800.
    static constexpr int MinLenghtSpawnBranch1 = 30;
    static constexpr int MaxLenghtSpawnBranch1 = 50;
    static constexpr int MinLenghtSpawnBranch2 = 60;
    static constexpr int MaxLenghtSpawnBranch2 = 110;
    static constexpr int MinLenghtSpawnBranch3 = 140;
    static constexpr int MaxLenghtSpawnBranch3 = 180;
    static constexpr int MinLengthBranch = 30;
    static constexpr int MaxLengthBranch = 150;
    // Percentages in rising order, 30, 55, 80 and 90. Each is a fixed value of its own, and
    // together they exceed 100, so they are not shares of one whole.
    static constexpr int Deviation1 = 30;
    static constexpr int Deviation2 = 55;
    static constexpr int Deviation3 = 80;
    static constexpr int Deviation4 = 90;
};

struct ThunderConfig {
    // Gives 3 to 5 visits, and the second state 3 to 10, so both together last 6 to 15 visits.
    static constexpr int MinTimeInState1 = 3;
    static constexpr int MaxTimeInState1 = 6;
    static constexpr int MinTimeInState2 = 3;
    static constexpr int MaxTimeInState2 = 11;
};

struct FireworkPowderConfig {
    static constexpr int MinDelayFall = 1;
    static constexpr int MaxDelayFall = 2;
    static constexpr int DelayMoveDiagonal = 3;
};

// Same five numbers as SparkConfig. The two are tuned separately, so a change to one does not
// carry over.
struct FireworkConfig {
    static constexpr int DelayFly = 0;
    static constexpr int MinLifetime = 70;
    static constexpr int MaxLifetime = 200;
    static constexpr int MinBreak = 1;
    static constexpr int MaxBreak = 9;
};

struct CandleWickConfig {
    static constexpr int MinLifeTimeFire = 10;
    static constexpr int MaxLifeTimeFire = 30;
    static constexpr int MinTimeInject = 10;
    static constexpr int MaxTimeInject = 20;
    // A tenth of wood's 1000, yet still 80 above air at 20.
    static constexpr int TemperatureStartFire = 100;
};

struct AntConfig {
    static constexpr int MinDelayFall = 1;
    static constexpr int MaxDelayFall = 3;
    static constexpr int MinDelayMoveDiagonal = 2;
    static constexpr int MaxDelayMoveDiagonal = 4;
    static constexpr int MinDelayMove = 2;
    static constexpr int MaxDelayMove = 3;
    // Gives 30 to 59 visits, room for 15 to 29 move delays of 2 visits, which is the only value
    // the pair above yields.
    static constexpr int MinDelayChangeDirection = 30;
    static constexpr int MaxDelayChangeDirection = 60;
};

struct NeonConfig {
    static constexpr int MinDelayFlyUp = 2;
    static constexpr int MaxDelayFlyUp = 4;
    static constexpr int MinDelayCross = 4;
    static constexpr int MaxDelayCross = 8;
    static constexpr int MinDelayDiagonal = 6;
    static constexpr int MaxDelayDiagonal = 12;
    // Gives 3 only; MaxTimeLight has to be 5 or more before the time varies.
    static constexpr int MinTimeLight = 3;
    static constexpr int MaxTimeLight = 4;
};

struct LianaSeedConfig {
    static constexpr int MinDelayFall = 0;
    static constexpr int MaxDelayFall = 1;
    static constexpr int DelayMoveDiagonal = 2;
    static constexpr int MintimeSprout = 150;
    static constexpr int MaxtimeSprout = 300;
};

struct SproutLianaConfig {
    static constexpr int MinDelayGrow = 50;
    static constexpr int MaxDelayGrow = 80;
    // Gives 300 to 499 cells, far above the 8 to 13 of grass. A spawn length of 10 to 29 fits into
    // even the shortest of these at least ten times.
    static constexpr int MinLenght = 300;
    static constexpr int MaxLenght = 500;
    static constexpr int MinLenghSpawnBranch = 10;
    static constexpr int MaxLenghSpawnBranch = 30;
    static constexpr int MinBranch = 9;
    static constexpr int MaxBranch = 15;
};

struct SodiumConfig {
    static constexpr int MinDelayFall = 1;
    static constexpr int MaxDelayFall = 2;
    static constexpr int DelayMoveDiagonal = 2;
    static constexpr int MinDelayChangeDirection = 20;
    static constexpr int MaxDelayChangeDirection = 60;
    // Gives 500 to 1199 visits. The NaOH delay below gives 20 to 29, so the shortest of these
    // times still has room for 17 such delays.
    static constexpr int MinTimeFire = 500;
    static constexpr int MaxTimeFire = 1200;
    static constexpr int MinDelaySpawnNaOH = 20;
    static constexpr int MaxDelaySpawnNaOH = 30;
    static constexpr int MinDelayMoveInSurface = 2;
    static constexpr int MaxDelayMoveInSurface = 3;
    static constexpr int MinDelayFloating = 2;
    static constexpr int MaxDelayFloating = 3;
};

// The fall, sideways, diagonal and diffuse pairs equal those of AcidConfig; the corrode and
// vaporize pairs have no counterpart here.
struct NaOHConfig {
    static constexpr int MinDelayFall = 0;
    static constexpr int MaxDelayFall = 1;
    static constexpr int MinDelayMoveCross = 0;
    static constexpr int MaxDelayMoveCross = 1;
    static constexpr int MinDelayMoveDiagonal = 2;
    static constexpr int MaxDelayMoveDiagonal = 5;
    static constexpr int MinDelayDiffuse = 25;
    static constexpr int MaxDelayDiffuse = 30;
};

struct FishConfig {
    static constexpr int MinDelayFall = 1;
    static constexpr int MaxDelayFall = 2;
    static constexpr int DelayMoveDiagonal = 2;
    static constexpr int MinDelaySwim = 2;
    static constexpr int MaxDelaySwim = 4;
    // Gives 50 to 89 visits. With a swim delay of 2 or 3, that is room for 16 to 44 delays between
    // changes.
    static constexpr int MinDelayChangeDirection = 50;
    static constexpr int MaxDelayChangeDirection = 90;
};

struct ButterflyConfig {
    static constexpr int MinDelayFly = 2;
    static constexpr int MaxDelayFly = 5;
    // Gives 8 to 17 visits. With a fly delay of 2 to 4, only 2 to 8 delays fit between changes,
    // far fewer than for the fish.
    static constexpr int MinDelayChangeDirection = 8;
    static constexpr int MaxDelayChangeDirection = 18;
};

struct LotusConfig {
    static constexpr int MinDelayGrow = 15;
    static constexpr int MaxDelayGrow = 20;
    // Widths are odd, so each layer has a middle cell with equal sides: 17 is 8 + 1 + 8. The rows
    // widen from 5 to 17, then narrow to a single cell at layer 8.
    static constexpr int FlowerWidthLayer0 = 5;
    static constexpr int FlowerWidthLayer1 = 9;
    static constexpr int FlowerWidthLayer2 = 13;
    static constexpr int FlowerWidthLayer3 = 15;
    static constexpr int FlowerWidthLayer4 = 17;
    static constexpr int FlowerWidthLayer5 = 17;
    static constexpr int FlowerWidthLayer6 = 11;
    static constexpr int FlowerWidthLayer7 = 11;
    static constexpr int FlowerWidthLayer8 = 1;
    // The number of layers, not the last index: the widths run from layer 0 to layer 8. Adding or
    // removing a width means changing this too.
    static constexpr int MaxLayer = 9;
};

struct SproutLotusConfig {
    static constexpr int MinDelayGrow = 50;
    static constexpr int MaxDelayGrow = 80;
    // Gives 5 to 34 cells, so the tallest can be almost seven times the shortest.
    static constexpr int MinLenghtTrunkAboveWater = 5;
    static constexpr int MaxLenghtTrunkAboveWater = 35;
};

struct LotusLeafConfig {
    static constexpr int MinDelayGrow = 12;
    static constexpr int MaxDelayGrow = 18;
    static constexpr int FlowerWidthLayer0 = 15;
    static constexpr int FlowerWidthLayer1 = 21;
    static constexpr int FlowerWidthLayer2 = 11;
    // Again a count, for layers 0 to 2. The middle layer is the widest, 21 against 15 and 11.
    static constexpr int MaxLayer = 3;
};

struct LotusSeedConfig {
    static constexpr int MinDelayFall = 0;
    static constexpr int MaxDelayFall = 1;
    static constexpr int DelayMoveDiagonal = 2;
    // Gives 80 to 299 visits, the earliest possible start of the four seeds; liana starts at 150,
    // grass and flower at 200.
    static constexpr int MintimeSprout = 80;
    static constexpr int MaxtimeSprout = 300;
};

struct BombConfig {
    static constexpr int DelayFall = 1;
    // Wider than high, 25 columns against 15 rows. The grenade keeps a similar shape at 12 by 9,
    // while the meteor uses 10 for both.
    static constexpr int RangeDestroyX = 25;
    static constexpr int RangeDestroyY = 15;
};

struct MeteorConfig {
    static constexpr int DelayFall = 1;
    static constexpr int RangeDestroyX = 10;
    static constexpr int RangeDestroyY = 10;
    static constexpr int radiusLength = 2;
    // Like radiusLength, a fixed length with no Min partner, so 15 itself is the value in use.
    static constexpr int maxLengthStopFly = 15;
};

struct NuclearBombConfig {
    static constexpr int DelayFall = 2;
    // Gives 200 to 299 visits, whereas TimeExplosion is a fixed 8.
    static constexpr int MinLifeTime = 200;
    static constexpr int MaxLifeTime = 300;
    static constexpr int TimeExplosion = 8;
};

struct CoalConfig {
    static constexpr int MinLifeTimeFire = 400;
    static constexpr int MaxLifeTimeFire = 900;
    static constexpr int MinTimeInject = 200;
    static constexpr int MaxTimeInject = 400;
    // Lies 100 below fire's 1000, where wood's threshold has no such margin.
    static constexpr int TemperatureStartFire = 900;
};

struct GrenadeConfig {
    static constexpr int DelayFall = 1;
    static constexpr int DelayMoveDiagonal = 1;
    static constexpr int RangeDestroyX = 12;
    static constexpr int RangeDestroyY = 9;
    // Fixed, so this delay is 80 visits for every grenade, with no random spread.
    static constexpr int DelayExplosion = 80;
};

// Same eight numbers as NeonConfig, including a light time that always comes out as 3.
struct NitrogenConfig {
    static constexpr int MinDelayFlyUp = 2;
    static constexpr int MaxDelayFlyUp = 4;
    static constexpr int MinDelayCross = 4;
    static constexpr int MaxDelayCross = 8;
    static constexpr int MinDelayDiagonal = 6;
    static constexpr int MaxDelayDiagonal = 12;
    static constexpr int MinTimeLight = 3;
    static constexpr int MaxTimeLight = 4;
};

struct LiquidNitrogenConfig {
    static constexpr int MinDelayFall = 0;
    static constexpr int MaxDelayFall = 1;
    static constexpr int MinDelayMoveCross = 1;
    static constexpr int MaxDelayMoveCross = 2;
    static constexpr int MinDelayMoveDiagonal = 2;
    static constexpr int MaxDelayMoveDiagonal = 5;
    // Gives 10 to 499 visits. The range starts where water's does but reaches far beyond water's
    // 74, so cells differ much more in when they vaporize.
    static constexpr int MinDelayVaporize = 10;
    static constexpr int MaxDelayVaporize = 500;
};

struct FreezeSolidConfig {
    static constexpr int MinDelayFreeze = 15;
    static constexpr int MaxDelayFreeze = 60;
    // Gives 1300 to 1799 visits, against 15 to 59 for freezing, so even the shortest melt is over
    // twenty times the longest freeze.
    static constexpr int MinDelayMelt = 1300;
    static constexpr int MaxDelayMelt = 1800;
    // A value on the grid's own scale, not in degrees Celsius, where nothing can be colder than
    // about -273.
    static constexpr int FreezeTemperature = -2000;
};

struct GlassConfig {
    // Above fire's 1000 and lava's third state at 1300, but just below lava's second state at
    // 1500. Raising it by more than 10 would put it above that state as well.
    static constexpr int TemperatureMelt = 1490;
    static constexpr int MinDelayMelting = 20;
    static constexpr int MaxDelayMelting = 40;
};

struct MeltingGlassConfig {
    static constexpr int MinDelayFall = 1;
    static constexpr int MaxDelayFall = 3;
    static constexpr int MinDelayMoveCross = 6;
    static constexpr int MaxDelayMoveCross = 11;
    static constexpr int MinDelayMoveDiagonal = 7;
    static constexpr int MaxDelayMoveDiagonal = 11;
    static constexpr int MinDelaySolidify = 1500;
    static constexpr int MaxDelaySolidify = 1800;
};

// Repeats the four numbers of FireConfig and adds a temperature of 2200, more than twice fire's
// 1000.
struct FlameConfig {
    static constexpr int MinLifeTime = 20;
    static constexpr int MaxLifeTime = 40;
    static constexpr int MinDelayFlyUp = 1;
    static constexpr int MaxDelayFlyUp = 4;
    static constexpr int Temperature = 2200;
};

// Emitting pumps and the thunder emitter: the emission interval of a pump cell, in visits.

struct PumpWaterConfig {
    // Gives 15 to 34 visits, as do the acid and petrol pumps.
    static constexpr int MinDelaySpawn = 15;
    static constexpr int MaxDelaySpawn = 35;
};

struct PumpFireConfig {
    static constexpr int MinDelaySpawn = 10;
    static constexpr int MaxDelaySpawn = 20;
};

struct PumpAcidConfig {
    static constexpr int MinDelaySpawn = 15;
    static constexpr int MaxDelaySpawn = 35;
};

struct PumpSandConfig {
    // Starts at 15 like the water pump but reaches 69, so the waits are longer on the whole and
    // less even.
    static constexpr int MinDelaySpawn = 15;
    static constexpr int MaxDelaySpawn = 70;
};

struct PumpSnowConfig {
    static constexpr int MinDelaySpawn = 20;
    static constexpr int MaxDelaySpawn = 65;
};

struct PumpGunpowderConfig {
    static constexpr int MinDelaySpawn = 15;
    static constexpr int MaxDelaySpawn = 60;
};

struct PumpPetrolConfig {
    static constexpr int MinDelaySpawn = 15;
    static constexpr int MaxDelaySpawn = 35;
};

struct PumpMethaneConfig {
    static constexpr int MinDelaySpawn = 15;
    static constexpr int MaxDelaySpawn = 45;
};

struct PumpSoilConfig {
    static constexpr int MinDelaySpawn = 20;
    static constexpr int MaxDelaySpawn = 70;
};

struct PumpLavaConfig {
    static constexpr int MinDelaySpawn = 15;
    static constexpr int MaxDelaySpawn = 60;
};

struct PumpFireworkPowderConfig {
    static constexpr int MinDelaySpawn = 20;
    static constexpr int MaxDelaySpawn = 65;
};

struct PumpThunderConfig {
    // Gives 100 to 599 visits. Even the shortest wait is longer than the longest of any other pump
    // here, which is 69.
    static constexpr int MinDelaySpawn = 100;
    static constexpr int MaxDelaySpawn = 600;
};

struct PumpNeonConfig {
    static constexpr int MinDelaySpawn = 15;
    static constexpr int MaxDelaySpawn = 45;
};

struct PumpFlameConfig {
    // Gives 10 to 19 visits, the same as the fire pump; these two have the shortest waits of the
    // group.
    static constexpr int MinDelaySpawn = 10;
    static constexpr int MaxDelaySpawn = 20;
};
