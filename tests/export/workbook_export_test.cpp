// The workbook export of both result tables, read back with openpyxl.
#include "export/workbook_export.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/dialogs.h"
#include "tests/export/tables.h"
#include "tests/export/workbook_reader.h"
#include "tests/support/test_support.h"

namespace orv {
namespace {

using test::AddRow;
using test::AtEachMessageRound;
using test::MakeResultTable;
using test::ReadWorkbook;
using test::WorkbookContent;

// Five columns against the main table's seven. The file-results export writes every one of them,
// so its tests expect a maximum column of 5 where the main table gives 4.
std::unique_ptr<ByteTableModel> MakeFileResultsTable(QObject* parent = nullptr) {
  return std::make_unique<ByteTableModel>(QStringList{"序号", "名字", "经度", "纬度", "点"},
                                          parent);
}

// Records the window each dialog and message box was given.
class ParentRecordingDialogs : public ScriptedDialogs {
 public:
  // Records the parent before delegating, so the scripted file answers still decide what the save
  // dialog returns.
  std::optional<std::string> saveFile(QWidget* parent, const std::string& filter,
                                      const std::string& title) override {
    parents.push_back(parent);
    return ScriptedDialogs::saveFile(parent, filter, title);
  }
  void message(QWidget* parent, const std::string& text, MessageIcon icon,
               const std::string& title) override {
    parents.push_back(parent);
    ScriptedDialogs::message(parent, text, icon, title);
  }
  // Both overrides push onto this one list in call order: index 0 is the save dialog and the last
  // entry is the final message.
  std::vector<QWidget*> parents;
};

// Each test gets fresh scripted dialogs, a main window for progress windows to attach to, and a
// temporary folder for the chosen files. interval_ is built with the fixture, before a test body
// can set ExportMessageInterval. It puts the old value back when destroyed, so no test's interval
// reaches the next.
class WorkbookExport : public ::testing::Test {
 protected:
  void TearDown() override {
    // Drops what the export left for the event loop (closed windows).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Then runs whatever else is still queued, so no event from one test's export arrives during
    // the next test.
    QCoreApplication::processEvents();
  }
  // Queues the full path as the save dialog's next answer and returns it for the later checks. It
  // has to be called before the export; a test that queues nothing gets no file from the dialog,
  // which ends the export.
  std::string answer(const std::string& name) {
    const std::string path = dir.path() + "/" + name;
    dialogs.fileAnswers.push_back(path);
    return path;
  }
  // Lists only regular files, so an empty list shows the export created nothing.
  QStringList files() const {
    return QDir(QString::fromStdString(dir.path())).entryList(QDir::Files | QDir::NoDotAndDotDot);
  }
  // The dialogs shown, as "kind:text" lines, in order.
  std::vector<std::string> shownLog() const {
    std::vector<std::string> log;
    for (const auto& s : dialogs.shown) log.push_back(s.kind + ":" + s.text);
    return log;
  }
  // A finished export shows exactly one message: the informational success text with an empty
  // title. The last dialog entry then opens the workbook, and the progress window is already gone
  // from the main window's children.
  void expectSucceeded(const std::string& path) {
    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "导出成功!");
    EXPECT_EQ(messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages[0].title, "");
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().kind, "document");
    EXPECT_EQ(dialogs.shown.back().text, path);
    EXPECT_TRUE(mainWindow.findChildren<ExportProgressWindow*>().isEmpty());
  }
  // Each address is one letter plus 1 (for example, k = 4 gives E1), so this holds for at most 26
  // headers.
  void expectHeaderRow(const WorkbookContent& book, const std::vector<std::string>& headers) {
    for (size_t k = 0; k < headers.size(); ++k) {
      const std::string at = std::string(1, static_cast<char>('A' + k)) + "1";
      EXPECT_EQ(book.text(at), headers[k]) << at;
    }
  }
  // Every cell written is a text cell: text format, and text where it has a value.
  void expectAllText(const WorkbookContent& book) {
    // Blank cells come back with no value and a numeric type, so only cells with a value must have
    // type s. Every cell, blank or not, must carry the @ format.
    for (const auto& [at, cell] : book.cells) {
      EXPECT_EQ(cell.format, "@") << at;
      if (cell.value) {
        EXPECT_EQ(cell.type, "s") << at;
      }
    }
  }

