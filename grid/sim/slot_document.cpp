#include "grid/sim/slot_document.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "grid/sim/step_primitives.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Writing: one record at a time into a stack buffer, then one append.

// Room for one cell object and its comma: the keys and punctuation take 270 characters, 18 numbers
// of up to 11 characters and 4 channels of up to 3 take 210 more.
constexpr std::size_t kMaxRecordChars = 640;
// What a record of a running game takes, to size the text once.
constexpr std::size_t kTypicalRecordChars = 330;

template <std::size_t N>
char* Put(char* p, const char (&literal)[N]) {
    std::memcpy(p, literal, N - 1);
    return p + (N - 1);
}

char* Put(char* p, std::int32_t value) { return std::to_chars(p, p + 11, value).ptr; }

char* PutCell(char* p, const BaseElement& c) {
    p = Put(p, "{\"x\":");
    p = Put(p, c.x);
    p = Put(p, ",\"y\":");
    p = Put(p, c.y);
    p = Put(p, ",\"elementType\":");
    p = Put(p, static_cast<std::int32_t>(c.elementType));
    p = Put(p, ",\"substanceState\":");
    p = Put(p, static_cast<std::int32_t>(c.substanceState));
    p = Put(p, ",\"color\":{\"r\":");
    p = Put(p, c.color.r);
    p = Put(p, ",\"g\":");
    p = Put(p, c.color.g);
    p = Put(p, ",\"b\":");
    p = Put(p, c.color.b);
    p = Put(p, ",\"a\":");
    p = Put(p, c.color.a);
    p = Put(p, "},\"density\":");
    p = Put(p, c.density);
    p = Put(p, ",\"temperature\":");
    p = Put(p, c.temperature);
    p = Put(p, ",\"thermalConductivity\":");
    p = Put(p, c.thermalConductivity);
    p = Put(p, ",\"rdSeed\":");
    p = Put(p, c.rdSeed);
    p = Put(p, ",\"para0\":");
    p = Put(p, c.para0);
    p = Put(p, ",\"para1\":");
    p = Put(p, c.para1);
    p = Put(p, ",\"para2\":");
    p = Put(p, c.para2);
    p = Put(p, ",\"para3\":");
    p = Put(p, c.para3);
    p = Put(p, ",\"para4\":");
    p = Put(p, c.para4);
    p = Put(p, ",\"para5\":");
    p = Put(p, c.para5);
    p = Put(p, ",\"para6\":");
    p = Put(p, c.para6);
    p = Put(p, ",\"para7\":");
    p = Put(p, c.para7);
    p = Put(p, ",\"para8\":");
    p = Put(p, c.para8);
    p = Put(p, ",\"paraConductivity\":");
    p = Put(p, c.paraConductivity);
    p = c.isCanCorrode ? Put(p, ",\"isCanCorrode\":true") : Put(p, ",\"isCanCorrode\":false");
    p = c.isFire ? Put(p, ",\"isFire\":true}") : Put(p, ",\"isFire\":false}");
    return p;
}

template <class Cells>
std::string Write(int width, int height, std::size_t records, const Cells& forEachCell) {
    std::string out;
    out.reserve(64 + records * kTypicalRecordChars);
    char buffer[kMaxRecordChars + 1];
    char* p = Put(buffer, "{\"width\":");
    p = Put(p, width);
    p = Put(p, ",\"height\":");
    p = Put(p, height);
    p = Put(p, ",\"tiles\":[");
    out.append(buffer, p);
    bool first = true;
    forEachCell([&](const BaseElement& c) {
        p = buffer;
        if (!first) *p++ = ',';
        first = false;
        p = PutCell(p, c);
        out.append(buffer, p);
    });
    out += "]}";
    return out;
}

// ---------------------------------------------------------------------------------------------
// Reading: one streaming pass over the text gathers every value; the checks are made after it,
// in the order a reader of the finished document would make them, so a fault late in the text
// (a syntax error, a second "width") still decides the outcome.

// Nesting of a well-formed document: object, "tiles" array, cell object, colour object. A container
// one level deeper may only be empty (it is then a value of the wrong type, or ignored under a key
// that names no field).
constexpr int kMaxDepth = 4;

