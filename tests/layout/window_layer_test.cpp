// The window-manager layer over Qt widgets: handles, parents, rectangles,
// window procedures, WM_SIZE delivery and child enumeration.
#include <QCoreApplication>
#include <QDialog>
#include <QMenuBar>
#include <QPushButton>

#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

// Turns a RECT's edges into a QRect, width as right - left and height as bottom - top.
QRect qrect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

class WindowLayer : public LayoutTest {};

// HandleOf gives 0 for null, one fixed non-zero handle per live widget, and handles of destroyed
// widgets are never reused.
TEST_F(WindowLayer, HandleNamesOneWidgetForItsLife) {
  EXPECT_EQ(HandleOf(nullptr), 0);
  auto first = std::make_unique<QWidget>();
  QWidget second;
  const HWND h = HandleOf(first.get());
  EXPECT_NE(h, 0);
  EXPECT_EQ(HandleOf(first.get()), h);
  EXPECT_NE(HandleOf(&second), h);
  EXPECT_EQ(WidgetOf(h), first.get());
  EXPECT_EQ(IsWindow(h), 1);

  first.reset();
  EXPECT_EQ(IsWindow(h), 0);
  EXPECT_EQ(WidgetOf(h), nullptr);
  // A widget made afterwards, perhaps at the same address, gets a new handle.
  QWidget third;
  EXPECT_NE(HandleOf(&third), h);
  EXPECT_EQ(WidgetOf(h), nullptr);
}

// Three kinds of handle that name no live widget: zero, one whose widget has been deleted, and one
// never handed out.
enum class Dead { Zero, Destroyed, NeverGiven };

void PrintTo(Dead d, std::ostream* out) {
  *out << (d == Dead::Zero ? "Zero" : d == Dead::Destroyed ? "Destroyed" : "NeverGiven");
}

class NotAWindow : public LayoutTest, public ::testing::WithParamInterface<Dead> {
 protected:
  HWND deadHandle() {
    switch (GetParam()) {
      case Dead::Zero:
        return 0;
      // The widget is deleted when w leaves scope at the return, after a procedure was set on its
      // handle.
      case Dead::Destroyed: {
        auto w = std::make_unique<QWidget>();
        const HWND h = HandleOf(w.get());
        SetWindowLongA(h, GWL_WNDPROC, Recorder::Address());
        return h;
      }
      case Dead::NeverGiven:
        return 0x7fff1234;
    }
    return 0;
  }

  // Counts each enumerated child through the int that lParam points to and asks to go on.
  static BOOL countChild(HWND, LPARAM counter) {
    ++*reinterpret_cast<int*>(counter);
    return 1;
  }
};

// Every query on a dead handle returns 0, leaves the RECT untouched, stores no procedure and calls
// none, so Recorder::result 99 never comes back.
TEST_P(NotAWindow, EveryQueryGivesZeroAndEveryCallDoesNothing) {
  const HWND h = deadHandle();
  Recorder::result = 99;
  EXPECT_EQ(GetParent(h), 0);
  RECT r{1, 2, 3, 4};
  EXPECT_EQ(GetWindowRect(h, &r), 0);
  EXPECT_EQ(GetClientRect(h, &r), 0);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 4);
  EXPECT_EQ(MoveWindow(h, 1, 2, 3, 4, 1), 0);
  EXPECT_EQ(GetWindowLongA(h, GWL_WNDPROC), 0);
  EXPECT_EQ(SetWindowLongA(h, GWL_WNDPROC, Recorder::Address()), 0);
  EXPECT_EQ(GetWindowLongA(h, GWL_WNDPROC), 0);
  EXPECT_EQ(SendMessageA(h, WM_SIZE, 0, 0), 0);
  EXPECT_TRUE(Recorder::seen.empty());
  int children = 0;
  EXPECT_EQ(EnumChildWindows(h, &countChild, reinterpret_cast<LPARAM>(&children)), 0);
  EXPECT_EQ(children, 0);

  for (auto query : {WindowLeft, WindowTop, WindowRight, WindowBottom, WindowWidth, WindowHeight,
                     ClientWidth, ClientHeight, WindowBorderWidth, WindowCaptionHeight})
    EXPECT_EQ(query(h), 0);
  // A dead handle has no parent, so registration adds neither entry nor hook.
  RegisterLayoutControl(h, 1, 1, 1, 0);
  EXPECT_TRUE(LayoutEntries.empty());
  EXPECT_TRUE(HookedWindows.empty());
}

