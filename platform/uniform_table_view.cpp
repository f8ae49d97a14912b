/*
 * A table view built on UniformListView. Rows come from the base class's arithmetic (rowTop,
 * rowAtY, rowHeight), while columns come from a horizontal QHeaderView that holds their widths,
 * order and hidden state. The header sits in a top viewport margin that updateGeometries reserves,
 * and its offset follows horizontalOffset so it scrolls with the cells. visualRect and indexAt
 * join a base-class row with a header section, and paintEvent paints only the cells the damaged
 * rectangle touches, through the item delegate.
 */
#include "platform/uniform_table_view.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <algorithm>

namespace orv {

UniformTableView::UniformTableView(QWidget* parent)
    : UniformListView(parent), header_(new QHeaderView(Qt::Horizontal, this)) {
  setSelectionBehavior(SelectRows);
  header_->setSectionsClickable(false);
  // Dragging a column edge changes contentsWidth, so the scroll range is recomputed before the
  // repaint.
  connect(header_, &QHeaderView::sectionResized, this, [this] {
    updateGeometries();
    viewport()->update();
  });
}

int UniformTableView::columnWidth(int column) const { return header_->sectionSize(column); }

void UniformTableView::setColumnWidth(int column, int width) {
  header_->resizeSection(column, width);
}

void UniformTableView::setModel(QAbstractItemModel* model) {
  header_->setModel(model);
  UniformListView::setModel(model);
}

QRect UniformTableView::visualRect(const QModelIndex& index) const {
  // Indexes from another model or parent have no place in this flat table, and an empty rectangle
  // marks them as not shown.
  if (!index.isValid() || index.parent() != rootIndex() || index.model() != model()) return {};
  return QRect(header_->sectionViewportPosition(index.column()), rowTop(index.row()),
               header_->sectionSize(index.column()), rowHeight());
}

QModelIndex UniformTableView::indexAt(const QPoint& point) const {
  const QModelIndex row = UniformListView::indexAt(point);
  // logicalIndexAt gives -1 to the right of the last section, so a point there hits no cell.
  const int column = header_->logicalIndexAt(point.x());
  if (!row.isValid() || column < 0) return {};
  return model()->index(row.row(), column, rootIndex());
}

int UniformTableView::contentsWidth() { return header_->length(); }

void UniformTableView::updateGeometries() {
  const int height = header_->isHidden() ? 0 : header_->sizeHint().height();
  // Margins are set only when they differ, because setting them resizes the viewport.
  if (viewportMargins().top() != height) setViewportMargins(0, height, 0, 0);
  const QRect shown = viewport()->geometry();
  header_->setGeometry(shown.left(), shown.top() - height, shown.width(), height);
  UniformListView::updateGeometries();
  // The base class may clamp the scroll position, so the header follows the final offset.
  header_->setOffset(horizontalOffset());
}

// Cells are placed from the current offsets on every paint, so the whole viewport is repainted
// instead of shifted by dx and dy.
void UniformTableView::scrollContentsBy(int, int) {
  header_->setOffset(horizontalOffset());
  viewport()->update();
}

void UniformTableView::paintEvent(QPaintEvent* event) {
  if (!model() || header_->count() == 0) return;
  QPainter painter(viewport());
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // Each cell starts from this base state, so one cell's selected or focus flags never carry over
  // to the next.
  const QStyle::State state = option.state;
  const QModelIndex current = currentIndex();
  const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
  const QItemSelectionModel* selections = selectionModel();
  const QRect area = event->rect();
  const int64_t first = std::max<int64_t>(rowAtY(area.top()), 0);
  // When the damaged area lies below the last row, first can exceed last, and the loop then paints
  // nothing.
  const int64_t last = std::min<int64_t>(rowAtY(area.bottom()), rowCount() - 1);
  int left = header_->visualIndexAt(area.left());
  int right = header_->visualIndexAt(area.right());
  if (left < 0) left = 0;
  // With sections 300 pixels wide in total and a damaged area reaching x 500, right is -1 and
  // becomes the last visual section.
  if (right < 0) right = header_->count() - 1;
  for (int64_t row = first; row <= last; ++row) {
    for (int visual = left; visual <= right; ++visual) {
      // Visual order can differ from model order once sections are moved, so each position is
      // mapped back.
      const int column = header_->logicalIndex(visual);
      if (header_->isSectionHidden(column)) continue;
      const QModelIndex index = model()->index(static_cast<int>(row), column, rootIndex());
      option.rect = visualRect(index);
      option.state = state;
      if (selections && selections->isSelected(index)) option.state |= QStyle::State_Selected;
      if (focus && index == current) option.state |= QStyle::State_HasFocus;
      itemDelegateForIndex(index)->paint(&painter, option, index);
    }
  }
}

}  // namespace orv
