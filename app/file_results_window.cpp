#include "app/file_results_window.h"

#include <QHeaderView>
#include <QTableView>

#include "app/captioned.h"
#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "platform/window_frame.h"

namespace orv {

FileResultsWindow::FileResultsWindow(QWidget* mainWindow) : QWidget(mainWindow, Qt::Window) {
  describeWindow(this, "FileResultsWindow", "", 556, 399);
  setWindowTitle(ShownTitle(""));
  auto h = [](const char* s) { return QString::fromUtf8(s); };
  table_ = new ByteTableModel({h("序号"), h("名字"), h("经度"), h("纬度"), h("点")}, this);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("超级列表框1"));
  view_->setGeometry(24, 16, 472, 232);
  view_->setModel(table_);
  view_->verticalHeader()->hide();
  // A cell gathers every match of a file, one per line: rows grow to show them.
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  view_->setWordWrap(false);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int i = 0; i < 5; ++i) view_->setColumnWidth(i, 50);
  exportButton_ = new CaptionButton("按钮1", "导出为EXCEL\r\n", this);
  exportButton_->setGeometry(376, 272, 96, 40);
}

}  // namespace orv