INSTANTIATE_TEST_SUITE_P(Handles, NotAWindow,
                         ::testing::Values(Dead::Zero, Dead::Destroyed, Dead::NeverGiven),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// Widgets in the central widget, and the central widget itself, report the main window as their
// parent; nested widgets report their own widget, and top-level windows, an owned dialog included,
// report 0.
TEST_F(WindowLayer, ParentIsTheWindowWhoseClientAreaHoldsTheControl) {
  MainWindowLike main;
  auto* box = child(main.client, QRect(10, 10, 100, 100));
  auto* inBox = child(box, QRect(1, 1, 10, 10));
  auto* owned = new QDialog(main.window.get());
  auto plain = plainWindow(200, 100);
  auto* inPlain = child(plain.get(), QRect(0, 0, 10, 10));

  EXPECT_EQ(GetParent(HandleOf(main.table)), main.handle());
  EXPECT_EQ(GetParent(HandleOf(main.client)), main.handle());
  EXPECT_EQ(GetParent(HandleOf(box)), main.handle());
  EXPECT_EQ(GetParent(HandleOf(inBox)), HandleOf(box));
  EXPECT_EQ(GetParent(HandleOf(inPlain)), HandleOf(plain.get()));
  EXPECT_EQ(GetParent(main.handle()), 0);
  EXPECT_EQ(GetParent(HandleOf(owned)), 0);
  EXPECT_EQ(GetParent(HandleOf(plain.get())), 0);
}

// Window rectangles are on the screen and include the frame; the client rectangle starts at (0, 0)
// and has the central widget's size, which excludes the menu bar.
TEST_F(WindowLayer, RectanglesAreOnTheScreenWithTheFrameAndClientAreaIsTheCentralWidget) {
  MainWindowLike main;
  QMainWindow& w = *main.window;
  RECT r;
  ASSERT_EQ(GetWindowRect(main.handle(), &r), 1);
  EXPECT_EQ(qrect(r), w.frameGeometry());
  ASSERT_EQ(GetClientRect(main.handle(), &r), 1);
  EXPECT_EQ(qrect(r), QRect(QPoint(0, 0), main.client->size()));
  EXPECT_EQ(main.client->height(), w.height() - w.menuBar()->height());
  ASSERT_EQ(GetWindowRect(HandleOf(main.table), &r), 1);
  EXPECT_EQ(qrect(r), QRect(main.client->mapToGlobal(QPoint(408, 88)), QSize(368, 424)));
  ASSERT_EQ(GetClientRect(HandleOf(main.table), &r), 1);
  EXPECT_EQ(qrect(r), QRect(0, 0, 368, 424));
}

// Queries on an unshown window must not shift its client area or menu bar, and UpdateWindowLayout
// lays it out so that the geometry read before showing equals the shown one.
TEST_F(WindowLayer, QueriesOnlyReadAndLayingOutFirstGivesTheShownGeometry) {
  MainWindowLike main(/*shown=*/false);
  const QRect clientBefore = main.client->geometry();
  const QRect menuBefore = main.window->menuBar()->geometry();
  RECT r;
  for (QWidget* w :
       {static_cast<QWidget*>(main.window.get()), main.client, static_cast<QWidget*>(main.table)}) {
    GetWindowRect(HandleOf(w), &r);
    GetClientRect(HandleOf(w), &r);
    for (auto query : {WindowLeft, WindowTop, WindowRight, WindowBottom, WindowWidth, WindowHeight,
                       ClientWidth, ClientHeight, WindowBorderWidth, WindowCaptionHeight})
      query(HandleOf(w));
  }
  EXPECT_EQ(main.client->geometry(), clientBefore);
  EXPECT_EQ(main.window->menuBar()->geometry(), menuBefore);

  ASSERT_EQ(UpdateWindowLayout(HandleOf(main.table)), 1);
  RECT client, table;
  GetClientRect(main.handle(), &client);
  GetWindowRect(HandleOf(main.table), &table);
  // The table's screen position less the window's position, to be compared with its place inside
  // the shown window.
  const QPoint tableInWindow = QPoint(table.left, table.top) - main.window->pos();
  main.window->show();
  RECT shownClient, shownTable;
  GetClientRect(main.handle(), &shownClient);
  GetWindowRect(HandleOf(main.table), &shownTable);
  EXPECT_EQ(qrect(client), qrect(shownClient));
  EXPECT_EQ(tableInWindow, main.table->mapTo(main.window.get(), QPoint(0, 0)));
  EXPECT_EQ(shownTable.right - shownTable.left, 368);
  // A zero handle is not laid out and gives 0.
  EXPECT_EQ(UpdateWindowLayout(0), 0);
}

// MoveWindow takes a child's coordinates in its parent's client area, and a top-level window's as
// its frame rectangle.
TEST_F(WindowLayer, MoveWindowPlacesChildrenInTheClientAreaAndWindowsByTheirFrame) {
  MainWindowLike main;
  EXPECT_EQ(MoveWindow(HandleOf(main.table), 10, 20, 30, 40, 1), 1);
  EXPECT_EQ(main.table->geometry(), QRect(10, 20, 30, 40));
  EXPECT_EQ(MoveWindow(main.handle(), 60, 70, 700, 500, 1), 1);
  EXPECT_EQ(main.window->frameGeometry(), QRect(60, 70, 700, 500));
}

// Index 0 is not a procedure index and reads 0; SetWindowLongA returns the procedure it replaced;
// CallWindowProcA with a null procedure gives 0.
TEST_F(WindowLayer, ProcedureIsTheDefaultUntilReplaced) {
  auto w = plainWindow(100, 50);
  const HWND h = HandleOf(w.get());
  const auto defaultProc = reinterpret_cast<LONG_PTR>(&DefWindowProcA);
  EXPECT_EQ(GetWindowLongA(h, GWL_WNDPROC), defaultProc);
  EXPECT_EQ(GetWindowLongA(h, 0), 0);
  EXPECT_EQ(SendMessageA(h, 0x0010, 1, 2), 0);

  EXPECT_EQ(SetWindowLongA(h, GWL_WNDPROC, Recorder::Address()), defaultProc);
  EXPECT_EQ(GetWindowLongA(h, GWL_WNDPROC), Recorder::Address());
  Recorder::result = -17;
  EXPECT_EQ(SendMessageA(h, 0x1234, 7, -9), -17);
  ASSERT_EQ(Recorder::seen.size(), 1u);
  EXPECT_EQ(Recorder::seen[0].window, h);
  EXPECT_EQ(Recorder::seen[0].message, 0x1234u);
  EXPECT_EQ(Recorder::seen[0].wParam, 7u);
  EXPECT_EQ(Recorder::seen[0].lParam, -9);
  EXPECT_EQ(CallWindowProcA(&Recorder::Proc, h, 3, 0, 0), -17);
  EXPECT_EQ(CallWindowProcA(nullptr, h, 3, 0, 0), 0);

  // A null procedure stands for the default one.
  EXPECT_EQ(SetWindowLongA(h, GWL_WNDPROC, 0), Recorder::Address());
  EXPECT_EQ(GetWindowLongA(h, GWL_WNDPROC), defaultProc);
  // An index other than GWL_WNDPROC returns 0 and changes nothing.
  EXPECT_EQ(SetWindowLongA(h, 1, Recorder::Address()), 0);
  EXPECT_EQ(GetWindowLongA(h, GWL_WNDPROC), defaultProc);
}

// Packs a size as WM_SIZE's lParam: height in the high 16 bits, width in the low.
LPARAM sizeParam(QSize s) { return (s.height() << 16) | s.width(); }

// Three grows give only two WM_SIZE messages because growing by (0, 0) does not change the central
// widget's size.
TEST_F(WindowLayer, WmSizeReachesTheProcedureWhenTheCentralWidgetChangesSize) {
  MainWindowLike main;
  SetWindowLongA(main.handle(), GWL_WNDPROC, Recorder::Address());
  main.grow(100, 0);
  main.grow(0, -30);
  main.grow(0, 0);
  const auto sizes = Recorder::Seen(WM_SIZE);
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[1].window, main.handle());
  EXPECT_EQ(sizes[1].wParam, SIZE_RESTORED);
  EXPECT_EQ(sizes[1].lParam, sizeParam(main.client->size()));
  EXPECT_EQ(main.client->width(), 897);

  // A new central widget becomes the client area.
  auto* replacement = new QWidget;
  main.window->setCentralWidget(replacement);
  QCoreApplication::processEvents();  // shows it and lays it out
  Recorder::seen.clear();
  main.grow(-50, 0);
  const auto after = Recorder::Seen(WM_SIZE);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back().lParam, sizeParam(replacement->size()));
}