// A cell's values by the order in which they are checked; the colour channels follow "color".
enum Field : int {
    kX, kY, kElementType, kSubstanceState, kColor, kR, kG, kB, kA, kDensity, kTemperature,
    kThermalConductivity, kRdSeed, kPara0, kPara1, kPara2, kPara3, kPara4, kPara5, kPara6, kPara7, kPara8,
    kParaConductivity, kIsCanCorrode, kIsFire, kFieldCount, kUnknownField = kFieldCount,
};
static_assert(kFieldCount <= 32, "one fault bit per field");

struct CellKey {
    std::string_view name;
    Field field;
};
// The keys of a cell object in the order the writer puts them.
constexpr std::array<CellKey, 21> kCellKeys = {{
    {"x", kX}, {"y", kY}, {"elementType", kElementType}, {"substanceState", kSubstanceState},
    {"color", kColor}, {"density", kDensity}, {"temperature", kTemperature},
    {"thermalConductivity", kThermalConductivity}, {"rdSeed", kRdSeed}, {"para0", kPara0}, {"para1", kPara1},
    {"para2", kPara2}, {"para3", kPara3}, {"para4", kPara4}, {"para5", kPara5}, {"para6", kPara6},
    {"para7", kPara7}, {"para8", kPara8}, {"paraConductivity", kParaConductivity},
    {"isCanCorrode", kIsCanCorrode}, {"isFire", kIsFire},
}};

constexpr std::string_view FieldName(Field f) {
    switch (f) {
        case kR: return "r";
        case kG: return "g";
        case kB: return "b";
        case kA: return "a";
        default:
            for (const CellKey& k : kCellKeys)
                if (k.field == f) return k.name;
            return "?";
    }
}

bool IsChannel(Field f) { return f >= kR && f <= kA; }
bool IsFlag(Field f) { return f == kIsCanCorrode || f == kIsFire; }

// What one JSON value is, as far as the grid file cares.
enum class Kind : std::uint8_t {
    Int32,      // an integer that fits 32 bits
    Number,     // any other number: a fraction, an exponent, or too large
    Bool,       // true or false
    Other,      // null or a string
    Array,      // the start of an array
    Object,     // the start of an object
};

// Why a value cannot be used, named as the error says it.
enum class Fault : std::uint8_t { None, NotANumber, NotInt32, NotABool, NotAnObject };

const char* FaultText(Fault f) {
    switch (f) {
        case Fault::NotANumber: return "is not a number";
        case Fault::NotInt32: return "is not a 32-bit integer";
        case Fault::NotABool: return "is not true or false";
        case Fault::NotAnObject: return "is not an object";
        case Fault::None: break;
    }
    return "";
}

Fault IntFault(Kind kind) {
    if (kind == Kind::Int32) return Fault::None;
    return kind == Kind::Number ? Fault::NotInt32 : Fault::NotANumber;
}

// A root value ("width", "height"): missing, a 32-bit integer, or a fault.
struct RootInt {
    bool present = false;
    Fault fault = Fault::None;
    std::int32_t value = 0;
};

// Range faults of a record, in the order they are checked. The position needs the saved size, so
// it is checked once the whole text is read, between the colour and the sprite slot.
enum RangeFault : std::uint8_t {
    kInRange, kElementOutOfRange, kStateOutOfRange, kChannelOutOfRange, kPositionOutside, kSpriteSlotOutOfRange,
};
constexpr std::uint8_t kSpriteSlotFlag = 0x80;  // set beside a code when the sprite slot is bad

const char* RangeFaultText(std::uint8_t code) {
    switch (code) {
        case kElementOutOfRange: return "element type out of range";
        case kStateOutOfRange: return "state out of range";
        case kChannelOutOfRange: return "colour channel out of range";
        case kPositionOutside: return "position outside the saved grid";
        case kSpriteSlotOutOfRange: return "sprite slot out of range";
        default: return "";
    }
}

// Gathers the document's values from the reader's events. No input makes it throw; a fault that
// ends the reading at once (nesting too deep, half a UTF-16 pair) stops the reader through `stop`.
class Gatherer {
public:
    enum class Stop { None, TooDeep, LoneSurrogate };

