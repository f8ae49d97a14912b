#include "platform/byte_table.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <array>
#include <span>
#include <string>
#include <vector>

namespace {

TEST(ByteTable, CellsReadBackByteForByte) {
  orv::ByteTableModel table({"a", "b", "c"});
  const std::string odd("\xB1\xB1\r\n\0x", 6);
  const int r = table.appendRow("1");
  table.setCell(r, 1, odd);
  table.setCell(r, 2, "");
  table.setCell(r, 9, "ignored");
  EXPECT_EQ(table.cell(r, 0), "1");
  EXPECT_EQ(table.cell(r, 1), odd);
  EXPECT_EQ(table.cell(r, 2), "");
  EXPECT_EQ(table.cell(5, 0), "");          // rows that do not exist read as empty
  const std::string huge(20'000'000, 'v');  // longer than the short length field
  table.setCell(r, 2, huge);
  EXPECT_EQ(table.cell(r, 2), huge);
  EXPECT_EQ(table.cell(r, 1), odd);
}

// Rows appended whole read back cell for cell as written: empty cells, cells
// of every short length and one past the inline size, a column written only
// now and then (across index blocks), a huge cell, and cells beyond the last
// column, which are left out.
TEST(ByteTable, WholeRowsReadBackAsWritten) {
  const std::string huge(20'000'000, 'h');
  for (const bool distinct : {false, true}) {
    SCOPED_TRACE(distinct ? "distinct texts" : "plain cells");
    orv::ByteTableModel table({"a", "b", "c"});
    table.setDistinctTexts(distinct);
    std::vector<std::array<std::string, 4>> written;
    for (int i = 0; i < 20'000; ++i) {
      std::array<std::string, 4> row{
          std::to_string(i + 1), i % 3 == 0 ? "" : std::string(i % 17, char('a' + i % 26)),
          i % 9000 == 8999 ? "sparse " + std::to_string(i) : "", "beyond"};
      if (i == 12'345) row[1] = huge;
      const std::array<std::string_view, 4> cells{row[0], row[1], row[2], row[3]};
      ASSERT_EQ(table.appendRow(std::span<const std::string_view>(cells)), i);
      written.push_back(std::move(row));
    }
    const std::string_view one[] = {"x"};
    table.appendRow(std::span<const std::string_view>(one));
    ASSERT_EQ(table.rows(), 20'001);
    for (int i = 0; i < 20'000; ++i)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(table.cell(i, c), written[static_cast<size_t>(i)][static_cast<size_t>(c)])
            << "row " << i << " column " << c;
    EXPECT_EQ(table.cell(20'000, 0), "x");
    EXPECT_EQ(table.cell(20'000, 1), "");
    EXPECT_EQ(table.cell(20'000, 2), "");
    EXPECT_EQ(table.cell(0, 3), "");
  }
}

TEST(ByteTable, RowsAreAnnouncedInOneBatch) {
  orv::ByteTableModel table({"a", "b"});
  QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
  for (int i = 0; i < 1000; ++i) table.setCell(table.appendRow(std::to_string(i)), 1, "x");
  EXPECT_EQ(table.rows(), 1000);
  EXPECT_EQ(table.rowCount(), 0);
  QCoreApplication::processEvents();  // the queued flush
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(table.rowCount(), 1000);
  EXPECT_EQ(table.data(table.index(999, 0), Qt::DisplayRole).toString(), "999");
  table.clearRows();
  EXPECT_EQ(table.rows(), 0);
  EXPECT_EQ(table.rowCount(), 0);
}

TEST(CheckList, ProgramChecksRaiseNoEventUserChecksDo) {
  orv::CheckListModel list;
  list.addItem("a.kml", "/x/a.kml");
  list.flush();
  QSignalSpy changed(&list, &orv::CheckListModel::checkStateChanged);
  list.setChecked(0, true);
  EXPECT_TRUE(list.isChecked(0));
  EXPECT_EQ(changed.count(), 0);
  list.setData(list.index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_FALSE(list.isChecked(0));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(list.hidden(0), "/x/a.kml");
}

}  // namespace

namespace {

TEST(ByteTable, LongCellsAreCutForDisplayOnly) {
  orv::ByteTableModel table({"a"});
  std::string text(orv::ByteTableModel::kShownBytes - 1, 'x');
  text += "\xE4\xB8\xAD";  // one UTF-8 character across the display limit
  text += std::string(100, 'y');
  table.appendRow(text);
  table.flush();
  const QString shown = table.data(table.index(0, 0), Qt::DisplayRole).toString();
  EXPECT_EQ(shown, QString(orv::ByteTableModel::kShownBytes - 1, 'x') + QStringLiteral("…"));
  EXPECT_EQ(table.cell(0, 0), text);
}

}  // namespace

namespace {

TEST(ByteTable, SingleLineDisplayTurnsLineBreaksOnlyIntoBlanks) {
  struct Case {
    std::string value;
    const char* singleLine;
  };
  const Case cases[] = {
      {"\n          -123.84\r\n  39.31 ", "           -123.84   39.31 "},
      {"a  b", "a  b"},
      {"a\tb", "a\tb"},
      {"  a  ", "  a  "},
      {"a\r\rb", "a  b"},
      {"a\n\nb", "a  b"},
      {"a\n\rb", "a  b"},
      {"<a\r\nb='1  2'>", "<a b='1  2'>"},
      {"\xE4\xB8\xAD\r\n\xE6\x96\x87", "中 文"},
  };
  orv::ByteTableModel single({"a"});
  single.setSingleLineDisplay(true);
  orv::ByteTableModel plain({"a"});
  for (const Case& c : cases) {
    single.appendRow(c.value);
    plain.appendRow(c.value);
  }
  single.flush();
  plain.flush();
  for (int r = 0; r < single.rows(); ++r) {
    const Case& c = cases[r];
    const QString all = QString::fromStdString(c.value);
    EXPECT_EQ(single.data(single.index(r, 0), Qt::DisplayRole).toString(),
              QString::fromUtf8(c.singleLine))
        << r;
    EXPECT_EQ(single.data(single.index(r, 0), Qt::ToolTipRole).toString(), all) << r;
    EXPECT_EQ(single.cell(r, 0), c.value) << r;
    // Without the setting a cell is shown as it is.
    EXPECT_EQ(plain.data(plain.index(r, 0), Qt::DisplayRole).toString(), all) << r;
  }
}

}  // namespace

namespace {

// A list whose texts repeat keeps each once; every cell still reads back
// byte for byte, however many distinct texts there are (the numbers kept per
// cell grow from one byte to two and four as the count passes 256 and 65,536).
class DistinctTextsTest : public ::testing::TestWithParam<int> {};

std::string distinctText(int i) {
  // Texts of different lengths, with bytes that are no valid UTF-8 and a zero byte.
  return "<t" + std::to_string(i) + std::string("\xB1\0", 2) + std::string(i % 7, 'x');
}

// Which text the row of `r` was given in the test below.
int round(int r, int distinct) {
  const int i = r % distinct;
  return r / distinct == 1 ? distinct - 1 - i : i;
}

TEST_P(DistinctTextsTest, CellsReadBackAcrossEveryCount) {
  const int distinct = GetParam();
  orv::ByteTableModel list({QString(), QString()});
  list.setDistinctTexts(true);
  std::vector<std::string> expected;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < distinct; ++i) {
      // Interleaved so that later rows refer back to texts added long before.
      const int which = round == 1 ? distinct - 1 - i : i;
      expected.push_back(distinctText(which));
      const int row = list.appendRow(expected.back());
      if (which % 5 == 0) list.setCell(row, 1, "second column");
    }
  }
  ASSERT_EQ(list.rows(), static_cast<int>(expected.size()));
  for (int r = 0; r < list.rows(); ++r) {
    ASSERT_EQ(list.cell(r, 0), expected[static_cast<size_t>(r)]) << r;
    const int which = round(r, distinct);
    ASSERT_EQ(list.cell(r, 1), which % 5 == 0 ? "second column" : "") << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, DistinctTextsTest, ::testing::Values(1, 256, 257, 65536, 70000),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "distinct_" + std::to_string(info.param);
                         });

TEST(DistinctTexts, EmptyLongAndRewrittenCells) {
  orv::ByteTableModel list({QString()});
  list.setDistinctTexts(true);
  const std::string huge(20'000'000, 'v');  // longer than the short length field
  list.appendRow("");
  list.appendRow(huge);
  list.appendRow("<a>");
  list.appendRow(huge);
  list.setCell(2, 0, "<b>");
  EXPECT_EQ(list.cell(0, 0), "");
  EXPECT_EQ(list.cell(1, 0), huge);
  EXPECT_EQ(list.cell(2, 0), "<b>");
  EXPECT_EQ(list.cell(3, 0), huge);
  EXPECT_EQ(list.cell(4, 0), "");  // no such row
  list.clearRows();
  EXPECT_EQ(list.rows(), 0);
  list.appendRow("<c>");
  EXPECT_EQ(list.cell(0, 0), "<c>");
}

// Taking back the rows appended since a mark leaves the rows before it intact,
// also where the arena's chunks were shared, and the table goes on after it.
struct RollBackCase {
  const char* name;
  bool distinct;
  int rowsBefore;
  bool announced;  // rows announced to views before the roll-back
};

void PrintTo(const RollBackCase& c, std::ostream* os) { *os << c.name; }

class RollBackTest : public ::testing::TestWithParam<RollBackCase> {};

TEST_P(RollBackTest, RowsSinceTheMarkGoAndTheRestStays) {
  const RollBackCase& c = GetParam();
  orv::ByteTableModel table({"a", "b"});
  table.setDistinctTexts(c.distinct);
  QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
  const auto text = [](const char* what, int i) {
    return what + std::to_string(i) + std::string(static_cast<size_t>(i % 300), '.');
  };
  for (int i = 0; i < c.rowsBefore; ++i)
    table.setCell(table.appendRow(text("k", i)), 1, text("K", i));
  table.flush();
  const orv::ByteTableModel::Mark mark = table.mark();
  for (int i = 0; i < 20000; ++i) table.setCell(table.appendRow(text("d", i)), 1, text("D", i));
  table.setCell(table.appendRow(std::string(3'000'000, 'L')), 1, "long");  // a chunk of its own
  if (c.announced) table.flush();
  table.rollBack(mark);
  EXPECT_EQ(table.rows(), c.rowsBefore);
  EXPECT_EQ(table.rowCount(), c.rowsBefore);
  // New rows after the roll-back must not overwrite the kept ones, nor show
  // cells of the rows taken back.
  for (int i = 0; i < 5000; ++i) {
    const int row = table.appendRow(text("n", i));
    if (i % 2 == 0) table.setCell(row, 1, text("N", i));
  }
  table.flush();
  for (int i = 0; i < c.rowsBefore; ++i) {
    ASSERT_EQ(table.cell(i, 0), text("k", i)) << i;
    ASSERT_EQ(table.cell(i, 1), text("K", i)) << i;
  }
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(table.cell(c.rowsBefore + i, 0), text("n", i)) << i;
    ASSERT_EQ(table.cell(c.rowsBefore + i, 1), i % 2 == 0 ? text("N", i) : "") << i;
  }
  EXPECT_EQ(table.rows(), c.rowsBefore + 5000);
}

INSTANTIATE_TEST_SUITE_P(Cases, RollBackTest,
                         ::testing::Values(RollBackCase{"empty_table", false, 0, true},
                                           RollBackCase{"rows_kept_announced", false, 1000, true},
                                           RollBackCase{"rows_kept_unannounced", false, 1000,
                                                        false},
                                           RollBackCase{"rows_across_blocks", false, 9000, true},
                                           RollBackCase{"distinct_texts", true, 1000, true}),
                         [](const ::testing::TestParamInfo<RollBackCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
