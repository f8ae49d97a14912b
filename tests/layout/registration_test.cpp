// Registration of controls, the geometry queries it rests on, and the
// application's own registration of the result table.
#include <QMargins>

#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

// GetWindowLongA reports this procedure address once the layout manager has hooked a window; the
// default one is what a window reports before anything replaced its procedure.
const LONG_PTR kLayoutProc = reinterpret_cast<LONG_PTR>(&LayoutWindowProc);
const LONG_PTR kDefaultProc = reinterpret_cast<LONG_PTR>(&DefWindowProcA);

// The cases expect the border to be half the width difference between window and client
// rectangles, truncated, and the caption to be the height difference less one border.
struct GeometryCase {
  const char* name;
  QMargins aroundClient;  // space of the window outside its client area
  // Expected half of (left margin + right margin), truncated: margins 4 and 3 give 7 / 2 = 3.
  int32_t borderWidth;
  // Expected (top margin + bottom margin) minus the border: 26 + 4 - 4 = 26, or 23 + 0 - 3 = 20.
  int32_t captionHeight;
};

void PrintTo(const GeometryCase& c, std::ostream* out) { *out << c.name; }

class Geometry : public LayoutTest, public ::testing::WithParamInterface<GeometryCase> {};

// A frameless 300 x 200 window at (50, 50) whose client area (the central
// widget) is inset by the case's margins, so that its window rectangle and
// client rectangle differ by exactly those.
TEST_P(Geometry, BorderAndCaptionComeFromWindowAndClientRectangles) {
  const GeometryCase& c = GetParam();
  QMainWindow window;
  // Without a frame the window rectangle is the widget's own 300 x 200 at (50, 50), so only the
  // contents margins separate it from the client rectangle.
  window.setWindowFlag(Qt::FramelessWindowHint);
  window.setContentsMargins(c.aroundClient);
  window.setCentralWidget(new QWidget);
  window.resize(300, 200);
  window.move(50, 50);
  window.show();
  const HWND h = HandleOf(&window);

  EXPECT_EQ(WindowLeft(h), 50);
  EXPECT_EQ(WindowTop(h), 50);
  EXPECT_EQ(WindowRight(h), 350);
  EXPECT_EQ(WindowBottom(h), 250);
  EXPECT_EQ(WindowWidth(h), 300);
  EXPECT_EQ(WindowHeight(h), 200);
  // The client area is the central widget, so its size is the window's less the margins on each
  // side.
  EXPECT_EQ(ClientWidth(h), 300 - c.aroundClient.left() - c.aroundClient.right());
  EXPECT_EQ(ClientHeight(h), 200 - c.aroundClient.top() - c.aroundClient.bottom());
  EXPECT_EQ(WindowBorderWidth(h), c.borderWidth);
  EXPECT_EQ(WindowCaptionHeight(h), c.captionHeight);
}

