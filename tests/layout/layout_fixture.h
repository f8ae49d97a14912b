// Windows and a recording window procedure for the layout manager's tests.
#pragma once

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QRect>
#include <QTableView>
#include <QWidget>
#include <memory>
#include <vector>

#include "layout/layout.h"

namespace layout_test {

using namespace orv;

// A message as the recording procedure saw it, with the watched control's
// rectangle at that moment.
struct SeenMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  QRect control;
};

// A window procedure that records every message and returns `result`; tests
// install it as a window's own procedure before the layout manager hooks it.
struct Recorder {
  static inline std::vector<SeenMessage> seen;
  static inline QWidget* watched = nullptr;
  static inline LRESULT result = 0;
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LONG_PTR Address() { return reinterpret_cast<LONG_PTR>(&Proc); }
  static void Reset();
  // The recorded messages with this number.
  static std::vector<SeenMessage> Seen(UINT message);
};

// Every test starts and ends with empty layout records and a fresh recorder.
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Like the application's main window: a QMainWindow at (50, 50) with a menu bar
// whose central widget holds the result table at (408, 88), 368 x 424.
struct MainWindowLike {
  explicit MainWindowLike(bool shown = true);
  std::unique_ptr<QMainWindow> window;
  QWidget* client = nullptr;
  QTableView* table = nullptr;
  HWND handle() const { return HandleOf(window.get()); }
  // Changes the window's size, and with it its client area, by (dw, dh).
  void grow(int dw, int dh) const;
};

// A plain top-level window of the given size at (50, 50), shown.
std::unique_ptr<QWidget> plainWindow(int width, int height);

// A child widget at the given place.
QWidget* child(QWidget* parent, const QRect& place);

}  // namespace layout_test
