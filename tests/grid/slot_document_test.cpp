/*
 * Pins down the text form of a grid: one call writes an array of cells as compact JSON, leaving
 * out air, and the other reads such text back into records. Reading has three outcomes, and a
 * parameterized suite covers each: the text is refused whole with an error and no tiles, it is
 * accepted with its record intact, or it is accepted while records with out-of-range values are
 * dropped and counted. Those suites run one test body over a table of small texts. The plain tests
 * compare written text exactly and send whole grids through writing and reading, comparing records
 * as tuples of their fields.
 */
#include "grid/sim/slot_document.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The braces zero every field that is not set here. Expected records depend on that, because a key
// absent from the text must read as 0.
BaseElement Cell(int x, int y, ElementType type) {
    BaseElement c{};
    c.x = x;
    c.y = y;
    c.elementType = type;
    return c;
}

// Every field, so two records compare equal only when the whole record came through.
auto Fields(const BaseElement& c) {
    // The tuple holds copies and compares member by member, so padding bytes play no part. A field
    // added to BaseElement has to be added here too, or the round-trip tests will pass without
    // looking at it.
    return std::tuple(c.x, c.y, c.elementType, c.substanceState, c.color.r, c.color.g, c.color.b, c.color.a,
                      c.density, c.temperature, c.thermalConductivity, c.rdSeed, c.para0, c.para1, c.para2,
                      c.para3, c.para4, c.para5, c.para6, c.para7, c.para8, c.paraConductivity, c.isCanCorrode,
                      c.isFire);
}

// A 3 x 2 grid with two non-air cells: sand at (2, 0) and a bomb at (0, 1); the rest is air,
// one air cell with nonzero values that must not be written.
std::vector<BaseElement> FixtureGrid() {
    std::vector<BaseElement> g;
    // Cells go in row by row, so the index is y * 3 + x: g[2] is the cell at (2, 0) and g[3] the
    // one at (0, 1). The references taken below stay valid because nothing is pushed after this
    // loop.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) g.push_back(Cell(x, y, ElementType::air));
    // The type alone decides whether a cell is written. A writer that looked for all-zero cells
    // instead would let this one through.
    g[1].temperature = 99;
    g[1].color = {1, 2, 3, 4};

    BaseElement& sand = g[2];
    sand.elementType = ElementType::sand;
    sand.substanceState = SubstanceState::Powder;
    sand.color = {255, 0, 17, 128};
    sand.density = 40;
    sand.temperature = -273;
    sand.thermalConductivity = 3;
    // INT_MAX here and INT_MIN in para8 put both ends of the 32-bit range into the expected text.
    sand.rdSeed = INT_MAX;
    sand.para0 = 1;
    sand.para8 = INT_MIN;
    sand.paraConductivity = 2;
    sand.isCanCorrode = true;

    BaseElement& bomb = g[3];
    bomb.elementType = ElementType::bomb;
    bomb.substanceState = SubstanceState::Solid;
    bomb.color = {9, 8, 7, 255};
    // In a bomb para1 is a sprite slot, and the reader accepts -1 to 29, so this is the highest
    // value it keeps.
    bomb.para1 = 29;
    bomb.isFire = true;
    return g;
}

TEST(SlotDocument, WritesTheFixtureGridByteForByte) {
    const std::vector<BaseElement> g = FixtureGrid();
    // The comparison fixes the key order, the lack of spaces and the enum numbers: sand is 9,
    // Powder 3, bomb 58, Solid 0. Renumbering either enum changes this text and also the meaning
    // of grids already saved. The adjacent raw strings join into one, so their line breaks are not
    // part of the text.
    EXPECT_EQ(WriteSlotDocument(g.data(), 3, 2),
              R"({"width":3,"height":2,"tiles":[)"
              R"({"x":2,"y":0,"elementType":9,"substanceState":3,"color":{"r":255,"g":0,"b":17,"a":128},)"
              R"("density":40,"temperature":-273,"thermalConductivity":3,"rdSeed":2147483647,)"
              R"("para0":1,"para1":0,"para2":0,"para3":0,"para4":0,"para5":0,"para6":0,"para7":0,)"
              R"("para8":-2147483648,"paraConductivity":2,"isCanCorrode":true,"isFire":false},)"
              R"({"x":0,"y":1,"elementType":58,"substanceState":0,"color":{"r":9,"g":8,"b":7,"a":255},)"
              R"("density":0,"temperature":0,"thermalConductivity":0,"rdSeed":0,)"
              R"("para0":0,"para1":29,"para2":0,"para3":0,"para4":0,"para5":0,"para6":0,"para7":0,)"
              R"("para8":0,"paraConductivity":0,"isCanCorrode":false,"isFire":true}]})");
}

