/*
 * Tests the per-file search started from the main window. Each checked file of the file list is
 * searched with every pattern and gives one numbered row in a FileResultsWindow. The fixture's
 * list() adds a path, sets its check mark and flushes the list. results() reads the first five
 * columns of that window's table. The tests check those rows together with the shared
 * CheckedPatterns, CheckedFileIndices and CurrentText values and the dialogs that were shown.
 */
#include "search/per_file.h"

#include "app/file_results_window.h"
#include "tests/app/app_fixture.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;
using Row = std::vector<std::string>;

class PerFileTest : public MainWindowTest {
 protected:
  void list(const std::string& path, bool checked) {
    const int i = form().fileList->addItem(path, path);
    form().fileList->setChecked(i, checked);
    form().fileList->flush();
  }
  std::vector<Row> results() {
    FileResultsWindow* w = window->fileResultsWindow();
    // A missing window records a failure and gives empty rows, so the caller's comparison fails
    // instead of dereferencing null.
    EXPECT_TRUE(w);
    std::vector<Row> rows;
    if (!w) return rows;
    const ByteTableModel& t = *w->table();
    for (int r = 0; r < t.rows(); ++r) {
      Row row;
      // Five columns: the row number, then the name, longitude, latitude and coordinates matches,
      // as the expected rows show.
      for (int c = 0; c < 5; ++c) row.emplace_back(t.cell(r, c));
      rows.push_back(row);
    }
    return rows;
  }
  TempDir dir;
};

TEST_F(PerFileTest, CheckedFilesGiveOneRowEachWithEveryPattern) {
  list(dir.write("one.kml",
                 "<name>P1</name><latitude>39.9</latitude><longitude>116.3</longitude>"
                 "<name>P2</name><coordinates>1,2</coordinates>"),
       true);
  list(dir.write("two.kml", "<name>skipped</name>"), false);
  // A checked file that does not exist still gets its own row, number 2, with every cell empty.
  list(dir.path() + "/missing.kml", true);
  // The explicit length keeps the bytes after the embedded zero in the file, but the expected row
  // holds only the name before that zero.
  list(dir.write("three.kml", std::string("<name>Z</name>\0<name>after zero</name>", 39)), true);

  click("按钮2");
  // Rows are numbered only over checked files, so two.kml has none. Each match in a cell is
  // wrapped in CR LF, which is why P1 and P2 show a doubled CR LF between them.
  EXPECT_EQ(results(),
            (std::vector<Row>{
                {"1", "\r\n<name>P1</name>\r\n\r\n<name>P2</name>\r\n",
                 "\r\n<longitude>116.3</longitude>\r\n", "\r\n<latitude>39.9</latitude>\r\n",
                 "\r\n<coordinates>1,2</coordinates>\r\n"},
                {"2", "", "", "", ""},
                {"3", "\r\n<name>Z</name>\r\n", "", "", ""},
            }));
  // Every pattern is checked afterwards, whatever was checked before.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(form().patternList->isChecked(i));
  EXPECT_EQ(CheckedPatterns.size(), 4u);
  // Indices are list positions: 1 is the unchecked two.kml, and 2 is the missing file, which is
  // still counted.
  EXPECT_EQ(CheckedFileIndices, (std::vector<int32_t>{0, 2, 3}));
  // CurrentText ends as the last file searched, cut at its zero byte.
  EXPECT_EQ(CurrentText, "<name>Z</name>");
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PerFileTest, RunTwiceGivesAFreshWindowWithTheSameRows) {
  list(dir.write("a.kml", "<name>A</name>"), true);
  window->OnToolbarClicked(1);
  const auto first = results();
  // The QPointer turns null once the old window is deleted, which lets the second run be shown to
  // replace it.
  QPointer<FileResultsWindow> old = window->fileResultsWindow();
  window->OnToolbarClicked(1);
  EXPECT_TRUE(old.isNull());
  EXPECT_EQ(results(), first);
  EXPECT_EQ(CheckedPatterns.size(), 4u);
  EXPECT_EQ(CheckedFileIndices, (std::vector<int32_t>{0}));
}

TEST_F(PerFileTest, NoFileCheckedOpensAnEmptyWindowAndKeepsTheText) {
  CurrentText = "kept";
  click("按钮2");
  EXPECT_TRUE(results().empty());
  EXPECT_EQ(CurrentText, "kept");
  // With nothing searched, the window title is blank once trimmed.
  EXPECT_TRUE(window->fileResultsWindow()->windowTitle().trimmed().isEmpty());
}

}  // namespace
}  // namespace orv::test
