/*
 * Checks that the export commands of the main window and of the file results window reach their
 * outputs. An empty table gives only a message, coordinate rows fill the MIF and MID windows and a
 * workbook that is read back cell by cell, and a table changed while an export processes messages
 * stops that export unsaved. Each test drives the window through button names and toolbar indexes,
 * and queues file dialog answers in dialogs.fileAnswers before the click that asks for them. What
 * was shown is read back from dialogs.messages() and dialogs.shown.
 */
#include <QPlainTextEdit>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <functional>

#include "app/file_results_window.h"
#include "export/mif_mid_windows.h"
#include "export/workbook_export.h"
#include "tests/app/app_fixture.h"
#include "tests/export/tables.h"
#include "tests/export/workbook_reader.h"

namespace orv::test {
namespace {

class ExportWiringTest : public MainWindowTest {
 protected:
  // Returns the first child of type W under the main window, or null, so a test can tell whether a
  // command opened that window.
  template <typename W>
  W* openWindow() {
    return window->findChild<W*>();
  }
  // A fresh temporary folder for each test holds the input KML files and the exported workbooks.
  TempDir dir;
};

TEST_F(ExportWiringTest, EmptyTableGivesTheMessageAndNoWindow) {
  // Three buttons and three toolbar indexes are used on an empty result table, and each must show
  // the same message and open nothing. That gives the six messages checked below.
  for (const char* button : {"按钮5", "按钮7", "按钮8"}) click(button);
  for (int index : {6, 7, 8}) window->OnToolbarClicked(index);
  const auto shown = dialogs.messages();
  ASSERT_EQ(shown.size(), 6u);
  for (const auto& m : shown) {
    EXPECT_EQ(m.text, "显示列表框中没有数据，请先打开文件后搜索");
    EXPECT_EQ(m.icon, MessageIcon::None);
    EXPECT_EQ(m.title, "");
  }
  EXPECT_FALSE(openWindow<MifWindow>());
  EXPECT_FALSE(openWindow<MidWindow>());
}

TEST_F(ExportWiringTest, CoordinateRowsBecomeMifAndMidAndTheWorkbook) {
  // Patterns 0 and 3 give the name column and the two coordinate columns, as the rows in the file
  // search tests show.
  checkPatterns({0, 3});
  // The second coordinates element has no comma. The workbook keeps it as the text 0012 in C4,
  // while the MIF and MID windows hold only the point from the first element.
  analyze(dir.write("p.kml",
                    "<name>A</name><coordinates>116.39,39.91,0</coordinates>"
                    "<coordinates>0012</coordinates>"));
  // Button 7 and toolbar index 8 between them open both the MIF window and the MID window.
  click("按钮7");
  window->OnToolbarClicked(8);
  ASSERT_TRUE(openWindow<MifWindow>());
  ASSERT_TRUE(openWindow<MidWindow>());
  EXPECT_TRUE(openWindow<MifWindow>()->text().endsWith(
      "Data\r\nPoint 116.39 39.91\r\n    Symbol (35,0,12)\r\n"));
  EXPECT_EQ(openWindow<MidWindow>()->text(), "\"116.39\",\"39.91\"\r\n");

  const std::string book = dir.path() + "/rows.xlsx";
  // The save dialog's answer is queued before toolbar index 6 asks for it.
  dialogs.fileAnswers.push_back(book);
  window->OnToolbarClicked(6);
  const WorkbookContent content = ReadWorkbook(book);
  ASSERT_TRUE(content.ok) << content.error;
  // Row 1 holds the headers, row 2 the name row, and rows 3 and 4 the two coordinate rows, with
  // the text kept as it was matched.
  EXPECT_EQ(content.text("A1"), "序号");
  EXPECT_EQ(content.text("B2"), "A");
  EXPECT_EQ(content.text("C3"), "116.39");
  EXPECT_EQ(content.text("C4"), "0012");
  EXPECT_EQ(dialogs.messages().back().text, "导出成功!");
  // After the success message, the saved workbook is opened as a document.
  EXPECT_EQ(dialogs.shown.back().kind, "document");
  EXPECT_EQ(dialogs.shown.back().text, book);
}

TEST_F(ExportWiringTest, FileResultsWindowExportsItsTable) {
  const std::string path = dir.write("one.kml", "<name>P1</name><name>P2</name>");
  form().fileList->addItem(path, path);
  form().fileList->setChecked(0, true);
  // A per-file search over the one checked file opens the file results window whose table is
  // exported.
  click("按钮2");
  ASSERT_TRUE(window->fileResultsWindow());
  const std::string book = dir.path() + "/files";  // no extension: kept as chosen
  dialogs.fileAnswers.push_back(book);
  window->fileResultsWindow()->exportButton()->click();
  const WorkbookContent content = ReadWorkbook(book);
  ASSERT_TRUE(content.ok) << content.error;
  EXPECT_EQ(content.text("E1"), "点");
  EXPECT_EQ(content.text("A2"), "1");
  // Both matches of the one file share cell B2, each wrapped in CR LF before and after.
  EXPECT_EQ(content.text("B2"), "\r\n<name>P1</name>\r\n\r\n<name>P2</name>\r\n");
  EXPECT_EQ(dialogs.messages().back().text, "导出成功!");
}

// The user, or a command, acts while an export of 100 rows processes messages
// after its first rows: the main table cleared (as the commands that fill it
// begin), the file results window closed or replaced by a new per-file search.
// The export then stops and saves nothing; left alone, it writes every row.
struct DuringExportCase {
  const char* name;
  // Chooses which table is exported: true is the file results window's, triggered by its export
  // button, and false is the main table's, triggered by button 5.
  bool fileResults;  // the file results window's export, else the main table's
  // Runs once, at the export's second message round.
  std::function<void(MainWindow&)> act;
  // Whether the export is expected to save all 100 rows; otherwise it must fail with the error
  // message and leave no file.
  bool finishes;
};

// Lets gtest print a case by its name.
void PrintTo(const DuringExportCase& c, std::ostream* out) { *out << c.name; }

class DuringExport : public ExportWiringTest,
                     public ::testing::WithParamInterface<DuringExportCase> {
 private:
  ExportIntervalKept interval_;
};

TEST_P(DuringExport, ChangedTableStopsTheExportUnsaved) {
  const DuringExportCase& c = GetParam();
  constexpr int kRows = 100;
  std::string names;
  // Builds one file's worth of 100 name elements for the main table case.
  for (int i = 1; i <= kRows; ++i) names += "<name>P" + std::to_string(i) + "</name>";
  ByteTableModel* table = nullptr;
  if (c.fileResults) {
    // For the file results case, each of the 100 files holds one name and is checked, so the
    // per-file search gives one row per file.
    for (int i = 1; i <= kRows; ++i) {
      const std::string path =
          dir.write(std::to_string(i) + ".kml", "<name>P" + std::to_string(i) + "</name>");
      form().fileList->addItem(path, path);
      form().fileList->setChecked(i - 1, true);
    }
    click("按钮2");
    ASSERT_TRUE(window->fileResultsWindow());
    table = window->fileResultsWindow()->table();
  } else {
    checkPatterns({0});
    analyze(dir.write("p.kml", names));
    table = form().resultTable;
  }
  ASSERT_EQ(table->rows(), kRows);

  ExportMessageInterval() = std::chrono::nanoseconds(0);  // a round every few rows
  int rounds = 0;
  // Round 0 lets the export go on. Round 1 runs the case's act and returns false. The assertion
  // below expects exactly two rounds in every case, whether the table was left alone or not.
  AtEachMessageRound(window.get(), [&](int round) {
    rounds = round + 1;
    if (round < 1) return true;
    c.act(*window);
    return false;
  });
  const std::string book = dir.path() + "/during.xls";
  dialogs.fileAnswers.push_back(book);
  if (c.fileResults)
    window->fileResultsWindow()->exportButton()->click();
  else
    click("按钮5");
  ASSERT_EQ(rounds, 2);

  const auto messages = dialogs.messages();
  ASSERT_FALSE(messages.empty());
  // An unfinished export names the chosen path in an error message, opens no document and creates
  // no file.
  if (!c.finishes) {
    EXPECT_EQ(messages.back().text,
              "导出未完成：表格在导出过程中被更改或关闭，没有保存。\n" + book);
    EXPECT_EQ(messages.back().icon, MessageIcon::Error);
    EXPECT_EQ(dialogs.shown.back().kind, "message");  // no document opened
    EXPECT_FALSE(std::filesystem::exists(book));
  } else {
    EXPECT_EQ(messages.back().text, "导出成功!");
    EXPECT_EQ(dialogs.shown.back().kind, "document");
    const WorkbookContent content = ReadWorkbook(book);
    ASSERT_TRUE(content.ok) << content.error;
    // One header row plus one row for each of the 100 table rows.
    EXPECT_EQ(content.maxRow, kRows + 1);
    for (int i = 1; i <= kRows; ++i) {
      const std::string name = "P" + std::to_string(i);
      // File results rows hold the match wrapped in CR LF, while main table rows hold the bare
      // name.
      EXPECT_EQ(content.text("B" + std::to_string(i + 1)),
                c.fileResults ? "\r\n<name>" + name + "</name>\r\n" : name);
    }
  }
  // No export progress window remains in any case.
  EXPECT_TRUE(window->findChildren<ExportProgressWindow*>().isEmpty());
}

// Five cases, two on the main table and three on the file results window; each test is named after
// its case.
INSTANTIATE_TEST_SUITE_P(
    Acts, DuringExport,
    ::testing::Values(
        DuringExportCase{"MainTableLeftAlone", false, [](MainWindow&) {}, true},
        DuringExportCase{"MainTableCleared", false,
                         [](MainWindow& w) { w.form().resultTable->clearRows(); }, false},
        DuringExportCase{"FileResultsLeftAlone", true, [](MainWindow&) {}, true},
        DuringExportCase{"FileResultsWindowClosed", true,
                         [](MainWindow& w) { w.fileResultsWindow()->close(); }, false},
        DuringExportCase{"FileResultsWindowReplaced", true,
                         [](MainWindow& w) { w.form().openFileResultsWindow(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::test
