#include "app/file_results_window.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <algorithm>
#include <cmath>

#include "app/captioned.h"
#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "platform/window_frame.h"

namespace orv {

namespace {

// Lines a view shows for a cell: one more than its line feeds, counted over
// the part of the cell the model gives for display.
int shownLines(std::string_view text) {
  text = text.substr(0, ByteTableModel::kShownBytes);
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

FileResultsWindow::FileResultsWindow(QWidget* mainWindow) : QWidget(mainWindow, Qt::Window) {
  describeWindow(this, "FileResultsWindow", "", 556, 399);
  auto h = [](const char* s) { return QString::fromUtf8(s); };
  table_ = new ByteTableModel({h("序号"), h("名字"), h("经度"), h("纬度"), h("点")}, this);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("超级列表框1"));
  view_->setGeometry(24, 16, 472, 232);
  view_->setModel(table_);
  view_->verticalHeader()->hide();
  view_->setWordWrap(false);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int i = 0; i < 5; ++i) view_->setColumnWidth(i, 50);

  // A cell gathers every match of a file, one per line: rows grow to show
  // them. Sizing rows to their contents would lay out every cell's text; the
  // style is asked once for the height of one line and of two, as the item
  // delegate asks it for a cell.
  QStyleOptionViewItem option;
  option.initFrom(view_->viewport());
  option.widget = view_;
  option.font = view_->font();
  option.fontMetrics = QFontMetrics(view_->font());
  option.features = QStyleOptionViewItem::HasDisplay;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  const auto height = [&](const QString& text) {
    option.text = text;
    return view_->style()
        ->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), view_)
        .height();
  };
  // Chinese text may come from a fallback font with taller lines, and a line
  // may be a fraction of a pixel higher than a whole number: the height of
  // one line and of seventeen give a line's height.
  const QString line = QStringLiteral("0经");
  const QString more =
      (QChar(QChar::LineSeparator) + line).repeated(16);  // the delegate's line feeds
  lineHeight_ = height(line);
  extraLineHeight_ = (height(line + more) - lineHeight_) / 16.0;
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  connect(table_, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { sizeRows(first, last); });
  connect(
      table_, &QAbstractItemModel::dataChanged, this,
      [this](const QModelIndex& from, const QModelIndex& to) { sizeRows(from.row(), to.row()); });
  connect(table_, &QAbstractItemModel::modelReset, this,
          [this] { sizeRows(0, table_->rowCount() - 1); });

  exportButton_ = new CaptionButton("按钮1", "导出为EXCEL\r\n", this);
  exportButton_->setGeometry(376, 272, 96, 40);
}

void FileResultsWindow::sizeRows(int first, int last) {
  QHeaderView* rows = view_->verticalHeader();
  for (int r = std::max(first, 0); r <= last && r < table_->rowCount(); ++r) {
    int lines = 1;
    for (int c = 0; c < table_->columns(); ++c)
      lines = std::max(lines, shownLines(table_->cell(r, c)));
    rows->resizeSection(r,
                        lineHeight_ + static_cast<int>(std::ceil((lines - 1) * extraLineHeight_)));
  }
}

}  // namespace orv
