/*
 * Feeds CSV text through a column list bound to the fields of a small row type and compares the
 * kept rows, written back as one line, with the expected line. One list accepts a header with some
 * of its columns, the other reports the missing ones. A row that can't be converted is dropped
 * with one logged error and reading goes on, so the cases check rows, log and skip count together.
 * Splitting into records is also tested alone, for its line numbers.
 */
#include "engine/data/csv.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/log.h"

using engine::CsvColumns;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Describe() prints the number of the value, so the order matters: Third appears as 2 in the
// expected rows.
enum class Kind { First, Second, Third };

// Matches exactly, including case. An empty result makes the reader refuse the whole row, as the
// "Fourth" case shows.
std::optional<Kind> ParseKind(std::string_view text) {
    if (text == "First") return Kind::First;
    if (text == "Second") return Kind::Second;
    if (text == "Third") return Kind::Third;
    return std::nullopt;
}

// Defaults such as "-", 7 and 1.5 differ from what an empty or zeroed cell would give, so an
// expected "-|F|7|1.5|0" proves that the fields were left untouched.
struct Row {
    std::string name = "-";
    bool flag = false;
    int count = 7;
    float speed = 1.5f;
    Kind kind = Kind::First;
};

// The cell tests name only the columns they need; the header tests below need every one.
const CsvColumns<Row>& Columns(engine::CsvHeader header = engine::CsvHeader::AnyColumns) {
    // Both lists are built on first use and live until the program ends, so the returned reference
    // stays valid.
    static const CsvColumns<Row> any({{"name", &Row::name},
                                      {"flag", &Row::flag},
                                      {"count", &Row::count},
                                      {"speed", &Row::speed},
                                      {"kind", &Row::kind, ParseKind}},
                                     engine::CsvHeader::AnyColumns);
    // Made without a header argument, so the header tests also pin the default: each column is
    // required.
    static const CsvColumns<Row> every{
        {"name", &Row::name},
        {"flag", &Row::flag},
        {"count", &Row::count},
        {"speed", &Row::speed},
        {"kind", &Row::kind, ParseKind},
    };
    return header == engine::CsvHeader::AnyColumns ? any : every;
}

// Rows written as "name|flag|count|speed|kind;..." so a case fits on one line.
std::string Describe(const std::vector<Row>& rows) {
    std::ostringstream out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // Floats print in the stream's short form, 2 and not 2.0, and the expected rows have to be
        // written the same way.
        out << (i ? ";" : "") << r.name << '|' << (r.flag ? "T" : "F") << '|' << r.count << '|' << r.speed << '|'
            << static_cast<int>(r.kind);
    }
    return out.str();
}

// The error count is also the expected number of skipped rows, since a bad row costs exactly one
// error.
struct Case {
    const char* label;
    const char* text;
    const char* rows;      // Describe() of the rows kept
    int errors;            // logged errors
    const char* errorPart; // a part of the error line, when there is one
};

const Case kCases[] = {
    {"quoted comma", "name,count\n\"a,b\",3\n", "a,b|F|3|1.5|0", 0, ""},
    {"doubled quote", "name\n\"say \"\"hi\"\"\"\n", "say \"hi\"|F|7|1.5|0", 0, ""},
    {"CR LF and LF line ends", "name,count\r\nx,1\ny,2\r\nz,3", "x|F|1|1.5|0;y|F|2|1.5|0;z|F|3|1.5|0", 0, ""},
    {"CR-only line ends", "name,count\rx,1\ry,2\r", "x|F|1|1.5|0;y|F|2|1.5|0", 0, ""},
    {"CR, LF and CR LF mixed", "name,count\rx,1\r\ny,2\nz,3\r\r", "x|F|1|1.5|0;y|F|2|1.5|0;z|F|3|1.5|0", 0, ""},
    {"line break inside quotes", "name,count\n\"two\r\nlines\",1\n", "two\nlines|F|1|1.5|0", 0, ""},
    {"CR inside quotes", "name,count\r\"two\rlines\",1\r", "two\nlines|F|1|1.5|0", 0, ""},
    {"backslash n", "name\nab\\ncd\n", "ab\ncd|F|7|1.5|0", 0, ""},
    {"unknown column ignored", "extra,name,other\nzzz,x,yyy\n", "x|F|7|1.5|0", 0, ""},
    {"empty cells keep defaults", "name,flag,count,speed,kind\n,,,,\nq, , , , \n", "-|F|7|1.5|0;q|F|7|1.5|0", 0, ""},
    {"short row keeps defaults", "name,flag,count\nx\n", "x|F|7|1.5|0", 0, ""},
    {"every kind converts", "name,flag,count,speed,kind\nx,TRUE,-12,0.25,Third\n", "x|T|-12|0.25|2", 0, ""},
    {"blank lines skipped", "\nname,count\n\nx,1\n\n", "x|F|1|1.5|0", 0, ""},
    {"byte-order mark", "\xEF\xBB\xBFname,count\nx,1\n", "x|F|1|1.5|0", 0, ""},
    {"bad bool row skipped", "name,flag\na,true\nb,yes\nc,False\n", "a|T|7|1.5|0;c|F|7|1.5|0", 1, "line 3: column 'flag': 'yes'"},
    {"bad int row skipped", "name,count\na,1\nb,1.5\n", "a|F|1|1.5|0", 1, "line 3: column 'count'"},
    {"bad float row skipped", "name,speed\na,fast\nb,2\n", "b|F|7|2|0", 1, "line 2: column 'speed'"},
    {"unknown enum name row skipped", "name,kind\na,Fourth\nb,Second\n", "b|F|7|1.5|1", 1, "line 2: column 'kind'"},
    {"line after a quoted line break", "name,flag\n\"a\nb\",true\nc,maybe\n", "a\nb|T|7|1.5|0", 1, "line 4"},
    {"unterminated quote", "name,count\na,1\n\"b,2\nc,3\n", "a|F|1|1.5|0;c|F|3|1.5|0", 1, "line 3: a quoted cell is never closed"},
    {"unterminated quote, CR lines", "name,count\ra,1\r\"b,2\rc,3\r", "a|F|1|1.5|0;c|F|3|1.5|0", 1,
     "line 3: a quoted cell is never closed"},
    {"line numbers count CR", "name,count\ra,1\rb,x\r", "a|F|1|1.5|0", 1, "line 3: column 'count'"},
    {"text after closing quote", "name,count\n\"a\"b,1\nc,2\n", "c|F|2|1.5|0", 1, "line 2: text after a closing quote"},
    {"spaces after closing quote", "name,count\n\"a\" ,1\n", "a|F|1|1.5|0", 0, ""},
    {"outside text is escaped", "name,flag\na,\"x\ny\"\n", "", 1, "'x\\ny'"},
};

