/*
 * Checks how a grid cell record is filled when it becomes a given element: which fields are
 * written, which keep their value, and which counters are drawn from the cell's seed and position.
 * The expected behaviour sits in two tables, one of allowed values per element and one of exact
 * counters for chosen seeds. Most tests fill a record with sentinel values, call SetBaseInfo,
 * ResetPara or SetBasePara on it, and compare the outcome with a table row or a copy taken
 * beforehand. The copy must be taken after position and seed are set, because those feed the draws
 * and are themselves expected to stay. The last tests cover element values outside the enumeration
 * and changes from one real element to another.
 */
#include "grid/sim/base_element.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <optional>
#include <set>
#include <string>

namespace {

using ET = ElementType;
using enum SubstanceState;

// ---------------------------------------------------------------------------------------------
// What one element writes. A field marked `kept` is not written and keeps the value it had.

enum class Write { Keep, Exact, Range, Step };
// Expected outcome for one para counter. ExpectRow reads lo and hi only for Exact and Range, so
// the zeros stored for Keep and Step carry no meaning.
struct P {
    Write kind;
    int lo, hi;
};
constexpr P K{Write::Keep, 0, 0};
// An exact value also stands for a counter that uses up no draw in the golden rows: spark's para0
// is Eq(0), and its para1 comes from the first state, 70 + ((568319509 * 130) >> 32) = 87 at (3,
// 2) with rdSeed 100.
constexpr P Eq(int v) { return {Write::Exact, v, v}; }
// In(0, 1) and Eq(0) accept the same value but are not interchangeable as a description. Water's
// In(0, 1) and In(1, 2) each consume a draw although only one result is possible, which is why its
// para2 is computed from S3 in the worked example further down.
constexpr P In(int lo, int hi) { return {Write::Range, lo, hi}; }  // lo <= value < hi
// A step of 1 .. 4 cells with either sign: -4 .. -1 or 1 .. 4; 1 when every draw is its minimum.
constexpr P Step{Write::Step, 0, 0};
// A nullopt converts to an empty optional of whatever type the column has, so the same word works
// for state, numbers and flags.
constexpr std::nullopt_t kept = std::nullopt;
constexpr bool yes = true, no = false;

// Expected effect of SetBaseInfo for one element. An empty optional means the field keeps its old
// value. thermalConductivity is a plain int because it is written for each element, even
// simpleColor, which leaves the other optional columns alone.
struct CatalogueRow {
    ET type;
    std::optional<SubstanceState> state;
    std::optional<int> density, temperature;
    int thermalConductivity;
    std::optional<bool> isCanCorrode, isFire;
    // The position in the array is the para number, not the order of drawing; ash, for example,
    // draws para1 and para2 before para0.
    std::array<P, 9> para;  // para0 .. para8
};

// One row per element, in enumeration order. The ranges are the constant-set intervals of the
// element (the maximum is never drawn).
const CatalogueRow kCatalogue[] = {
    {ET::air, Gas, 1, 20, 0, no, no, {K, K, K, K, K, K, K, K, K}},
    {ET::water, Liquid, 1000, 15, 20, no, no, {In(0, 1), In(1, 2), In(2, 5), K, K, K, K, In(10, 75), K}},
    {ET::fire, Gas, 0, 1000, 0, no, yes, {In(20, 40), In(1, 4), K, K, K, K, K, K, K}},
    {ET::vapor, Gas, 2, 30, 0, no, no, {In(2, 5), In(9, 12), In(300, 1600), K, K, K, K, K, K}},
    {ET::diamond, Solid, 3500, 10, 0, no, no, {K, K, K, K, K, K, K, K, K}},
    {ET::wood, Solid, 2000, 10, 0, yes, no, {In(300, 700), In(200, 400), Eq(0), K, K, K, K, K, K}},
    {ET::ash, Powder, 1400, 10, 0, yes, no, {In(15, 22), In(2, 4), In(8, 12), K, K, K, K, K, K}},
    {ET::brick, Solid, 1600, 10, 0, yes, no, {K, K, K, K, K, K, K, K, K}},
    {ET::acid, Liquid, 1000, 10, 20, no, no,
     {In(0, 1), In(0, 1), In(2, 5), In(25, 30), In(3, 15), In(50, 80), K, In(5, 60), K}},
    {ET::sand, Powder, 1400, kept, 0, no, no, {In(1, 2), Eq(1), K, K, K, K, K, K, K}},
    {ET::ice, Solid, 920, 0, 0, no, no, {In(50, 500), K, K, K, K, K, K, K, K}},
    {ET::snow, Powder, 60, 0, 0, no, no, {In(3, 7), In(3, 6), In(500, 1600), In(6, 10), K, K, K, K, K}},
    {ET::spark, Powder, 1500, 1000, 0, no, yes,
     {Eq(0), In(70, 200), In(1, 9), Step, Step, In(1, 5), In(1, 5), Eq(0), K}},
    {ET::gunpowder, Powder, 1400, 10, 0, yes, no, {In(1, 2), Eq(3), K, K, K, K, K, K, K}},
    {ET::petrol, Liquid, 950, 10, 0, no, no,
     {In(1, 2), In(1, 2), In(2, 4), In(100, 300), In(0, 100), Eq(0), K, K, K}},
    {ET::methane, Gas, -3, 10, 0, no, no, {In(2, 4), In(4, 8), In(6, 12), K, K, K, K, K, K}},
    {ET::soil, Powder, 1400, 10, 0, yes, no, {In(1, 2), Eq(1), Eq(0), Eq(0), K, K, K, K, K}},
    {ET::grassSeed, Powder, 1400, 10, 0, yes, no, {In(0, 1), Eq(2), In(200, 400), K, K, K, K, K, K}},
    {ET::sproutGrass, Solid, 2000, 10, 0, yes, no, {In(90, 120), In(8, 14), K, K, K, K, K, K, K}},
    {ET::flowerSeed, Powder, 1400, 10, 0, yes, no, {In(0, 1), Eq(2), In(200, 400), K, K, K, K, K, K}},
    {ET::sproutFlower, Solid, 2000, 10, 0, yes, no, {In(90, 120), In(13, 20), K, K, K, K, K, K, K}},
    {ET::treeWood, Solid, 2000, 10, 0, yes, no, {In(300, 700), In(200, 400), Eq(0), K, K, K, K, K, K}},
    {ET::petal, Solid, 2000, 10, 0, yes, no, {K, K, K, K, K, K, K, K, K}},
    {ET::acidGas, Gas, 2, 30, 0, no, no, {In(2, 5), In(15, 22), In(1000, 3000), K, K, K, K, K, K}},
    {ET::lava, Liquid, 1400, 1500, 0, no, yes,
     {In(1, 3), In(5, 11), In(6, 9), In(600, 900), In(800, 1100), In(700, 1000), Eq(0), K, K}},
    {ET::blackHole, space, 100000, 20, 0, no, no, {K, K, K, K, K, K, K, K, K}},
    {ET::thunder, space, 90000, 4000, 0, no, yes, {In(3, 6), In(3, 11), K, K, K, K, K, K, K}},
    {ET::pumpThunder, Solid, 90000, 10, 0, no, no, {In(30, 100), K, K, K, K, K, K, K, K}},
    {ET::thunderPoint, Solid, 90000, 10, 0, no, no,
     {In(800, 1500), In(1, 4), In(30, 50), In(60, 110), In(140, 180), K, K, Eq(-1), K}},
    {ET::metal, Solid, 2500, 10, 15, yes, no, {K, K, K, K, K, K, K, K, K}},
    {ET::pumpWater, Solid, 90000, 10, 0, no, no, {In(15, 35), K, K, K, K, K, K, K, K}},
    {ET::pumpFire, Solid, 90000, 10, 0, no, no, {In(10, 20), K, K, K, K, K, K, K, K}},
    {ET::pumpAcid, Solid, 90000, 10, 0, no, no, {In(15, 35), K, K, K, K, K, K, K, K}},
    {ET::pumpSand, Solid, 90000, 10, 0, no, no, {In(15, 70), K, K, K, K, K, K, K, K}},
    {ET::pumpSnow, Solid, 90000, 10, 0, no, no, {In(20, 65), K, K, K, K, K, K, K, K}},
    {ET::pumpGunpowder, Solid, 90000, 10, 0, no, no, {In(15, 60), K, K, K, K, K, K, K, K}},
    {ET::pumpPetrol, Solid, 90000, 10, 0, no, no, {In(15, 35), K, K, K, K, K, K, K, K}},
    {ET::pumpMethane, Solid, 90000, 10, 0, no, no, {In(15, 45), K, K, K, K, K, K, K, K}},
    {ET::pumpSoil, Solid, 90000, 10, 0, no, no, {In(20, 70), K, K, K, K, K, K, K, K}},
    {ET::pumpLava, Solid, 90000, 10, 0, no, no, {In(15, 60), K, K, K, K, K, K, K, K}},
    {ET::fireworkPowder, Powder, 1400, 10, 0, yes, no, {In(1, 2), Eq(3), K, K, K, K, K, K, K}},
    {ET::fireWork, Powder, 1500, 1000, 0, no, yes,
     {Eq(0), In(70, 200), In(1, 9), Step, Step, In(1, 5), In(1, 5), Eq(0), In(0, 4)}},
    {ET::pumpFireworkPowder, Solid, 90000, 10, 0, no, no, {In(20, 65), K, K, K, K, K, K, K, K}},
    {ET::candleWick, Solid, 2000, 10, 0, yes, no, {In(10, 30), In(10, 20), Eq(0), K, K, K, K, K, K}},
    {ET::ant, Powder, 1400, kept, 0, yes, no, {In(1, 3), In(2, 4), In(2, 3), In(0, 2), In(30, 60), K, K, K, K}},
    {ET::neon, Gas, -3, 10, 0, no, no, {In(2, 4), In(4, 8), In(6, 12), In(3, 4), Eq(0), Eq(0), Eq(0), K, K}},
    {ET::pumpNeon, Solid, 90000, 10, 0, no, no, {In(15, 45), K, K, K, K, K, K, K, K}},
    {ET::tnt, Solid, 2000, 10, 0, yes, no, {K, K, K, K, K, K, K, K, K}},
    {ET::sproutLiana, Solid, 2000, 10, 0, yes, no,
     {In(50, 80), In(300, 500), In(10, 30), In(9, 15), K, K, K, K, K}},
    {ET::lianaSeed, Powder, 1400, 10, 0, yes, no, {In(0, 1), Eq(2), In(150, 300), K, K, K, K, K, K}},
    {ET::Sodium, Powder, 1400, kept, 0, no, no,
     {In(1, 2), Eq(2), In(20, 60), In(500, 1200), In(20, 30), Eq(0), In(1, 3), In(2, 3), In(2, 3)}},
    {ET::NaOH, Liquid, 1000, 10, 0, no, no, {In(0, 1), In(0, 1), In(2, 5), In(25, 30), K, K, K, K, K}},
    {ET::fish, Powder, 1400, kept, 0, yes, no, {In(1, 2), Eq(2), In(2, 4), In(50, 90), In(0, 8), K, K, K, K}},
    {ET::butterfly, Powder, 1400, kept, 0, yes, no, {In(2, 5), In(8, 18), In(0, 8), K, K, K, K, K, K}},
    {ET::lotusSeed, Powder, 1400, 10, 0, yes, no, {In(0, 1), Eq(2), In(80, 300), K, K, K, K, K, K}},
    {ET::sproutLotus, Solid, 2000, 10, 0, yes, no, {In(50, 80), In(5, 35), K, K, K, K, K, K, K}},
    {ET::lotus, Solid, 2000, 10, 0, yes, no, {In(15, 20), Eq(0), Eq(0), K, K, K, K, K, K}},
    {ET::lotusLeaf, Solid, 2000, 10, 0, yes, no, {In(12, 18), Eq(0), Eq(0), K, K, K, K, K, K}},
    {ET::bomb, Powder, 1400, 10, 0, no, no, {Eq(1), K, K, K, K, K, K, K, K}},
    {ET::meteor, Powder, 1400, 10, 0, no, no, {Eq(1), K, Eq(0), K, K, K, K, K, K}},
    {ET::nuclearBomb, Powder, 1400, 10, 0, no, no, {Eq(2), K, In(200, 300), K, K, K, K, K, K}},
    {ET::simpleColor, kept, kept, kept, 0, kept, kept, {K, K, K, K, K, K, K, K, K}},
    {ET::coal, Solid, 2000, 10, 0, yes, no, {In(400, 900), In(200, 400), Eq(0), K, K, K, K, K, K}},
    {ET::grenade, Powder, 1400, 10, 0, no, no, {Eq(1), Eq(1), Eq(80), K, K, K, K, K, K}},
    {ET::liquidNitrogen, Liquid, 990, 15, 0, no, no, {In(0, 1), In(1, 2), In(2, 5), K, K, K, K, In(10, 500), K}},
    {ET::Nitrogen, Gas, -3, 10, 0, no, no, {In(2, 4), In(4, 8), In(6, 12), In(3, 4), Eq(0), Eq(0), Eq(0), K, K}},
    {ET::freezeSolid, Solid, 1500, -2000, 0, no, no, {K, K, K, K, In(15, 60), In(1300, 1800), K, K, K}},
    {ET::glass, Solid, 3500, 10, 18, no, no, {In(20, 40), K, K, K, K, K, K, K, K}},
    {ET::meltingGlass, Liquid, 1350, 1480, 0, no, yes, {In(1, 3), In(6, 11), In(7, 11), In(1500, 1800), K, K, K, K, K}},
    {ET::flame, Gas, 0, 2200, 0, no, yes, {In(20, 40), In(1, 4), K, K, K, K, K, K, K}},
    {ET::pumpFlame, Solid, 90000, 10, 0, no, no, {In(10, 20), K, K, K, K, K, K, K, K}},
};

// Copies the nine counters into an array so they can be indexed in a loop and compared in a single
// expectation. The order must match CatalogueRow::para and GoldenRow::para.
std::array<int, 9> Paras(const BaseElement& e) {
    return {e.para0, e.para1, e.para2, e.para3, e.para4, e.para5, e.para6, e.para7, e.para8};
}

// A record whose every field holds a value no element writes. Two variants, so that a flag that
// is written is seen to change in at least one of them.
BaseElement Sentinel(bool variant) {
    BaseElement e{};
    const int s = variant ? 1 : -1;
    e.x = 11;
    e.y = 7;
    // Lies outside the 71 enumerators (0 to 70), so a type that was not written cannot pass for a
    // real one.
    e.elementType = static_cast<ET>(99);
    e.substanceState = static_cast<SubstanceState>(77);
    e.color = {9, 8, 7, 6};
    // The magnitudes lie beyond anything in the catalogue, where density peaks at 100000 and
    // temperature at 4000, so a kept field cannot be mistaken for a written one.
    e.density = s * 111111;
    e.temperature = s * 222222;
    e.thermalConductivity = s * 333333;
    e.rdSeed = 424242;
    // Each counter gets its own number, so a value that lands in the wrong para or is copied from
    // a neighbour shows up as a mismatch. The largest bound in the catalogue is 3000, far below
    // these.
    e.para0 = s * 1000001;
    e.para1 = s * 1000002;
    e.para2 = s * 1000003;
    e.para3 = s * 1000004;
    e.para4 = s * 1000005;
    e.para5 = s * 1000006;
    e.para6 = s * 1000007;
    e.para7 = s * 1000008;
    e.para8 = s * 1000009;
    e.paraConductivity = s * 555555;
    // A bool has no value that is out of range. Air writes isFire as false, which is invisible in
    // the variant that already holds false and only shows in the one that starts with true.
    e.isCanCorrode = variant;
    e.isFire = variant;
    return e;
}

// Compares two records field by field with non-fatal expectations, so one run lists each field
// that differs. A new field in BaseElement has to be added here, or the tests that rely on this
// helper will not notice changes to it.
void ExpectSameRecord(const BaseElement& a, const BaseElement& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.elementType, b.elementType);
    EXPECT_EQ(a.substanceState, b.substanceState);
    EXPECT_TRUE(a.color == b.color);
    EXPECT_EQ(a.density, b.density);
    EXPECT_EQ(a.temperature, b.temperature);
    EXPECT_EQ(a.thermalConductivity, b.thermalConductivity);
    EXPECT_EQ(a.rdSeed, b.rdSeed);
    EXPECT_EQ(Paras(a), Paras(b));
    EXPECT_EQ(a.paraConductivity, b.paraConductivity);
    EXPECT_EQ(a.isCanCorrode, b.isCanCorrode);
    EXPECT_EQ(a.isFire, b.isFire);
}

