/*
 * Tests the select-all and invert radio buttons of the pattern list and the file list, and how
 * check events keep CheckedPatterns and CheckedFileIndices current. The helpers add numbered
 * files, read each item's check mark, check an item through setData with CheckStateRole, and read
 * a radio button's state. Each list's check events rebuild only that list's shared vector.
 */
#include "search/selection.h"

#include <QRadioButton>

#include "tests/app/app_fixture.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;
using Indices = std::vector<int32_t>;

class SelectionTest : public MainWindowTest {
 protected:
  void addFiles(int n) {
    for (int i = 0; i < n; ++i) form().fileList->addItem("f" + std::to_string(i) + ".kml");
    form().fileList->flush();
  }
  std::vector<bool> marks(const CheckListModel& list) const {
    std::vector<bool> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(list.isChecked(i));
    return out;
  }
  // Goes through setData with CheckStateRole, the path that raises a check event, unlike
  // setChecked.
  void userCheck(CheckListModel& list, int i, bool on) {
    list.setData(list.index(i, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  }
  bool radio(const char* name) { return control<QRadioButton>(name)->isChecked(); }
};

TEST_F(SelectionTest, InvertTwiceRestoresAndSelectAllChecksEverything) {
  struct Case {
    const char* selectAll;
    const char* invert;
    bool patterns;
  };
  addFiles(3);
  // The pattern list is driven by 单选框3/4 and the file list by 单选框1/2. Both cases share the same
  // fixture, so the file list holds the three files added above.
  for (const Case& c : {Case{"单选框3", "单选框4", true}, Case{"单选框1", "单选框2", false}}) {
    CheckListModel& list = c.patterns ? *form().patternList : *form().fileList;
    list.setChecked(1, true);
    const auto before = marks(list);
    click(c.invert);
    // Only item 1 was checked, so inverting leaves every item checked except item 1.
    std::vector<bool> inverted(static_cast<size_t>(list.count()), true);
    inverted[1] = false;
    EXPECT_EQ(marks(list), inverted);
    EXPECT_FALSE(radio(c.selectAll));
    EXPECT_TRUE(radio(c.invert));
    // A second inversion gives back the marks from before, and the invert radio stays selected.
    click(c.invert);
    EXPECT_EQ(marks(list), before);
    EXPECT_TRUE(radio(c.invert));
    click(c.selectAll);
    EXPECT_EQ(marks(list), std::vector<bool>(static_cast<size_t>(list.count()), true));
    EXPECT_TRUE(radio(c.selectAll));
    EXPECT_EQ(CountCheckedItems(list), list.count());
  }
}

TEST_F(SelectionTest, EmptyFileListChangesOnlyTheRadioButtons) {
  // With no files, invert and then select-all change only which radio is selected.
  click("单选框2");
  click("单选框1");
  EXPECT_EQ(form().fileList->count(), 0);
  EXPECT_EQ(CountCheckedItems(*form().fileList), 0);
  EXPECT_TRUE(radio("单选框1"));
}

TEST_F(SelectionTest, CheckEventsRebuildTheirOwnListOnly) {
  addFiles(5);
  userCheck(*form().fileList, 1, true);
  userCheck(*form().fileList, 4, true);
  userCheck(*form().fileList, 2, true);
  // Checking and then unchecking item 2 leaves it out, so only 1 and 4 remain.
  userCheck(*form().fileList, 2, false);
  EXPECT_EQ(CheckedFileIndices, (Indices{1, 4}));
  EXPECT_TRUE(CheckedPatterns.empty());

  userCheck(*form().patternList, 3, true);
  userCheck(*form().patternList, 1, true);
  // Item 3 was checked before item 1, yet the patterns come out in list order: latitude at index 1
  // before coordinates at index 3.
  EXPECT_EQ(CheckedPatterns,
            (Strings{"<latitude>(.*?)</latitude>", "<coordinates>(.*?)</coordinates>"}));
  EXPECT_EQ(CheckedFileIndices, (Indices{1, 4}));
}

TEST_F(SelectionTest, ManyToggles_AnalysisUsesEachCheckedPatternOnce) {
  // Round 5 is odd, so the last round leaves all four patterns unchecked.
  for (int round = 0; round < 6; ++round)
    for (int i = 0; i < 4; ++i) userCheck(*form().patternList, i, round % 2 == 0);
  userCheck(*form().patternList, 0, true);
  form().patternList->setChecked(2, true);  // set by the program: no event
  analyze(dataFile("sample.kml"));
  // Index 0 was checked by an event and index 2 by the program. The analysis still uses both, name
  // then longitude, each once.
  EXPECT_EQ(CheckedPatterns, (Strings{"<name>(.*?)</name>", "<longitude>(.*?)</longitude>"}));
}

}  // namespace
}  // namespace orv::test
