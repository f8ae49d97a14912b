// The result table as a user meets it: what is drawn in which column, clicks,
// keys and scrolling, on a table longer and wider than the control.
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTest>
#include <string>

#include "platform/uniform_table_view.h"
#include "tests/app/app_fixture.h"
#include "tests/app/drawn_text.h"

namespace orv::test {
namespace {

class ResultTableTest : public MainWindowTest {
 protected:
  static constexpr int kPlacemarks = 200;

  void SetUp() override {
    MainWindowTest::SetUp();
    window->show();
    QApplication::processEvents();
    std::string text = "<kml><Document>";
    for (int i = 0; i < kPlacemarks; ++i)
      text += "<Placemark><name>N" + std::to_string(i) + "</name><Point><coordinates>1" +
              std::to_string(i) + ".5,2" + std::to_string(i) +
              ".25,0</coordinates></Point></Placemark>";
    text += "</Document></kml>";
    checkPatterns({0, 3});
    analyze(dir.write("table.kml", text));
    QApplication::processEvents();
    view = control<UniformTableView>("超级列表框_主窗口");
    ASSERT_EQ(view->model()->rowCount(), 2 * kPlacemarks);
  }

  QModelIndex cellAt(int row, int column) const { return view->model()->index(row, column); }
  // The texts drawn inside the rows area, with their centres in the viewport.
  std::vector<std::pair<QString, QPoint>> drawnCells() const {
    std::vector<std::pair<QString, QPoint>> out;
    for (const DrawnText& d : drawnTexts(view)) {
      const QPoint centre = view->viewport()->mapFrom(view, d.box.center().toPoint());
      if (view->viewport()->rect().contains(centre)) out.emplace_back(d.text, centre);
    }
    return out;
  }
  // A cell may be drawn cut short with an ellipsis.
  static bool drawnAs(const QString& drawn, const QString& cell) {
    if (drawn == cell) return true;
    return drawn.endsWith(QChar(0x2026)) && cell.startsWith(drawn.chopped(1));
  }
  QModelIndexList selectedRows() const { return view->selectionModel()->selectedRows(); }
  // Types the steps' letters one key after the other from the current cell
  // (row, column), checking the current cell after each.
  struct TypedStep {
    const char* typed;  // one key press bearing these letters
    int to;             // the current row after it
  };
  void typeFrom(int row, int column, std::initializer_list<TypedStep> steps) {
    const LongTypingInterval typing;
    view->setFocus();
    view->setCurrentIndex(cellAt(row, column));
    for (const TypedStep& s : steps) {
      TypeKey(view, QString::fromUtf8(s.typed));
      EXPECT_EQ(view->currentIndex(), cellAt(s.to, column)) << s.typed;
      ASSERT_EQ(selectedRows().size(), 1) << s.typed;
      EXPECT_EQ(selectedRows().front().row(), s.to) << s.typed;
      EXPECT_TRUE(view->viewport()->rect().intersects(view->visualRect(cellAt(s.to, 0))))
          << s.typed;
    }
  }

  TempDir dir;
  UniformTableView* view = nullptr;
};

TEST_F(ResultTableTest, EachCellIsDrawnUnderItsColumnAndAClickSelectsItsRow) {
  struct Case {
    const char* name;
    int top;
    int horizontal;  // 0: scrolled to the left, 1: scrolled fully right
  };
  const Case cases[] = {{"top left", 0, 0},
                        {"names to coordinates, right", kPlacemarks - 3, 1},
                        {"last rows, left", 2 * kPlacemarks - 1, 0}};
  QHeaderView* header = view->horizontalHeader();
  for (const Case& c : cases) {
    view->scrollTo(cellAt(c.top, 0), QAbstractItemView::PositionAtTop);
    QScrollBar* bar = view->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the columns are wider than the control";
    bar->setValue(c.horizontal ? bar->maximum() : 0);
    QApplication::processEvents();
    // Header and rows scroll together: fully right, the last column ends at the right edge.
    const int lastColumn = header->count() - 1;
    EXPECT_EQ(header->sectionViewportPosition(0), -bar->value()) << c.name;
    if (c.horizontal) {
      EXPECT_EQ(header->sectionViewportPosition(lastColumn) + header->sectionSize(lastColumn),
                view->viewport()->width())
          << c.name;
    }
    const auto cells = drawnCells();
    ASSERT_FALSE(cells.empty()) << c.name;
    for (const auto& [text, centre] : cells) {
      const int column = header->logicalIndexAt(centre.x());
      ASSERT_GE(column, 0) << c.name;
      const QModelIndex at = view->indexAt(centre);
      ASSERT_TRUE(at.isValid()) << c.name;
      EXPECT_EQ(at.column(), column) << c.name;
      EXPECT_TRUE(drawnAs(text, view->model()->data(at).toString()))
          << c.name << ": drawn " << text.toStdString() << " over "
          << view->model()->data(at).toString().toStdString();
    }
    // A click on a drawn cell makes its row the selected one, every column of it.
    const auto& [text, centre] = cells[cells.size() / 2];
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    const int row = view->indexAt(centre).row();
    ASSERT_EQ(selectedRows().size(), 1) << c.name;
    EXPECT_EQ(selectedRows().front().row(), row) << c.name;
    EXPECT_EQ(view->selectionModel()->selectedIndexes().size(), view->model()->columnCount())
        << c.name;
  }
}

TEST_F(ResultTableTest, KeysMoveTheSelectedRowIntoView) {
  struct Case {
    const char* name;
    Qt::Key key;
    int expected;
  };
  const int last = 2 * kPlacemarks - 1;
  const Case cases[] = {{"down", Qt::Key_Down, 1},
                        {"end", Qt::Key_End, last},
                        {"up", Qt::Key_Up, last - 1},
                        {"home", Qt::Key_Home, 0}};
  view->setFocus();
  view->setCurrentIndex(cellAt(0, 0));
  for (const Case& c : cases) {
    QTest::keyClick(view, c.key);
    ASSERT_EQ(selectedRows().size(), 1) << c.name;
    EXPECT_EQ(selectedRows().front().row(), c.expected) << c.name;
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(cellAt(c.expected, 0))))
        << c.name;
  }
}

// Rows 0-199 are named N0-N199, rows 200-399 hold the longitudes 10.5-1199.5.
// Letters typed one after the other make one prefix, looked for in the
// current cell's column: the first letter skips the current row, the next
// ones look for the longer prefix from it on.
TEST_F(ResultTableTest, TypedLettersPickTheNextRowWhoseNameStartsWithThem) {
  typeFrom(198, 1, {{"n", 199}, {"1", 199}, {"5", 15}, {"0", 150}, {"x", 150}});
}

TEST_F(ResultTableTest, TypedLettersSearchTheCurrentColumn) {
  typeFrom(0, 2, {{"1", 200}, {"5", 205}, {"0", 250}, {"N", 250}});
}

TEST_F(ResultTableTest, DraggedColumnWidthMovesTheCellsWithTheHeader) {
  view->setColumnWidth(1, 30);
  QApplication::processEvents();
  EXPECT_EQ(view->columnWidth(1), 30);
  const QRect name = view->visualRect(cellAt(0, 1));
  const QRect next = view->visualRect(cellAt(0, 2));
  EXPECT_EQ(name.width(), 30);
  EXPECT_EQ(next.left(), name.right() + 1);
  EXPECT_EQ(next.left(), view->horizontalHeader()->sectionViewportPosition(2));
}

}  // namespace
}  // namespace orv::test
