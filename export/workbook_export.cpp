#include "export/workbook_export.h"

#include <QCloseEvent>
#include <QPointer>
#include <QProgressBar>
#include <charconv>
#include <span>
#include <string>

#include "export/messages.h"
#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "platform/message_rounds.h"
#include "platform/spreadsheet.h"
#include "platform/text.h"
#include "platform/window_frame.h"

namespace orv {

namespace {

// The clock is read only every this many rows: they take well under a
// millisecond to write, so a round of messages still comes about on time.
constexpr int kRowsPerClockCheck = 32;

bool isOpen(const QPointer<ExportProgressWindow>& window) { return window && !window->closed(); }

// Data rows a worksheet holds below its header row.
constexpr int kRowsPerSheet = kWorksheetRows - 1;

// Notes whether the first `rows` rows and `columns` columns of a table, those
// the export writes, are still as they were when the watch began, and whether
// the table still exists. The table announces every change to rows its views
// have been told of, so it is flushed before the watch begins.
class TableWatch : public QObject {
 public:
  // A null table counts as gone.
  TableWatch(ByteTableModel* table, int rows, int columns)
      : table_(table), rows_(rows), columns_(columns) {
    if (!table) return;
    const auto change = [this] { changed_ = true; };
    const auto rowsAt = [this](const QModelIndex&, int first, int) {
      if (first < rows_) changed_ = true;
    };
    const auto columnsAt = [this](const QModelIndex&, int first, int) {
      if (first < columns_) changed_ = true;
    };
    connect(table, &QObject::destroyed, this, change);
    connect(table, &QAbstractItemModel::modelAboutToBeReset, this, change);
    connect(table, &QAbstractItemModel::layoutAboutToBeChanged, this, change);
    connect(table, &QAbstractItemModel::rowsAboutToBeMoved, this, change);
    connect(table, &QAbstractItemModel::columnsAboutToBeMoved, this, change);
    connect(table, &QAbstractItemModel::rowsAboutToBeRemoved, this, rowsAt);
    connect(table, &QAbstractItemModel::rowsAboutToBeInserted, this, rowsAt);
    connect(table, &QAbstractItemModel::columnsAboutToBeRemoved, this, columnsAt);
    connect(table, &QAbstractItemModel::columnsAboutToBeInserted, this, columnsAt);
    connect(table, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex&) {
              if (topLeft.row() < rows_ && topLeft.column() < columns_) changed_ = true;
            });
  }
  bool changed() const { return changed_ || !table_; }

 private:
  QPointer<ByteTableModel> table_;
  int rows_;
  int columns_;
  bool changed_ = false;
};

// The address of a cell, "a1" to "e1048576": column k (0-based) is the letter
// with code 97 + k; only five are used.
class CellAddress {
 public:
  std::string_view operator()(size_t column, int row) {
    text_[0] = static_cast<char>('a' + column);
    const auto end = std::to_chars(text_ + 1, text_ + sizeof text_, row).ptr;
    return std::string_view(text_, static_cast<size_t>(end - text_));
  }

