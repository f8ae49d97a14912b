#include "search/element_viewer.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QTest>
#include <algorithm>

#include "tests/app/app_fixture.h"

namespace orv::test {
namespace {

TEST(ElementPatterns, BuiltFromTheTagWithoutEscaping) {
  EXPECT_EQ(FirstPatternFor("<name>"), "<name>(.*?)</name>");
  EXPECT_EQ(FallbackPatternFor("<name>"), "<name>(.*?)</name>>");
  EXPECT_EQ(FirstPatternFor("<Placemark id=\"p1\">"),
            "<Placemark id=\"p1\">(.*?)</Placemark id=\"p1\">");
  EXPECT_EQ(FallbackPatternFor("<Placemark id=\"p1\">"), "<Placemark(.*?)</Placemark>");
  // Only the space separates the first word.
  EXPECT_EQ(FallbackPatternFor("<a\tb c>"), "<a\tb(.*?)</a\tb>");
}

class ElementViewerTest : public MainWindowTest {
 protected:
  // Selects element list item `row` as a user would.
  void select(int row) {
    QAbstractItemView* view = control<QAbstractItemView>("列表框1");
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect);
  }
  // Clicks element list item `row` with the mouse.
  void clickItem(int row) {
    QAbstractItemView* view = control<QAbstractItemView>("列表框1");
    view->doItemsLayout();
    const QRect item = view->visualRect(view->model()->index(row, 0));
    ASSERT_TRUE(item.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
  }
  int rowOf(const std::string& tag) {
    const auto all = elements();
    return static_cast<int>(std::find(all.begin(), all.end(), tag) - all.begin());
  }
  const std::string& shown() { return form().textView->bytes(); }
  const std::string& fallback() { return form().fallbackEdit->bytes(); }
};

TEST_F(ElementViewerTest, ThreeOutcomes) {
  const std::string text =
      "<Doc><Placemark id=\"p1\"><name>A</name></Placemark>\r\n"
      "<Placemark id=\"p2\"><name>B</name>\r\n</Placemark><open><a x=\"1.5\">t</a x=\"1x5\"></Doc>";
  TempDir dir;
  analyze(dir.write("viewer.kml", text));

  // The first pattern finds the repeated tag: the last occurrence is shown.
  select(rowOf("<name>"));
  EXPECT_EQ(shown(), "<name>B</name>\r\n");
  EXPECT_EQ(fallback(), "");

  // Attributes in the closing part find nothing: the element name's last element is shown,
  // whichever attributes its opening tag carries.
  select(rowOf("<Placemark id=\"p1\">"));
  EXPECT_EQ(shown(), "<Placemark id=\"p2\"><name>B</name>\r\n</Placemark>\r\n");
  EXPECT_EQ(fallback(), "<Placemark(.*?)</Placemark>");

  // Never closed: the text view shows the tag; the fallback pattern ends with ">>".
  select(rowOf("<open>"));
  EXPECT_EQ(shown(), "<open>");
  EXPECT_EQ(fallback(), "<open>(.*?)</open>>");

  // Pattern characters in a tag keep their meaning: "." matches any character.
  select(rowOf("<a x=\"1.5\">"));
  EXPECT_EQ(shown(), "<a x=\"1.5\">t</a x=\"1x5\">\r\n");
  EXPECT_EQ(fallback(), "<open>(.*?)</open>>");
}

TEST_F(ElementViewerTest, SearchesTheTextOfTheMoment) {
  TempDir dir;
  analyze(dir.write("a.kml", "<name>first</name>"));
  CurrentText.clear();  // as after a file that cannot be read
  select(0);
  EXPECT_EQ(shown(), "<name>");
  EXPECT_EQ(fallback(), "<name>(.*?)</name>>");

  CurrentText = "<name>other</name>";
  select(-1);
  EXPECT_EQ(shown(), "<name>");  // no selected item: nothing changes
  select(0);
  EXPECT_EQ(shown(), "<name>other</name>\r\n");
}

TEST_F(ElementViewerTest, EverySelectionRunsAgainOnTheTextOfTheMoment) {
  TempDir dir;
  const std::string path = dir.write("a.kml", "<name>first</name><name>x</name>");
  analyze(path);
  clickItem(1);
  EXPECT_EQ(shown(), "<name>x</name>\r\n");

  struct Step {
    const char* what;
    std::function<void()> change;  // replaces the current text
    int click;
    std::string expected;
  };
  const Step steps[] = {
      {"a per-file search reads the changed file; the selected tag is clicked again",
       [&] {
         dir.write("a.kml", "<name>second</name>");
         form().fileList->setChecked(0, true);
         click("按钮2");
       },
       1, "<name>second</name>\r\n"},
      {"the text emptied; the same item clicked again", [] { CurrentText.clear(); }, 1, "<name>"},
      {"another item clicked once", [] { CurrentText = "<name>third</name>"; }, 0,
       "<name>third</name>\r\n"},
      {"and that item clicked again", [] { CurrentText = "<name>fourth</name>"; }, 0,
       "<name>fourth</name>\r\n"},
  };
  for (const Step& step : steps) {
    step.change();
    form().textView->setBytes("stale");
    clickItem(step.click);
    EXPECT_EQ(shown(), step.expected) << step.what;
  }
}

// The folder search hands the focus to the element list; when the window is
// activated, the list makes its first item current as focus enters it. That
// is no selection: the viewer shows nothing. A click, the arrow keys and a
// click on the selected item again each show the element.
TEST_F(ElementViewerTest, OnlyAUserSelectionShowsAnElement) {
  TempDir dir;
  analyze(dir.write("a.kml", "<a>one</a><b>two</b><c>three</c>"));
  TempDir folder;
  folder.write("x.kml", "<name>x</name>");
  dialogs.folderAnswers.push_back(folder.path());
  click("按钮1");
  ASSERT_EQ(files().size(), 1u);
  QAbstractItemView* view = control<QAbstractItemView>("列表框1");
  ASSERT_EQ(window->focusWidget(), view);

  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QApplication::processEvents();
  ASSERT_TRUE(view->hasFocus());
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(fallback(), "");
  EXPECT_TRUE(view->selectionModel()->selectedIndexes().isEmpty());

  struct Step {
    const char* what;
    std::function<void()> act;
    std::string expected;
  };
  const Step steps[] = {
      {"a click on an item", [&] { clickItem(rowOf("<b>")); }, "<b>two</b>\r\n"},
      {"the down arrow", [&] { QTest::keyClick(view, Qt::Key_Down); }, "<c>three</c>\r\n"},
      {"the up arrow", [&] { QTest::keyClick(view, Qt::Key_Up); }, "<b>two</b>\r\n"},
      {"a click on the selected item again", [&] { clickItem(rowOf("<b>")); }, "<b>two</b>\r\n"},
      {"and once more", [&] { clickItem(rowOf("<b>")); }, "<b>two</b>\r\n"},
  };
  for (const Step& step : steps) {
    form().textView->setBytes("stale");
    step.act();
    EXPECT_EQ(shown(), step.expected) << step.what;
  }
}

TEST_F(ElementViewerTest, TagThatDoesNotCompileFallsBack) {
  TempDir dir;
  analyze(dir.write("b.kml", "<x a=\"(\">text</x a=\"(\"><x>y</x>"));
  select(rowOf("<x a=\"(\">"));
  EXPECT_EQ(fallback(), "<x(.*?)</x>");
  // The fallback's lazy match runs from the first "<x" to the first "</x>".
  EXPECT_EQ(shown(), "<x a=\"(\">text</x a=\"(\"><x>y</x>\r\n");
}

}  // namespace
}  // namespace orv::test
