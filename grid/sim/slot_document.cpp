#include "grid/sim/slot_document.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "grid/sim/tranformation_tile_job.h"

namespace {

using Json = nlohmann::json;

// Nesting of a well-formed document: object, "tiles" array, cell object, colour object.
constexpr int kMaxDepth = 4;

void Append(std::string& out, std::int64_t value) {
    std::array<char, 24> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), end);
}

void AppendKey(std::string& out, std::string_view key, std::int64_t value) {
    out += '"';
    out += key;
    out += "\":";
    Append(out, value);
    out += ',';
}

void AppendCell(std::string& out, const BaseElement& c) {
    out += '{';
    AppendKey(out, "x", c.x);
    AppendKey(out, "y", c.y);
    AppendKey(out, "elementType", static_cast<std::int32_t>(c.elementType));
    AppendKey(out, "substanceState", static_cast<std::int32_t>(c.substanceState));
    out += "\"color\":{";
    AppendKey(out, "r", c.color.r);
    AppendKey(out, "g", c.color.g);
    AppendKey(out, "b", c.color.b);
    AppendKey(out, "a", c.color.a);
    out.back() = '}';
    out += ',';
    AppendKey(out, "density", c.density);
    AppendKey(out, "temperature", c.temperature);
    AppendKey(out, "thermalConductivity", c.thermalConductivity);
    AppendKey(out, "rdSeed", c.rdSeed);
    AppendKey(out, "para0", c.para0);
    AppendKey(out, "para1", c.para1);
    AppendKey(out, "para2", c.para2);
    AppendKey(out, "para3", c.para3);
    AppendKey(out, "para4", c.para4);
    AppendKey(out, "para5", c.para5);
    AppendKey(out, "para6", c.para6);
    AppendKey(out, "para7", c.para7);
    AppendKey(out, "para8", c.para8);
    AppendKey(out, "paraConductivity", c.paraConductivity);
    out += "\"isCanCorrode\":";
    out += c.isCanCorrode ? "true" : "false";
    out += ",\"isFire\":";
    out += c.isFire ? "true" : "false";
    out += '}';
}

template <class Cells>
std::string Write(int width, int height, const Cells& forEachCell) {
    std::string out = "{";
    AppendKey(out, "width", width);
    AppendKey(out, "height", height);
    out += "\"tiles\":[";
    bool first = true;
    forEachCell([&](const BaseElement& c) {
        if (!first) out += ',';
        first = false;
        AppendCell(out, c);
    });
    out += "]}";
    return out;
}

// A structural fault: the text is not a grid file at all.
struct Damaged {
    std::string what;
};

std::int32_t ReadInt(const Json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) return 0;
    const Json& v = *it;
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        const auto value = v.get<std::int64_t>();
        if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(value);
    } else if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return static_cast<std::int32_t>(v.get<std::uint64_t>());
    } else if (!v.is_number_float()) {
        throw Damaged{where + " \"" + key + "\" is not a number"};
    }
    throw Damaged{where + " \"" + key + "\" is not a 32-bit integer"};
}

bool ReadBool(const Json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) return false;
    if (!it->is_boolean()) throw Damaged{where + " \"" + key + "\" is not true or false"};
    return it->get<bool>();
}

bool IsBombFamily(ElementType t) {
    return t == ElementType::bomb || t == ElementType::meteor || t == ElementType::nuclearBomb;
}