    Stop stop = Stop::None;
    bool rootIsObject = false;
    RootInt width, height;
    bool tilesPresent = false;
    bool tilesIsArray = false;
    std::size_t records = 0;          // elements of the last "tiles" array
    std::string recordFault;          // the first record that is not a cell or has a value of the wrong type
    std::vector<BaseElement> cells;   // the records, while they are all cells
    std::vector<std::uint8_t> codes;  // each record's range fault (RangeFault, kSpriteSlotFlag)

    explicit Gatherer(std::size_t expectedRecords) {
        cells.reserve(expectedRecords);
        codes.reserve(expectedRecords);
        stack_.reserve(kMaxDepth + 1);
    }

    // Scalars.
    bool Null() { return Value(Kind::Other, 0, false); }
    bool Bool(bool b) { return Value(Kind::Bool, 0, b); }
    bool Int(int i) { return Value(Kind::Int32, i, false); }
    bool Uint(unsigned u) {
        return u <= static_cast<unsigned>(kInt32Max) ? Value(Kind::Int32, static_cast<std::int32_t>(u), false)
                                                     : Value(Kind::Number, 0, false);
    }
    bool Int64(std::int64_t i) {
        return i >= kInt32Min && i <= kInt32Max ? Value(Kind::Int32, static_cast<std::int32_t>(i), false)
                                                : Value(Kind::Number, 0, false);
    }
    bool Uint64(std::uint64_t u) {
        return u <= static_cast<std::uint64_t>(kInt32Max) ? Value(Kind::Int32, static_cast<std::int32_t>(u), false)
                                                           : Value(Kind::Number, 0, false);
    }
    bool Double(double) { return Value(Kind::Number, 0, false); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return Value(Kind::Number, 0, false); }
    bool String(const char* s, rapidjson::SizeType length, bool) {
        if (HasLoneSurrogate(s, length)) return Halt(Stop::LoneSurrogate);
        return Value(Kind::Other, 0, false);
    }

    // Containers.
    bool StartObject() { return Value(Kind::Object, 0, false); }
    bool StartArray() { return Value(Kind::Array, 0, false); }
    bool EndObject(rapidjson::SizeType) {
        if (stack_.back() == Context::Cell) EndCell();
        stack_.pop_back();
        return true;
    }
    bool EndArray(rapidjson::SizeType) {
        stack_.pop_back();
        return true;
    }
    bool Key(const char* s, rapidjson::SizeType length, bool) {
        if (TooDeep()) return Halt(Stop::TooDeep);
        if (HasLoneSurrogate(s, length)) return Halt(Stop::LoneSurrogate);
        const std::string_view key(s, length);
        switch (stack_.back()) {
            case Context::Root: rootKey_ = RootKeyOf(key); break;
            case Context::Cell: field_ = CellFieldOf(key); break;
            case Context::Color: field_ = ChannelOf(key); break;
            default: break;
        }
        return true;
    }

private:
    enum class Context : std::uint8_t { Root, Tiles, Cell, Color, Skip };
    enum class RootKey : std::uint8_t { Width, Height, Tiles, Other };

    static constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
    static constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

    bool Halt(Stop why) {
        stop = why;
        return false;
    }

    // Any event but a container's end is refused inside a container nested deeper than a grid file.
    bool TooDeep() const { return static_cast<int>(stack_.size()) > kMaxDepth; }

    // A \uDC00..\uDFFF escape without its pair: the reader lets it through as the three bytes
    // ED B0..BF xx, which are not UTF-8. The encoding check refuses those bytes in the text itself.
    static bool HasLoneSurrogate(const char* s, rapidjson::SizeType length) {
        for (rapidjson::SizeType i = 0; i + 1 < length; ++i)
            if (static_cast<unsigned char>(s[i]) == 0xED && static_cast<unsigned char>(s[i + 1]) >= 0xA0) return true;
        return false;
    }

    static RootKey RootKeyOf(std::string_view key) {
        if (key == "width") return RootKey::Width;
        if (key == "height") return RootKey::Height;
        if (key == "tiles") return RootKey::Tiles;
        return RootKey::Other;
    }

