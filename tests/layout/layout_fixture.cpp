/*
 * Shared setup for the layout tests. Recorder keeps every message passed to Proc, together with
 * the watched widget's geometry at that moment, and answers with a settable result. LayoutTest
 * clears the layout globals and the recorder both before and after each test, so no state crosses
 * from one test to the next. MainWindowLike and the helpers build windows with fixed sizes and
 * positions.
 */
#include "tests/layout/layout_fixture.h"

#include <QMenuBar>

namespace layout_test {

LRESULT Recorder::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The geometry is read when the message arrives. It is an empty QRect when nothing is watched.
  seen.push_back({window, message, wParam, lParam, watched ? watched->geometry() : QRect()});
  return result;
}

void Recorder::Reset() {
  seen.clear();
  watched = nullptr;
  result = 0;
}

std::vector<SeenMessage> Recorder::Seen(UINT message) {
  std::vector<SeenMessage> out;
  for (const SeenMessage& m : seen)
    if (m.message == message) out.push_back(m);
  return out;
}

void LayoutTest::SetUp() {
  ClearLayoutGlobals();
  Recorder::Reset();
}

void LayoutTest::TearDown() {
  ClearLayoutGlobals();
  Recorder::Reset();
}

MainWindowLike::MainWindowLike(bool shown) : window(std::make_unique<QMainWindow>()) {
  window->setObjectName(QStringLiteral("MainWindow"));
  window->menuBar()->addMenu(QStringLiteral("功能菜单"));
  client = new QWidget(window.get());
  window->setCentralWidget(client);
  table = new QTableView(client);
  table->setObjectName(QStringLiteral("超级列表框_主窗口"));
  // The table sits at fixed coordinates inside a 797 × 607 window placed at 50, 50.
  table->setGeometry(408, 88, 368, 424);
  window->resize(797, 607);
  window->move(50, 50);
  if (shown) window->show();
}

void MainWindowLike::grow(int dw, int dh) const {
  window->resize(window->width() + dw, window->height() + dh);
}

std::unique_ptr<QWidget> plainWindow(int width, int height) {
  auto w = std::make_unique<QWidget>();
  w->resize(width, height);
  w->move(50, 50);
  w->show();
  return w;
}

QWidget* child(QWidget* parent, const QRect& place) {
  auto* w = new QWidget(parent);
  w->setGeometry(place);
  return w;
}

}  // namespace layout_test
