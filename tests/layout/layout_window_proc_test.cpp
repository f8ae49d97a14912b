// The layout window procedure: anchor mode, row and column mode, and the
// child collection they use.
#include <QMenuBar>

#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

struct AnchorCase {
  int32_t left, top, right, bottom;  // anchor flags: 0 clear, anything else set
  QRect expected;                    // after the client area went from 300 x 200 to 360 x 240
};

// "Left1Top0Right1Bottom0"; a negative flag reads "Minus1".
std::string AnchorName(const AnchorCase& c) {
  const auto flag = [](int32_t v) {
    return v < 0 ? "Minus" + std::to_string(-static_cast<int64_t>(v)) : std::to_string(v);
  };
  return "Left" + flag(c.left) + "Top" + flag(c.top) + "Right" + flag(c.right) + "Bottom" +
         flag(c.bottom);
}

void PrintTo(const AnchorCase& c, std::ostream* out) { *out << AnchorName(c); }

class Anchors : public LayoutTest, public ::testing::WithParamInterface<AnchorCase> {};

// The control sits at (40, 30), 100 x 50: right gap 160, bottom gap 120.
TEST_P(Anchors, ControlIsPlacedFromItsRegistrationByItsAnchors) {
  const AnchorCase& c = GetParam();
  auto parent = plainWindow(300, 200);
  QWidget* control = child(parent.get(), QRect(40, 30, 100, 50));
  RegisterLayoutControl(HandleOf(control), c.left, c.top, c.right, c.bottom);
  // Whatever moved it in between, the placement starts from the registration.
  control->setGeometry(1, 2, 3, 4);
  parent->resize(360, 240);
  EXPECT_EQ(control->geometry(), c.expected);
  parent->resize(300, 200);
  // Nothing accumulates: back at the first size, every control is back too.
  EXPECT_EQ(control->geometry(), QRect(40, 30, 100, 50));
}

// Horizontal: left+right stretches (x 40, w 160); right alone moves (x 100);
// left alone or neither keeps x 40, w 100. Vertical: top+bottom stretches
// (y 30, h 90); top alone keeps y 30, h 50; without top the control moves
// with the bottom edge (y 70), whether bottom is set or not.
INSTANTIATE_TEST_SUITE_P(AllSixteen, Anchors,
                         ::testing::Values(AnchorCase{0, 0, 0, 0, QRect(40, 70, 100, 50)},
                                           AnchorCase{0, 0, 0, 1, QRect(40, 70, 100, 50)},
                                           AnchorCase{0, 0, 2, 0, QRect(100, 70, 100, 50)},
                                           AnchorCase{0, 0, 1, -1, QRect(100, 70, 100, 50)},
                                           AnchorCase{0, 7, 0, 0, QRect(40, 30, 100, 50)},
                                           AnchorCase{0, 1, 0, 1, QRect(40, 30, 100, 90)},
                                           AnchorCase{0, -1, 1, 0, QRect(100, 30, 100, 50)},
                                           AnchorCase{0, 1, 1, 2, QRect(100, 30, 100, 90)},
                                           AnchorCase{1, 0, 0, 0, QRect(40, 70, 100, 50)},
                                           AnchorCase{-1, 0, 0, 3, QRect(40, 70, 100, 50)},
                                           AnchorCase{1, 0, 1, 0, QRect(40, 70, 160, 50)},
                                           AnchorCase{2, 0, 2, 2, QRect(40, 70, 160, 50)},
                                           AnchorCase{1, 1, 0, 0, QRect(40, 30, 100, 50)},
                                           AnchorCase{1, 1, 0, 1, QRect(40, 30, 100, 90)},
                                           AnchorCase{1, 1, 1, 0, QRect(40, 30, 160, 50)},
                                           AnchorCase{1, 1, 1, 1, QRect(40, 30, 160, 90)}),
                         [](const auto& info) { return AnchorName(info.param); });

TEST_F(LayoutTest, AnchorModeSkipsEntriesOfOtherWindows) {
  auto first = plainWindow(300, 200);
  auto second = plainWindow(300, 200);
  QWidget* a = child(first.get(), QRect(10, 10, 50, 50));
  QWidget* b = child(second.get(), QRect(10, 10, 50, 50));
  RegisterLayoutControl(HandleOf(a), 1, 1, 1, 1);
  RegisterLayoutControl(HandleOf(b), 1, 1, 1, 1);
  first->resize(400, 300);
  EXPECT_EQ(a->geometry(), QRect(10, 10, 150, 150));
  EXPECT_EQ(b->geometry(), QRect(10, 10, 50, 50));
}

