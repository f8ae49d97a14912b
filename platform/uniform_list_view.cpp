/*
 * Implements a one-column list view in which every row has the same height, so each geometric
 * question is answered by arithmetic on the row number instead of stored layout. The vertical
 * scroll bar's value is the top row, and rowHeight() turns rows into pixels; rowAtY, rowTop,
 * visualRect, setSelection, painting and hit testing all rest on these two values. rowHeight_ and
 * contentWidth_ are caches. A font or style change, a new model or a reset clears them, and
 * rowsChanged() then rebuilds the scroll ranges and repaints.
 */
#include "platform/uniform_list_view.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <limits>

namespace orv {

namespace {

// Pixel positions are computed in 64 bits and clamped into what a QRect holds.
int clampToInt(int64_t v) {
  // Keeps results within plus or minus 2^30 so that a far-off row yields a large but valid
  // coordinate instead of a wrapped int.
  constexpr int64_t kLimit = int64_t{1} << 30;
  return static_cast<int>(std::clamp<int64_t>(v, -kLimit, kLimit));
}

// Rounds toward negative infinity for a positive divisor. With a row height of 20, floorDiv(-1,
// 20) is -1, so a point just above the viewport maps to the row before topRow, not to topRow
// itself.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

UniformListView::UniformListView(QWidget* parent) : QAbstractItemView(parent) {
  setSelectionMode(SingleSelection);
  setEditTriggers(NoEditTriggers);
  setVerticalScrollMode(ScrollPerItem);
  setHorizontalScrollMode(ScrollPerPixel);
}

// Only rowsRemoved is connected by hand, because insertions arrive through the rowsInserted
// override. The old model's connection is dropped first so that it can no longer trigger updates.
void UniformListView::setModel(QAbstractItemModel* model) {
  if (this->model())
    disconnect(this->model(), &QAbstractItemModel::rowsRemoved, this,
               &UniformListView::rowsChanged);
  QAbstractItemView::setModel(model);
  if (model) connect(model, &QAbstractItemModel::rowsRemoved, this, &UniformListView::rowsChanged);
  contentWidth_ = 0;
  rowsChanged();
}

int UniformListView::rowCount() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int UniformListView::rowHeight() const {
  // The height is measured once and cached. Its floor of 1 keeps every later division by the row
  // height away from zero.
  if (rowHeight_ == 0) {
    // The height the style gives a row of one line of text, as every row here is.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.text = QStringLiteral("Xg");
    option.features |= QStyleOptionViewItem::HasDisplay;
    const int styled =
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, {}, this).height();
    rowHeight_ = std::max({1, styled, fontMetrics().height()});
  }
  return rowHeight_;
}

int UniformListView::topRow() const { return verticalScrollBar()->value(); }

// Only whole rows count: a 95-pixel viewport with 20-pixel rows gives 4.
int UniformListView::visibleRows() const { return std::max(1, viewport()->height() / rowHeight()); }

int64_t UniformListView::rowAtY(int y) const { return topRow() + floorDiv(y, rowHeight()); }

QRect UniformListView::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.column() != 0 || index.parent() != rootIndex() ||
      index.model() != model())
    return {};
  // The rect is at least as wide as the viewport, so a selected row's highlight spans the visible
  // width even when its text is shorter.
  return QRect(-horizontalOffset(), rowTop(index.row()),
               std::max(viewport()->width(), contentWidth_), rowHeight());
}

int UniformListView::rowTop(int row) const {
  // Computed in 64 bits because row times height overflows int for large models, for example
  // 200,000,000 rows at 20 pixels.
  return clampToInt((static_cast<int64_t>(row) - topRow()) * rowHeight());
}

void UniformListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid() || index.model() != model()) return;
  const int row = index.row();
  const int top = topRow();
  const int shown = visibleRows();
  int wanted = top;
  switch (hint) {
    case PositionAtTop:
      wanted = row;
      break;
    case PositionAtBottom:
      // The row becomes the last whole row shown: row 50 with 10 rows shown gives a top row of 41.
      // A negative result is clamped to 0 by the scroll bar.
      wanted = row - shown + 1;
      break;
    case PositionAtCenter:
      wanted = row - shown / 2;
      break;
    case EnsureVisible:
      if (row < top)
        wanted = row;
      else if (row >= top + shown)
        wanted = row - shown + 1;
      break;
  }
  // The range may not know of rows announced a moment ago.
  if (wanted > verticalScrollBar()->maximum()) updateGeometries();
  verticalScrollBar()->setValue(wanted);
}

QModelIndex UniformListView::indexAt(const QPoint& point) const {
  const int64_t row = rowAtY(point.y());
  if (row < 0 || row >= rowCount()) return {};
  return model()->index(static_cast<int>(row), 0, rootIndex());
}

QModelIndex UniformListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  const int rows = rowCount();
  if (rows == 0) return {};
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return model()->index(0, 0, rootIndex());
  int64_t row = current.row();
  switch (action) {
    case MoveUp:
    case MovePrevious:
      row -= 1;
      break;
    case MoveDown:
    case MoveNext:
      row += 1;
      break;
    case MovePageUp:
      row -= visibleRows();
      break;
    case MovePageDown:
      row += visibleRows();
      break;
    case MoveHome:
      row = 0;
      break;
    case MoveEnd:
      row = rows - 1;
      break;
    case MoveLeft:
    case MoveRight:
      return current;
  }
  // Page moves can run past either end, so the result is clamped to an existing row.
  row = std::clamp<int64_t>(row, 0, rows - 1);
  return model()->index(static_cast<int>(row), 0, rootIndex());
}