// Reads one cell object. Structural faults throw; an out-of-range value gives its reason.
std::string_view ReadCell(const Json& j, const std::string& where, int width, int height, BaseElement& c) {
    if (!j.is_object()) throw Damaged{where + " is not an object"};
    c = BaseElement{};
    c.x = ReadInt(j, "x", where);
    c.y = ReadInt(j, "y", where);
    const std::int32_t type = ReadInt(j, "elementType", where);
    const std::int32_t state = ReadInt(j, "substanceState", where);
    std::array<std::int32_t, 4> rgba{};
    if (const auto it = j.find("color"); it != j.end()) {
        if (!it->is_object()) throw Damaged{where + " \"color\" is not an object"};
        const std::string colorWhere = where + " colour";
        rgba = {ReadInt(*it, "r", colorWhere), ReadInt(*it, "g", colorWhere), ReadInt(*it, "b", colorWhere),
                ReadInt(*it, "a", colorWhere)};
    }
    c.density = ReadInt(j, "density", where);
    c.temperature = ReadInt(j, "temperature", where);
    c.thermalConductivity = ReadInt(j, "thermalConductivity", where);
    c.rdSeed = ReadInt(j, "rdSeed", where);
    c.para0 = ReadInt(j, "para0", where);
    c.para1 = ReadInt(j, "para1", where);
    c.para2 = ReadInt(j, "para2", where);
    c.para3 = ReadInt(j, "para3", where);
    c.para4 = ReadInt(j, "para4", where);
    c.para5 = ReadInt(j, "para5", where);
    c.para6 = ReadInt(j, "para6", where);
    c.para7 = ReadInt(j, "para7", where);
    c.para8 = ReadInt(j, "para8", where);
    c.paraConductivity = ReadInt(j, "paraConductivity", where);
    c.isCanCorrode = ReadBool(j, "isCanCorrode", where);
    c.isFire = ReadBool(j, "isFire", where);

    c.elementType = static_cast<ElementType>(type);
    c.substanceState = static_cast<SubstanceState>(state);
    if (!IsEnumDefined(c.elementType)) return "element type out of range";
    if (!IsEnumDefined(c.substanceState)) return "state out of range";
    for (const std::int32_t channel : rgba)
        if (channel < 0 || channel > 255) return "colour channel out of range";
    c.color = {static_cast<std::uint8_t>(rgba[0]), static_cast<std::uint8_t>(rgba[1]),
               static_cast<std::uint8_t>(rgba[2]), static_cast<std::uint8_t>(rgba[3])};
    if (c.x < 0 || c.x >= width || c.y < 0 || c.y >= height) return "position outside the saved grid";
    // A bomb-family cell's para1 indexes the sprite slots: -1 (none) or one of the slots.
    if (IsBombFamily(c.elementType) && c.para1 != -1 &&
        (c.para1 < 0 || c.para1 >= TranformationTileJob::kSpriteSlotCount))
        return "sprite slot out of range";
    return {};
}

ModelMatrixTile ReadDocument(std::string_view text, int& skipped, std::string& note) {
    const auto limitDepth = [](int depth, Json::parse_event_t, Json&) {
        if (depth > kMaxDepth) throw Damaged{"nested deeper than a grid file"};
        return true;
    };
    Json root;
    try {
        root = Json::parse(text.begin(), text.end(), limitDepth);
    } catch (const Json::parse_error& e) {
        throw Damaged{std::string("not valid JSON (") + e.what() + ")"};
    }
    if (!root.is_object()) throw Damaged{"the document is not an object"};
    if (!root.contains("width") || !root.contains("height")) throw Damaged{"\"width\" or \"height\" is missing"};
    ModelMatrixTile doc;
    doc.width = ReadInt(root, "width", "the document");
    doc.height = ReadInt(root, "height", "the document");
    if (doc.width < 1 || doc.width > kSlotDocumentMaxSide || doc.height < 1 || doc.height > kSlotDocumentMaxSide ||
        static_cast<long long>(doc.width) * doc.height > kSlotDocumentMaxCells)
        throw Damaged{"a grid of " + std::to_string(doc.width) + " x " + std::to_string(doc.height) +
                      " cells is not a size any screen has"};
    const auto tiles = root.find("tiles");
    if (tiles == root.end()) return doc;
    if (!tiles->is_array()) throw Damaged{"\"tiles\" is not an array"};
    if (static_cast<long long>(tiles->size()) > static_cast<long long>(doc.width) * doc.height)
        throw Damaged{std::to_string(tiles->size()) + " records do not fit a grid of " + std::to_string(doc.width) +
                      " x " + std::to_string(doc.height)};
    doc.tiles.reserve(tiles->size());
    std::string firstReason;
    for (std::size_t i = 0; i < tiles->size(); ++i) {
        BaseElement cell;
        const std::string_view reason = ReadCell((*tiles)[i], "record " + std::to_string(i), doc.width, doc.height, cell);
        if (reason.empty()) {
            doc.tiles.push_back(cell);
        } else {
            if (skipped == 0) firstReason = "record " + std::to_string(i) + ": " + std::string(reason);
            ++skipped;
        }
    }
    if (skipped > 0)
        note = "grid file: skipped " + std::to_string(skipped) + " of " + std::to_string(tiles->size()) +
               " records with values out of range (first " + firstReason + ")";
    return doc;
}

}  // namespace

std::string WriteSlotDocument(const BaseElement* cells, int width, int height) {
    const long long count = width > 0 && height > 0 ? static_cast<long long>(width) * height : 0;
    return Write(width, height, [&](const auto& emit) {
        for (long long i = 0; i < count; ++i)
            if (cells[i].elementType != ElementType::air) emit(cells[i]);
    });
}

std::string WriteSlotDocument(const ModelMatrixTile& document) {
    return Write(document.width, document.height, [&](const auto& emit) {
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
