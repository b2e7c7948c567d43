#pragma once
// The CSV reader: comma-separated text in the RFC 4180 style into rows of a record type.
//
// Records end at CR LF, LF or a lone CR (as old editors write). A cell may be enclosed in double
// quotes, inside which commas and line breaks are literal and a doubled quote stands for one
// quote; in every cell the two characters backslash and n stand for a line break. The first
// record is the header: each header cell names the record field its column fills; columns that
// name no field are ignored, and an empty cell leaves the field at its default. Blank lines are
// skipped.
//
// A record type declares its fields once:
//     const CsvColumns<DataWeapon> columns{{"name", &DataWeapon::name},
//                                          {"isUnlockByAds", &DataWeapon::isUnlockByAds}};
//     auto table = columns.Read(text, "dataWeapon");
// Fields may be std::string (unchanged), bool ("true" or "false", any letter case), int, float
// (spaces around the number allowed) or an enumeration with a parse function
// ({"mapType", &DataCity::mapType, ParseEnum<MapCityType>}).
//
// Damage is logged, never thrown: a row with a cell that does not convert, or with a quote that
// is never closed, is logged once with its line number and left out, and the other rows are kept.
// A text without a header row, or whose header names none of the fields, is one logged error and
// no rows. A header that lacks some of the fields is one logged error naming them, and every row
// keeps their defaults (unless the columns were declared with CsvHeader::AnyColumns). A text that
// starts with more than one byte-order mark is one logged error and is read after them.

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One record of a CSV text and the line (from 1) on which it starts.
struct CsvRecord {
    int line = 0;
    std::vector<std::string> cells;
};

class Csv {
public:
    // Splits the text into records (cells unquoted, backslash-n turned into line breaks).
    // A record whose quote is never closed, or with text after a closing quote, is logged with
    // `source` and its line and left out; reading goes on at the line after the one it began on.
    // A byte-order mark at the start is ignored. `damaged`, when given, receives the number of
    // records left out.
    static std::vector<CsvRecord> Split(std::string_view text, std::string_view source, int* damaged = nullptr);

    // Cell conversions; false when the cell is not of the kind (out is then unchanged).
    static bool ParseBool(std::string_view cell, bool& out);
    static bool ParseInt(std::string_view cell, int& out);
    static bool ParseFloat(std::string_view cell, float& out);
    // Without the spaces and tabs at either end.
    static std::string_view Trim(std::string_view text);

    // One error line naming the table and the line (outside text escaped).
    static void LogDamage(std::string_view source, int line, std::string_view what);
    static void LogTableDamage(std::string_view source, std::string_view what);
    // "'text'" with the text escaped for the log.
    static std::string Quoted(std::string_view outside);
};

template <class T>
struct CsvResult {
    std::vector<T> rows;
    int skippedRows = 0;   // damaged rows left out (each logged)
    bool readable = false; // a header naming at least one field was found
    std::vector<std::string> missingColumns;  // fields the header does not name (logged together)
};

// Which fields a table's header must name: every one (a missing column is logged), or any of
// them (tables whose columns are optional).
enum class CsvHeader { EveryColumn, AnyColumns };

template <class T>
class CsvColumns {
public:
    struct Column {
        std::string name;
        const char* expects = "";
        // Converts a non-empty cell into the field; false when it does not convert.
        std::function<bool(T&, std::string_view)> set;

        Column(std::string header, std::string T::*field)
            : name(std::move(header)), expects("text"), set([field](T& row, std::string_view cell) {
                  row.*field = std::string(cell);
                  return true;
              }) {}
        Column(std::string header, bool T::*field)
            : name(std::move(header)), expects("true or false"), set([field](T& row, std::string_view cell) {
                  return KeepDefaultIfBlank(cell) || Csv::ParseBool(cell, row.*field);
              }) {}
        Column(std::string header, int T::*field)
            : name(std::move(header)), expects("a whole number"), set([field](T& row, std::string_view cell) {
                  return KeepDefaultIfBlank(cell) || Csv::ParseInt(cell, row.*field);
              }) {}
        Column(std::string header, float T::*field)
            : name(std::move(header)), expects("a number"), set([field](T& row, std::string_view cell) {
                  return KeepDefaultIfBlank(cell) || Csv::ParseFloat(cell, row.*field);
              }) {}
        template <class E>
        Column(std::string header, E T::*field, std::optional<E> (*parse)(std::string_view))
            : name(std::move(header)), expects("a known name"), set([field, parse](T& row, std::string_view cell) {
                  if (KeepDefaultIfBlank(cell)) return true;
                  std::optional<E> value = parse(Csv::Trim(cell));
                  if (!value) return false;
                  row.*field = *value;
                  return true;
              }) {}

    private:
        static bool KeepDefaultIfBlank(std::string_view cell) { return Csv::Trim(cell).empty(); }
    };

    CsvColumns(std::initializer_list<Column> list, CsvHeader header = CsvHeader::EveryColumn)
        : columns(list), headerRule(header) {}

    const std::vector<Column>& Columns() const { return columns; }

    CsvResult<T> Read(std::string_view text, std::string_view source) const {
        CsvResult<T> result;
        std::vector<CsvRecord> records = Csv::Split(text, source, &result.skippedRows);
        if (records.empty()) {
            Csv::LogTableDamage(source, "no header row; the table is empty");
            return result;
        }
        // Which column fills which field.
        const CsvRecord& header = records.front();
        std::vector<const Column*> byIndex(header.cells.size(), nullptr);
        bool any = false;
        for (std::size_t i = 0; i < header.cells.size(); ++i) {
            const std::string_view title = Csv::Trim(header.cells[i]);
            for (const Column& column : columns)
                if (column.name == title) {
                    byIndex[i] = &column;
                    any = true;
                }
        }
        if (!any) {
            Csv::LogTableDamage(source, "the header " + Csv::Quoted(Joined(header.cells)) +
                                            " names none of the columns; the table is empty");
            return result;
        }
        result.readable = true;
        if (headerRule == CsvHeader::EveryColumn) {
            for (const Column& column : columns)
                if (std::find(byIndex.begin(), byIndex.end(), &column) == byIndex.end())
                    result.missingColumns.push_back(column.name);
            if (!result.missingColumns.empty()) {
                std::string names;
                for (const std::string& name : result.missingColumns) names += (names.empty() ? "'" : ", '") + name + "'";
                Csv::LogTableDamage(source, "the header has no column " + names + "; " +
                                                (result.missingColumns.size() == 1 ? "that field keeps its default"
                                                                                    : "those fields keep their defaults") +
                                                " in every row");
            }
        }
        for (std::size_t r = 1; r < records.size(); ++r) {
            const CsvRecord& record = records[r];
            T row{};
            bool ok = true;
            const std::size_t n = std::min(record.cells.size(), byIndex.size());
            for (std::size_t i = 0; i < n && ok; ++i) {
                const Column* column = byIndex[i];
                const std::string& cell = record.cells[i];
                if (!column || cell.empty()) continue;
                if (!column->set(row, cell)) {
                    Csv::LogDamage(source, record.line,
                                   "column '" + column->name + "': " + Csv::Quoted(cell) + " is not " + column->expects +
                                       "; row skipped");
                    ok = false;
                }
            }
            if (ok) {
                result.rows.push_back(std::move(row));
            } else {
                ++result.skippedRows;
            }
        }
        return result;
    }

private:
    static std::string Joined(const std::vector<std::string>& cells) {
        std::string out;
        for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + cells[i];
        return out;
    }

    std::vector<Column> columns;
    CsvHeader headerRule;
};

}  // namespace engine