TEST_F(WindowLayer, WmSizeReachesThePlainWindowWhenItChangesSize) {
  auto w = plainWindow(100, 50);
  SetWindowLongA(HandleOf(w.get()), GWL_WNDPROC, Recorder::Address());
  w->resize(140, 60);
  const auto sizes = Recorder::Seen(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].lParam, sizeParam(QSize(140, 60)));
}

// Appends each child handle to the vector that lParam points to and always continues.
BOOL collect(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return 1;
}

// Returns 0 after the second child, which stops enumeration and makes EnumChildWindows return 0.
BOOL collectTwo(HWND child, LPARAM list) {
  auto* v = reinterpret_cast<std::vector<HWND>*>(list);
  v->push_back(child);
  return v->size() < 2 ? 1 : 0;
}

// Enumeration walks the client area's widgets depth first in child order, hidden ones included,
// and skips another window and everything inside it.
TEST_F(WindowLayer, EnumChildWindowsWalksTheClientAreaDepthFirstInChildOrder) {
  MainWindowLike main;
  delete main.table;
  auto* a = child(main.client, QRect(0, 0, 10, 10));
  auto* b = child(main.client, QRect(20, 0, 10, 10));
  auto* b1 = child(b, QRect(0, 0, 5, 5));
  auto* b1x = child(b1, QRect(0, 0, 2, 2));
  auto* b2 = new QPushButton(QStringLiteral("b2"), b);
  new QDialog(b);  // another window: neither it nor its contents are children
  auto* c = child(main.client, QRect(40, 0, 10, 10));
  c->hide();  // hidden children are children all the same

  std::vector<HWND> seen;
  EXPECT_EQ(EnumChildWindows(main.handle(), &collect, reinterpret_cast<LPARAM>(&seen)), 1);
  const std::vector<HWND> expected = {HandleOf(a),   HandleOf(b),  HandleOf(b1),
                                      HandleOf(b1x), HandleOf(b2), HandleOf(c)};
  EXPECT_EQ(seen, expected);

  seen.clear();
  EXPECT_EQ(EnumChildWindows(main.handle(), &collectTwo, reinterpret_cast<LPARAM>(&seen)), 0);
  EXPECT_EQ(seen, std::vector<HWND>(expected.begin(), expected.begin() + 2));

  seen.clear();
  // Enumerating from a child gives only its descendants, still depth first.
  EnumChildWindows(HandleOf(b), &collect, reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<HWND>{HandleOf(b1), HandleOf(b1x), HandleOf(b2)}));
}

}  // namespace
}  // namespace layout_test