// In the one-wider case the width difference 1 halves to 0, so the whole height difference 10
// counts as caption.
INSTANTIATE_TEST_SUITE_P(
    Windows, Geometry,
    ::testing::Values(GeometryCase{"EightWiderThirtyHigher", QMargins(4, 26, 4, 4), 4, 26},
                      GeometryCase{"SevenWiderTruncates", QMargins(4, 23, 3, 0), 3, 20},
                      GeometryCase{"OneWiderTruncatesToZero", QMargins(1, 10, 0, 0), 0, 10},
                      GeometryCase{"NoFrame", QMargins(0, 0, 0, 0), 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class Registration : public LayoutTest {};

// Registration measures the table inside the main window's client area, stores one entry, and
// hooks the parent with anchor mode on and every other mode and size at zero.
TEST_F(Registration, ResultTableIsMeasuredInTheClientAreaAndItsWindowHooked) {
  MainWindowLike main;
  const HWND table = HandleOf(main.table);
  RegisterLayoutControl(table, 1, 1, 1, 0);

  ASSERT_EQ(LayoutEntries.size(), 1u);
  const LayoutEntry& e = LayoutEntries[0];
  EXPECT_EQ(e.parent, main.handle());
  EXPECT_EQ(e.control, table);
  EXPECT_EQ(e.left, 408);
  EXPECT_EQ(e.top, 88);
  EXPECT_EQ(e.width, 368);
  EXPECT_EQ(e.height, 424);
  // rightGap is the client width less the table's right edge 408 + 368 = 776; bottomGap is the
  // client height less 88 + 424 = 512.
  EXPECT_EQ(e.rightGap, main.client->width() - 776);
  EXPECT_EQ(e.bottomGap, main.client->height() - 512);
  EXPECT_EQ(e.anchorLeft, 1);
  EXPECT_EQ(e.anchorTop, 1);
  EXPECT_EQ(e.anchorRight, 1);
  EXPECT_EQ(e.anchorBottom, 0);

  ASSERT_EQ(HookedWindows.size(), 1u);
  const HookedWindow& w = HookedWindows[0];
  EXPECT_EQ(w.window, main.handle());
  // Nothing replaced the window's procedure before registering, so the hook keeps the default one.
  EXPECT_EQ(w.previousProc, kDefaultProc);
  EXPECT_EQ(w.anchorMode, 1);
  EXPECT_EQ(w.rowMode, 0);
  EXPECT_EQ(w.columnMode, 0);
  EXPECT_EQ(w.spacing, 0);
  EXPECT_EQ(w.itemWidth, 0);
  EXPECT_EQ(w.itemHeight, 0);
  EXPECT_EQ(GetWindowLongA(main.handle(), GWL_WNDPROC), kLayoutProc);
  // Registration itself moves nothing.
  EXPECT_EQ(main.table->geometry(), QRect(408, 88, 368, 424));
}

// One resize of the main window, registered either before or after it is first shown.
struct ResizeCase {
  const char* name;
  bool registerBeforeShow;  // as the application does, from the created event
  int dw;
  int dh;
};

void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.name; }

class ResultTableFollowsTheWindow : public LayoutTest,
                                    public ::testing::WithParamInterface<ResizeCase> {};

// Left, top and right are set and bottom is clear, so the width follows the client width while x,
// y and the height stay at 408, 88 and 424.
TEST_P(ResultTableFollowsTheWindow, WidthFollowsClientWidthWhileLeftTopAndHeightStay) {
  const ResizeCase& c = GetParam();
  // Passing false keeps the window hidden until after registration, so the entry is taken from the
  // unshown layout.
  MainWindowLike main(!c.registerBeforeShow);
  RegisterLayoutControl(HandleOf(main.table), 1, 1, 1, 0);
  main.window->show();
  // Showing the window after registration leaves the table exactly where it was measured.
  EXPECT_EQ(main.table->geometry(), QRect(408, 88, 368, 424));
  main.grow(c.dw, c.dh);
  EXPECT_EQ(main.table->geometry(), QRect(408, 88, 368 + c.dw, 424));
}

// Narrow expects width 368 - 100 = 268; a height change never alters the table's 424.
INSTANTIATE_TEST_SUITE_P(
    Resizes, ResultTableFollowsTheWindow,
    ::testing::Values(ResizeCase{"Widen", false, 100, 0}, ResizeCase{"Narrow", false, -100, 0},
                      ResizeCase{"WidenAndTaller", false, 100, 60},
                      ResizeCase{"NarrowAndShorter", false, -100, -60},
                      ResizeCase{"WidenRegisteredBeforeShow", true, 100, 0},
                      ResizeCase{"NarrowRegisteredBeforeShow", true, -100, 40}),
    [](const auto& info) { return std::string(info.param.name); });

// The several resizes add up to the one: 250 - 400 + 3 + 207 = 60 wide and -100 + 77 + 43 = 20
// high, so both tables end 368 + 60 = 428 wide.
TEST_F(Registration, SeveralResizesEndWhereOneResizeEnds) {
  MainWindowLike once;
  RegisterLayoutControl(HandleOf(once.table), 1, 1, 1, 0);
  once.grow(60, 20);

  MainWindowLike several;
  RegisterLayoutControl(HandleOf(several.table), 1, 1, 1, 0);
  several.grow(250, 0);
  several.grow(-400, -100);
  // A minimised window is laid out like any other.
  SendMessageA(several.handle(), WM_SIZE, SIZE_MINIMIZED, 0);
  several.grow(3, 77);
  several.grow(207, 43);

  EXPECT_EQ(several.window->size(), once.window->size());
  EXPECT_EQ(several.table->geometry(), once.table->geometry());
  EXPECT_EQ(several.table->geometry(), QRect(408, 88, 428, 424));
}

// Messages other than WM_SIZE reach the previous procedure once each with wParam and lParam
// unchanged, its result comes back, and the table's deliberately misplaced geometry stays.
TEST_F(Registration, OtherMessagesMoveNothingAndGiveThePreviousResult) {
  MainWindowLike main;
  SetWindowLongA(main.handle(), GWL_WNDPROC, Recorder::Address());
  RegisterLayoutControl(HandleOf(main.table), 1, 1, 1, 0);
  main.table->setGeometry(5, 6, 7, 8);
  Recorder::result = 0x5A5A;
  for (UINT message : {0x0003u, 0x0006u, 0x000Fu, 0x0010u, 0x0104u}) {
    Recorder::seen.clear();
    EXPECT_EQ(SendMessageA(main.handle(), message, 3, -4), 0x5A5A);
    ASSERT_EQ(Recorder::seen.size(), 1u);
    EXPECT_EQ(Recorder::seen[0].window, main.handle());
    EXPECT_EQ(Recorder::seen[0].message, message);
    EXPECT_EQ(Recorder::seen[0].wParam, 3u);
    EXPECT_EQ(Recorder::seen[0].lParam, -4);
    EXPECT_EQ(main.table->geometry(), QRect(5, 6, 7, 8));
  }
}

// Recorder::watched makes the recorder capture the table's rectangle when it sees WM_SIZE, so a
// width of 368 + 100 = 468 there proves the move happened before the previous procedure ran.
TEST_F(Registration, PreviousProcedureRunsAfterTheMoveAndItsResultComesBack) {
  MainWindowLike main;
  SetWindowLongA(main.handle(), GWL_WNDPROC, Recorder::Address());
  RegisterLayoutControl(HandleOf(main.table), 1, 1, 1, 0);
  Recorder::watched = main.table;
  Recorder::result = 42;

  main.grow(100, 0);
  auto sizes = Recorder::Seen(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].control, QRect(408, 88, 468, 424));

  // wParam and lParam pass through untouched, and the layout reads the client
  // size from the window, not from lParam.
  Recorder::seen.clear();
  main.table->setGeometry(0, 0, 1, 1);
  // The table was moved to (0, 0, 1, 1) first, and it still ends at 468 wide whatever lParam says.
  EXPECT_EQ(SendMessageA(main.handle(), WM_SIZE, SIZE_MAXIMIZED, 0x00100020), 42);
  sizes = Recorder::Seen(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].wParam, SIZE_MAXIMIZED);
  EXPECT_EQ(sizes[0].lParam, 0x00100020);
  EXPECT_EQ(sizes[0].control, QRect(408, 88, 468, 424));
}