TEST(SlotDocument, AnEmptyGridWritesAnEmptyTilesArrayAndReadsBack) {
    // All four cells claim position (0, 0), which does no harm: air is never written, and the size
    // comes from the arguments.
    const std::vector<BaseElement> g(4, Cell(0, 0, ElementType::air));
    const std::string text = WriteSlotDocument(g.data(), 2, 2);
    EXPECT_EQ(text, R"({"width":2,"height":2,"tiles":[]})");
    const SlotDocument doc = ParseSlotDocument(text);
    // This has to be an ASSERT, which leaves the test on failure. An EXPECT would carry on and
    // dereference tiles that are not there.
    ASSERT_TRUE(doc.tiles) << doc.error;
    EXPECT_EQ(doc.tiles->width, 2);
    EXPECT_EQ(doc.tiles->height, 2);
    EXPECT_TRUE(doc.tiles->tiles.empty());
    EXPECT_TRUE(doc.note.empty());
}

// One cell of every element but air, every field distinct and the extremes of each range used.
TEST(SlotDocument, EveryNonAirRecordRoundTripsWhole) {
    // 9 x 8 gives 72 cells, enough for a type's number to serve as its cell index. Types run up to
    // 70, so cells 0 and 71 stay air. If the enum outgrows the grid, g[t] below runs past the end,
    // so enlarge these together with it.
    constexpr int kWidth = 9, kHeight = 8;
    std::vector<BaseElement> g;
    for (int i = 0; i < kWidth * kHeight; ++i) g.push_back(Cell(i % kWidth, i / kWidth, ElementType::air));
    std::vector<BaseElement> expected;
    const int elements = EnumCount<ElementType>;
    // Starts at 1 because air is 0 and would not be written. Type 58 lands at index 58, which is
    // (4, 6). Since expected is filled in the same cell order, record i of the text matches
    // expected[i].
    for (int t = 1; t < elements; ++t) {
        BaseElement& c = g[t];
        c.elementType = static_cast<ElementType>(t);
        c.substanceState = static_cast<SubstanceState>(t % EnumCount<SubstanceState>);
        // The casts keep the low eight bits: for t = 37 the alpha is 259, stored as 3. Every
        // channel therefore stays within 0 to 255, as a record needs in order to be kept.
        c.color = {static_cast<std::uint8_t>(t * 3), static_cast<std::uint8_t>(255 - t),
                   static_cast<std::uint8_t>(t == 1 ? 0 : 255), static_cast<std::uint8_t>(t * 7)};
        c.density = t * 11;
        c.temperature = t % 2 ? -t * 1000 : t * 1000;
        c.thermalConductivity = t + 1;
        c.rdSeed = t == 2 ? INT_MIN : INT_MAX - t;
        // The pointers lead into the cell itself, so the loop fills para0 to para8 in place. Type
        // 58 gets 5800, -5801, 5802 and so on, which makes a swapped or shifted field show up.
        std::int32_t* paras[] = {&c.para0, &c.para1, &c.para2, &c.para3, &c.para4,
                                 &c.para5, &c.para6, &c.para7, &c.para8};
        for (int k = 0; k < 9; ++k) *paras[k] = (t * 100 + k) * (k % 2 ? -1 : 1);
        // These types hold a sprite slot in para1, and the general pattern (-5801 for type 58)
        // would get the record dropped. The bomb gets 58 % 30 = 28, the nuclear bomb 0 and the
        // meteor -1, the value below the first slot.
        if (c.elementType == ElementType::bomb || c.elementType == ElementType::meteor ||
            c.elementType == ElementType::nuclearBomb)
            c.para1 = c.elementType == ElementType::meteor ? -1 : t % 30;
        c.paraConductivity = -t;
        c.isCanCorrode = t % 3 == 0;
        c.isFire = t % 2 == 0;
        expected.push_back(c);
    }

    const SlotDocument doc = ParseSlotDocument(WriteSlotDocument(g.data(), kWidth, kHeight));
    ASSERT_TRUE(doc.tiles) << doc.error;
    EXPECT_EQ(doc.skippedRecords, 0) << doc.note;
    EXPECT_EQ(doc.tiles->width, kWidth);
    EXPECT_EQ(doc.tiles->height, kHeight);
    ASSERT_EQ(doc.tiles->tiles.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Fields(doc.tiles->tiles[i]), Fields(expected[i])) << "record " << i;
    // The record form writes the same text as the array it came from.
    EXPECT_EQ(WriteSlotDocument(*doc.tiles), WriteSlotDocument(g.data(), kWidth, kHeight));
}

