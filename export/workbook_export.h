// Writing a result table to a spreadsheet workbook, with a progress window.
//
// The export asks for a file name ("*.xls|*.xls"), shows ExportProgressWindow,
// writes a header row and one row per table row, every cell a text cell
// holding exactly the table's text, saves the workbook under the name exactly
// as chosen, reports "导出成功!" and opens the saved file with its associated
// program. Rows beyond a worksheet's last row continue on a further worksheet
// that starts with the same header row. When cells had to be cut to the
// 32767 characters a cell holds, the final message says how many instead of
// "导出成功!". A workbook that cannot be saved is reported as "导出失败!" with
// the path on a second line, or the temporary folder when that is what failed
// (the chosen file is then untouched), and is not opened.
//
// Pending window messages are processed at the first row and then a few tens
// of times a second (ExportMessageInterval), with the progress bar set to the
// rows written just before, so the user sees it advance and may work
// meanwhile. Closing the progress window lets the export go on without it.
// The export writes the table as it stood when it began, and copies nothing
// of it: when the rows or columns it writes change meanwhile (rows removed or
// inserted among them, their cells written, the table cleared, reset or
// destroyed with its window), it stops, saves nothing (a file already under
// the chosen name stays as it was), opens nothing and says that the export
// did not finish. Rows appended after the ones it writes change nothing.
#pragma once

#include <QWidget>
#include <array>
#include <chrono>
#include <string_view>

class QProgressBar;

namespace orv {

class ByteTableModel;
class Dialogs;

// Header row of the main-table export: columns 0 to 3 of the result table.
inline constexpr std::array<std::string_view, 4> MainExportHeaders = {"序号", "名字", "经度",
                                                                      "纬度"};
// Header row of the file-results export: all five columns of its table.
inline constexpr std::array<std::string_view, 5> FileResultsExportHeaders = {"序号", "名字", "经度",
                                                                             "纬度", "点"};

// 419 x 87, caption "正在导出，请稍候......", the progress bar `进度条1`
// (minimum 0, position 0). Modeless above the main window, deleted when closed.
class ExportProgressWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ExportProgressWindow(QWidget* mainWindow);
  QProgressBar* bar() const { return bar_; }
  // True once the window has been closed (it is then deleted soon).
  bool closed() const { return closed_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QProgressBar* bar_ = nullptr;
  bool closed_ = false;
};

// Least time between two rounds of pending-message processing during the
// export (the clock is read every few rows only). Tests may change it: zero
// processes messages at each clock reading.
std::chrono::nanoseconds& ExportMessageInterval();

// Click handler of the main window's "导出到EXCEL": an empty result table
// gives a message and nothing else; otherwise ExportTableToWorkbook.
void ExportMainTable(QWidget* mainWindow, orv::ByteTableModel& resultTable, orv::Dialogs& dialogs);

// The main-table export: columns 0 to 3 of the result table under
// MainExportHeaders.
void ExportTableToWorkbook(QWidget* mainWindow, orv::ByteTableModel& resultTable,
                           orv::Dialogs& dialogs);

// Click handler of the file results window's 按钮1: all five columns of its
// table under FileResultsExportHeaders; an empty table gives the header row
// alone. The save dialog and the messages open above `owner`, the window that
// holds the table (the main window when it is null or has gone).
void ExportFileResultsTable(QWidget* mainWindow, QWidget* owner,
                            orv::ByteTableModel& fileResultsTable, orv::Dialogs& dialogs);

}  // namespace orv