int UniformListView::horizontalOffset() const { return horizontalScrollBar()->value(); }

int UniformListView::verticalOffset() const {
  return clampToInt(static_cast<int64_t>(topRow()) * rowHeight());
}

bool UniformListView::isIndexHidden(const QModelIndex&) const { return false; }

void UniformListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  if (!selectionModel()) return;
  const QRect r = rect.normalized();
  const int64_t first = std::max<int64_t>(rowAtY(r.top()), 0);
  // Clamping to the model's rows means a rectangle below the last row selects nothing. The command
  // is still applied with the empty selection.
  const int64_t last = std::min<int64_t>(rowAtY(r.bottom()), rowCount() - 1);
  QItemSelection selection;
  if (first <= last)
    selection.select(model()->index(static_cast<int>(first), 0, rootIndex()),
                     model()->index(static_cast<int>(last), 0, rootIndex()));
  selectionModel()->select(selection, command);
}

QRegion UniformListView::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  const QRect shown = viewport()->rect();
  for (const QItemSelectionRange& range : selection) {
    // Only ranges of this view's root that start in column 0 are drawn.
    if (range.parent() != rootIndex() || range.left() > 0) continue;
    const int64_t top = (static_cast<int64_t>(range.top()) - topRow()) * rowHeight();
    // bottom() is inclusive, so one row is added to reach the lower edge of the last row.
    const int64_t bottom = (static_cast<int64_t>(range.bottom()) + 1 - topRow()) * rowHeight();
    const QRect rows(0, clampToInt(top), shown.width(), clampToInt(bottom - top));
    region += rows & shown;
  }
  return region;
}

void UniformListView::updateGeometries() {
  const int shown = visibleRows();
  verticalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setPageStep(shown);
  // The maximum lets the last page fill the viewport: 100 rows with 10 shown gives 0 to 90.
  verticalScrollBar()->setRange(0, std::max(0, rowCount() - shown));
  const int width = contentsWidth();
  horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
  horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
  QAbstractItemView::updateGeometries();
}

int UniformListView::contentsWidth() {
  // The rows in view widen the horizontal range when they need more room.
  if (model()) {
    const int shown = visibleRows();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int rows = rowCount();
    const int top = topRow();
    // The loop goes one row past the whole rows shown, so the partly visible last row is measured
    // too. contentWidth_ only grows until it is cleared.
    for (int row = top; row < rows && row <= top + shown; ++row) {
      const QModelIndex index = model()->index(row, 0, rootIndex());
      contentWidth_ =
          std::max(contentWidth_, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
  }
  return contentWidth_;
}

void UniformListView::paintEvent(QPaintEvent* event) {
  if (!model()) return;
  QPainter painter(viewport());
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QStyle::State state = option.state;
  const bool enabled = (state & QStyle::State_Enabled) != 0;
  const QModelIndex current = currentIndex();
  const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
  const QItemSelectionModel* selections = selectionModel();
  const QRect area = event->rect();
  const int64_t first = std::max<int64_t>(rowAtY(area.top()), 0);
  const int64_t last = std::min<int64_t>(rowAtY(area.bottom()), rowCount() - 1);
  // Only rows that meet the damaged area are painted; rows outside the model are cut off by the
  // clamps above.
  for (int64_t row = first; row <= last; ++row) {
    const QModelIndex index = model()->index(static_cast<int>(row), 0, rootIndex());
    option.rect = visualRect(index);
    // The state is restored from the view's base state for each row, so flags set for one row do
    // not carry over to the next.
    option.state = state;
    if (selections && selections->isSelected(index)) option.state |= QStyle::State_Selected;
    // Per-item disabling applies only while the view itself is enabled. Otherwise the base state
    // already draws every row as disabled.
    if (enabled) {
      const bool itemEnabled = (model()->flags(index) & Qt::ItemIsEnabled) != 0;
      if (!itemEnabled) option.state &= ~QStyle::State_Enabled;
      option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal : QPalette::Disabled);
    }
    if (focus && index == current) option.state |= QStyle::State_HasFocus;
    itemDelegateForIndex(index)->paint(&painter, option, index);
  }
}

// The deltas are ignored and the whole viewport is repainted, since every row's position is
// derived from the scroll bar values.
void UniformListView::scrollContentsBy(int, int) {
  // Rows scrolled into view may be wider than those seen before.
  updateGeometries();
  viewport()->update();
}

void UniformListView::changeEvent(QEvent* event) {
  // A new font or style can change both the row height and the text widths, so both caches are
  // cleared before the ranges are rebuilt.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    rowHeight_ = 0;
    contentWidth_ = 0;
    rowsChanged();
  }
  QAbstractItemView::changeEvent(event);
}

void UniformListView::rowsInserted(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsInserted(parent, start, end);
  // Insertions under any other parent do not change this list's rows.
  if (parent == rootIndex()) rowsChanged();
}

void UniformListView::reset() {
  QAbstractItemView::reset();
  contentWidth_ = 0;
  rowsChanged();
}

void UniformListView::rowsChanged() {
  updateGeometries();
  viewport()->update();
}

}  // namespace orv