  // The message of an export that stopped over a changed table: nothing saved,
  // nothing opened, no progress window left.
  void expectInterrupted(const std::string& path) {
    // The log holds exactly two entries: the save dialog and the error naming the chosen path.
    // With no document entry, the workbook was never opened.
    EXPECT_EQ(shownLog(),
              (std::vector<std::string>{
                  "save:*.xls|*.xls",
                  "message:导出未完成：表格在导出过程中被更改或关闭，没有保存。\n" + path}));
    EXPECT_EQ(dialogs.messages().at(0).icon, MessageIcon::Error);
    EXPECT_EQ(dialogs.messages().at(0).title, "");
    EXPECT_TRUE(mainWindow.findChildren<ExportProgressWindow*>().isEmpty());
  }

  ScriptedDialogs dialogs;
  QWidget mainWindow;
  test::TempDir dir;

 private:
  test::ExportIntervalKept interval_;
};

// An empty table is rejected before the save dialog. The log has one message with no icon, and no
// progress window is created.
TEST_F(WorkbookExport, EmptyMainTableGivesOnlyTheMessage) {
  auto table = MakeResultTable();
  ExportMainTable(&mainWindow, *table, dialogs);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, "message");
  EXPECT_EQ(dialogs.shown[0].text, "显示列表框中没有数据，请先打开文件后搜索");
  EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::None);
  EXPECT_EQ(dialogs.shown[0].title, "");
  EXPECT_TRUE(mainWindow.findChildren<ExportProgressWindow*>().isEmpty());
}

// No answer is queued, so the scripted save dialog returns nothing and the export stops with no
// message and no file.
TEST_F(WorkbookExport, CancelledDialogEndsTheExport) {
  auto table = MakeResultTable();
  AddRow(*table, {"1", "a"});
  ExportMainTable(&mainWindow, *table, dialogs);
  EXPECT_EQ(shownLog(), std::vector<std::string>{"save:*.xls|*.xls"});
  EXPECT_EQ(dialogs.shown[0].title, "");
  EXPECT_TRUE(mainWindow.findChildren<ExportProgressWindow*>().isEmpty());
  EXPECT_TRUE(files().isEmpty());
}

// Rows carry all seven cells so that the test can check columns 5 to 7 are never written. Only
// four headers and four columns reach the workbook: 3 data rows plus the header give maxRow 4.
TEST_F(WorkbookExport, MainTableGivesFourTextColumnsOneRowPerTableRow) {
  auto table = MakeResultTable();
  AddRow(*table, {"1", "天安门", "", "", "ALT", "LON1", "LAT1"});
  AddRow(*table, {"0012", "", "116.3912345678", "39.9100000000", "ALT", "LON1", "LAT1"});
  AddRow(*table, {"3", "两行\r\n名字 ", "\n  116.40", "1e5", "ALT", "LON1", "LAT1"});
  const std::string path = answer("result.xls");
  ExportMainTable(&mainWindow, *table, dialogs);
  expectSucceeded(path);

  const WorkbookContent book = ReadWorkbook(path);
  ASSERT_TRUE(book.ok) << book.error;
  EXPECT_EQ(book.maxRow, 4);
  EXPECT_EQ(book.maxColumn, 4);
  expectHeaderRow(book, {"序号", "名字", "经度", "纬度"});
  expectAllText(book);
  EXPECT_EQ(book.text("A2"), "1");
  EXPECT_EQ(book.text("B2"), "天安门");
  // Text stays text: the leading zeros of 0012 and the exponent form 1e5 survive, so no cell was
  // turned into a number.
  EXPECT_EQ(book.text("A3"), "0012");
  EXPECT_EQ(book.text("B3"), "");
  // An empty cell is still written with the text format, so it appears in cells even though it has
  // no value.
  EXPECT_EQ(book.cells.at("B3").format, "@");
  EXPECT_EQ(book.text("C3"), "116.3912345678");
  EXPECT_EQ(book.text("D3"), "39.9100000000");
  // Row 4 holds the table's third row, line breaks and blanks as they are.
  EXPECT_EQ(book.text("A4"), "3");
  EXPECT_EQ(book.text("B4"), "两行\r\n名字 ");
  EXPECT_EQ(book.text("C4"), "\n  116.40");
  EXPECT_EQ(book.text("D4"), "1e5");
  // Checks every cell read back, the header row included, against each hidden column's text.
  for (const auto& [at, cell] : book.cells)
    for (const char* hidden : {"ALT", "LON1", "LAT1"}) EXPECT_NE(cell.value, hidden) << at;
}