struct ArrangeCase {
  const char* name;
  bool row;  // row mode, else column mode
  QSize client;
  int32_t spacing;
  int32_t itemSize;             // itemHeight in row mode, itemWidth in column mode
  std::vector<QRect> expected;  // per child, in creation (= enumeration) order
};

void PrintTo(const ArrangeCase& c, std::ostream* out) { *out << c.name; }

class Arrange : public LayoutTest, public ::testing::WithParamInterface<ArrangeCase> {};

// Children are arranged last enumerated first; the grandchild inside the first
// child keeps its place in it.
TEST_P(Arrange, DirectChildrenAreLaidOutInReverseEnumerationOrder) {
  const ArrangeCase& c = GetParam();
  auto parent = plainWindow(c.client.width(), c.client.height());
  ASSERT_EQ(parent->size(), c.client);
  std::vector<QWidget*> children;
  for (size_t i = 0; i < c.expected.size(); ++i)
    children.push_back(child(parent.get(), QRect(int(i) * 3, 1, 2, 2)));
  QWidget* grandchild = child(children[0], QRect(1, 1, 1, 1));
  RegisterLayoutControl(HandleOf(children[0]), 1, 1, 0, 0);
  HookedWindow* hooked = HookedWindowRecord(HandleOf(parent.get()));
  ASSERT_NE(hooked, nullptr);
  hooked->anchorMode = 0;
  (c.row ? hooked->rowMode : hooked->columnMode) = 1;
  (c.row ? hooked->itemHeight : hooked->itemWidth) = c.itemSize;
  hooked->spacing = c.spacing;

  SendMessageA(HandleOf(parent.get()), WM_SIZE, SIZE_RESTORED, 0);
  for (size_t i = 0; i < children.size(); ++i)
    EXPECT_EQ(children[i]->geometry(), c.expected[i]) << "child " << i;
  EXPECT_EQ(grandchild->geometry(), QRect(1, 1, 1, 1));
  EXPECT_TRUE(ChildWindows.empty());
}