 private:
  char text_[16] = {};
};

void exportToWorkbook(QWidget* mainWindow, QWidget* owner, ByteTableModel& table,
                      std::span<const std::string_view> headers, Dialogs& dialogs) {
  const QPointer<ByteTableModel> source(&table);
  const QPointer<QWidget> ownerAlive(owner);
  const std::optional<std::string> name = dialogs.saveFile(owner, "*.xls|*.xls", "");
  if (!name) return;

  QPointer<ExportProgressWindow> progress = new ExportProgressWindow(mainWindow);
  progress->show();

  SpreadsheetApplication application;
  application.start();
  SpreadsheetWorkbook workbook;
  workbook.create(application);
  workbook.activate();
  workbook.setWorksheetIndex(1);

  CellAddress address;
  long long refused = 0;  // cells the workbook did not take
  const auto writeCell = [&](size_t column, int row, std::string_view text) {
    const std::string_view at = address(column, row);
    const bool written = workbook.setRangeFirst(at) && workbook.setRangeLast(at) &&
                         workbook.setNumberFormat("@") && workbook.setValue(text);
    if (!written) ++refused;
  };
  const auto writeHeaderRow = [&] {
    for (size_t k = 0; k < headers.size(); ++k) writeCell(k, 1, headers[k]);
  };

  writeHeaderRow();

  // Rows appended but not yet announced would change unannounced. The table
  // may have gone while the save dialog was open.
  if (source) source->flush();
  const int rows = source ? source->rows() : 0;
  TableWatch watch(source.data(), rows, static_cast<int>(headers.size()));
  if (isOpen(progress)) progress->bar()->setMaximum(rows);
  MessageRounds rounds(
      std::chrono::duration_cast<MessageRounds::Clock::duration>(ExportMessageInterval()));
  bool changed = watch.changed();
  for (int r = 0; r < rows && !changed; ++r) {
    // Messages are let through at the first row and then every interval, with
    // the bar showing the rows written so far.
    if (r % kRowsPerClockCheck == 0 && rounds.due()) {
      if (isOpen(progress)) progress->bar()->setValue(r);
      rounds.run();
      changed = watch.changed();
      if (changed) break;
    }
    // A table longer than a worksheet goes on in a further worksheet that
    // starts with the same header row, so that no row is lost.
    if (r > 0 && r % kRowsPerSheet == 0) {
      if (!workbook.addWorksheet()) refused += static_cast<long long>(headers.size());
      writeHeaderRow();
    }
    const int row = r % kRowsPerSheet + 2;
    for (size_t k = 0; k < headers.size(); ++k)
      writeCell(k, row, table.cell(r, static_cast<int>(k)));
  }
  if (isOpen(progress)) {
    if (!changed) progress->bar()->setValue(rows);
    delete progress.data();
  }

  QWidget* parent = ownerAlive ? ownerAlive.data() : mainWindow;
  if (changed) {
    // Rows already written may no longer be the table's, and later ones were
    // never written: nothing is saved.
    workbook.close();
    workbook.release();
    application.quit();
    application.release();
    dialogs.message(parent, std::string(kExportInterruptedMessage) + "\n" + *name,
                    MessageIcon::Error, "");
    return;
  }

  const bool saved = workbook.saveAs(*name);
  const SpreadsheetFailure failure = workbook.failure();
  const long long cut = workbook.cutCells();
  workbook.close();
  workbook.release();
  application.quit();
  application.release();

  if (!saved || refused > 0) {
    std::string text = "导出失败!\n";
    if (failure == SpreadsheetFailure::Scratch)
      // The chosen file was never touched: the fault lies with the temporary files.
      text += "临时文件夹空间不足或无法写入：" + SpreadsheetApplication::scratchFolder();
    else if (!saved)
      text += *name;
    else
      text += "有 " + decimal(refused) + " 个单元格未能写入：" + *name;
    dialogs.message(parent, text, MessageIcon::Error, "");
    return;
  }
  if (cut > 0) {
    dialogs.message(parent,
                    "导出完成，但有 " + decimal(cut) + " 个单元格超过 " +
                        decimal(static_cast<long long>(kCellCharacters)) + " 个字符，只保存了前 " +
                        decimal(static_cast<long long>(kCellCharacters)) + " 个字符。",
                    MessageIcon::Information, "");
  } else {
    dialogs.message(parent, "导出成功!", MessageIcon::Information, "");
  }
  dialogs.openDocument(*name);
}

}  // namespace

std::chrono::nanoseconds& ExportMessageInterval() {
  // A few tens of rounds a second: the bar moves smoothly and input is
  // answered at once.
  static std::chrono::nanoseconds interval = std::chrono::milliseconds(30);
  return interval;
}

ExportProgressWindow::ExportProgressWindow(QWidget* mainWindow) : QWidget(mainWindow, Qt::Window) {
  describeWindow(this, "ExportProgressWindow", "正在导出，请稍候......", 419, 87);
  bar_ = new QProgressBar(this);
  placeControl(bar_, "进度条1", 8, 16, 400, 24);
  bar_->setMinimum(0);
  bar_->setValue(0);
  // No percentage text, as on a system progress bar; measuring that text
  // again at every step would cost more than writing the row.
  bar_->setTextVisible(false);
}

void ExportProgressWindow::closeEvent(QCloseEvent* event) {
  closed_ = true;
  QWidget::closeEvent(event);
}

void ExportMainTable(QWidget* mainWindow, ByteTableModel& resultTable, Dialogs& dialogs) {
  if (resultTable.rows() == 0) {
    dialogs.message(mainWindow, kNoResultsMessage, MessageIcon::None, "");
    return;
  }
  ExportTableToWorkbook(mainWindow, resultTable, dialogs);
}

void ExportTableToWorkbook(QWidget* mainWindow, ByteTableModel& resultTable, Dialogs& dialogs) {
  exportToWorkbook(mainWindow, mainWindow, resultTable, MainExportHeaders, dialogs);
}

void ExportFileResultsTable(QWidget* mainWindow, QWidget* owner, ByteTableModel& fileResultsTable,
                            Dialogs& dialogs) {
  exportToWorkbook(mainWindow, owner ? owner : mainWindow, fileResultsTable,
                   FileResultsExportHeaders, dialogs);
}

}  // namespace orv
