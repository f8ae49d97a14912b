// Geometry queries of the layout manager. Each starts from an all-zero
// rectangle and ignores whether the platform call succeeded, so a handle that
// is not a window gives 0.
#include "layout/layout.h"

using namespace orv;

namespace {

RECT windowRect(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return r;
}

RECT clientRect(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return r;
}

}  // namespace

int32_t WindowLeft(HWND window) { return windowRect(window).left; }
int32_t WindowTop(HWND window) { return windowRect(window).top; }
int32_t WindowRight(HWND window) { return windowRect(window).right; }
int32_t WindowBottom(HWND window) { return windowRect(window).bottom; }

int32_t WindowWidth(HWND window) {
  const RECT r = windowRect(window);
  return r.right - r.left;
}

int32_t WindowHeight(HWND window) {
  const RECT r = windowRect(window);
  return r.bottom - r.top;
}

int32_t ClientWidth(HWND window) {
  const RECT r = clientRect(window);
  return r.right - r.left;
}

int32_t ClientHeight(HWND window) {
  const RECT r = clientRect(window);
  return r.bottom - r.top;
}

// Integer division truncates toward zero, as wanted: -7 / 2 is -3.
int32_t WindowBorderWidth(HWND window) { return (WindowWidth(window) - ClientWidth(window)) / 2; }

int32_t WindowCaptionHeight(HWND window) {
  return WindowHeight(window) - ClientHeight(window) - WindowBorderWidth(window);
}
