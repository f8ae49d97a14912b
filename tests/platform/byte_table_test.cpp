#include "platform/byte_table.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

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
