/*
 * Checks how regex matches are turned into numbered rows of a seven-column result table.
 * ExtractPatternToResultTable appends one row per match, numbered from 1 in column 0; the preset
 * the pattern equals decides which columns get the captured value, and any other pattern gives
 * rows with only the number. PatternExtraction compiles a pattern once, and its appendRows must
 * give the same rows as a fresh extraction for each text. CollectPatternValues joins whole matches
 * instead of filling a table.
 */
#include "search/extraction.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/byte_table.h"
#include "search/presets.h"

namespace {

using Row = std::vector<std::string>;  // the seven cells of a result row

// Reads seven cells from every row, including rows appended by earlier calls.
std::vector<Row> rowsOf(const orv::ByteTableModel& table) {
  std::vector<Row> rows;
  for (int r = 0; r < table.rows(); ++r) {
    Row row;
    for (int c = 0; c < 7; ++c) row.emplace_back(table.cell(r, c));
    rows.push_back(row);
  }
  return rows;
}

// Uses a local table with the result captions unless into is given; in both cases it returns the
// whole table, not just the rows this call added.
std::vector<Row> extract(std::string_view pattern, std::string_view text,
                         orv::ByteTableModel* into = nullptr) {
  orv::ByteTableModel own({"序号", "名字", "经度", "纬度", "海拨高度", "经度1", "纬度1"});
  orv::ByteTableModel& table = into ? *into : own;
  orv::ExtractPatternToResultTable(pattern, text, table);
  return rowsOf(table);
}

struct Case {
  const char* what;
  std::string_view pattern;
  std::string text;
  // The complete expected table contents after one extraction into an empty table.
  std::vector<Row> rows;
};

// Names the case in test output, instead of the bytes of the record.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class Extraction : public ::testing::TestWithParam<Case> {};

TEST_P(Extraction, RowsAndCells) {
  const Case& c = GetParam();
  EXPECT_EQ(extract(c.pattern, c.text), c.rows) << c.what;
}

// Tests are named by index because the descriptions contain spaces and cannot be test names. For
// the coordinates preset, the longitude runs to the first comma and the latitude from there to the
// next comma or the end: "7,8 9,10" gives "7" and "8 9", and "0012", with no comma, gives only a
// longitude.
INSTANTIATE_TEST_SUITE_P(
    Cases, Extraction,
    ::testing::Values(
        Case{"names of document, folder and placemark, in text order",
             orv::kNamePattern,
             "<name>Doc</name><Folder><name>F</name><Placemark><name>P</name>",
             {{"1", "Doc", "", "", "", "", ""},
              {"2", "F", "", "", "", "", ""},
              {"3", "P", "", "", "", "", ""}}},
        Case{"three values: altitude dropped",
             orv::kCoordinatesPattern,
             "<coordinates>116.39,39.91,0</coordinates>",
             {{"1", "", "116.39", "39.91", "", "", ""}}},
        Case{"several tuples: the first longitude and latitude",
             orv::kCoordinatesPattern,
             "<coordinates>1,2,3 4,5,6</coordinates>",
             {{"1", "", "1", "2", "", "", ""}}},
        Case{"two-value tuples: latitude runs to the second comma",
             orv::kCoordinatesPattern,
             "<coordinates>7,8 9,10</coordinates>",
             {{"1", "", "7", "8 9", "", "", ""}}},
        Case{"one comma: latitude runs to the end",
             orv::kCoordinatesPattern,
             "<coordinates>7,8</coordinates>",
             {{"1", "", "7", "8", "", "", ""}}},
        Case{"no comma: the whole value is the longitude",
             orv::kCoordinatesPattern,
             "<coordinates>0012</coordinates>",
             {{"1", "", "0012", "", "", "", ""}}},
        Case{"value spanning lines keeps its line breaks",
             orv::kCoordinatesPattern,
             "<coordinates>\r\n  121.47,31.23,12\r\n</coordinates>",
             {{"1", "", "\r\n  121.47", "31.23", "", "", ""}}},
        Case{"latitude and longitude presets",
             orv::kLatitudePattern,
             "<latitude>39.9</latitude><longitude>116.3</longitude>",
             {{"1", "", "", "", "", "", "39.9"}}},
        Case{"longitude preset",
             orv::kLongitudePattern,
             "<latitude>39.9</latitude><longitude>116.3</longitude>",
             {{"1", "", "", "", "", "116.3", ""}}},
        Case{"empty element gives an empty value",
             orv::kNamePattern,
             "<name></name>",
             {{"1", "", "", "", "", "", ""}}},
        Case{"a pattern one byte off a preset gives caption-only rows",
             "<name>(.*?)</name> ",
             "<name>a</name> <name>b</name> ",
             {{"1", "", "", "", "", "", ""}, {"2", "", "", "", "", "", ""}}},
        Case{"another letter case is another pattern",
             "<NAME>(.*?)</NAME>",
             "<NAME>a</NAME>",
             {{"1", "", "", "", "", "", ""}}},
        Case{"no match appends nothing", orv::kNamePattern, "<kml></kml>", {}},
        Case{"a pattern that does not compile appends nothing", "<name>(", "<name>(", {}},
        Case{"empty text appends nothing", orv::kNamePattern, "", {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Extraction, SecondCallAppendsAndNumbersFromOne) {
  orv::ByteTableModel table({"序号", "名字", "经度", "纬度", "海拨高度", "经度1", "纬度1"});
  const std::string text = "<name>a</name><name>b</name>";
  // The first call leaves two rows; the second call appends two more, numbered from 1 again.
  extract(orv::kNamePattern, text, &table);
  const auto rows = extract(orv::kNamePattern, text, &table);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2][0], "1");
  EXPECT_EQ(rows[3][0], "2");
  EXPECT_EQ(rows[3][1], "b");
}

// 12345 matches take the row number through one to five digits; the sampled rows sit at each
// change in width, for example index 8 is "9" and index 9 is "10".
TEST(Extraction, RowNumbersAreDecimalAcrossEveryLength) {
  std::string text;
  for (int i = 0; i < 12345; ++i) text += "<name>v" + std::to_string(i) + "</name>";
  const auto rows = extract(orv::kNamePattern, text);
  ASSERT_EQ(rows.size(), 12345u);
  for (const size_t r : {0u, 8u, 9u, 98u, 99u, 999u, 9999u, 12344u}) {
    EXPECT_EQ(rows[r][0], std::to_string(r + 1));
    EXPECT_EQ(rows[r][1], "v" + std::to_string(r));
  }
}

// A pattern compiled once and used on text after text (as over the listed
// files) appends exactly what a fresh extraction per text appends: the same
// cells, the numbering restarting at 1 for each text, nothing carried over
// from a text that is gone.
class ExtractionReused : public ::testing::TestWithParam<std::string_view> {};

TEST_P(ExtractionReused, SameRowsAsAFreshExtractionPerText) {
  const std::string_view pattern = GetParam();
  const std::vector<std::string> texts = {
      "<name>Doc</name><Placemark><name>A</name><coordinates>1,2,3 4,5,6</coordinates>"
      "<longitude>116.3</longitude><latitude>39.9</latitude></Placemark>",
      "", "<kml>nothing to find</kml>",
      "<name>B</name><name></name><coordinates>7,8</coordinates><coordinates>9</coordinates>"
      "<latitude>-1</latitude><longitude>2</longitude><latitude>3</latitude>",
      "<name>C</name><coordinates>\r\n 10,11\r\n</coordinates><longitude>x</longitude>"};
  orv::ByteTableModel fresh({"序号", "名字", "经度", "纬度", "海拨高度", "经度1", "纬度1"});
  orv::ByteTableModel reused({"序号", "名字", "经度", "纬度", "海拨高度", "经度1", "纬度1"});
  // Compiled once before the loop, while the fresh table's call compiles the pattern anew for each
  // text.
  const orv::PatternExtraction once(pattern);
  for (const std::string& text : texts) {
    orv::ExtractPatternToResultTable(pattern, text, fresh);
    // Each text lives in its own buffer that is gone before the next one.
    std::string copy = text;
    once.appendRows(copy, reused);
    // Overwriting the text after appendRows means that any cell still pointing into it would read
    // '#' and fail the comparison below.
    copy.assign(copy.size(), '#');
  }
  EXPECT_EQ(rowsOf(reused), rowsOf(fresh));
  // Ensures at least one row was appended, so the equality above is not met by two empty tables;
  // the last pattern adds number-only rows for each "<name>" it matches.
  EXPECT_GT(fresh.rows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Patterns, ExtractionReused,
                         ::testing::Values(orv::kNamePattern, orv::kCoordinatesPattern,
                                           orv::kLatitudePattern, orv::kLongitudePattern,
                                           // no preset: rows with the number only
                                           std::string_view("<name>(.*?)</na")));

TEST(CollectPatternValues, WholeMatchesBetweenLineBreaks) {
  // Each whole match is wrapped in CR LF on both sides, so two matches are separated by two CR LF
  // pairs, and text outside the matches, such as the "x", is dropped.
  EXPECT_EQ(orv::CollectPatternValues(orv::kNamePattern, "<name>P1</name>x<name>P2</name>"),
            "\r\n<name>P1</name>\r\n\r\n<name>P2</name>\r\n");
  EXPECT_EQ(orv::CollectPatternValues(orv::kNamePattern, "nothing"), "");
}

}  // namespace
