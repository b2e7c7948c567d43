/*
 * Gives a grid cell the starting values of the element it is to hold. SetBaseInfo stores the
 * element and colour, then SetBasePara writes the fixed physical properties from one switch, and
 * ResetPara fills the para counters from a second one. Random counters come from a generator built
 * afresh from the cell's own rdSeed and position, so the same cell, seed and element give the same
 * counters again. The templates between hold counter layouts that several elements share, with the
 * bounds taken from a config type. rdSeed is only read here, so it has to be in place before
 * either SetBaseInfo runs.
 */
#include "grid/sim/base_element.h"

#include "grid/sim/element_configs.h"
#include "grid/sim/xorshift.h"

namespace {

using ET = ElementType;
using SS = SubstanceState;

// Writes the five properties that most elements set together. Thermal conductivity is not among
// them: SetBasePara zeroes it first, and the few cases that need another value assign it after
// this call.
void WriteBase(BaseElement& e, SS state, int density, int temperature, bool isCanCorrode, bool isFire) {
    e.substanceState = state;
    e.density = density;
    e.temperature = temperature;
    e.isCanCorrode = isCanCorrode;
    e.isFire = isFire;
}

// The same without the temperature: the cell keeps whatever temperature it had.
void WriteBaseKeepTemperature(BaseElement& e, SS state, int density, bool isCanCorrode, bool isFire) {
    // Because temperature is left out, a cell that was lava at 1500 and becomes sand is still at
    // 1500 afterwards, where soil would be set to 10.
    e.substanceState = state;
    e.density = density;
    e.isCanCorrode = isCanCorrode;
    e.isFire = isFire;
}

// The cell's own generator: seeded from rdSeed and the position, with 32-bit wrap-around.
XorShift32 CellGenerator(const BaseElement& e) {
    // Each term is cast before adding because unsigned arithmetic wraps, while signed overflow
    // would be undefined. With rdSeed 7 at x 5, y 2 the sum is 7 + 5 + 1998 + 1 = 2011. The sum is
    // not unique to a cell: with the same rdSeed, x 1004, y 1 also gives 2011.
    const std::uint32_t s = static_cast<std::uint32_t>(e.rdSeed) + static_cast<std::uint32_t>(e.x) +
                            999u * static_cast<std::uint32_t>(e.y) + 1u;
    // The generator is returned by value and never stored in the cell, so drawing from it leaves
    // rdSeed as it was.
    return XorShift32::FromSeed(s);
}

// Fall, cross and diagonal delays of the liquids: draws 1 to 3 into para0 .. para2.
template <class C>
void LiquidMoves(BaseElement& e, XorShift32& r) {
    // Each draw advances the generator, so the order of these statements is part of the result:
    // swapping two of them changes the counters a given seed produces. Callers that draw more
    // continue with draw 4.
    e.para0 = r.NextInt(C::MinDelayFall, C::MaxDelayFall);
    e.para1 = r.NextInt(C::MinDelayMoveCross, C::MaxDelayMoveCross);
    e.para2 = r.NextInt(C::MinDelayMoveDiagonal, C::MaxDelayMoveDiagonal);
}

// Fly-up, cross and diagonal delays of the light gases: draws 1 to 3 into para0 .. para2.
template <class C>
void GasMoves(BaseElement& e, XorShift32& r) {
    // The slots match those of LiquidMoves, with flying up in place of falling. Neon and nitrogen
    // take their light time from draw 4.
    e.para0 = r.NextInt(C::MinDelayFlyUp, C::MaxDelayFlyUp);
    e.para1 = r.NextInt(C::MinDelayCross, C::MaxDelayCross);
    e.para2 = r.NextInt(C::MinDelayDiagonal, C::MaxDelayDiagonal);
}

// Layout of the falling grains: one draw for the fall delay, while the diagonal delay is a
// constant and uses no draw. A caller that goes on drawing therefore starts at draw 2, unlike
// after LiquidMoves.
template <class C>
void Grain(BaseElement& e, XorShift32& r) {
    e.para0 = r.NextInt(C::MinDelayFall, C::MaxDelayFall);
    e.para1 = C::DelayMoveDiagonal;
}

// A grain that also carries a sprouting time, from draw 2 into para2.
template <class C>
void Seed(BaseElement& e, XorShift32& r) {
    Grain<C>(e, r);
    e.para2 = r.NextInt(C::MintimeSprout, C::MaxtimeSprout);
}

// Differs from GasMoves in the third slot: para2 holds a lifetime here, not a diagonal delay, so
// code reading para2 must know which kind of gas it has.
template <class C>
void Vapour(BaseElement& e, XorShift32& r) {
    e.para0 = r.NextInt(C::MinDelayFlyUp, C::MaxDelayFlyUp);
    e.para1 = r.NextInt(C::MinDelayCross, C::MaxDelayCross);
    e.para2 = r.NextInt(C::MinLifetime, C::MaxLifetime);
}

// The lifetime comes first here and the fly-up delay second, so para0 does not mean what it means
// in Vapour or GasMoves.
template <class C>
void Flame(BaseElement& e, XorShift32& r) {
    e.para0 = r.NextInt(C::MinLifeTime, C::MaxLifeTime);
    e.para1 = r.NextInt(C::MinDelayFlyUp, C::MaxDelayFlyUp);
}

// Used by wood, treeWood, candleWick and coal. The burn lifetime and inject time are drawn up
// front, when the cell is set and not when it catches fire; para2 starts at zero without a draw.
template <class C>
void Burnable(BaseElement& e, XorShift32& r) {
    e.para0 = r.NextInt(C::MinLifeTimeFire, C::MaxLifeTimeFire);
    e.para1 = r.NextInt(C::MinTimeInject, C::MaxTimeInject);
    e.para2 = 0;
}

// A pump has a single counter, its spawn delay; the other para slots are not touched.
template <class C>
void Pump(BaseElement& e, XorShift32& r) {
    e.para0 = r.NextInt(C::MinDelaySpawn, C::MaxDelaySpawn);
}

// A step of 1 .. 4 cells with a random sign (draws n and n + 1).
int SignedStep(XorShift32& r) {
    // The size and the sign are drawn in separate statements because C++ does not fix the order of
    // two calls inside one expression. The upper bound of NextInt is exclusive, so the size is 1
    // to 4 and never 0; a size of 3 followed by a sign draw of 1 gives -3.
    const int m = r.NextInt(1, 5);
    return r.NextInt(0, 2) == 1 ? -m : m;
}

// Shared by spark and fireWork. It uses six draws: lifetime, break, then two for each signed step,
// so the extra value of fireWork is draw 7.
template <class C>
void Spark(BaseElement& e, XorShift32& r) {
    e.para0 = C::DelayFly;
    e.para1 = r.NextInt(C::MinLifetime, C::MaxLifetime);
    e.para2 = r.NextInt(C::MinBreak, C::MaxBreak);
    e.para3 = SignedStep(r);
    e.para4 = SignedStep(r);
    // para5 and para6 keep the sizes of the two steps without their signs: para3 = -3 gives para5
    // = 3. They are derived from para3 and para4, so these must be assigned first.
    e.para5 = e.para3 < 0 ? -e.para3 : e.para3;
    e.para6 = e.para4 < 0 ? -e.para4 : e.para4;
    e.para7 = 0;
}

}  // namespace