// T is deduced from the optional and from both values, so the column type in CatalogueRow must
// match the field type in BaseElement exactly or the call does not compile.
template <class T>
void ExpectWrittenOrKept(const char* field, const std::optional<T>& expected, T actual, T before) {
    // Tests whether a value is present, not what it is: an optional<bool> holding false still
    // takes the written branch and demands false.
    if (expected)
        EXPECT_EQ(actual, *expected) << field << " is written";
    else
        EXPECT_EQ(actual, before) << field << " is kept";
}

// Checks the record after SetBaseInfo(row.type, colour) against the row. `minimumDraws` is set
// when the cell's seed is 0, so every draw must be the minimum of its interval.
void ExpectRow(const CatalogueRow& row, const BaseElement& before, const BaseElement& after, bool minimumDraws) {
    // Must equal the colour that both calling tests pass to SetBaseInfo; changing it in one place
    // only makes each row fail.
    const RGBA32 colour{200, 100, 50, 255};
    EXPECT_EQ(after.elementType, row.type);
    EXPECT_TRUE(after.color == colour);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.rdSeed, before.rdSeed);
    EXPECT_EQ(after.paraConductivity, before.paraConductivity);

    ExpectWrittenOrKept("substanceState", row.state, after.substanceState, before.substanceState);
    ExpectWrittenOrKept("density", row.density, after.density, before.density);
    ExpectWrittenOrKept("temperature", row.temperature, after.temperature, before.temperature);
    // Compared without a kept case. The sentinel is never 0 here, so a row with 0 proves that the
    // field was really cleared.
    EXPECT_EQ(after.thermalConductivity, row.thermalConductivity);
    ExpectWrittenOrKept("isCanCorrode", row.isCanCorrode, after.isCanCorrode, before.isCanCorrode);
    ExpectWrittenOrKept("isFire", row.isFire, after.isFire, before.isFire);

    // Both snapshots are taken as arrays so that a Keep entry can be compared with the old value
    // at the same index.
    const auto was = Paras(before);
    const auto now = Paras(after);
    for (int k = 0; k < 9; ++k) {
        const P& p = row.para[k];
        const std::string what = "para" + std::to_string(k);
        switch (p.kind) {
            case Write::Keep: EXPECT_EQ(now[k], was[k]) << what << " is kept"; break;
            case Write::Exact: EXPECT_EQ(now[k], p.lo) << what; break;
            case Write::Range:
                if (minimumDraws) {
                    // With a state of 0 the product in NextInt is 0, so the result is exactly lo;
                    // In(300, 1600) must give 300.
                    EXPECT_EQ(now[k], p.lo) << what << " is the minimum of its interval";
                } else {
                    EXPECT_GE(now[k], p.lo) << what;
                    // The upper bound is excluded: In(2, 5) accepts 2, 3 and 4.
                    EXPECT_LT(now[k], p.hi) << what;
                }
                break;
            case Write::Step:
                if (minimumDraws) {
                    // State 0 gives the smallest size, 1 + ((0 * 4) >> 32) = 1, and a sign draw of
                    // 0, which means positive.
                    EXPECT_EQ(now[k], 1) << what;
                } else {
                    // Zero is rejected as well as anything beyond 4 in size, so a step that would
                    // leave the particle standing still fails.
                    EXPECT_TRUE((now[k] >= 1 && now[k] <= 4) || (now[k] >= -4 && now[k] <= -1))
                        << what << " = " << now[k];
                }
                break;
        }
    }
}