// A second control under an already hooked parent adds an entry but no second hook, and the
// recorder stays the previous procedure, so WM_SIZE is forwarded once.
TEST_F(Registration, ControlsOfOneParentShareOneHookThatKeepsTheFirstProcedure) {
  MainWindowLike main;
  auto* label = child(main.client, QRect(408, 56, 256, 32));
  SetWindowLongA(main.handle(), GWL_WNDPROC, Recorder::Address());
  RegisterLayoutControl(HandleOf(main.table), 1, 1, 1, 0);
  RegisterLayoutControl(HandleOf(label), 0, 1, 1, 0);

  ASSERT_EQ(LayoutEntries.size(), 2u);
  EXPECT_EQ(LayoutEntries[0].control, HandleOf(main.table));
  EXPECT_EQ(LayoutEntries[1].control, HandleOf(label));
  EXPECT_EQ(LayoutEntries[1].parent, main.handle());
  ASSERT_EQ(HookedWindows.size(), 1u);
  EXPECT_EQ(HookedWindows[0].previousProc, Recorder::Address());
  EXPECT_EQ(GetWindowLongA(main.handle(), GWL_WNDPROC), kLayoutProc);

  main.grow(100, 0);
  EXPECT_EQ(main.table->geometry(), QRect(408, 88, 468, 424));
  // The label has right set and left clear, so it moves with the right edge: x 408 + 100 = 508,
  // width unchanged.
  EXPECT_EQ(label->geometry(), QRect(508, 56, 256, 32));
  EXPECT_EQ(Recorder::Seen(WM_SIZE).size(), 1u);
}