// The position is stored before ResetPara runs because it goes into the generator's seed; set
// later, the counters would be drawn for the cell's former coordinates.
void BaseElement::SetBaseInfo(int _x, int _y, ElementType _elementType, RGBA32 _Color32) {
    x = _x;
    y = _y;
    elementType = _elementType;
    color = _Color32;
    SetBasePara();
    ResetPara();
}

// For a cell that stays where it is: x and y are not written, and the counters are drawn from the
// position already stored. The element must still be assigned first, as both calls below switch on
// it.
void BaseElement::SetBaseInfo(ElementType _elementType, RGBA32 _Color32) {
    elementType = _elementType;
    color = _Color32;
    SetBasePara();
    ResetPara();
}

// Sets the physical properties from elementType alone and leaves the para counters to ResetPara.
// Densities run from -3 for the light gases to 100000 for blackHole, so the field has to be signed
// and wider than 16 bits.
void BaseElement::SetBasePara() {
    // Cleared before the switch so that nothing of the former element's conductivity remains:
    // metal (15) turned into wood ends at 0. This also happens for simpleColor and for a value
    // that matches no case.
    thermalConductivity = 0;
    BaseElement& e = *this;
    switch (elementType) {
        case ET::air: WriteBase(e, SS::Gas, 1, 20, false, false); break;
        case ET::water:
            WriteBase(e, SS::Liquid, 1000, 15, false, false);
            // Assigned after WriteBase, over the zero set at the top. Water and acid get 20, glass
            // 18 and metal 15; a new conducting element needs its own case with such a line.
            thermalConductivity = 20;
            break;
        case ET::acid:
            WriteBase(e, SS::Liquid, 1000, 10, false, false);
            thermalConductivity = 20;
            break;
        case ET::NaOH: WriteBase(e, SS::Liquid, 1000, 10, false, false); break;
        case ET::petrol: WriteBase(e, SS::Liquid, 950, 10, false, false); break;
        case ET::liquidNitrogen: WriteBase(e, SS::Liquid, 990, 15, false, false); break;
        case ET::lava: WriteBase(e, SS::Liquid, 1400, 1500, false, true); break;
        case ET::meltingGlass: WriteBase(e, SS::Liquid, 1350, 1480, false, true); break;
        case ET::fire: WriteBase(e, SS::Gas, 0, 1000, false, true); break;
        // The temperature comes from the config, unlike the literal 1000 of fire, so a change to
        // FlameConfig takes effect here as well.
        case ET::flame: WriteBase(e, SS::Gas, 0, FlameConfig::Temperature, false, true); break;
        case ET::vapor:
        case ET::acidGas: WriteBase(e, SS::Gas, 2, 30, false, false); break;
        case ET::methane:
        case ET::neon:
        case ET::Nitrogen: WriteBase(e, SS::Gas, -3, 10, false, false); break;
        case ET::ash:
        case ET::gunpowder:
        case ET::soil:
        case ET::grassSeed:
        case ET::flowerSeed:
        case ET::fireworkPowder:
        case ET::lianaSeed:
        case ET::lotusSeed: WriteBase(e, SS::Powder, 1400, 10, true, false); break;
        case ET::sand:
        // These keep the temperature the cell already has, as do the three animals below. Moving
        // one of them into a group that uses WriteBase would reset its temperature on every change
        // of element.
        case ET::Sodium: WriteBaseKeepTemperature(e, SS::Powder, 1400, false, false); break;
        case ET::ant:
        case ET::fish:
        case ET::butterfly: WriteBaseKeepTemperature(e, SS::Powder, 1400, true, false); break;
        case ET::bomb:
        case ET::meteor:
        case ET::nuclearBomb:
        case ET::grenade: WriteBase(e, SS::Powder, 1400, 10, false, false); break;
        case ET::snow: WriteBase(e, SS::Powder, 60, 0, false, false); break;
        // isFire is set for a powder here; the flag is independent of the state, being also set
        // for the liquids lava and meltingGlass, the gases fire and flame, and thunder.
        case ET::spark:
        case ET::fireWork: WriteBase(e, SS::Powder, 1500, 1000, false, true); break;
        case ET::diamond: WriteBase(e, SS::Solid, 3500, 10, false, false); break;
        case ET::glass:
            WriteBase(e, SS::Solid, 3500, 10, false, false);
            thermalConductivity = 18;
            break;
        case ET::metal:
            WriteBase(e, SS::Solid, 2500, 10, true, false);
            thermalConductivity = 15;
            break;
        case ET::wood:
        case ET::sproutGrass:
        case ET::sproutFlower:
        case ET::treeWood:
        case ET::petal:
        case ET::candleWick:
        case ET::tnt:
        case ET::sproutLiana:
        case ET::sproutLotus:
        case ET::lotus:
        case ET::lotusLeaf:
        case ET::coal: WriteBase(e, SS::Solid, 2000, 10, true, false); break;
        case ET::brick: WriteBase(e, SS::Solid, 1600, 10, true, false); break;
        case ET::ice: WriteBase(e, SS::Solid, 920, 0, false, false); break;
        case ET::freezeSolid:
            WriteBase(e, SS::Solid, 1500, FreezeSolidConfig::FreezeTemperature, false, false);
            break;
        case ET::pumpThunder:
        case ET::thunderPoint:
        case ET::pumpWater:
        case ET::pumpFire:
        case ET::pumpAcid:
        case ET::pumpSand:
        case ET::pumpSnow:
        case ET::pumpGunpowder:
        case ET::pumpPetrol:
        case ET::pumpMethane:
        case ET::pumpSoil:
        case ET::pumpLava:
        case ET::pumpFireworkPowder:
        case ET::pumpNeon:
        // All pumps share one set of properties whatever they emit: pumpFire and pumpLava are at
        // 10 degrees and do not count as fire.
        case ET::pumpFlame: WriteBase(e, SS::Solid, 90000, 10, false, false); break;
        case ET::blackHole: WriteBase(e, SS::space, 100000, 20, false, false); break;
        case ET::thunder: WriteBase(e, SS::space, 90000, 4000, false, true); break;
        case ET::simpleColor: break;  // only the colour changes
        // A value outside the enumeration (a damaged save) matches no case and writes nothing more.
    }
}

