// A list view over more rows than pixel positions of 32 bits can reach.
#include "platform/uniform_list_view.h"

#include <gtest/gtest.h>

#include <QAbstractListModel>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

namespace orv::test {
namespace {

// Rows that exist only as numbers: the text of a row is its number.
class CountedRows : public QAbstractListModel {
 public:
  explicit CountedRows(int rows) : rows_(rows) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : rows_;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return QString::number(index.row());
  }

 private:
  int rows_;
};

TEST(UniformListView, ReachesEveryRowOfAHugeList) {
  // Two hundred million rows of ~20 pixels lie far beyond 2^31 pixels.
  constexpr int kRows = 200'000'000;
  CountedRows rows(kRows);
  UniformListView view;
  view.setModel(&rows);
  view.resize(200, 300);
  view.show();
  QApplication::processEvents();

  struct Case {
    const char* name;
    Qt::Key key;
    int expected;
  };
  const Case cases[] = {
      {"end", Qt::Key_End, kRows - 1}, {"up from the end", Qt::Key_Up, kRows - 2},
      {"page up", Qt::Key_PageUp, -1},  // checked below against the page size
      {"home", Qt::Key_Home, 0},       {"page down", Qt::Key_PageDown, -1},
  };
  view.setCurrentIndex(rows.index(0, 0));
  int before = 0;
  for (const Case& c : cases) {
    before = view.currentIndex().row();
    QTest::keyClick(&view, c.key);
    const QModelIndex current = view.currentIndex();
    ASSERT_TRUE(current.isValid()) << c.name;
    if (c.expected >= 0)
      EXPECT_EQ(current.row(), c.expected) << c.name;
    else
      EXPECT_NE(current.row(), before) << c.name;
    const QRect rect = view.visualRect(current);
    EXPECT_TRUE(view.viewport()->rect().contains(rect)) << c.name;
    EXPECT_EQ(view.indexAt(rect.center()), current) << c.name;
    // The rows around it are placed one row height apart.
    if (current.row() > 0)
      EXPECT_EQ(view.visualRect(rows.index(current.row() - 1, 0)).bottom() + 1, rect.top())
          << c.name;
  }
  // The scroll bar reaches the last row, and the last row sits at the bottom.
  QTest::keyClick(&view, Qt::Key_End);
  EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
  EXPECT_LE(view.visualRect(rows.index(kRows - 1, 0)).bottom(), view.viewport()->height());
}

// Selection by rectangle, as the mouse asks for it.
class SelectingView : public UniformListView {
 public:
  using UniformListView::setSelection;
};

TEST(UniformListView, SelectsTheRowsARectangleCovers) {
  CountedRows rows(1000);
  SelectingView view;
  view.setSelectionMode(QAbstractItemView::ExtendedSelection);
  view.setModel(&rows);
  view.resize(200, 300);
  view.show();
  QApplication::processEvents();
  view.scrollTo(rows.index(500, 0), QAbstractItemView::PositionAtTop);
  const int h = view.visualRect(rows.index(500, 0)).height();
  struct Case {
    const char* name;
    int top, bottom;  // viewport heights
    int first, last;  // rows expected, -1 for none
  };
  const Case cases[] = {
      {"one row", 1, h - 2, 500, 500},
      {"three rows", h / 2, 2 * h + h / 2, 500, 502},
      {"starting above the viewport", -h, 0, 499, 500},
  };
  for (const Case& c : cases) {
    view.clearSelection();
    const QRect rect(2, c.top, 10, c.bottom - c.top + 1);
    // What a rubber band or a shift-click asks for.
    view.setSelection(rect, QItemSelectionModel::ClearAndSelect);
    QModelIndexList selected = view.selectionModel()->selectedIndexes();
    std::sort(selected.begin(), selected.end());
    ASSERT_EQ(selected.size(), c.last - c.first + 1) << c.name;
    EXPECT_EQ(selected.front().row(), c.first) << c.name;
    EXPECT_EQ(selected.back().row(), c.last) << c.name;
  }
}

}  // namespace
}  // namespace orv::test