TEST(BaseElementCatalogue, TableCoversEveryElementOnceInOrder) {
    // Fatal on purpose: the loop below indexes the table up to 70 and must not run if the table is
    // shorter than that.
    ASSERT_EQ(std::size(kCatalogue), static_cast<std::size_t>(EnumCount<ElementType>));
    // The literal pins the number of elements. Adding one fails here even when its row exists, a
    // reminder that this loop and the first value in the damaged-element test also depend on 71.
    ASSERT_EQ(EnumCount<ElementType>, 71);
    // The other tests take the type from the row itself and would not notice a duplicated or
    // misplaced row; only this check does.
    for (int i = 0; i < 71; ++i) EXPECT_EQ(static_cast<int>(kCatalogue[i].type), i);
}

// Each element writes exactly the fields of its row and keeps every other one; the position,
// the seed and the running heat countdown always stay. Several positions and seeds, so the drawn
// counters are seen at many generator states.
TEST(BaseElementCatalogue, SetBaseInfoWritesItsRowAndKeepsTheRest) {
    struct Place {
        int x, y, rdSeed;
    };
    // None of these makes the start value wrap to 0, so they exercise ordinary draws. With rdSeed
    // -5 at (37, 19), for example, it is -5 + 37 + 18981 + 1 = 19014.
    const Place places[] = {{0, 0, 0}, {3, 2, 100}, {37, 19, -5}, {888, 427, 99999}, {1, 0, INT_MAX}};
    for (const CatalogueRow& row : kCatalogue) {
        for (const Place& place : places) {
            for (bool variant : {false, true}) {
                SCOPED_TRACE(std::string(EnumName(row.type)) + " at (" + std::to_string(place.x) + ", " +
                             std::to_string(place.y) + ") rdSeed " + std::to_string(place.rdSeed) +
                             (variant ? " variant B" : " variant A"));
                BaseElement before = Sentinel(variant);
                // Position and seed go in before the copy is made, since ExpectRow demands that
                // they are unchanged between the two records and the draws depend on them.
                before.SetPosMatrix(place.x, place.y);
                before.rdSeed = place.rdSeed;
                BaseElement after = before;
                after.SetBaseInfo(row.type, RGBA32{200, 100, 50, 255});
                ExpectRow(row, before, after, false);
            }
        }
    }
}