// Both entries move the same control on every WM_SIZE; the second, taken at (20, 30, 100, 50) with
// only left and top set, leaves it there after the first has placed it.
TEST_F(Registration, ControlRegisteredTwiceHasTwoEntriesAndTheLaterPlacementStands) {
  MainWindowLike main;
  const HWND table = HandleOf(main.table);
  RegisterLayoutControl(table, 1, 1, 1, 0);
  main.table->setGeometry(20, 30, 100, 50);
  RegisterLayoutControl(table, 1, 1, 0, 0);
  ASSERT_EQ(LayoutEntries.size(), 2u);
  EXPECT_EQ(HookedWindows.size(), 1u);

  main.grow(100, 0);
  EXPECT_EQ(main.table->geometry(), QRect(20, 30, 100, 50));
}

// FindHookedWindow gives a one-based position in HookedWindows, or -1 for any window not hooked,
// including 0 and a control.
TEST_F(Registration, ParentsAreFoundInTheOrderFirstSeen) {
  auto first = plainWindow(200, 100);
  auto second = plainWindow(200, 100);
  auto* a = child(first.get(), QRect(0, 0, 10, 10));
  auto* b = child(second.get(), QRect(0, 0, 10, 10));
  EXPECT_EQ(FindHookedWindow(HandleOf(first.get())), -1);

  RegisterLayoutControl(HandleOf(b), 1, 1, 0, 0);
  RegisterLayoutControl(HandleOf(a), 1, 1, 0, 0);
  // Registering b again adds a third entry but finds its parent already hooked.
  RegisterLayoutControl(HandleOf(b), 1, 1, 0, 0);
  EXPECT_EQ(LayoutEntries.size(), 3u);
  ASSERT_EQ(HookedWindows.size(), 2u);
  EXPECT_EQ(FindHookedWindow(HandleOf(second.get())), 1);
  EXPECT_EQ(FindHookedWindow(HandleOf(first.get())), 2);
  EXPECT_EQ(FindHookedWindow(HandleOf(a)), -1);
  EXPECT_EQ(FindHookedWindow(0), -1);
  // Position 2 for the first window corresponds to index 1 in HookedWindows.
  EXPECT_EQ(HookedWindowRecord(HandleOf(first.get())), &HookedWindows[1]);
  EXPECT_EQ(HookedWindowRecord(HandleOf(a)), nullptr);
}

// A top-level window has no parent, so registration stores nothing and leaves its procedure as the
// default.
TEST_F(Registration, TopLevelWindowIsNotRegistered) {
  auto window = plainWindow(200, 100);
  RegisterLayoutControl(HandleOf(window.get()), 1, 1, 1, 1);
  EXPECT_TRUE(LayoutEntries.empty());
  EXPECT_TRUE(HookedWindows.empty());
  EXPECT_EQ(GetWindowLongA(HandleOf(window.get()), GWL_WNDPROC), kDefaultProc);
}

// The records go at release while the window and its hook stay.
TEST_F(Registration, HookedWindowWithoutRecordsIsSafeAndCanBeHookedAgain) {
  MainWindowLike main;
  SetWindowLongA(main.handle(), GWL_WNDPROC, Recorder::Address());
  RegisterLayoutControl(HandleOf(main.table), 1, 1, 1, 0);
  // Clearing releases the vectors' storage, not just their contents, which the capacity checks
  // confirm.
  ClearLayoutGlobals();
  EXPECT_EQ(LayoutEntries.capacity(), 0u);
  EXPECT_EQ(HookedWindows.capacity(), 0u);

  // The hook is still installed but finds no entry, so WM_SIZE leaves the table at its registered
  // place.
  main.grow(100, 0);
  EXPECT_EQ(main.table->geometry(), QRect(408, 88, 368, 424));
  EXPECT_EQ(SendMessageA(main.handle(), 0x000F, 0, 0), 0);

  // Hooked again: the procedure from before cannot be itself.
  RegisterLayoutControl(HandleOf(main.table), 1, 1, 1, 0);
  ASSERT_EQ(HookedWindows.size(), 1u);
  // Re-registering records the default procedure rather than the recorder or the layout procedure
  // itself.
  EXPECT_EQ(HookedWindows[0].previousProc, kDefaultProc);
  main.grow(-50, 0);
  // The fresh entry stretches the table by -50: 368 - 50 = 318.
  EXPECT_EQ(main.table->geometry(), QRect(408, 88, 318, 424));
  EXPECT_EQ(SendMessageA(main.handle(), 0x000F, 0, 0), 0);
}

}  // namespace
}  // namespace layout_test
