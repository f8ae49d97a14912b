// The file results window's rows: as tall as their tallest cell shows.
#include "app/file_results_window.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/byte_table.h"

namespace orv {
namespace {

using Row = std::vector<std::string>;

// Concatenates `part` `times` times; zero or fewer gives the empty string.
std::string repeat(const std::string& part, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += part;
  return s;
}

// Finds the window's table view by its object name.
QTableView* viewOf(FileResultsWindow& w) { return w.findChild<QTableView*>("超级列表框1"); }

// Two windows over the same rows: the window as built, and one whose rows
// are sized by laying out every cell's text. A row must show every line of
// its cells, and waste no more than a pixel a line (lines of Chinese text may
// be a little taller than others).
struct Windows {
  // mainWindow is declared first so it is destroyed last. The unique_ptrs delete both windows
  // before mainWindow, their parent, could delete them a second time.
  QWidget mainWindow;
  std::unique_ptr<FileResultsWindow> built = std::make_unique<FileResultsWindow>(&mainWindow);
  std::unique_ptr<FileResultsWindow> measured = std::make_unique<FileResultsWindow>(&mainWindow);

  // Gives both windows the same rows. The first cell goes to appendRow, the rest go by column from
  // 1, and each table is flushed once.
  void add(const std::vector<Row>& rows) {
    for (FileResultsWindow* w : {built.get(), measured.get()}) {
      for (const Row& row : rows) {
        const int r = w->table()->appendRow(row.at(0));
        for (size_t c = 1; c < row.size(); ++c) w->table()->setCell(r, static_cast<int>(c), row[c]);
      }
      w->table()->flush();
    }
  }
  void setCell(int row, int column, const std::string& text) {
    for (FileResultsWindow* w : {built.get(), measured.get()})
      w->table()->setCell(row, column, text);
  }
  void expectHeightsOfTheirLines() {
    // Only the measured window is sized to its contents; the built window keeps the heights it set
    // itself.
    viewOf(*measured)->resizeRowsToContents();
    const QTableView* b = viewOf(*built);
    const QTableView* m = viewOf(*measured);
    const ByteTableModel& table = *built->table();
    ASSERT_EQ(b->model()->rowCount(), m->model()->rowCount());
    for (int r = 0; r < b->model()->rowCount(); ++r) {
      // The count is the number of line feeds in the displayed text plus one, taken as the largest
      // over the row's columns, and at least 1. For example, "a\nb\nc" counts 3. Using DisplayRole
      // means only the shown part of a long cell counts.
      int lines = 1;
      for (int c = 0; c < table.columns(); ++c) {
        const QString shown = table.data(table.index(r, c), Qt::DisplayRole).toString();
        lines = std::max(lines, static_cast<int>(shown.count(QLatin1Char('\n'))) + 1);
      }
      // The built row may not be shorter than the measured one, and may be at most one pixel per
      // line taller.
      EXPECT_GE(b->rowHeight(r), m->rowHeight(r)) << "row " << r << " of " << lines << " lines";
      EXPECT_LE(b->rowHeight(r), m->rowHeight(r) + lines)
          << "row " << r << " of " << lines << " lines";
    }
  }
};

struct HeightCase {
  const char* name;
  std::vector<Row> rows;
};

void PrintTo(const HeightCase& c, std::ostream* out) { *out << c.name; }

class RowHeights : public ::testing::TestWithParam<HeightCase> {};

TEST_P(RowHeights, EveryRowIsAsTallAsItsTallestCellShows) {
  Windows windows;
  windows.add(GetParam().rows);
  windows.expectHeightsOfTheirLines();
}

// Every line is wrapped in CR LF and holds Chinese text, so each copy adds lines and some of them
// are taller.
const std::string kName = "\r\n<name>天安门 P1</name>\r\n";

INSTANTIATE_TEST_SUITE_P(
    Tables, RowHeights,
    ::testing::Values(
        HeightCase{"EmptyCells", {{"1"}, {"2", "", "", "", ""}}},
        HeightCase{"OneMatch", {{"1", kName, "", "", ""}}},
        HeightCase{"TallestColumnDecides",
                   {{"1", kName, repeat(kName, 3), "", ""},
                    {"2", "", "", "", repeat("\r\n<coordinates>1,2</coordinates>\r\n", 7)}}},
        HeightCase{"LineFeedsWithoutReturns", {{"1", "a\nb\nc", "d\n", "\n\n\n\n", ""}}},
        HeightCase{"OnlyTheShownPartCounts", {{"1", repeat(kName, 400), "", "", ""}}},
        HeightCase{"RowsOfDifferentHeights",
                   {{"1", kName}, {"2"}, {"3", repeat(kName, 12)}, {"4", "x"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileResultsRows, CellChangedLaterResizesItsRow) {
  Windows windows;
  windows.add({{"1", "a"}, {"2", "b"}});
  // Cells changed after the rows were added, five names in row 1 and two lines in row 0, must
  // still resize their rows, so row 1 ends up taller.
  windows.setCell(1, 3, repeat(kName, 5));
  windows.setCell(0, 4, "x\r\ny");
  windows.expectHeightsOfTheirLines();
  EXPECT_GT(viewOf(*windows.built)->rowHeight(1), viewOf(*windows.built)->rowHeight(0));
}

}  // namespace
}  // namespace orv