// s = rdSeed + x + 999 * y + 1 wraps to 0: the state stays 0 and every draw gives its minimum.
TEST(BaseElementCatalogue, SeedWrappingToZeroDrawsEveryMinimum) {
    struct Place {
        int x, y, rdSeed;
    };
    // Each triple cancels exactly. For (5, 3) the sum is 5 + 2997 + 1 = 3003, so rdSeed -3003
    // brings it to 0.
    const Place places[] = {{0, 0, -1}, {5, 3, -3003}, {0, 1, -1000}};
    for (const CatalogueRow& row : kCatalogue) {
        for (const Place& place : places) {
            SCOPED_TRACE(std::string(EnumName(row.type)) + " rdSeed " + std::to_string(place.rdSeed));
            // One variant is enough here, as the subject is the drawn counters; the preceding test
            // already checks the flags from both starting values.
            BaseElement before = Sentinel(false);
            before.SetPosMatrix(place.x, place.y);
            before.rdSeed = place.rdSeed;
            BaseElement after = before;
            after.SetBaseInfo(row.type, RGBA32{200, 100, 50, 255});
            ExpectRow(row, before, after, true);
        }
    }
}

// Runs the two routes on identical sentinels for each element. If the four-argument form drew
// before storing the position, its counters would come from the sentinel's (11, 7) instead of (40,
// 25).
TEST(BaseElementCatalogue, FourArgumentSetBaseInfoPlacesTheCellFirst) {
    // Same result as moving the record and then changing its element: the counters are drawn
    // from the new position.
    for (const CatalogueRow& row : kCatalogue) {
        SCOPED_TRACE(std::string(EnumName(row.type)));
        BaseElement placed = Sentinel(true);
        placed.SetBaseInfo(40, 25, row.type, RGBA32{1, 2, 3, 4});
        BaseElement moved = Sentinel(true);
        moved.SetPosMatrix(40, 25);
        moved.SetBaseInfo(row.type, RGBA32{1, 2, 3, 4});
        ExpectSameRecord(placed, moved);
        // Agreement between the two records would also hold if both were wrong in the same way, so
        // position, seed and heat countdown are checked against fixed numbers too.
        EXPECT_EQ(placed.x, 40);
        EXPECT_EQ(placed.y, 25);
        EXPECT_EQ(placed.rdSeed, 424242);
        EXPECT_EQ(placed.paraConductivity, 555555);
    }
}