// The model is released to owner, which deletes it. The chosen name has no .xls ending, and the
// file list shows the workbook saved under exactly that name.
TEST_F(WorkbookExport, EmptyFileResultsTableGivesTheHeaderRowUnderTheNameAsChosen) {
  QWidget owner;
  auto* table = MakeFileResultsTable(&owner).release();
  const std::string path = answer("results");
  ExportFileResultsTable(&mainWindow, &owner, *table, dialogs);
  EXPECT_EQ(dialogs.shown.front().kind, "save");
  EXPECT_EQ(dialogs.shown.front().text, "*.xls|*.xls");
  expectSucceeded(path);
  EXPECT_EQ(files(), QStringList{"results"});

  const WorkbookContent book = ReadWorkbook(path);
  ASSERT_TRUE(book.ok) << book.error;
  // maxRow 1: an empty table still gives the header row.
  EXPECT_EQ(book.maxRow, 1);
  EXPECT_EQ(book.maxColumn, 5);
  expectHeaderRow(book, {"序号", "名字", "经度", "纬度", "点"});
  expectAllText(book);
}

// Cell text with line breaks and tag-like markup goes into the workbook unchanged.
TEST_F(WorkbookExport, FileResultsTableGivesAllFiveColumns) {
  QWidget owner;
  auto* table = MakeFileResultsTable(&owner).release();
  AddRow(*table, {"1", "\r\n<name>a</name>\r\n", "", "", "\r\n<coordinates>1,2</coordinates>\r\n"});
  AddRow(*table, {"2", "", "<longitude>116</longitude>", "<latitude>39</latitude>", ""});
  const std::string path = answer("per-file.xls");
  ExportFileResultsTable(&mainWindow, &owner, *table, dialogs);
  expectSucceeded(path);
  const WorkbookContent book = ReadWorkbook(path);
  ASSERT_TRUE(book.ok) << book.error;
  EXPECT_EQ(book.maxRow, 3);
  EXPECT_EQ(book.maxColumn, 5);
  expectAllText(book);
  EXPECT_EQ(book.text("B2"), "\r\n<name>a</name>\r\n");
  EXPECT_EQ(book.text("E2"), "\r\n<coordinates>1,2</coordinates>\r\n");
  EXPECT_EQ(book.text("C3"), "<longitude>116</longitude>");
  EXPECT_EQ(book.text("D3"), "<latitude>39</latitude>");
}

// The chosen path lies in a folder that does not exist, so saving fails. The log ends with the
// failure message naming the path, and there is no document entry.
TEST_F(WorkbookExport, UnwritableWorkbookIsReportedAndNotOpened) {
  auto table = MakeResultTable();
  AddRow(*table, {"1", "a", "116.39", "39.91"});
  const std::string path = dir.path() + "/missing/result.xls";
  dialogs.fileAnswers.push_back(path);
  ExportMainTable(&mainWindow, *table, dialogs);
  EXPECT_EQ(shownLog(),
            (std::vector<std::string>{"save:*.xls|*.xls", "message:导出失败!\n" + path}));
  EXPECT_EQ(dialogs.messages().at(0).icon, MessageIcon::Error);
  EXPECT_EQ(dialogs.messages().at(0).title, "");
  EXPECT_TRUE(mainWindow.findChildren<ExportProgressWindow*>().isEmpty());
}

// The bar is set to the rows written whenever messages are processed (the
// only time the user sees it): at the first row, then at clock readings a
// few rows apart once the interval has passed; it ends at its maximum.
struct PacingCase {
  const char* name;
  // Stored into ExportMessageInterval before the export. A value of 0 makes every clock reading
  // start a round; one hour lets only the first row's round happen.
  std::chrono::nanoseconds interval;
  // The number of data rows, which is also the bar's expected maximum and final value.
  int rows;
  std::vector<int> seen;  // the bar's value at each round of messages
};

void PrintTo(const PacingCase& c, std::ostream* out) { *out << c.name; }