// Widths below zero reach MoveWindow unchanged; the toolkit shows them empty,
// so the x positions tell the width used: 5, 5 + 5 - 3, 5 + 2 * (5 - 3).
INSTANTIATE_TEST_SUITE_P(
    Modes, Arrange,
    ::testing::Values(
        ArrangeCase{"RowThreeChildren",
                    true,
                    QSize(100, 50),
                    5,
                    0,
                    {QRect(67, 5, 26, 40), QRect(36, 5, 26, 40), QRect(5, 5, 26, 40)}},
        ArrangeCase{"RowNegativeWidthTruncatesTowardZero",
                    true,
                    QSize(10, 50),
                    5,
                    0,
                    {QRect(9, 5, 0, 40), QRect(7, 5, 0, 40), QRect(5, 5, 0, 40)}},
        ArrangeCase{"RowFixedItemHeight",
                    true,
                    QSize(100, 50),
                    5,
                    12,
                    {QRect(67, 5, 26, 12), QRect(36, 5, 26, 12), QRect(5, 5, 26, 12)}},
        ArrangeCase{"ColumnTwoChildren",
                    false,
                    QSize(200, 101),
                    4,
                    0,
                    {QRect(4, 52, 192, 44), QRect(4, 4, 192, 44)}},
        ArrangeCase{"ColumnFixedItemWidth",
                    false,
                    QSize(200, 101),
                    4,
                    30,
                    {QRect(4, 52, 30, 44), QRect(4, 4, 30, 44)}},
        ArrangeCase{
            "ColumnOneChildNoSpacing", false, QSize(200, 101), 0, 0, {QRect(0, 0, 200, 101)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, AnchorModeRunsAfterRowMode) {
  auto parent = plainWindow(100, 50);
  QWidget* a = child(parent.get(), QRect(1, 2, 3, 4));
  QWidget* b = child(parent.get(), QRect(0, 0, 1, 1));
  QWidget* c = child(parent.get(), QRect(0, 0, 1, 1));
  RegisterLayoutControl(HandleOf(a), 1, 1, 0, 0);
  HookedWindow* hooked = HookedWindowRecord(HandleOf(parent.get()));
  hooked->rowMode = 1;
  hooked->spacing = 5;
  SendMessageA(HandleOf(parent.get()), WM_SIZE, SIZE_RESTORED, 0);
  EXPECT_EQ(a->geometry(), QRect(1, 2, 3, 4));
  EXPECT_EQ(b->geometry(), QRect(36, 5, 26, 40));
  EXPECT_EQ(c->geometry(), QRect(5, 5, 26, 40));
}

// The hooked main window's only control is gone; its menu bar and central
// widget are not children of its client area and stay where they are.
TEST_F(LayoutTest, RowAndColumnModeWithoutChildrenMoveNothingAndCallThePreviousProcedure) {
  MainWindowLike main;
  SetWindowLongA(main.handle(), GWL_WNDPROC, Recorder::Address());
  RegisterLayoutControl(HandleOf(main.table), 1, 1, 1, 0);
  delete main.table;
  HookedWindow* hooked = HookedWindowRecord(main.handle());
  hooked->rowMode = 1;
  hooked->columnMode = 1;
  hooked->spacing = 5;
  const QRect client = main.client->geometry();
  const QRect menu = main.window->menuBar()->geometry();
  Recorder::result = 11;
  EXPECT_EQ(SendMessageA(main.handle(), WM_SIZE, SIZE_RESTORED, 0), 11);
  EXPECT_EQ(Recorder::Seen(WM_SIZE).size(), 1u);
  EXPECT_EQ(main.client->geometry(), client);
  EXPECT_EQ(main.window->menuBar()->geometry(), menu);
  EXPECT_TRUE(ChildWindows.empty());
}

// The direct children of a QMainWindow are those of its central widget.
TEST_F(LayoutTest, RowModeOfAMainWindowArrangesTheControlsOfItsClientArea) {
  MainWindowLike main;
  main.table->setGeometry(0, 0, 1, 1);
  QWidget* second = child(main.client, QRect(0, 0, 1, 1));
  QWidget* nested = child(second, QRect(2, 2, 2, 2));
  RegisterLayoutControl(HandleOf(main.table), 1, 1, 1, 0);
  HookedWindow* hooked = HookedWindowRecord(main.handle());
  hooked->anchorMode = 0;
  hooked->rowMode = 1;
  const QRect client = main.client->geometry();
  SendMessageA(main.handle(), WM_SIZE, SIZE_RESTORED, 0);
  const int half = client.width() / 2;
  EXPECT_EQ(second->geometry(), QRect(0, 0, half, client.height()));
  EXPECT_EQ(main.table->geometry(), QRect(half, 0, half, client.height()));
  EXPECT_EQ(nested->geometry(), QRect(2, 2, 2, 2));
  EXPECT_EQ(main.client->geometry(), client);
}

TEST_F(LayoutTest, CollectChildWindowsGivesTheDirectChildrenInEnumerationOrder) {
  auto parent = plainWindow(100, 50);
  QWidget* a = child(parent.get(), QRect(0, 0, 10, 10));
  child(a, QRect(0, 0, 5, 5));
  QWidget* b = child(parent.get(), QRect(0, 0, 10, 10));
  const HWND h = HandleOf(parent.get());
  std::vector<HWND> list = {1, 2, 3, 4, 5};
  ChildWindows = {77};
  CollectChildWindows(h, list);
  EXPECT_EQ(list, (std::vector<HWND>{HandleOf(a), HandleOf(b)}));
  EXPECT_TRUE(ChildWindows.empty());

  CollectChildWindows(h, ChildWindows);
  EXPECT_EQ(ChildWindows, (std::vector<HWND>{HandleOf(a), HandleOf(b)}));

  ChildWindows.clear();
  EXPECT_EQ(CollectDirectChild(HandleOf(a), h), 1);
  EXPECT_EQ(CollectDirectChild(h, h), 1);
  EXPECT_EQ(ChildWindows, (std::vector<HWND>{HandleOf(a)}));
}

TEST(ReverseWindowList, ElementIHoldsWhatElementNMinusIPlusOneHeld) {
  const std::vector<std::pair<std::vector<HWND>, std::vector<HWND>>> cases = {
      {{}, {}}, {{7}, {7}}, {{1, 2}, {2, 1}}, {{1, 2, 3}, {3, 2, 1}}, {{4, 4, 9, 1}, {1, 9, 4, 4}}};
  for (auto [list, expected] : cases) {
    ReverseWindowList(list);
    EXPECT_EQ(list, expected);
  }
}

}  // namespace
}  // namespace layout_test