// ---------------------------------------------------------------------------------------------
// Golden values of the cell generator, worked out by hand:
//   s = rdSeed + x + 999 * y + 1 (unsigned 32-bit, wrapping); state = xorshift(s) with
//   v ^= v << 13; v ^= v >> 17; v ^= v << 5. Draw k uses state S_k, then S_{k+1} = xorshift(S_k).
//   NextInt(min, max) = min + ((S * (max - min)) >> 32), product in 64 bits.
//
// (0, 0), rdSeed 0: s = 1
//   S1 = 270369, S2 = 67634689, S3 = 2647435461, S4 = 307599695,
//   S5 = 2398689233, S6 = 745495504, S7 = 632435482
// (3, 2), rdSeed 100: s = 100 + 3 + 1998 + 1 = 2102
//   S1 = 568319509, S2 = 2579460219, S3 = 2176147395, S4 = 1676179013,
//   S5 = 3376216693, S6 = 2554091724, S7 = 2006973086
// (1, 0), rdSeed INT_MAX: s = 2^31 - 1 + 1 + 1 = 0x80000001 (the sum passes the sign bit)
//   S1 = 2148294689, S2 = 2365620869, S3 = 928901517, S4 = 3354237915, S5 = 3863933840
// Worked examples: water at (0, 0): para2 = 2 + ((2647435461 * 3) >> 32) = 2 + 1 = 3;
//   para7 = 10 + ((307599695 * 65) >> 32) = 10 + 4 = 14.
// Spark at (3, 2): para3: m = 1 + ((2176147395 * 4) >> 32) = 3, sign draw S4 >> 31 = 0 -> 3;
//   para4: m' = 1 + ((3376216693 * 4) >> 32) = 4, sign draw S6 >> 31 = 1 -> -4.
// Ash draws para1, para2, para0 in that order, so its para0 comes from the third draw.

