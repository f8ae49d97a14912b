// The element list as a user meets it: keys, clicks, scrolling and what is
// drawn where, on lists longer than the control shows.
#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTest>
#include <string>

#include "tests/app/app_fixture.h"
#include "tests/app/drawn_text.h"

namespace orv::test {
namespace {

std::string tag(int i) { return "<e" + std::to_string(i) + ">"; }

// `count` elements <eN>vN</eN>, so that each tag names one element.
std::string elementsText(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += tag(i) + "v" + std::to_string(i) + "</e" + std::to_string(i) + ">";
  return text;
}

class ElementListTest : public MainWindowTest {
 protected:
  static constexpr int kItems = 300;

  void SetUp() override {
    MainWindowTest::SetUp();
    window->show();
    QApplication::processEvents();
    analyze(dir.write("many.kml", elementsText(kItems)));
    QApplication::processEvents();
    view = control<QAbstractItemView>("列表框1");
    ASSERT_EQ(view->model()->rowCount(), kItems);
  }

  QModelIndex item(int row) const { return view->model()->index(row, 0); }
  int current() const { return view->currentIndex().row(); }
  void makeCurrent(int row) {
    view->selectionModel()->setCurrentIndex(item(row), QItemSelectionModel::ClearAndSelect);
    view->scrollTo(item(row));
  }
  // Rows that fit whole in the control.
  int page() const { return view->viewport()->height() / view->visualRect(item(0)).height(); }
  bool inView(int row) const {
    return view->viewport()->rect().contains(view->visualRect(item(row)));
  }
  // The tags drawn in the control, top to bottom, with their centres in the viewport.
  std::vector<std::pair<std::string, QPoint>> drawn() const {
    std::vector<std::pair<std::string, QPoint>> out;
    for (const DrawnText& d : drawnTexts(view))
      out.emplace_back(d.text.toStdString(),
                       view->viewport()->mapFrom(view, d.box.center().toPoint()));
    return out;
  }
  const std::string& shown() { return form().textView->bytes(); }