    // The writer's order is tried first: in a file the game wrote every key is the expected one.
    Field CellFieldOf(std::string_view key) {
        if (nextKey_ < kCellKeys.size() && kCellKeys[nextKey_].name == key) return kCellKeys[nextKey_++].field;
        for (std::size_t i = 0; i < kCellKeys.size(); ++i)
            if (kCellKeys[i].name == key) {
                nextKey_ = i + 1;
                return kCellKeys[i].field;
            }
        return kUnknownField;
    }

    static Field ChannelOf(std::string_view key) {
        if (key.size() != 1) return kUnknownField;
        switch (key[0]) {
            case 'r': return kR;
            case 'g': return kG;
            case 'b': return kB;
            case 'a': return kA;
            default: return kUnknownField;
        }
    }

    static bool IsContainer(Kind kind) { return kind == Kind::Array || kind == Kind::Object; }

    // A value (or a container's start) at the current place.
    bool Value(Kind kind, std::int32_t number, bool flag) {
        if (TooDeep()) return Halt(Stop::TooDeep);
        Context next = Context::Skip;  // what a container starting here holds
        if (stack_.empty()) {
            rootIsObject = kind == Kind::Object;
            if (rootIsObject) next = Context::Root;
        } else {
            switch (stack_.back()) {
                case Context::Root: next = RootValue(kind, number); break;
                case Context::Tiles: next = TilesValue(kind); break;
                case Context::Cell: next = CellValue(kind, number, flag); break;
                case Context::Color: SetField(field_, kind, number, flag); break;
                case Context::Skip: break;
            }
        }
        if (IsContainer(kind)) stack_.push_back(next);
        return true;
    }

    Context RootValue(Kind kind, std::int32_t number) {
        switch (rootKey_) {
            case RootKey::Width:
            case RootKey::Height: {
                // A key given twice: the last value counts.
                RootInt& v = rootKey_ == RootKey::Width ? width : height;
                v = RootInt{true, IntFault(kind), kind == Kind::Int32 ? number : 0};
                break;
            }
            case RootKey::Tiles:
                tilesPresent = true;
                tilesIsArray = kind == Kind::Array;
                records = 0;
                recordFault.clear();
                cells.clear();
                codes.clear();
                if (tilesIsArray) return Context::Tiles;
                break;
            case RootKey::Other: break;
        }
        return Context::Skip;
    }

    Context TilesValue(Kind kind) {
        const std::size_t index = records++;
        if (kind == Kind::Object) {
            BeginCell(index);
            return Context::Cell;
        }
        if (recordFault.empty()) recordFault = "record " + std::to_string(index) + " is not an object";
        return Context::Skip;
    }

    Context CellValue(Kind kind, std::int32_t number, bool flag) {
        if (field_ != kColor) {
            SetField(field_, kind, number, flag);
            return Context::Skip;
        }
        // A colour given twice: the last object counts whole.
        for (Field f : {kR, kG, kB, kA}) {
            values_[f] = 0;
            faults_ &= ~Bit(f);
        }
        if (kind == Kind::Object) {
            faults_ &= ~Bit(kColor);
            return Context::Color;
        }
        faults_ |= Bit(kColor);
        faultKinds_[kColor] = Fault::NotAnObject;
        return Context::Skip;
    }

    static std::uint32_t Bit(Field f) { return std::uint32_t{1} << f; }

    void SetField(Field f, Kind kind, std::int32_t number, bool flag) {
        if (f == kUnknownField) return;
        const Fault fault = IsFlag(f) ? (kind == Kind::Bool ? Fault::None : Fault::NotABool) : IntFault(kind);
        if (fault == Fault::None) {
            values_[f] = IsFlag(f) ? static_cast<std::int32_t>(flag) : number;
            faults_ &= ~Bit(f);
        } else {
            faults_ |= Bit(f);
            faultKinds_[f] = fault;
        }
    }

    void BeginCell(std::size_t index) {
        cellIndex_ = index;
        values_.fill(0);
        faults_ = 0;
        nextKey_ = 0;
        field_ = kUnknownField;
    }