constexpr int U = -7;  // a counter the element does not write

// One hand-computed case: the element, the cell and seed it is created with, and the nine counters
// it must end up with, where U marks one that stays untouched.
struct GoldenRow {
    ET type;
    int x, y, rdSeed;
    std::array<int, 9> para;
};

// Pins exact results, and with them the order of draws, which the interval checks cannot see. Ash
// at (0, 0) gets para0 = 15 + ((2647435461 * 7) >> 32) = 15 + 4 = 19 from S3. Thunder point at (1,
// 0) gets para4 = 140 + ((3863933840 * 40) >> 32) = 140 + 35 = 175 from S5. Reordering draws in an
// element, or adding one, changes these numbers.
const GoldenRow kGolden[] = {
    {ET::water, 0, 0, 0, {0, 1, 3, U, U, U, U, 14, U}},
    {ET::acid, 0, 0, 0, {0, 0, 3, 25, 9, 55, U, 13, U}},
    {ET::ash, 0, 0, 0, {19, 2, 8, U, U, U, U, U, U}},
    {ET::snow, 0, 0, 0, {3, 3, 1178, 6, U, U, U, U, U}},
    {ET::spark, 0, 0, 0, {0, 70, 1, 3, 3, 3, 3, 0, U}},
    {ET::fireWork, 0, 0, 0, {0, 70, 1, 3, 3, 3, 3, 0, 0}},
    {ET::Sodium, 0, 0, 0, {1, 2, 20, 931, 20, 0, 2, 2, 2}},
    {ET::thunderPoint, 0, 0, 0, {800, 1, 42, 63, 162, U, U, -1, U}},
    {ET::ant, 0, 0, 0, {1, 2, 2, 0, 46, U, U, U, U}},
    {ET::pumpThunder, 0, 0, 0, {30, U, U, U, U, U, U, U, U}},
    {ET::ash, 3, 2, 100, {18, 2, 10, U, U, U, U, U, U}},
    {ET::snow, 3, 2, 100, {3, 4, 1057, 7, U, U, U, U, U}},
    {ET::acid, 3, 2, 100, {0, 0, 3, 26, 12, 67, U, 30, U}},
    {ET::spark, 3, 2, 100, {0, 87, 5, 3, -4, 3, 4, 0, U}},
    {ET::fireWork, 3, 2, 100, {0, 87, 5, 3, -4, 3, 4, 0, 1}},
    {ET::Sodium, 3, 2, 100, {1, 2, 44, 854, 23, 0, 2, 2, 2}},
    {ET::water, 1, 0, INT_MAX, {0, 1, 2, U, U, U, U, 60, U}},
    {ET::ash, 1, 0, INT_MAX, {16, 3, 10, U, U, U, U, U, U}},
    {ET::thunderPoint, 1, 0, INT_MAX, {1150, 2, 34, 99, 175, U, U, -1, U}},
};