TEST(CsvTest, CaseTable) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        auto result = Columns().Read(c.text, "table");
        EXPECT_EQ(Describe(result.rows), c.rows);
        // A table whose rows were all dropped is still readable; the flag speaks of the header.
        EXPECT_TRUE(result.readable);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
        EXPECT_EQ(result.skippedRows, c.errors);
        if (*c.errorPart) {
            EXPECT_TRUE(log.Contains(c.errorPart)) << (log.lines.empty() ? "" : log.lines.front().text);
            EXPECT_TRUE(log.Contains("CSV 'table'"));
        }
    }
}

// Even where columns are optional the header must name at least one known column. An empty text,
// blank lines alone and "a,b" all fail that, with a single error for the table instead of one per
// row.
TEST(CsvTest, TablesWithoutAUsableHeaderAreOneErrorAndNoRows) {
    const char* texts[] = {"", "\n\n", "a,b\n1,2\n"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        LogCapture log;
        auto result = Columns().Read(text, "table");
        EXPECT_TRUE(result.rows.empty());
        EXPECT_FALSE(result.readable);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

// The missing columns are expected in the order of the column list, not in the order of the
// header.
struct HeaderCase {
    const char* label;
    const char* text;
    const char* rows;
    std::vector<std::string> missing;
    const char* error;  // the one error line, or "" for none
};

TEST(CsvTest, AHeaderMissingColumnsOrWithExtraByteOrderMarksIsOneError) {
    const HeaderCase cases[] = {
        {"every column", "kind,speed,count,flag,name\nSecond,2,3,true,x\n", "x|T|3|2|1", {}, ""},
        {"one missing", "name,flag,count,speed\nx,true,3,2\ny,,,\n", "x|T|3|2|0;y|F|7|1.5|0", {"kind"},
         "CSV 'table': the header has no column 'kind'; that field keeps its default in every row"},
        {"three missing, an extra one ignored", "name,count,extra\nx,3,z\n", "x|F|3|1.5|0", {"flag", "speed", "kind"},
         "CSV 'table': the header has no column 'flag', 'speed', 'kind'; those fields keep their defaults in every row"},
        {"one byte-order mark", "\xEF\xBB\xBFname,flag,count,speed,kind\nx,,,,\n", "x|F|7|1.5|0", {}, ""},
        // An editor that adds its own mark in front of the one there: the first column is kept.
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBFname,flag,count,speed,kind\nx,,,,\n", "x|F|7|1.5|0", {},
         "CSV 'table': the text starts with 2 byte-order marks; read after them"},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        // Cells are matched by the header's names and not by position, which the reversed header
        // of the first case shows.
        auto result = Columns(engine::CsvHeader::EveryColumn).Read(c.text, "table");
        EXPECT_EQ(Describe(result.rows), c.rows);
        EXPECT_TRUE(result.readable);
        // A missing column is logged as an error for the table, yet it costs no row: the rows are
        // kept with that field's default.
        EXPECT_EQ(result.skippedRows, 0);
        EXPECT_EQ(result.missingColumns, c.missing);
        if (*c.error) {
            // Has to stop the test on a mismatch, because the next checks index the first line.
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0].level, LogLevel::Error);
            EXPECT_EQ(log.lines[0].text, c.error);
        } else {
            EXPECT_TRUE(log.lines.empty()) << log.lines[0].text;
        }
    }
    // Where columns are optional, a header with some of them is no error.
    LogCapture log;
    auto result = Columns(engine::CsvHeader::AnyColumns).Read("name\nx\n", "table");
    EXPECT_EQ(Describe(result.rows), "x|F|7|1.5|0");
    EXPECT_TRUE(result.missingColumns.empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST(CsvTest, SplitKeepsLineNumbersAcrossQuotedLineBreaks) {
    auto records = engine::Csv::Split("h\n\"1\n2\n3\"\nx\r\ny", "t");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].line, 2);
    EXPECT_EQ(records[1].cells[0], "1\n2\n3");
    EXPECT_EQ(records[2].line, 5);
    EXPECT_EQ(records[3].line, 6);
}

}  // namespace
