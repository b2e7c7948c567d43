/*
 * Cuts CSV text into records of unquoted cells, converts single cells to bool, int or float, and
 * writes the log lines for damage. Split goes through the text with one pass of its outer loop per
 * record and a few flags for where it stands in the current cell. The converters report failure by
 * returning false and leave the logging to their caller.
 */
#include "engine/data/csv.h"

#include <charconv>
#include <cmath>

#include "engine/scene/log.h"

namespace engine {

namespace {

// The two characters backslash and n stand for a line break.
void FinishCell(std::string& cell) {
    std::size_t at = cell.find("\\n");
    if (at == std::string::npos) return;
    std::string out;
    out.reserve(cell.size());
    std::size_t from = 0;
    for (; at != std::string::npos; at = cell.find("\\n", from)) {
        out.append(cell, from, at - from);
        out += '\n';
        from = at + 2;
    }
    out.append(cell, from, std::string::npos);
    cell = std::move(out);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The length of the line end at `pos` (LF, CR LF or CR), or 0 when there is none.
std::size_t LineEndAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    if (text[pos] == '\n') return 1;
    if (text[pos] != '\r') return 0;
    // CR LF counts as one end; taken as two it would put the line numbers out.
    return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::vector<CsvRecord> Csv::Split(std::string_view text, std::string_view source, int* damaged) {
    std::vector<CsvRecord> records;
    int left = 0;
    std::size_t pos = 0;
    const std::size_t n = text.size();
    // One byte-order mark is allowed. More are the trace of an editor that added its own: without
    // them the first header cell would name no column.
    int marks = 0;
    while (text.substr(pos, kByteOrderMark.size()) == kByteOrderMark) {
        pos += kByteOrderMark.size();
        ++marks;
    }
    if (marks > 1)
        LogTableDamage(source, "the text starts with " + std::to_string(marks) + " byte-order marks; read after them");
    int line = 1;

    while (pos < n) {
        const std::size_t recordStart = pos;
        const int recordLine = line;
        CsvRecord record;
        record.line = recordLine;
        std::string cell;
        // A quote opens a quoted cell only while this holds; later in the cell, as in 5" pipe, it
        // is kept as text.
        bool atCellStart = true;   // nothing of the cell read yet
        bool inQuotes = false;
        bool afterQuote = false;   // the cell's closing quote has been read
        bool quotedAny = false;    // some cell of the record was quoted
        const char* damage = nullptr;

        auto endCell = [&] {
            FinishCell(cell);
            record.cells.push_back(std::move(cell));
            // Needed because a moved-from string may hold anything.
            cell.clear();
            atCellStart = true;
            afterQuote = false;
        };

        bool unterminated = false;
        while (true) {
            // The text's end closes the last record, so a final line end is optional; after a last
            // comma it adds one more empty cell.
            if (pos >= n) {
                if (inQuotes) unterminated = true;
                else endCell();
                break;
            }
            const char c = text[pos];
            if (inQuotes) {
                if (c == '"') {
                    // Two quotes give one and stay inside the cell: "a ""b""" reads as a "b".
                    if (pos + 1 < n && text[pos + 1] == '"') {
                        cell += '"';
                        pos += 2;
                    } else {
                        inQuotes = false;
                        afterQuote = true;
                        ++pos;
                    }
                } else if (const std::size_t lineEnd = LineEndAt(text, pos)) {
                    cell += '\n';  // a line break inside a cell is kept as LF
                    pos += lineEnd;
                    // Counted inside quotes too, so later records keep their true line numbers.
                    ++line;
                } else {
                    cell += c;
                    ++pos;
                }
                continue;
            }
            if (c == ',') {
                endCell();
                ++pos;
            } else if (const std::size_t lineEnd = LineEndAt(text, pos)) {
                pos += lineEnd;
                ++line;
                endCell();
                break;
            } else if (c == '"' && atCellStart) {
                inQuotes = true;
                quotedAny = true;
                atCellStart = false;
                ++pos;
            } else if (afterQuote && (c == ' ' || c == '\t')) {
                ++pos;  // spaces after a closing quote are not part of the cell
            } else {
                // Only noted here: the row is read to its end before it is dropped, so the next
                // record starts on a fresh line.
                if (afterQuote && !damage) damage = "text after a closing quote";
                cell += c;
                atCellStart = false;
                ++pos;
            }
        }

        if (unterminated) {
            LogDamage(source, recordLine, "a quoted cell is never closed; row skipped");
            ++left;
            // Go on with the line after the one the damaged record began on.
            const std::size_t lineEnd = text.find_first_of("\r\n", recordStart);
            if (lineEnd == std::string_view::npos) break;
            pos = lineEnd + LineEndAt(text, lineEnd);
            // Set back along with pos, since the failed attempt counted the lines up to the end.
            line = recordLine + 1;
            continue;
        }
        if (damage) {
            LogDamage(source, recordLine, std::string(damage) + "; row skipped");
            ++left;
            continue;
        }
        // A line holding just "" or spaces is not blank and gives a record with one cell.
        const bool blank = !quotedAny && record.cells.size() == 1 && record.cells[0].empty();
        if (!blank) records.push_back(std::move(record));
    }
    // Added to rather than set, so the caller's count has to start at a known value.
    if (damaged) *damaged += left;
    return records;
}

std::string_view Csv::Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// " TRUE " reads as true; "1", "yes" and an empty cell fail.
bool Csv::ParseBool(std::string_view cell, bool& out) {
    cell = Trim(cell);
    if (EqualsIgnoreCase(cell, "true")) {
        out = true;
        return true;
    }
    if (EqualsIgnoreCase(cell, "false")) {
        out = false;
        return true;
    }
    return false;
}

bool Csv::ParseInt(std::string_view cell, int& out) {
    cell = Trim(cell);
    // from_chars takes a minus but no plus sign.
    if (!cell.empty() && cell.front() == '+') cell.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    // Converting into a local leaves `out` unchanged on failure. The end check turns away 12abc
    // and 3.5, and a number beyond int fails through ec.
    if (ec != std::errc() || end != cell.data() + cell.size() || cell.empty()) return false;
    out = value;
    return true;
}

bool Csv::ParseFloat(std::string_view cell, float& out) {
    cell = Trim(cell);
    if (!cell.empty() && cell.front() == '+') cell.remove_prefix(1);
    float value = 0;
    auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    // from_chars reads inf and nan as numbers, so isfinite has to turn them away.
    if (ec != std::errc() || end != cell.data() + cell.size() || cell.empty() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

std::string Csv::Quoted(std::string_view outside) { return "'" + Log::Escape(outside) + "'"; }

// `source` is escaped here but `what` goes out as given, so outside text in it has to pass through
// Quoted first, as CsvColumns::Read does with a cell.
void Csv::LogDamage(std::string_view source, int line, std::string_view what) {
    Log::Error("CSV " + Quoted(source) + " line " + std::to_string(line) + ": " + std::string(what));
}

void Csv::LogTableDamage(std::string_view source, std::string_view what) {
    Log::Error("CSV " + Quoted(source) + ": " + std::string(what));
}

}  // namespace engine