TEST(BaseElementGenerator, GoldenCounters) {
    for (const GoldenRow& row : kGolden) {
        SCOPED_TRACE(std::string(EnumName(row.type)) + " at (" + std::to_string(row.x) + ", " +
                     std::to_string(row.y) + ") rdSeed " + std::to_string(row.rdSeed));
        BaseElement e{};
        // Set before the call so that counters the element skips still hold U when the whole array
        // is compared. U is outside the values listed in the table, whose steps go no lower than
        // -4.
        e.para0 = e.para1 = e.para2 = e.para3 = e.para4 = e.para5 = e.para6 = e.para7 = e.para8 = U;
        e.rdSeed = row.rdSeed;
        // The four-argument form is needed because x and y are part of the generator's start
        // value.
        e.SetBaseInfo(row.x, row.y, row.type, RGBA32{0, 0, 0, 255});
        EXPECT_EQ(Paras(e), row.para);
    }
}

TEST(BaseElementGenerator, SameElementSamePlaceSameSeedSameCounters) {
    BaseElement a = Sentinel(false);
    BaseElement b = Sentinel(false);  // other prior contents, same counters, seed and place
    // Differences in old element, temperature, density and heat countdown must not reach the
    // draws. The old counters stay equal in both records, because acid keeps para6 and para8 and
    // these are compared as well.
    b.elementType = ET::lava;
    b.temperature = 1500;
    b.density = 1400;
    b.paraConductivity = 3;
    a.SetBaseInfo(12, 34, ET::acid, RGBA32{});
    b.SetBaseInfo(12, 34, ET::acid, RGBA32{});
    EXPECT_EQ(Paras(a), Paras(b));
    // ResetPara on its own redraws the very same values.
    BaseElement c = a;
    // Acid draws para3 from 25 to 29 and para7 from 5 to 59, so a 0 left in either would be seen.
    // Getting the old values back shows that ResetPara starts again from seed and position rather
    // than continuing an earlier sequence.
    c.para0 = c.para3 = c.para7 = 0;
    c.ResetPara();
    EXPECT_EQ(Paras(c), Paras(a));
}

// The thunder emitter draws from fixed bounds 30 .. 99, not from its constant set's 100 .. 599.
TEST(BaseElementGenerator, PumpThunderStartsBelowOneHundred) {
    // Start at opposite extremes so that the first draw replaces both.
    int lowest = INT_MAX, highest = INT_MIN;
    // Covers 30000 cells in total. With rdSeed -40000 the start value reaches 0 at x = 39, y = 40,
    // because 39 + 39960 + 1 = 40000, and that cell is bound to draw the minimum.
    for (int rdSeed : {0, 77, -40000})
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y) {
                BaseElement e{};
                e.rdSeed = rdSeed;
                e.SetBaseInfo(x, y, ET::pumpThunder, RGBA32{});
                lowest = std::min(lowest, e.para0);
                highest = std::max(highest, e.para0);
            }
    // Equality is stricter than a range check: both ends have to turn up in the sample, so a
    // narrower interval fails as well as a wider one.
    EXPECT_EQ(lowest, 30);
    EXPECT_EQ(highest, 99);
}

// ---------------------------------------------------------------------------------------------
// A value outside the enumeration (only reachable through a damaged save) must index nothing:
// SetBasePara clears thermalConductivity and ResetPara writes nothing.