// Draws the starting counters of the current element. A case writes only the slots it names, and
// the others keep what the cell held before; water, for instance, leaves para3 to para6 alone. An
// element that starts to use another slot must therefore initialise it here.
void BaseElement::ResetPara() {
    // Air has no counters, so a cell that turns into air keeps the old para values until another
    // element's case overwrites them. An undefined value leaves here too, before a generator is
    // built.
    if (elementType == ET::air || !IsEnumDefined(elementType)) return;
    BaseElement& e = *this;
    // One generator serves the whole call, and its first draw starts from the same state whatever
    // the element. Inserting a draw in a case shifts each later value of that case.
    XorShift32 r = CellGenerator(e);
    switch (elementType) {
        case ET::water:
            LiquidMoves<WaterConfig>(e, r);
            para7 = r.NextInt(WaterConfig::MinDelayVaporize, WaterConfig::MaxDelayVaporize);
            break;
        case ET::liquidNitrogen:
            LiquidMoves<LiquidNitrogenConfig>(e, r);
            para7 = r.NextInt(LiquidNitrogenConfig::MinDelayVaporize, LiquidNitrogenConfig::MaxDelayVaporize);
            break;
        case ET::acid:
            LiquidMoves<AcidConfig>(e, r);
            // Draws 4 to 7 go to para3, para4, para5 and para7. para6 is skipped and keeps its
            // former value.
            para3 = r.NextInt(AcidConfig::MinDelayDiffuse, AcidConfig::MaxDelayDiffuse);
            para4 = r.NextInt(AcidConfig::MinCorrode, AcidConfig::MaxCorrode);
            para5 = r.NextInt(AcidConfig::MinDelayCorrode, AcidConfig::MaxDelayCorrode);
            para7 = r.NextInt(AcidConfig::MinDelayVaporize, AcidConfig::MaxDelayVaporize);
            break;
        case ET::NaOH:
            LiquidMoves<NaOHConfig>(e, r);
            para3 = r.NextInt(NaOHConfig::MinDelayDiffuse, NaOHConfig::MaxDelayDiffuse);
            break;
        case ET::petrol:
            LiquidMoves<PetrolConfig>(e, r);
            para3 = r.NextInt(PetrolConfig::MinLifetime, PetrolConfig::MaxLifetime);
            // Gives 0 to 99, as the upper bound is exclusive.
            para4 = r.NextInt(0, 100);
            para5 = 0;
            break;
        case ET::lava:
            LiquidMoves<LavaConfig>(e, r);
            // The times of all three states are drawn at once, as draws 4 to 6, and para6 starts
            // at 0 without a draw.
            para3 = r.NextInt(LavaConfig::MinTimeInState1, LavaConfig::MaxTimeInState1);
            para4 = r.NextInt(LavaConfig::MinTimeInState2, LavaConfig::MaxTimeInState2);
            para5 = r.NextInt(LavaConfig::MinTimeInState3, LavaConfig::MaxTimeInState3);
            para6 = 0;
            break;
        case ET::meltingGlass:
            LiquidMoves<MeltingGlassConfig>(e, r);
            para3 = r.NextInt(MeltingGlassConfig::MinDelaySolidify, MeltingGlassConfig::MaxDelaySolidify);
            break;
        case ET::sand: Grain<SandConfig>(e, r); break;
        case ET::gunpowder: Grain<GunpowderConfig>(e, r); break;
        case ET::fireworkPowder: Grain<FireworkPowderConfig>(e, r); break;
        case ET::soil:
            Grain<SoilConfig>(e, r);
            para2 = 0;
            para3 = 0;
            break;
        case ET::ash:
            // The draws are not in slot order: the first goes to para1, the second to para2 and
            // the third to para0. Sorting these lines by slot would change the counters that a
            // seed gives.
            para1 = r.NextInt(AshConfig::MinDelayFall, AshConfig::MaxDelayFall);
            para2 = r.NextInt(AshConfig::MinDelayMoveDiagonal, AshConfig::MaxDelayMoveDiagonal);
            para0 = r.NextInt(AshConfig::MinDelayMoveCross, AshConfig::MaxDelayMoveCross);
            break;
        case ET::snow:
            // Snow and ash hold the cross delay in para0 and the fall delay in para1, the reverse
            // of the liquids. In snow the diagonal delay sits in para3, because para2 is the thaw
            // delay.
            para0 = r.NextInt(SnowConfig::MinDelayMoveCross, SnowConfig::MaxDelayMoveCross);
            para1 = r.NextInt(SnowConfig::MinDelayFall, SnowConfig::MaxDelayFall);
            para2 = r.NextInt(SnowConfig::MinDelayThaw, SnowConfig::MaxDelayThaw);
            para3 = r.NextInt(SnowConfig::MinDelayMoveDiagonal, SnowConfig::MaxDelayMoveDiagonal);
            break;
        case ET::grassSeed: Seed<GrassSeedConfig>(e, r); break;
        case ET::flowerSeed: Seed<FlowerSeedConfig>(e, r); break;
        case ET::lianaSeed: Seed<LianaSeedConfig>(e, r); break;
        case ET::lotusSeed: Seed<LotusSeedConfig>(e, r); break;
        case ET::ice: para0 = r.NextInt(IceConfig::MinDelayThaw, IceConfig::MaxDelayThaw); break;
        case ET::pumpWater: Pump<PumpWaterConfig>(e, r); break;
        case ET::pumpFire: Pump<PumpFireConfig>(e, r); break;
        case ET::pumpAcid: Pump<PumpAcidConfig>(e, r); break;
        case ET::pumpSand: Pump<PumpSandConfig>(e, r); break;
        case ET::pumpSnow: Pump<PumpSnowConfig>(e, r); break;
        case ET::pumpGunpowder: Pump<PumpGunpowderConfig>(e, r); break;
        case ET::pumpPetrol: Pump<PumpPetrolConfig>(e, r); break;
        case ET::pumpMethane: Pump<PumpMethaneConfig>(e, r); break;
        case ET::pumpSoil: Pump<PumpSoilConfig>(e, r); break;
        case ET::pumpLava: Pump<PumpLavaConfig>(e, r); break;
        case ET::pumpFireworkPowder: Pump<PumpFireworkPowderConfig>(e, r); break;
        case ET::pumpNeon: Pump<PumpNeonConfig>(e, r); break;
        case ET::pumpFlame: Pump<PumpFlameConfig>(e, r); break;
        case ET::pumpThunder: para0 = r.NextInt(30, 100); break;  // fixed bounds, not its set's interval
        case ET::fire: Flame<FireConfig>(e, r); break;
        case ET::flame: Flame<FlameConfig>(e, r); break;
        case ET::vapor: Vapour<VaporConfig>(e, r); break;
        case ET::acidGas: Vapour<AcidgasConfig>(e, r); break;
        case ET::methane: GasMoves<MethaneConfig>(e, r); break;
        case ET::neon:
            GasMoves<NeonConfig>(e, r);
            para3 = r.NextInt(NeonConfig::MinTimeLight, NeonConfig::MaxTimeLight);
            // The three slots are zeroed without drawing, so that no counts of a former element
            // carry over.
            para4 = para5 = para6 = 0;
            break;
        case ET::Nitrogen:
            GasMoves<NitrogenConfig>(e, r);
            para3 = r.NextInt(NitrogenConfig::MinTimeLight, NitrogenConfig::MaxTimeLight);
            para4 = para5 = para6 = 0;
            break;
        case ET::wood: Burnable<WoodConfig>(e, r); break;
        case ET::treeWood: Burnable<TreeWoodConfig>(e, r); break;
        case ET::candleWick: Burnable<CandleWickConfig>(e, r); break;
        case ET::coal: Burnable<CoalConfig>(e, r); break;
        case ET::spark: Spark<SparkConfig>(e, r); break;
        case ET::fireWork:
            Spark<FireworkConfig>(e, r);
            // Draw 7, after the six of Spark, giving 0 to 3.
            para8 = r.NextInt(0, 4);
            break;
        case ET::thunder:
            para0 = r.NextInt(ThunderConfig::MinTimeInState1, ThunderConfig::MaxTimeInState1);
            para1 = r.NextInt(ThunderConfig::MinTimeInState2, ThunderConfig::MaxTimeInState2);
            break;
        case ET::thunderPoint:
            // Five draws fill para0 to para4 in slot order. para7 then starts at -1 rather than 0,
            // while para5 and para6 are not written.
            para0 = r.NextInt(ThunderPointConfig::MinLenght, ThunderPointConfig::MaxLenght);
            para1 = r.NextInt(ThunderPointConfig::MinBranch, ThunderPointConfig::MaxBranch);
            para2 = r.NextInt(ThunderPointConfig::MinLenghtSpawnBranch1, ThunderPointConfig::MaxLenghtSpawnBranch1);
            para3 = r.NextInt(ThunderPointConfig::MinLenghtSpawnBranch2, ThunderPointConfig::MaxLenghtSpawnBranch2);
            para4 = r.NextInt(ThunderPointConfig::MinLenghtSpawnBranch3, ThunderPointConfig::MaxLenghtSpawnBranch3);
            para7 = -1;
            break;
        case ET::sproutGrass:
            // The sprouts start with a grow delay in para0 and a length in para1; sproutLiana adds
            // two branch values in para2 and para3.
            para0 = r.NextInt(SproutGrassConfig::MinDelayGrow, SproutGrassConfig::MaxDelayGrow);
            para1 = r.NextInt(SproutGrassConfig::MinLenght, SproutGrassConfig::MaxLenght);
            break;
        case ET::sproutFlower:
            para0 = r.NextInt(SproutFlowerConfig::MinDelayGrow, SproutFlowerConfig::MaxDelayGrow);
            para1 = r.NextInt(SproutFlowerConfig::MinLenghtTrunk, SproutFlowerConfig::MaxLenghtTrunk);
            break;
        case ET::sproutLotus:
            para0 = r.NextInt(SproutLotusConfig::MinDelayGrow, SproutLotusConfig::MaxDelayGrow);
            para1 = r.NextInt(SproutLotusConfig::MinLenghtTrunkAboveWater, SproutLotusConfig::MaxLenghtTrunkAboveWater);
            break;
        case ET::sproutLiana:
            para0 = r.NextInt(SproutLianaConfig::MinDelayGrow, SproutLianaConfig::MaxDelayGrow);
            para1 = r.NextInt(SproutLianaConfig::MinLenght, SproutLianaConfig::MaxLenght);
            para2 = r.NextInt(SproutLianaConfig::MinLenghSpawnBranch, SproutLianaConfig::MaxLenghSpawnBranch);
            para3 = r.NextInt(SproutLianaConfig::MinBranch, SproutLianaConfig::MaxBranch);
            break;
        case ET::lotus:
            para0 = r.NextInt(LotusConfig::MinDelayGrow, LotusConfig::MaxDelayGrow);
            para1 = 0;
            para2 = 0;
            break;
        case ET::lotusLeaf:
            para0 = r.NextInt(LotusLeafConfig::MinDelayGrow, LotusLeafConfig::MaxDelayGrow);
            para1 = 0;
            para2 = 0;
            break;
        case ET::ant:
            para0 = r.NextInt(AntConfig::MinDelayFall, AntConfig::MaxDelayFall);
            para1 = r.NextInt(AntConfig::MinDelayMoveDiagonal, AntConfig::MaxDelayMoveDiagonal);
            para2 = r.NextInt(AntConfig::MinDelayMove, AntConfig::MaxDelayMove);
            // Either 0 or 1, drawn before the change-direction delay; the order matters as
            // everywhere in this switch.
            para3 = r.NextInt(0, 2);
            para4 = r.NextInt(AntConfig::MinDelayChangeDirection, AntConfig::MaxDelayChangeDirection);
            break;
        case ET::fish:
            para0 = r.NextInt(FishConfig::MinDelayFall, FishConfig::MaxDelayFall);
            para1 = FishConfig::DelayMoveDiagonal;
            para2 = r.NextInt(FishConfig::MinDelaySwim, FishConfig::MaxDelaySwim);
            para3 = r.NextInt(FishConfig::MinDelayChangeDirection, FishConfig::MaxDelayChangeDirection);
            // A value from 0 to 7; the butterfly draws the same range into para2.
            para4 = r.NextInt(0, 8);
            break;
        case ET::butterfly:
            para0 = r.NextInt(ButterflyConfig::MinDelayFly, ButterflyConfig::MaxDelayFly);
            para1 = r.NextInt(ButterflyConfig::MinDelayChangeDirection, ButterflyConfig::MaxDelayChangeDirection);
            para2 = r.NextInt(0, 8);
            break;
        case ET::Sodium:
            // Grain uses one draw, so para2 to para4 are draws 2 to 4. The zero in para5 uses
            // none, and para6, which is 1 or 2, is draw 5.
            Grain<SodiumConfig>(e, r);
            para2 = r.NextInt(SodiumConfig::MinDelayChangeDirection, SodiumConfig::MaxDelayChangeDirection);
            para3 = r.NextInt(SodiumConfig::MinTimeFire, SodiumConfig::MaxTimeFire);
            para4 = r.NextInt(SodiumConfig::MinDelaySpawnNaOH, SodiumConfig::MaxDelaySpawnNaOH);
            para5 = 0;
            para6 = r.NextInt(1, 3);
            para7 = r.NextInt(SodiumConfig::MinDelayMoveInSurface, SodiumConfig::MaxDelayMoveInSurface);
            para8 = r.NextInt(SodiumConfig::MinDelayFloating, SodiumConfig::MaxDelayFloating);
            break;
        case ET::bomb: para0 = BombConfig::DelayFall; break;  // para1 (sprite slot) is the placer's
        case ET::meteor:
            // para1 is not written here or for nuclearBomb, so a value placed there before the
            // call survives it.
            para0 = MeteorConfig::DelayFall;
            para2 = 0;
            break;
        case ET::nuclearBomb:
            para0 = NuclearBombConfig::DelayFall;
            para2 = r.NextInt(NuclearBombConfig::MinLifeTime, NuclearBombConfig::MaxLifeTime);
            break;
        case ET::grenade:
            // All three counters are constants, so each grenade starts alike, whatever its seed or
            // position.
            para0 = GrenadeConfig::DelayFall;
            para1 = GrenadeConfig::DelayMoveDiagonal;
            para2 = GrenadeConfig::DelayExplosion;
            break;
        case ET::freezeSolid:
            // Starts at para4: para0 to para3 keep whatever the cell holds.
            para4 = r.NextInt(FreezeSolidConfig::MinDelayFreeze, FreezeSolidConfig::MaxDelayFreeze);
            para5 = r.NextInt(FreezeSolidConfig::MinDelayMelt, FreezeSolidConfig::MaxDelayMelt);
            break;
        case ET::glass: para0 = r.NextInt(GlassConfig::MinDelayMelting, GlassConfig::MaxDelayMelting); break;
        // Elements without counters are listed by name instead of under a default label, so a
        // compiler that warns about unhandled enumerators can point here when an element is added.
        case ET::air:  // returned above
        case ET::diamond:
        case ET::brick:
        case ET::petal:
        case ET::blackHole:
        case ET::metal:
        case ET::tnt:
        case ET::simpleColor: break;  // no counters
    }
}
