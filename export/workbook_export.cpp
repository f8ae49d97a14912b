#include "export/workbook_export.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QProgressBar>
#include <span>
#include <string>

#include "export/messages.h"
#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "platform/spreadsheet.h"
#include "platform/text.h"
#include "platform/window_frame.h"

namespace orv {

namespace {

bool isOpen(const QPointer<ExportProgressWindow>& window) { return window && !window->closed(); }

// Data rows a worksheet holds below its header row.
constexpr int kRowsPerSheet = kWorksheetRows - 1;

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

  // Column k (0-based) is the letter with code 97 + k; only five are used.
  std::string address;
  long long refused = 0;  // cells the workbook did not take
  const auto writeCell = [&](size_t column, int row, std::string_view text) {
    address.assign(1, static_cast<char>('a' + column));
    address += decimal(row);
    const bool written = workbook.setRangeFirst(address) && workbook.setRangeLast(address) &&
                         workbook.setNumberFormat("@") && workbook.setValue(text);
    if (!written) ++refused;
  };
  const auto writeHeaderRow = [&] {
    for (size_t k = 0; k < headers.size(); ++k) writeCell(k, 1, headers[k]);
  };

  writeHeaderRow();

  const int rows = source ? source->rows() : 0;
  if (isOpen(progress)) progress->bar()->setMaximum(rows);
  for (int r = 0; r < rows; ++r) {
    QCoreApplication::processEvents();
    // A table longer than a worksheet goes on in a further worksheet that
    // starts with the same header row, so that no row is lost.
    if (r > 0 && r % kRowsPerSheet == 0) {
      if (!workbook.addWorksheet()) refused += static_cast<long long>(headers.size());
      writeHeaderRow();
    }
    const int row = r % kRowsPerSheet + 2;
    for (size_t k = 0; k < headers.size(); ++k)
      writeCell(k, row, source ? source->cell(r, static_cast<int>(k)) : std::string_view());
    if (isOpen(progress)) progress->bar()->setValue(progress->bar()->value() + 1);
  }
  if (isOpen(progress)) delete progress.data();

  const bool saved = workbook.saveAs(*name);
  const SpreadsheetFailure failure = workbook.failure();
  const long long cut = workbook.cutCells();
  workbook.close();
  workbook.release();
  application.quit();
  application.release();

  QWidget* parent = ownerAlive ? ownerAlive.data() : mainWindow;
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