    void EndCell() {
        if (faults_ != 0) {
            if (recordFault.empty()) recordFault = CellFaultText();
            return;
        }
        // Once a record is unusable, or more records came than any grid holds, the document is
        // refused: nothing more is kept.
        if (!recordFault.empty() || cells.size() >= static_cast<std::size_t>(kSlotDocumentMaxCells)) return;
        BaseElement& c = cells.emplace_back();
        c.x = values_[kX];
        c.y = values_[kY];
        c.elementType = static_cast<ElementType>(values_[kElementType]);
        c.substanceState = static_cast<SubstanceState>(values_[kSubstanceState]);
        c.color = {static_cast<std::uint8_t>(values_[kR]), static_cast<std::uint8_t>(values_[kG]),
                   static_cast<std::uint8_t>(values_[kB]), static_cast<std::uint8_t>(values_[kA])};
        c.density = values_[kDensity];
        c.temperature = values_[kTemperature];
        c.thermalConductivity = values_[kThermalConductivity];
        c.rdSeed = values_[kRdSeed];
        c.para0 = values_[kPara0];
        c.para1 = values_[kPara1];
        c.para2 = values_[kPara2];
        c.para3 = values_[kPara3];
        c.para4 = values_[kPara4];
        c.para5 = values_[kPara5];
        c.para6 = values_[kPara6];
        c.para7 = values_[kPara7];
        c.para8 = values_[kPara8];
        c.paraConductivity = values_[kParaConductivity];
        c.isCanCorrode = values_[kIsCanCorrode] != 0;
        c.isFire = values_[kIsFire] != 0;

        std::uint8_t code = kInRange;
        if (!IsEnumDefined(c.elementType))
            code = kElementOutOfRange;
        else if (!IsEnumDefined(c.substanceState))
            code = kStateOutOfRange;
        else
            for (Field f : {kR, kG, kB, kA})
                if (values_[f] < 0 || values_[f] > 255) code = kChannelOutOfRange;
        // A bomb-family cell's para1 indexes the sprite slots: -1 (none) or one of the slots.
        if (Visit::HasSpriteSlot(c.elementType) && c.para1 != -1 && !Visit::IsSpriteSlot(c.para1))
            code |= kSpriteSlotFlag;
        codes.push_back(code);
    }

    // The first faulty value in the order of the checks, as one line.
    std::string CellFaultText() const {
        Field first = kX;
        while (!(faults_ & Bit(first))) first = static_cast<Field>(first + 1);
        std::string text = "record " + std::to_string(cellIndex_);
        if (IsChannel(first)) text += " colour";
        text += " \"";
        text += FieldName(first);
        text += "\" ";
        text += FaultText(faultKinds_[first]);
        return text;
    }

    std::vector<Context> stack_;
    RootKey rootKey_ = RootKey::Other;
    // The cell being read.
    std::size_t cellIndex_ = 0;
    std::array<std::int32_t, kFieldCount> values_{};
    std::array<Fault, kFieldCount> faultKinds_{};
    std::uint32_t faults_ = 0;
    std::size_t nextKey_ = 0;
    Field field_ = kUnknownField;
};

// A structural fault: the text is not a grid file at all.
struct Damaged {
    std::string what;
};

std::string ParseErrorText(std::string_view text, rapidjson::ParseErrorCode code, std::size_t offset) {
    // The reader takes a NUL byte for the end of the text; say what it really was.
    const std::size_t nul = text.substr(0, offset + 1).find('\0');
    if (nul != std::string_view::npos) return "not valid JSON (byte " + std::to_string(nul) + ": a NUL byte)";
    std::string what = rapidjson::GetParseError_En(code);
    if (!what.empty() && what.back() == '.') what.pop_back();
    if (!what.empty() && what[0] >= 'A' && what[0] <= 'Z') what[0] = static_cast<char>(what[0] - 'A' + 'a');
    return "not valid JSON (byte " + std::to_string(offset) + ": " + what + ")";
}

std::int32_t RootIntOrThrow(const RootInt& v, const char* key) {
    if (v.fault != Fault::None) throw Damaged{std::string("the document \"") + key + "\" " + FaultText(v.fault)};
    return v.value;
}

