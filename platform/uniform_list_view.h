// A one-column list view whose rows all have the same height.
//
// Where a row is, which row lies under a point and how far the list scrolls
// are computed from the row number and the row height, so the view keeps no
// memory per row: a list of ten million items costs the view no more than a
// list of ten. It shows column 0 of its model, draws through the item
// delegate, selects, scrolls and moves the current item with the keyboard like
// the toolkit's own list view. The vertical scroll bar counts rows; the
// horizontal one reaches as far as the widest row shown so far. Typed letters
// pick the next item whose shown text starts with them, by the toolkit's own
// keyboard search; over a ByteTableModel that search is answered from the
// stored bytes, so a key costs next to nothing at ten million items.
#pragma once

#include <QAbstractItemView>
#include <cstdint>

namespace orv {

class UniformListView : public QAbstractItemView {
  Q_OBJECT
 public:
  explicit UniformListView(QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;
  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;
  void reset() override;

  // The height of every row, in pixels.
  int rowHeight() const;
  // The first row shown at the top of the viewport.
  int topRow() const;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void updateGeometries() override;
  void paintEvent(QPaintEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;

  // How wide the rows are; the list measures the rows in view.
  virtual int contentsWidth();
  // Top of `row` in the viewport, clamped into what a QRect holds.
  int rowTop(int row) const;
  int rowCount() const;
  // Rows that fit whole in the viewport (at least 1).
  int visibleRows() const;
  // The row at viewport height `y` (may lie outside the model's rows).
  int64_t rowAtY(int y) const;
  void rowsChanged();

 private:
  mutable int rowHeight_ = 0;  // 0 until measured
  int contentWidth_ = 0;       // the widest row measured so far
};

}  // namespace orv