  TempDir dir;
  QAbstractItemView* view = nullptr;
};

TEST_F(ElementListTest, KeysMoveTheCurrentItemIntoViewAndShowItsElement) {
  const int pageRows = page();
  ASSERT_GT(pageRows, 2);
  ASSERT_LT(pageRows, kItems / 2);
  struct Case {
    const char* name;
    int from;
    Qt::Key key;
    int to;
  };
  const Case cases[] = {
      {"down", 0, Qt::Key_Down, 1},
      {"up", 5, Qt::Key_Up, 4},
      {"up at the first item stays", 0, Qt::Key_Up, 0},
      {"down at the last item stays", kItems - 1, Qt::Key_Down, kItems - 1},
      {"down past the bottom of the control", pageRows - 1, Qt::Key_Down, pageRows},
      {"up past the top of the control", kItems - pageRows, Qt::Key_Up, kItems - pageRows - 1},
      {"end", 0, Qt::Key_End, kItems - 1},
      {"home", kItems - 1, Qt::Key_Home, 0},
      {"page down", 0, Qt::Key_PageDown, pageRows},
      {"page up", kItems - 1, Qt::Key_PageUp, kItems - 1 - pageRows},
      {"page down near the end stops at the last item", kItems - 2, Qt::Key_PageDown, kItems - 1},
      {"page up near the start stops at the first item", 1, Qt::Key_PageUp, 0},
  };
  for (const Case& c : cases) {
    makeCurrent(c.from);
    form().textView->setBytes("stale");
    QTest::keyClick(view, c.key);
    EXPECT_EQ(current(), c.to) << c.name;
    EXPECT_EQ(view->selectionModel()->selectedIndexes(), QModelIndexList{item(c.to)}) << c.name;
    EXPECT_TRUE(inView(c.to)) << c.name;
    const std::string element = "v" + std::to_string(c.to) + "</e" + std::to_string(c.to) + ">";
    if (c.from != c.to) {
      EXPECT_NE(shown().find(element), std::string::npos) << c.name;
    }
  }
}

// Letters typed one after the other make one prefix: the first skips the
// current item, the next ones look for the longer prefix from it on.
TEST_F(ElementListTest, TypedLettersPickTheNextItemStartingWithThemAndShowItsElement) {
  struct Step {
    const char* typed;  // one key press bearing these letters
    int to;
  };
  const Step steps[] = {
      {"<", 251},  // the next item
      {"E", 251},  // "<E" fits the current one, in any case
      {"1", 1},    // no later item starts with "<E1": wraps to the first that does
      {"9", 19},  {"9", 199}, {"q", 199},  // none starts with "<E199q": stays
  };
  const LongTypingInterval typing;
  makeCurrent(250);
  view->setFocus();
  for (const Step& s : steps) {
    const int from = current();
    form().textView->setBytes("stale");
    TypeKey(view, QString::fromUtf8(s.typed));
    EXPECT_EQ(current(), s.to) << s.typed;
    EXPECT_EQ(view->selectionModel()->selectedIndexes(), QModelIndexList{item(s.to)}) << s.typed;
    EXPECT_TRUE(inView(s.to)) << s.typed;
    if (from != s.to) {
      const std::string element = "v" + std::to_string(s.to) + "</e" + std::to_string(s.to) + ">";
      EXPECT_NE(shown().find(element), std::string::npos) << s.typed;
    } else {
      EXPECT_EQ(shown(), "stale") << s.typed;
    }
  }
}

TEST_F(ElementListTest, DrawsConsecutiveItemsAndAClickPicksTheItemDrawnThere) {
  struct Case {
    const char* name;
    int top;  // the item scrolled to the top of the control
  };
  const Case cases[] = {{"the start", 0}, {"the middle", 137}, {"the end", kItems - 1}};
  for (const Case& c : cases) {
    view->scrollTo(item(c.top), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    const auto texts = drawn();
    ASSERT_FALSE(texts.empty()) << c.name;
    // The last item cannot be at the top: the list ends at the bottom of the control.
    const int first = std::min(c.top, kItems - page());
    for (size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(texts[i].first, tag(first + static_cast<int>(i))) << c.name;
    EXPECT_EQ(texts.back().first == tag(kItems - 1), c.top == kItems - 1) << c.name;
    for (const auto& [text, centre] : texts) {
      if (!view->viewport()->rect().contains(centre)) continue;  // cut by the bottom edge
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
      ASSERT_TRUE(view->currentIndex().isValid()) << c.name;
      EXPECT_EQ(form().elementList->cell(current(), 0), text) << c.name;
      EXPECT_NE(shown().find(text), std::string::npos) << c.name << " " << text;
    }
  }
}

TEST_F(ElementListTest, AClickBelowTheLastItemPicksNothing) {
  analyze(dir.write("few.kml", elementsText(3)));
  QApplication::processEvents();
  form().textView->setBytes("stale");
  const QRect last = view->visualRect(item(2));
  ASSERT_LT(last.bottom() + 5, view->viewport()->height());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    QPoint(last.center().x(), last.bottom() + 5));
  EXPECT_FALSE(view->currentIndex().isValid());
  EXPECT_EQ(shown(), "stale");
}

TEST_F(ElementListTest, ASecondAnalysisShowsItsOwnTagsFromTheTop) {
  makeCurrent(0);
  QTest::keyClick(view, Qt::Key_End);
  ASSERT_EQ(current(), kItems - 1);
  analyze(dir.write("few.kml", elementsText(3)));
  QApplication::processEvents();
  std::vector<std::string> texts;
  for (const auto& d : drawn()) texts.push_back(d.first);
  EXPECT_EQ(texts, (std::vector<std::string>{tag(0), tag(1), tag(2)}));
  EXPECT_EQ(view->verticalScrollBar()->value(), 0);
  EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
  EXPECT_FALSE(view->currentIndex().isValid());
}

TEST_F(ElementListTest, ALongTagCanBeScrolledIntoView) {
  const std::string wide = "<wide " + std::string(400, 'w') + "=\"1\">";
  analyze(dir.write("wide.kml", "<a>" + wide + "<b>"));
  QApplication::processEvents();
  QScrollBar* bar = view->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  QApplication::processEvents();
  bool seen = false;
  for (const DrawnText& d : drawnTexts(view)) {
    if (d.text.toStdString() != wide) continue;
    seen = true;
    const QRectF box =
        QRectF(view->viewport()->mapFrom(view, d.box.topLeft().toPoint()), d.box.size());
    EXPECT_LE(box.right(), view->viewport()->width() + 1);
    EXPECT_GT(box.right(), view->viewport()->width() / 2);
  }
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace orv::test