TEST(BaseElementDamaged, UnknownElementOnlyClearsConductivity) {
    // 71 is the first value past the last element; the negative ones make sure that the lower side
    // is checked too, not just the upper.
    for (int raw : {71, 72, 255, 100000, INT_MAX, -1, INT_MIN}) {
        SCOPED_TRACE(raw);
        const ET type = static_cast<ET>(raw);
        // The sentinel's conductivity is far from 0, which makes the clearing visible, and the
        // remaining fields show any stray write.
        BaseElement expected = Sentinel(true);
        expected.elementType = type;

        BaseElement viaInfo = Sentinel(true);
        // SetBaseInfo still stores the type and the colour for an unknown element, so three fields
        // differ from the sentinel: those two and the cleared conductivity.
        viaInfo.SetBaseInfo(type, RGBA32{5, 5, 5, 5});
        BaseElement wantInfo = expected;
        wantInfo.color = RGBA32{5, 5, 5, 5};
        wantInfo.thermalConductivity = 0;
        ExpectSameRecord(viaInfo, wantInfo);

        BaseElement viaReset = expected;
        // Called on its own, ResetPara must leave even the conductivity alone; clearing that
        // belongs to SetBasePara.
        viaReset.ResetPara();
        ExpectSameRecord(viaReset, expected);

        BaseElement viaBase = expected;
        viaBase.SetBasePara();
        BaseElement wantBase = expected;
        wantBase.thermalConductivity = 0;
        ExpectSameRecord(viaBase, wantBase);
    }
}

// Air is a valid element with no counters, so ResetPara must leave the entire record as it was, in
// contrast to elements that redraw theirs.
TEST(BaseElementDamaged, AirWritesNoCounters) {
    BaseElement e = Sentinel(true);
    e.elementType = ET::air;
    const BaseElement before = e;
    e.ResetPara();
    ExpectSameRecord(e, before);
}

// ---------------------------------------------------------------------------------------------
// Changes of element on a real cell.

TEST(BaseElementChange, WaterIntoDiamondKeepsCountersAndIntoIceWritesPara0Only) {
    BaseElement water{};
    water.SetBaseInfo(4, 9, ET::water, RGBA32{0, 0, 255, 255});
    // Water draws para7 from 10 to 74, so 3 cannot come from a fresh draw and proves that the
    // value was carried over.
    water.para7 = 3;  // a boil countdown part way through
    water.paraConductivity = 6;

    BaseElement diamond = water;
    diamond.SetBaseInfo(ET::diamond, RGBA32{});
    // The new element inherits whatever the old one left in counters it does not write, so code
    // that reads a counter cannot assume it was reset by the change.
    EXPECT_EQ(Paras(diamond), Paras(water));
    EXPECT_EQ(diamond.paraConductivity, 6);
    EXPECT_EQ(diamond.thermalConductivity, 0);

    BaseElement ice = water;
    ice.SetBaseInfo(ET::ice, RGBA32{});
    auto expected = Paras(water);
    // The drawn value is taken from the result so that this comparison covers the other eight
    // counters; para0 is then checked against its interval. Water leaves 0 there, so landing in 50
    // to 499 shows it was written.
    expected[0] = ice.para0;
    EXPECT_EQ(Paras(ice), expected);
    EXPECT_GE(ice.para0, 50);
    EXPECT_LT(ice.para0, 500);
    EXPECT_EQ(ice.temperature, 0);
}

TEST(BaseElementChange, PaintedPowdersTakeOverTheTemperatureOfTheCell) {
    BaseElement fire{};
    fire.SetBaseInfo(2, 2, ET::fire, RGBA32{});
    // Fatal, because the cases expecting 1000 prove that the temperature was kept only if the cell
    // really starts at 1000.
    ASSERT_EQ(fire.temperature, 1000);
    struct Case {
        ET type;
        int temperature;
    };
    // Entries with 1000 are elements whose catalogue temperature is kept. The rest overwrite it,
    // snow included, although it is a powder like sand.
    const Case cases[] = {{ET::sand, 1000}, {ET::Sodium, 1000},      {ET::ant, 1000},   {ET::fish, 1000},
                          {ET::butterfly, 1000}, {ET::snow, 0},      {ET::ice, 0},      {ET::freezeSolid, -2000},
                          {ET::flame, 2200}, {ET::simpleColor, 1000}, {ET::water, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.type)));
        // Each case starts from a fresh copy of the fire cell; reusing one record would let the 0
        // written by snow leak into a later case that keeps the temperature.
        BaseElement e = fire;
        e.SetBaseInfo(c.type, RGBA32{});
        EXPECT_EQ(e.temperature, c.temperature);
    }
}

}  // namespace