ModelMatrixTile ReadDocument(std::string_view text, int& skipped, std::string& note) {
    // A byte-order mark before the text is not part of it.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());

    Gatherer g(text.size() / kTypicalRecordChars);
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    const rapidjson::ParseResult parsed = reader.Parse<rapidjson::kParseValidateEncodingFlag>(stream, g);
    if (g.stop == Gatherer::Stop::TooDeep) throw Damaged{"nested deeper than a grid file"};
    if (g.stop == Gatherer::Stop::LoneSurrogate)
        throw Damaged{"not valid JSON (byte " + std::to_string(parsed.Offset()) +
                      ": an escape names half of a UTF-16 pair)"};
    if (parsed.IsError()) throw Damaged{ParseErrorText(text, parsed.Code(), parsed.Offset())};
    if (stream.Tell() != text.size()) throw Damaged{ParseErrorText(text, rapidjson::kParseErrorNone, stream.Tell())};

    if (!g.rootIsObject) throw Damaged{"the document is not an object"};
    if (!g.width.present || !g.height.present) throw Damaged{"\"width\" or \"height\" is missing"};
    ModelMatrixTile doc;
    doc.width = RootIntOrThrow(g.width, "width");
    doc.height = RootIntOrThrow(g.height, "height");
    if (doc.width < 1 || doc.width > kSlotDocumentMaxSide || doc.height < 1 || doc.height > kSlotDocumentMaxSide ||
        static_cast<long long>(doc.width) * doc.height > kSlotDocumentMaxCells)
        throw Damaged{"a grid of " + std::to_string(doc.width) + " x " + std::to_string(doc.height) +
                      " cells is not a size any screen has"};
    if (!g.tilesPresent) return doc;
    if (!g.tilesIsArray) throw Damaged{"\"tiles\" is not an array"};
    if (static_cast<long long>(g.records) > static_cast<long long>(doc.width) * doc.height)
        throw Damaged{std::to_string(g.records) + " records do not fit a grid of " + std::to_string(doc.width) +
                      " x " + std::to_string(doc.height)};
    if (!g.recordFault.empty()) throw Damaged{g.recordFault};

    // Every record is a cell: keep those in range, in file order.
    std::size_t kept = 0;
    std::string firstReason;
    for (std::size_t i = 0; i < g.cells.size(); ++i) {
        const BaseElement& c = g.cells[i];
        std::uint8_t code = g.codes[i] & ~kSpriteSlotFlag;
        if (code == kInRange && (c.x < 0 || c.x >= doc.width || c.y < 0 || c.y >= doc.height)) code = kPositionOutside;
        if (code == kInRange && (g.codes[i] & kSpriteSlotFlag)) code = kSpriteSlotOutOfRange;
        if (code == kInRange) {
            g.cells[kept++] = c;
        } else {
            if (skipped == 0) firstReason = "record " + std::to_string(i) + ": " + RangeFaultText(code);
            ++skipped;
        }
    }
    g.cells.resize(kept);
    doc.tiles = std::move(g.cells);
    if (skipped > 0)
        note = "grid file: skipped " + std::to_string(skipped) + " of " + std::to_string(g.records) +
               " records with values out of range (first " + firstReason + ")";
    return doc;
}

}  // namespace

std::string WriteSlotDocument(const BaseElement* cells, int width, int height) {
    const long long count = width > 0 && height > 0 ? static_cast<long long>(width) * height : 0;
    std::size_t records = 0;
    for (long long i = 0; i < count; ++i) records += cells[i].elementType != ElementType::air;
    return Write(width, height, records, [&](const auto& emit) {
        for (long long i = 0; i < count; ++i)
            if (cells[i].elementType != ElementType::air) emit(cells[i]);
    });
}

std::string WriteSlotDocument(const ModelMatrixTile& document) {
    return Write(document.width, document.height, document.tiles.size(), [&](const auto& emit) {
        for (const BaseElement& c : document.tiles) emit(c);
    });
}

SlotDocument ParseSlotDocument(std::string_view text) {
    SlotDocument result;
    try {
        result.tiles = ReadDocument(text, result.skippedRecords, result.note);
    } catch (const Damaged& d) {
        result = SlotDocument{};
        result.error = "grid file is damaged: " + d.what;
    }
    return result;
}