class ExportPacing : public WorkbookExport, public ::testing::WithParamInterface<PacingCase> {};

// Worked example for AtEveryClockReading: with 100 rows and interval 0, rounds come at rows 0, 32,
// 64 and 96, so seen is {0, 32, 64, 96}. The final value, 100, is set after the last round and
// shows only through lastValue.
TEST_P(ExportPacing, BarShowsTheRowsWrittenAtEachRoundAndEndsAtItsMaximum) {
  const PacingCase& c = GetParam();
  ExportMessageInterval() = c.interval;
  auto table = MakeResultTable();
  for (int i = 1; i <= c.rows; ++i) AddRow(*table, {std::to_string(i), "a"});
  struct Seen {
    int value, maximum;
    bool visible;
  };
  std::vector<Seen> seen;
  int lastValue = -1;
  // Round 0 connects valueChanged once, so lastValue follows every later change of the bar,
  // including changes between rounds that no round records.
  AtEachMessageRound(&mainWindow, [&](int round) {
    auto* window = mainWindow.findChild<ExportProgressWindow*>("ExportProgressWindow");
    // The round run by the processEvents after the export finds no window, adds nothing to seen
    // and returns false.
    if (!window) return false;
    if (round == 0)
      QObject::connect(window->bar(), &QProgressBar::valueChanged,
                       [&lastValue](int value) { lastValue = value; });
    seen.push_back({window->bar()->value(), window->bar()->maximum(), window->isVisible()});
    return true;
  });
  const std::string path = answer("steps.xls");
  ExportMainTable(&mainWindow, *table, dialogs);
  QCoreApplication::processEvents();  // the round after the export ends the steps
  expectSucceeded(path);
  std::vector<int> values;
  for (const Seen& s : seen) {
    values.push_back(s.value);
    // The maximum is already the row count at the first round, and the window is visible at every
    // round.
    EXPECT_EQ(s.maximum, c.rows);
    EXPECT_TRUE(s.visible);
  }
  EXPECT_EQ(values, c.seen);
  EXPECT_EQ(lastValue, c.rows);
  const WorkbookContent book = ReadWorkbook(path);
  ASSERT_TRUE(book.ok) << book.error;
  // The last data row lands below the header at row rows + 1; for example, A101 holds 100.
  EXPECT_EQ(book.maxRow, c.rows + 1);
  EXPECT_EQ(book.text("A" + std::to_string(c.rows + 1)), std::to_string(c.rows));
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, ExportPacing,
    ::testing::Values(
        PacingCase{"AtEveryClockReading", std::chrono::nanoseconds(0), 100, {0, 32, 64, 96}},
        PacingCase{"OnlyAtTheFirstRowWithinTheInterval", std::chrono::hours(1), 1000, {0}},
        PacingCase{"OneRow", std::chrono::nanoseconds(0), 1, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Round 2, the third, closes the window. Because the window deletes itself on close, sending the
// deferred deletes at once destroys it while rows are still unwritten. The export has to save all
// 100 rows and report success regardless.
TEST_F(WorkbookExport, ClosingTheProgressWindowMidExportLetsTheExportFinish) {
  // A round of messages at every clock reading, so that the window is closed
  // while rows are still to be written.
  ExportMessageInterval() = std::chrono::nanoseconds(0);
  constexpr int kRows = 100;
  auto table = MakeResultTable();
  for (int i = 1; i <= kRows; ++i) AddRow(*table, {std::to_string(i), "n" + std::to_string(i)});
  QPointer<ExportProgressWindow> closed;
  bool found = false;
  AtEachMessageRound(&mainWindow, [&](int round) {
    if (round < 2) return true;
    closed = mainWindow.findChild<ExportProgressWindow*>("ExportProgressWindow");
    // QPointer converts to bool through its pointer, so found records whether a window was open at
    // that round, before the close nulls closed.
    found = closed;
    if (closed) closed->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return false;
  });
  const std::string path = answer("closed.xls");
  ExportMainTable(&mainWindow, *table, dialogs);
  ASSERT_TRUE(found) << "the progress window was not open at the third round";
  EXPECT_TRUE(closed.isNull());  // the user's close did destroy it
  expectSucceeded(path);
  const WorkbookContent book = ReadWorkbook(path);
  ASSERT_TRUE(book.ok) << book.error;
  EXPECT_EQ(book.maxRow, kRows + 1);
  for (int i = 1; i <= kRows; ++i)
    EXPECT_EQ(book.text("B" + std::to_string(i + 1)), "n" + std::to_string(i));
}

// The model and the button are children of owner, which deletes itself on close. The export runs
// inside the button's clicked slot, so closing owner at round 2 destroys three things mid-export:
// the model being written, the window passed as owner, and the button whose signal is still
// running.
TEST_F(WorkbookExport, ClosingTheTablesWindowMidExportStopsItUnsaved) {
  ExportMessageInterval() = std::chrono::nanoseconds(0);
  auto* owner = new QWidget(nullptr, Qt::Window);
  owner->setAttribute(Qt::WA_DeleteOnClose);
  owner->show();
  QPointer<ByteTableModel> table = MakeFileResultsTable(owner).release();
  for (int i = 1; i <= 100; ++i) AddRow(*table, {std::to_string(i), "name", "lon", "lat", "pt"});
  // The export runs from the window's own push button, which goes with it.
  QPointer<QPushButton> button = new QPushButton(owner);
  ParentRecordingDialogs recording;
  // The model is captured as a raw pointer when connecting, because table turns null once owner is
  // gone. owner itself is captured by reference and points to a destroyed window after the close.
  QObject::connect(button, &QPushButton::clicked, owner, [&, model = table.data()] {
    ExportFileResultsTable(&mainWindow, owner, *model, recording);
  });
  AtEachMessageRound(&mainWindow, [owner](int round) {
    if (round < 2) return true;
    owner->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return false;
  });
  const std::string path = dir.path() + "/gone.xls";
  recording.fileAnswers.push_back(path);
  button->click();
  // Both guards are null, so the close did destroy the model and the button before the export
  // returned.
  EXPECT_TRUE(table.isNull());
  EXPECT_TRUE(button.isNull());
  ASSERT_EQ(recording.messages().size(), 1u);
  EXPECT_EQ(recording.messages()[0].text,
            "导出未完成：表格在导出过程中被更改或关闭，没有保存。\n" + path);
  EXPECT_EQ(recording.messages()[0].icon, MessageIcon::Error);
  // The message opens above the main window, the table's window being gone.
  EXPECT_EQ(recording.parents.back(), &mainWindow);
  EXPECT_EQ(recording.shown.back().kind, "message");
  // Nothing was saved under the chosen name.
  EXPECT_TRUE(files().isEmpty());
  EXPECT_TRUE(mainWindow.findChildren<ExportProgressWindow*>().isEmpty());
}

// What happens to the table while the export processes messages (after its
// first rows are written): a change to the rows and columns it writes stops
// it unsaved, whether a file was under the chosen name before or not; rows
// appended after them and cells of columns it does not write change nothing.
struct TableChangeCase {
  const char* name;
  // Called once, at round 1, after the first round at row 0. half is the table's mark before row
  // 51, so rolling back to it removes rows 51 to 100.
  std::function<void(ByteTableModel& table, const ByteTableModel::Mark& half)> change;
  // Whether the export still saves and reports success. When false, the test expects the
  // interrupted message instead.
  bool finishes;
  // Whether a file holding "earlier" already has the chosen name, to check that a stopped export
  // leaves it untouched.
  bool fileBefore;
};

void PrintTo(const TableChangeCase& c, std::ostream* out) { *out << c.name; }

class TableChange : public WorkbookExport, public ::testing::WithParamInterface<TableChangeCase> {};

TEST_P(TableChange, StopsUnsavedOrWritesTheTableAsItWas) {
  const TableChangeCase& c = GetParam();
  ExportMessageInterval() = std::chrono::nanoseconds(0);  // a round every few rows
  constexpr int kRows = 100;
  QPointer<ByteTableModel> table = MakeResultTable().release();
  ByteTableModel::Mark half;
  for (int i = 1; i <= kRows; ++i) {
    // Taken just before row 51 (kRows / 2 + 1) is appended.
    if (i == kRows / 2 + 1) half = table->mark();
    AddRow(*table, {std::to_string(i), "n" + std::to_string(i), "116.39", "39.91"});
  }
  int rounds = 0;
  // Returning false stops further calls. With 100 rows and interval 0, the export would otherwise
  // reach four rounds, as in the pacing cases, so rounds == 2 holds even for cases that finish.
  AtEachMessageRound(&mainWindow, [&](int round) {
    rounds = round + 1;
    if (round < 1) return true;
    // The QPointer check skips the change if the model is already gone.
    if (table) c.change(*table, half);
    return false;
  });
  const std::string path = answer("changed.xls");
  if (c.fileBefore) dir.write("changed.xls", "earlier");
  ExportMainTable(&mainWindow, *table, dialogs);
  ASSERT_EQ(rounds, 2);  // the change came while the export ran
  if (!c.finishes) {
    expectInterrupted(path);
    if (c.fileBefore) {
      EXPECT_EQ(test::readFile(path), "earlier");
    } else {
      EXPECT_TRUE(files().isEmpty());
    }
  } else {
    expectSucceeded(path);
    const WorkbookContent book = ReadWorkbook(path);
    ASSERT_TRUE(book.ok) << book.error;
    EXPECT_EQ(book.maxRow, kRows + 1);
    EXPECT_EQ(book.maxColumn, 4);
    for (int i = 1; i <= kRows; ++i)
      EXPECT_EQ(book.text("B" + std::to_string(i + 1)), "n" + std::to_string(i));
  }
  // The model has no parent. When a case has already deleted it, table is null and this deletes
  // nothing.
  delete table.data();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TableChange,
    ::testing::Values(
        TableChangeCase{
            "RowsRemoved",
            [](ByteTableModel& t, const ByteTableModel::Mark& half) { t.rollBack(half); }, false,
            true},
        TableChangeCase{"TableCleared", [](ByteTableModel& t, auto&) { t.clearRows(); }, false,
                        false},
        TableChangeCase{"CellOfARowNotYetWritten",
                        [](ByteTableModel& t, auto&) { t.setCell(80, 1, "changed"); }, false, true},
        TableChangeCase{"CellOfARowAlreadyWritten",
                        [](ByteTableModel& t, auto&) { t.setCell(3, 0, "changed"); }, false, false},
        TableChangeCase{"LayoutChanged",
                        [](ByteTableModel& t, auto&) {
                          // Emitting the layout signals alone, with no cell changed, already
                          // counts as a change and stops the export.
                          emit t.layoutAboutToBeChanged();
                          emit t.layoutChanged();
                        },
                        false, false},
        TableChangeCase{"TableDestroyed", [](ByteTableModel& t, auto&) { delete &t; }, false, true},
        TableChangeCase{"RowsAppendedAfterTheExportedOnes",
                        [](ByteTableModel& t, auto&) {
                          // These rows lie beyond the rows the export started with. The saved
                          // workbook still has 101 rows, so the new rows are not written.
                          for (int i = 0; i < 10; ++i) AddRow(t, {"new", "new"});
                          t.flush();
                        },
                        true, false},
        TableChangeCase{"CellOfAColumnNotExported",
                        [](ByteTableModel& t, auto&) { t.setCell(80, 5, "changed"); }, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The model's parent is a plain QObject, so the dialogs' parent can come only from the owner
// argument. Both the save dialog and the success message open above owner, not mainWindow.
TEST_F(WorkbookExport, FileResultsDialogsOpenAboveTheOwnerGivenWhateverHoldsTheModel) {
  QWidget owner;
  // The model's QObject parent is neither window.
  QObject holder;
  auto* table = MakeFileResultsTable(&holder).release();
  AddRow(*table, {"1", "a", "b", "c", "d"});
  ParentRecordingDialogs recording;
  recording.fileAnswers.push_back(dir.path() + "/owner.xls");
  ExportFileResultsTable(&mainWindow, &owner, *table, recording);
  ASSERT_EQ(recording.parents.size(), 2u);  // the save dialog and the final message
  EXPECT_EQ(recording.parents[0], &owner);
  EXPECT_EQ(recording.parents[1], &owner);
  EXPECT_EQ(recording.messages().at(0).text, "导出成功!");
}

// A cell holds at most 32767 characters: a table with longer cells is saved
// with them cut, and the final message counts the cut cells instead of
// claiming a plain success.
struct CutCase {
  const char* name;
  std::vector<size_t> lengths;  // of the 名字 cells, one row each (characters)
  bool cjk;                     // three-byte characters instead of ASCII
  // The number of cells the final message is expected to report as cut.
  long long cut;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class CutCells : public WorkbookExport, public ::testing::WithParamInterface<CutCase> {};

// Each name is lengths[i] copies of unit. With cjk, each copy is three UTF-8 bytes, so 11000
// characters make 33000 bytes: over 32767 bytes, yet under the character limit and not cut. In
// that case only the 32768-character cell is cut, giving 1.
TEST_P(CutCells, FinalMessageCountsTheCellsCut) {
  const CutCase& c = GetParam();
  auto table = MakeResultTable();
  const std::string unit = c.cjk ? "经" : "a";
  for (size_t i = 0; i < c.lengths.size(); ++i) {
    std::string name;
    for (size_t k = 0; k < c.lengths[i]; ++k) name += unit;
    AddRow(*table, {std::to_string(i + 1), name, "116.39", "39.91"});
  }
  const std::string path = answer("cut.xls");
  ExportMainTable(&mainWindow, *table, dialogs);
  const auto messages = dialogs.messages();
  ASSERT_EQ(messages.size(), 1u);
  // The success text appears only when nothing was cut. Otherwise the message gives the count,
  // still with the information icon.
  EXPECT_EQ(messages[0].text, c.cut == 0
                                  ? std::string("导出成功!")
                                  : "导出完成，但有 " + std::to_string(c.cut) +
                                        " 个单元格超过 32767 个字符，只保存了前 32767 个字符。");
  EXPECT_EQ(messages[0].icon, MessageIcon::Information);
  // The workbook is saved and opened either way.
  EXPECT_EQ(dialogs.shown.back().kind, "document");
  const WorkbookContent book = ReadWorkbook(path);
  ASSERT_TRUE(book.ok) << book.error;
  for (size_t i = 0; i < c.lengths.size(); ++i) {
    const std::string at = "B" + std::to_string(i + 2);
    // The expected size is the kept characters times the unit's bytes; for example, 32768 Chinese
    // characters keep 32767 × 3 = 98301 bytes.
    const size_t kept = std::min<size_t>(c.lengths[i], 32767);
    EXPECT_EQ(book.text(at).size(), kept * unit.size()) << at;
    // Cutting one cell leaves the next column of the same row as it was.
    EXPECT_EQ(book.text("C" + std::to_string(i + 2)), "116.39") << at;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, CutCells,
    ::testing::Values(CutCase{"NoneLong", {5, 0, 100}, false, 0},
                      CutCase{"ExactlyTheLimit", {32767}, false, 0},
                      CutCase{"OneOverTheLimit", {32768}, false, 1},
                      CutCase{"ThreeOfFourRows", {40000, 10, 32768, 100000}, false, 3},
                      CutCase{"ChineseCountedByCharacters", {32767, 32768, 11000}, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A temporary folder that cannot take the workbook is reported as such: the
// chosen file is not blamed, not created and not opened.
enum class Scratch { Missing, Full };

// Gives the parameters the names Missing and Full, which PrintToString turns into test names.
std::ostream& operator<<(std::ostream& out, Scratch s) {
  return out << (s == Scratch::Missing ? "Missing" : "Full");
}

// SetUp saves TMPDIR, the file-size limit and the SIGXFSZ handler. TearDown restores all three
// before the base class cleanup, since each is process-wide and would otherwise reach later tests.
class ScratchFailure : public WorkbookExport, public ::testing::WithParamInterface<Scratch> {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    hadTmp_ = old != nullptr;
    if (old) oldTmp_ = old;
    ::getrlimit(RLIMIT_FSIZE, &oldLimit_);
    // With SIGXFSZ ignored, a write past the file-size limit fails with an error instead of ending
    // the process, so the export can report the failure.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  void TearDown() override {
    ::setrlimit(RLIMIT_FSIZE, &oldLimit_);
    std::signal(SIGXFSZ, oldHandler_);
    if (hadTmp_)
      ::setenv("TMPDIR", oldTmp_.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    WorkbookExport::TearDown();
  }
  // Makes the temporary folder fail in the case's way; gives its path.
  std::string breakScratch() {
    // Missing points TMPDIR at a folder that is never created.
    if (GetParam() == Scratch::Missing) {
      const std::string missing = scratch.path() + "/no-such-folder";
      ::setenv("TMPDIR", missing.c_str(), 1);
      return missing;
    }
    ::setenv("TMPDIR", scratch.path().c_str(), 1);
    // No file may grow beyond 64 KiB: the workbook's temporary files are the
    // first to need more, as on a full disk.
    rlimit small = oldLimit_;
    // The limit applies to every file this process writes, not only the temporary ones.
    small.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    return scratch.path();
  }

  test::TempDir scratch;

 private:
  std::string oldTmp_;
  bool hadTmp_ = false;
  rlimit oldLimit_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

TEST_P(ScratchFailure, MessageNamesTheTemporaryFolderNotTheChosenFile) {
  auto table = MakeResultTable();
  // 20000 rows of about 50 bytes each come to roughly 1 MB, far over the 64 KiB limit.
  for (int i = 1; i <= 20000; ++i)
    AddRow(*table, {std::to_string(i), "placemark " + std::to_string(i * 7919), "116.3912345678",
                    "39.9123456789"});
  const std::string path = answer("target.xls");
  // The folder is broken only after answer(), and the chosen path stays in dir, which is not the
  // temporary folder.
  const std::string folder = breakScratch();
  ExportMainTable(&mainWindow, *table, dialogs);
  EXPECT_EQ(shownLog(),
            (std::vector<std::string>{
                "save:*.xls|*.xls", "message:导出失败!\n临时文件夹空间不足或无法写入：" + folder}));
  EXPECT_EQ(dialogs.messages().at(0).icon, MessageIcon::Error);
  // The chosen file was not created at all.
  EXPECT_TRUE(files().isEmpty());
  EXPECT_TRUE(mainWindow.findChildren<ExportProgressWindow*>().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Folders, ScratchFailure,
                         ::testing::Values(Scratch::Missing, Scratch::Full),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// Rows beyond a worksheet's last row continue on a further worksheet that
// starts with the same header row: every row of the table is in the workbook,
// in order, as a spreadsheet program reads it.
TEST_F(WorkbookExport, TableLongerThanAWorksheetContinuesOnAFurtherWorksheet) {
  // Worked numbers: a worksheet holds 1048576 rows, the header plus 1048575 data rows. The first
  // sheet is therefore full, and the second has its own header plus 1100000 − 1048575 = 51425 data
  // rows, 51426 rows in all.
  constexpr int kRows = 1100000;
  auto table = MakeResultTable();
  for (int r = 1; r <= kRows; ++r) AddRow(*table, {std::to_string(r), "n", "116.39", "39.91"});
  table->flush();
  const std::string path = answer("long.xls");
  ExportMainTable(&mainWindow, *table, dialogs);
  expectSucceeded(path);
  // Uses the streaming mode, since a per-cell read would return over four million cells.
  const test::WorkbookRows book = test::ReadWorkbookRows(path);
  ASSERT_TRUE(book.ok) << book.error;
  const std::vector<std::string> header{"序号", "名字", "经度", "纬度"};
  ASSERT_EQ(book.sheets.size(), 2u);
  EXPECT_EQ(book.sheets[0].rows, 1048576);
  EXPECT_EQ(book.sheets[1].rows, 1 + kRows - 1048575);
  EXPECT_EQ(book.sheets[0].header, header);
  EXPECT_EQ(book.sheets[1].header, header);
  EXPECT_EQ(book.dataRows, kRows);
  // An empty broken means the first column counted 1, 2, ... without a gap or repeat across both
  // sheets.
  EXPECT_EQ(book.broken, "");
}

// The window is top-level but still has mainWindow as its parent widget, and it deletes itself on
// close; the close tests rely on that attribute for their QPointers to turn null. mainWindow
// destroys it at the end.
TEST(ExportProgressLayout, WindowAndBarAsDescribed) {
  QWidget mainWindow;
  auto* window = new ExportProgressWindow(&mainWindow);
  EXPECT_EQ(window->objectName(), "ExportProgressWindow");
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->parentWidget(), &mainWindow);
  EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("正在导出，请稍候......"));
  EXPECT_EQ(window->size(), QSize(411, 57));
  auto* bar = test::find<QProgressBar>(window, "进度条1");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->geometry(), QRect(8, 16, 400, 24));
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->value(), 0);
}

}  // namespace
}  // namespace orv
