// A table view whose rows all have the same height, for tables of a million
// rows: rows are placed by arithmetic as in UniformListView, so the view keeps
// nothing per row; columns have a header with widths the user can drag.
// Selection is by whole rows.
#pragma once

#include "platform/uniform_list_view.h"

class QHeaderView;

namespace orv {

class UniformTableView : public UniformListView {
  Q_OBJECT
 public:
  explicit UniformTableView(QWidget* parent = nullptr);

  QHeaderView* horizontalHeader() const { return header_; }
  int columnWidth(int column) const;
  void setColumnWidth(int column, int width);

  void setModel(QAbstractItemModel* model) override;
  QRect visualRect(const QModelIndex& index) const override;
  QModelIndex indexAt(const QPoint& point) const override;

 protected:
  void updateGeometries() override;
  void paintEvent(QPaintEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  int contentsWidth() override;

 private:
  QHeaderView* header_;
};

}  // namespace orv