TEST(SlotDocument, KeysAreMatchedByNameMissingOnesAreZeroAndUnknownOnesIgnored) {
    // The size comes after the records and the keys are out of the writer's order. The absent x
    // reads as 0, which puts the fire at (0, 1), and a colour holding only g becomes {0, 5, 0, 0}.
    const SlotDocument doc = ParseSlotDocument(
        R"({"tiles":[{"isFire":true,"extra":[1,2],"elementType":2,"y":1,"color":{"g":5}}],"height":2,"width":2})");
    ASSERT_TRUE(doc.tiles) << doc.error;
    ASSERT_EQ(doc.tiles->tiles.size(), 1u);
    BaseElement expected = Cell(0, 1, ElementType::fire);
    expected.color = {0, 5, 0, 0};
    expected.isFire = true;
    EXPECT_EQ(Fields(doc.tiles->tiles[0]), Fields(expected));
}

// One text that must be refused. The name becomes part of the test's name, so it must be unique
// within its table and use only letters, digits and underscores.
struct Damage {
    const char* name;
    std::string text;
    const char* says;  // part of the error
};
// GoogleTest finds this overload by the argument's type, so it must stay in the same namespace as
// Damage. Printing the name keeps failure output short, as some texts run to 100000 characters or
// more.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class SlotDocumentDamaged : public testing::TestWithParam<Damage> {};

TEST_P(SlotDocumentDamaged, GivesOneErrorAndNoTiles) {
    const SlotDocument doc = ParseSlotDocument(GetParam().text);
    EXPECT_FALSE(doc.tiles);
    // Only a part of the message has to match, so a row can name the key or the record where that
    // matters and leave the rest open.
    EXPECT_NE(doc.error.find(GetParam().says), std::string::npos) << doc.error;
    EXPECT_EQ(doc.error.find('\n'), std::string::npos);
    EXPECT_EQ(doc.skippedRecords, 0);
}

// Valid text that several rows cut short or extend, so that the damage they add is the only thing
// wrong with it.
const std::string kGood = [] {
    const std::vector<BaseElement> g = FixtureGrid();
    return WriteSlotDocument(g.data(), 3, 2);
}();

// Puts the given fields at the end of a sand record at (0, 0) in a 3 x 2 grid. The argument must
// be a non-empty list of key and value pairs without a comma at either end, or the JSON itself
// breaks. The record has index 0, hence "record 0" in the expected errors.
std::string WithCell(const std::string& cellFields) {
    return R"({"width":3,"height":2,"tiles":[{"x":0,"y":0,"elementType":9,)" + cellFields + "}]}";
}

// Neighbouring rows separate the checks. A width of 2147483647 fits 32 bits and fails as a size,
// while 2147483648 already fails as an integer. The 2049 x 1 grid has few cells, so its refusal
// shows that a side has its own limit. 1e3 equals 1000 but is refused for the way it is written.
// The lambda at the end names the tests, which would otherwise only be numbered.
INSTANTIATE_TEST_SUITE_P(
    Table, SlotDocumentDamaged,
    testing::Values(
        Damage{"Empty", "", "not valid JSON"},
        Damage{"Truncated", kGood.substr(0, kGood.size() / 2), "not valid JSON"},
        Damage{"LastByteMissing", kGood.substr(0, kGood.size() - 1), "not valid JSON"},
        Damage{"NotJson", "Slot 0: sand, water", "not valid JSON"},
        Damage{"TrailingGarbage", kGood + "x", "not valid JSON"},
        Damage{"NotAnObject", "[1,2,3]", "not an object"},
        Damage{"WidthMissing", R"({"height":2,"tiles":[]})", "missing"},
        Damage{"WidthAString", R"({"width":"3","height":2,"tiles":[]})", "\"width\" is not a number"},
        Damage{"WidthFractional", R"({"width":3.5,"height":2,"tiles":[]})", "not a 32-bit integer"},
        Damage{"WidthTwoGigaCells", R"({"width":2147483647,"height":2,"tiles":[]})", "not a size"},
        Damage{"WidthPastInt32", R"({"width":2147483648,"height":2,"tiles":[]})", "not a 32-bit integer"},
        Damage{"HeightZero", R"({"width":3,"height":0,"tiles":[]})", "not a size"},
        Damage{"HeightNegative", R"({"width":3,"height":-2,"tiles":[]})", "not a size"},
        Damage{"TooManyCells", R"({"width":8192,"height":8192,"tiles":[]})", "not a size"},
        Damage{"WiderThanAnyGrid", R"({"width":2049,"height":1,"tiles":[]})", "not a size"},
        Damage{"TilesNotAnArray", R"({"width":3,"height":2,"tiles":{"x":0}})", "\"tiles\" is not an array"},
        Damage{"MoreRecordsThanCells", R"({"width":1,"height":1,"tiles":[{},{}]})", "do not fit"},
        Damage{"RecordNotAnObject", R"({"width":3,"height":2,"tiles":[7]})", "record 0 is not an object"},
        Damage{"HugeCounter", WithCell(R"("para3":99999999999)"), "\"para3\" is not a 32-bit integer"},
        Damage{"HugeNegative", WithCell(R"("temperature":-2147483649)"), "not a 32-bit integer"},
        Damage{"Exponent", WithCell(R"("density":1e3)"), "\"density\" is not a 32-bit integer"},
        Damage{"NullNumber", WithCell(R"("rdSeed":null)"), "\"rdSeed\" is not a number"},
        Damage{"FlagAsNumber", WithCell(R"("isFire":1)"), "\"isFire\" is not true or false"},
        Damage{"ColourAnArray", WithCell(R"("color":[1,2,3,4])"), "\"color\" is not an object"},
        Damage{"ChannelAString", WithCell(R"("color":{"r":"red"})"), "\"r\" is not a number"},
        Damage{"DeeplyNested", std::string(100000, '['), "nested deeper"}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// What the streaming reader must still refuse: bytes that end a C string or are not UTF-8,
// numbers at the edges of the reader's number types, nesting at the edge of the limit, keys
// given twice (the last one counts), and faults whose order decides which one is named.
INSTANTIATE_TEST_SUITE_P(
    Streaming, SlotDocumentDamaged,
    testing::Values(
        Damage{"NulAfterTheDocument", kGood + std::string(1, '\0') + "x", ": a NUL byte"},
        Damage{"NulInAKey", std::string(R"({"width":3,"hei)") + '\0' + R"(ght":2})", "byte 15: a NUL byte"},
        Damage{"NulAlone", std::string(1, '\0'), "byte 0: a NUL byte"},
        Damage{"InvalidUtf8InAKey", R"({"width":3,"height":2,"z)" "\xFF" R"(":1})", "not valid JSON"},
        Damage{"LoneLowSurrogate", R"({"width":3,"height":2,"\uDC00":1})", "half of a UTF-16 pair"},
        Damage{"LoneLowSurrogateInAString", WithCell(R"("extra":"a\uDFFFb")"), "half of a UTF-16 pair"},
        Damage{"LoneHighSurrogate", R"({"width":3,"height":2,"\uD800x":1})", "not valid JSON"},
        Damage{"BadEscape", R"({"width":3,"height":2,"\q":1})", "not valid JSON"},
        Damage{"EscapedDigitsForANumber", WithCell(R"("para0":"\u0031")"), "\"para0\" is not a number"},
        Damage{"Uint32Max", WithCell(R"("para1":4294967295)"), "\"para1\" is not a 32-bit integer"},
        Damage{"Uint32MaxPlusOne", WithCell(R"("para2":4294967296)"), "\"para2\" is not a 32-bit integer"},
        Damage{"Int64Min", WithCell(R"("para4":-9223372036854775808)"), "\"para4\" is not a 32-bit integer"},
        Damage{"Uint64Max", WithCell(R"("para5":18446744073709551615)"), "\"para5\" is not a 32-bit integer"},
        Damage{"PastUint64", WithCell(R"("para6":18446744073709551616)"), "\"para6\" is not a 32-bit integer"},
        Damage{"WholeFraction", WithCell(R"("para7":1.0)"), "\"para7\" is not a 32-bit integer"},
        Damage{"NegativeZeroFraction", WithCell(R"("para8":-0.0)"), "\"para8\" is not a 32-bit integer"},
        Damage{"PastDouble", WithCell(R"("rdSeed":1e400)"), "not valid JSON"},
        Damage{"FourHundredDigits", WithCell("\"rdSeed\":" + std::string(400, '9')), "not valid JSON"},
        Damage{"WidthAsEscapedString", R"({"width":"\u0033","height":2})", "\"width\" is not a number"},
        Damage{"FilledContainerPastTheLimitInACell", WithCell(R"("extra":{"a":{"b":1}})"), "nested deeper"},
        Damage{"FilledContainerPastTheLimitInAColour", WithCell(R"("color":{"r":[1]})"), "nested deeper"},
        Damage{"EmptyContainerAtTheLimitIsStillNotANumber", WithCell(R"("color":{"r":[]})"),
               "record 0 colour \"r\" is not a number"},
        Damage{"FiveArraysUnderAnUnknownKey", R"({"width":3,"height":2,"zz":[[[[[]]]]]})", "nested deeper"},
        Damage{"DeepObjects", [] {
                   // Opens 100000 objects and closes none. The text is also incomplete, but the
                   // nesting limit is reached long before its end, so the error must speak of
                   // depth and not of invalid JSON.
                   std::string t;
                   for (int i = 0; i < 100000; ++i) t += R"({"a":)";
                   return t;
               }(), "nested deeper"},
        Damage{"LastWidthIsAString", R"({"width":3,"height":2,"width":"3"})", "\"width\" is not a number"},
        Damage{"LastColourIsANumber", WithCell(R"("color":{"r":1},"color":5)"), "record 0 \"color\" is not an object"},
        Damage{"LastFieldValueIsBad", WithCell(R"("density":1,"density":true)"),
               "record 0 \"density\" is not a number"},
        Damage{"LastTilesIsNotAnArray", R"({"width":3,"height":2,"tiles":[],"tiles":7})", "\"tiles\" is not an array"},
        Damage{"SyntaxErrorAfterABadRecord", R"({"width":3,"height":2,"tiles":[{"x":"a"}]})" "x", "not valid JSON"},
        Damage{"MissingHeightAfterABadRecord", R"({"width":3,"tiles":[{"x":"a"}]})", "missing"},
        Damage{"TooManyRecordsBeforeABadRecord", R"({"width":1,"height":1,"tiles":[{"x":"a"},{}]})",
               "2 records do not fit a grid of 1 x 1"},
        Damage{"FirstBadValueInFieldOrder", R"({"width":3,"height":2,"tiles":[{"isFire":1,"density":"d","x":"a"}]})",
               "record 0 \"x\" is not a number"},
        Damage{"ChannelBeforeDensity", R"({"width":3,"height":2,"tiles":[{"density":"d","color":{"b":1,"a":"x"}}]})",
               "record 0 colour \"a\" is not a number"},
        Damage{"FirstBadRecordIsNamed", R"({"width":3,"height":2,"tiles":[{"x":0},7,{"x":"a"}]})",
               "record 1 is not an object"}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// One text that must be read without loss. The width is held separately because some rows give it
// twice or after the records, and the expected value shows which one counted.
struct Accepted {
    const char* name;
    std::string text;
    int width;
    BaseElement record;  // the one record the text holds
};
void PrintTo(const Accepted& a, std::ostream* os) { *os << a.name; }

class SlotDocumentAccepted : public testing::TestWithParam<Accepted> {};

TEST_P(SlotDocumentAccepted, ReadsTheOneRecord) {
    const SlotDocument doc = ParseSlotDocument(GetParam().text);
    ASSERT_TRUE(doc.tiles) << doc.error;
    EXPECT_EQ(doc.tiles->width, GetParam().width);
    // Zero skipped records, together with the size check below, shows that the text held exactly
    // one record and not a second one quietly dropped.
    EXPECT_EQ(doc.skippedRecords, 0) << doc.note;
    ASSERT_EQ(doc.tiles->tiles.size(), 1u);
    EXPECT_EQ(Fields(doc.tiles->tiles[0]), Fields(GetParam().record));
}

// The defaults stand for keys the text leaves out. Rows about numbers use para3, which accepts the
// whole 32-bit range.
BaseElement Record(int x, int y, ElementType type, RGBA32 color = {}, std::int32_t para3 = 0) {
    BaseElement c = Cell(x, y, type);
    c.color = color;
    c.para3 = para3;
    return c;
}

// A repeated key replaces the earlier value completely: "x":"a" followed by "x":2 gives 2 and no
// error, and a second colour holding only b clears the first one's r and g, giving {0, 0, 4, 0}. A
// key with an escaped NUL after para3 is a different key, so para3 stays 0. Empty containers may
// sit at the nesting limit where filled ones are refused. A record without an elementType reads as
// air and is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, SlotDocumentAccepted,
    testing::Values(
        Accepted{"LastValueOfAKeyCounts",
                 R"({"width":1,"width":3,"height":2,"tiles":[{"x":"a","x":2,"elementType":9,"elementType":1}]})", 3,
                 Record(2, 0, ElementType::water)},
        Accepted{"LastColourCountsWhole", WithCell(R"("color":{"r":1,"g":2},"color":{"b":3,"b":4})"), 3,
                 Record(0, 0, ElementType::sand, {0, 0, 4, 0})},
        Accepted{"LastTilesCounts",
                 R"({"width":1,"height":2,"tiles":[{"elementType":9},7],"tiles":[{"y":1,"elementType":1}]})", 1,
                 Record(0, 1, ElementType::water)},
        // The position is checked against the last "width", even one that comes after the records.
        Accepted{"WidthAfterTheRecords", R"({"width":1,"height":1,"tiles":[{"x":2,"elementType":9}],"width":3})", 3,
                 Record(2, 0, ElementType::sand)},
        Accepted{"ByteOrderMark", "\xEF\xBB\xBF" + WithCell(R"("para3":5)"), 3, Record(0, 0, ElementType::sand, {}, 5)},
        Accepted{"EscapedKey", WithCell(R"("\u0070ara3":7)"), 3, Record(0, 0, ElementType::sand, {}, 7)},
        Accepted{"KeyWithAnEscapedNul", WithCell(R"("para3\u0000":7)"), 3, Record(0, 0, ElementType::sand)},
        Accepted{"SurrogatePairInAnUnknownValue", WithCell(R"("extra":"\uD83D\uDE00")"), 3,
                 Record(0, 0, ElementType::sand)},
        Accepted{"EmptyContainersAtTheLimit", WithCell(R"("extra":{"a":{}},"more":[[]])"), 3,
                 Record(0, 0, ElementType::sand)},
        Accepted{"FourArraysUnderAnUnknownKey", R"({"width":3,"height":2,"zz":[[[[]]]],"tiles":[{"x":1}]})", 3,
                 Record(1, 0, ElementType::air)},
        Accepted{"Int32Max", WithCell(R"("para3":2147483647)"), 3, Record(0, 0, ElementType::sand, {}, INT_MAX)},
        Accepted{"Int32Min", WithCell(R"("para3":-2147483648)"), 3, Record(0, 0, ElementType::sand, {}, INT_MIN)},
        Accepted{"NegativeZero", WithCell(R"("para3":-0)"), 3, Record(0, 0, ElementType::sand)}),
    [](const testing::TestParamInfo<Accepted>& info) { return std::string(info.param.name); });

// The longest record there is: every number at its widest.
TEST(SlotDocument, WritesTheWidestRecord) {
    // INT_MIN takes eleven characters, the most a 32-bit integer can need. The values lie far
    // outside what the reader accepts, so this checks writing alone: the record form writes what
    // it holds without testing ranges or leaving records out.
    ModelMatrixTile document;
    document.width = INT_MIN;
    document.height = INT_MIN;
    BaseElement& c = document.tiles.emplace_back();
    c = Cell(INT_MIN, INT_MIN, static_cast<ElementType>(INT_MIN));
    c.substanceState = static_cast<SubstanceState>(INT_MIN);
    c.color = {255, 255, 255, 255};
    for (std::int32_t* v : {&c.density, &c.temperature, &c.thermalConductivity, &c.rdSeed, &c.para0, &c.para1,
                            &c.para2, &c.para3, &c.para4, &c.para5, &c.para6, &c.para7, &c.para8, &c.paraConductivity})
        *v = INT_MIN;
    // False is the longer word, by one character.
    c.isCanCorrode = false;
    c.isFire = false;
    // The second record brings in the separating comma. c refers into the vector that grows here:
    // push_back copies its own element correctly even when it reallocates, but c may dangle
    // afterwards and must not be used again.
    document.tiles.push_back(c);
    const std::string m = "-2147483648";
    const std::string record =
        R"({"x":)" + m + R"(,"y":)" + m + R"(,"elementType":)" + m + R"(,"substanceState":)" + m +
        R"(,"color":{"r":255,"g":255,"b":255,"a":255},"density":)" + m + R"(,"temperature":)" + m +
        R"(,"thermalConductivity":)" + m + R"(,"rdSeed":)" + m + R"(,"para0":)" + m + R"(,"para1":)" + m +
        R"(,"para2":)" + m + R"(,"para3":)" + m + R"(,"para4":)" + m + R"(,"para5":)" + m + R"(,"para6":)" + m +
        R"(,"para7":)" + m + R"(,"para8":)" + m + R"(,"paraConductivity":)" + m +
        R"(,"isCanCorrode":false,"isFire":false})";
    EXPECT_EQ(WriteSlotDocument(document),
              R"({"width":)" + m + R"(,"height":)" + m + R"(,"tiles":[)" + record + "," + record + "]}");
}

// A full phone-sized grid, every cell non-air, every field drawn: the text reads back whole.
TEST(SlotDocument, AFullPhoneGridRoundTripsWhole) {
    // 231 x 428 is 98868 records.
    constexpr int kWidth = 231, kHeight = 428;
    std::vector<BaseElement> g;
    // A fixed start value gives the same grid on every run, so a failure can be repeated. It must
    // not be 0, because shifts and exclusive ors would then yield 0 for ever.
    std::uint32_t s = 12345u;
    const auto draw = [&s] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    };
    for (int i = 0; i < kWidth * kHeight; ++i) {
        // The remainder is 0 to 69, so adding 1 gives 1 to 70 and never air. Every cell is
        // therefore written, and record i of the text is cell i of the grid, which the comparison
        // below depends on.
        const auto type = static_cast<ElementType>(1 + draw() % (EnumCount<ElementType> - 1));
        BaseElement c = Cell(i % kWidth, i / kWidth, type);
        c.substanceState = static_cast<SubstanceState>(draw() % EnumCount<SubstanceState>);
        // Values in a braced list are evaluated from left to right, so the order of the four draws
        // is fixed.
        c.color = {static_cast<std::uint8_t>(draw()), static_cast<std::uint8_t>(draw()),
                   static_cast<std::uint8_t>(draw()), static_cast<std::uint8_t>(draw())};
        // para1 is missing from this list on purpose: a random value there would get bomb, meteor
        // and nuclear bomb records dropped. The other fields take any 32 bits, negative values
        // included.
        for (std::int32_t* v : {&c.density, &c.temperature, &c.thermalConductivity, &c.rdSeed, &c.para0, &c.para2,
                                &c.para3, &c.para4, &c.para5, &c.para6, &c.para7, &c.para8, &c.paraConductivity})
            *v = static_cast<std::int32_t>(draw());
        // The cast comes before the subtraction, so a remainder of 0 becomes -1 and not a huge
        // unsigned number.
        c.para1 = static_cast<std::int32_t>(draw() % 31) - 1;  // a sprite slot or -1, valid for every element
        c.isCanCorrode = draw() & 1;
        c.isFire = draw() & 1;
        g.push_back(c);
    }
    const std::string text = WriteSlotDocument(g.data(), kWidth, kHeight);
    const SlotDocument doc = ParseSlotDocument(text);
    ASSERT_TRUE(doc.tiles) << doc.error;
    EXPECT_EQ(doc.skippedRecords, 0) << doc.note;
    ASSERT_EQ(doc.tiles->tiles.size(), g.size());
    int different = 0;
    // Differences are counted, each comparison adding 0 or 1, so a broken field gives one failure
    // and not up to 98868 messages.
    for (std::size_t i = 0; i < g.size(); ++i) different += Fields(doc.tiles->tiles[i]) != Fields(g[i]);
    EXPECT_EQ(different, 0);
    EXPECT_EQ(WriteSlotDocument(*doc.tiles), text);
}

// Unlike the argument of WithCell, cellFields is a whole record with its braces. The reason must
// match the note exactly, not just in part.
struct Skip {
    const char* name;
    std::string cellFields;
    const char* reason;
};
void PrintTo(const Skip& s, std::ostream* os) { *os << s.name; }

class SlotDocumentSkipped : public testing::TestWithParam<Skip> {};

// The bad record sits between two good ones; only it is dropped, and one note names it.
TEST_P(SlotDocumentSkipped, DropsTheRecordAndCountsIt) {
    // Different types tell the neighbours apart: after the drop, tiles[1] must be the water that
    // was record 2. Indices in the note count records as they stand in the text, so the bad one is
    // record 1 of 3.
    const std::string good0 = R"({"x":0,"y":0,"elementType":9})";
    const std::string good2 = R"({"x":2,"y":1,"elementType":1})";
    const SlotDocument doc = ParseSlotDocument(R"({"width":3,"height":2,"tiles":[)" + good0 + "," +
                                               GetParam().cellFields + "," + good2 + "]}");
    ASSERT_TRUE(doc.tiles) << doc.error;
    ASSERT_EQ(doc.tiles->tiles.size(), 2u);
    EXPECT_EQ(doc.tiles->tiles[0].elementType, ElementType::sand);
    EXPECT_EQ(doc.tiles->tiles[1].elementType, ElementType::water);
    EXPECT_EQ(doc.skippedRecords, 1);
    EXPECT_EQ(doc.note, std::string("grid file: skipped 1 of 3 records with values out of range (first record 1: ") +
                            GetParam().reason + ")");
}

// These values all fit 32 bits, so they cost one record, whereas a value of the wrong kind refuses
// the whole text. Most rows sit one step past an edge: x = 3 in a width of 3, y = 2 in a height of
// 2, type 71 after 70, state 5 after 4, channel 256 after 255, slot 30 after 29.
INSTANTIATE_TEST_SUITE_P(
    Table, SlotDocumentSkipped,
    testing::Values(
        Skip{"Element71", R"({"x":1,"y":0,"elementType":71})", "element type out of range"},
        Skip{"Element200", R"({"x":1,"y":0,"elementType":200})", "element type out of range"},
        Skip{"ElementNegative", R"({"x":1,"y":0,"elementType":-1})", "element type out of range"},
        Skip{"State5", R"({"x":1,"y":0,"elementType":9,"substanceState":5})", "state out of range"},
        Skip{"Channel256", R"({"x":1,"y":0,"elementType":9,"color":{"a":256}})", "colour channel out of range"},
        Skip{"ChannelNegative", R"({"x":1,"y":0,"elementType":9,"color":{"b":-1}})", "colour channel out of range"},
        Skip{"XPastWidth", R"({"x":3,"y":0,"elementType":9})", "position outside the saved grid"},
        Skip{"YPastHeight", R"({"x":0,"y":2,"elementType":9})", "position outside the saved grid"},
        Skip{"XNegative", R"({"x":-1,"y":0,"elementType":9})", "position outside the saved grid"},
        Skip{"BombSlot99", R"({"x":1,"y":0,"elementType":58,"para1":99})", "sprite slot out of range"},
        Skip{"MeteorSlot30", R"({"x":1,"y":0,"elementType":59,"para1":30})", "sprite slot out of range"},
        Skip{"NuclearSlotMinus2", R"({"x":1,"y":0,"elementType":60,"para1":-2})", "sprite slot out of range"}),
    [](const testing::TestParamInfo<Skip>& info) { return std::string(info.param.name); });

// The edges of each range are kept: they are values the game writes.
TEST(SlotDocument, KeepsValuesAtTheEdgesOfTheirRanges) {
    // Type 70, state 4 and slots -1 and 29 are the last values kept. The sand record keeps para1 =
    // 99 because the slot range applies only to the types that store a slot there.
    const SlotDocument doc = ParseSlotDocument(
        R"({"width":3,"height":2,"tiles":[)"
        R"({"x":2,"y":1,"elementType":70,"substanceState":4,"color":{"r":255,"g":0,"b":255,"a":0}},)"
        R"({"x":0,"y":0,"elementType":58,"para1":-1},{"x":1,"y":0,"elementType":60,"para1":29},)"
        R"({"x":1,"y":1,"elementType":9,"para1":99}]})");
    ASSERT_TRUE(doc.tiles) << doc.error;
    EXPECT_EQ(doc.tiles->tiles.size(), 4u);
    EXPECT_EQ(doc.skippedRecords, 0) << doc.note;
}

TEST(SlotDocument, CountsEverySkippedRecordInOneNote) {
    // Record 0 fails on x = 5 in a width of 3 and record 2 on type 99. Both are counted, but the
    // note gives the position and reason of the first one only.
    const SlotDocument doc = ParseSlotDocument(
        R"({"width":3,"height":1,"tiles":[{"x":5,"elementType":9},{"x":0,"elementType":9},{"elementType":99}]})");
    ASSERT_TRUE(doc.tiles) << doc.error;
    EXPECT_EQ(doc.tiles->tiles.size(), 1u);
    EXPECT_EQ(doc.skippedRecords, 2);
    EXPECT_EQ(doc.note,
              "grid file: skipped 2 of 3 records with values out of range (first record 0: position outside the "
              "saved grid)");
}

}  // namespace
