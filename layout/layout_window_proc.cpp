// The window procedure of hooked windows and the child collection of row and
// column mode.
#include <algorithm>

#include "layout/layout.h"

using namespace orv;

namespace {

// Worked in 64 bits and cut back to 32, so that extreme spacings wrap as
// 32-bit arithmetic does instead of overflowing.
int32_t narrow(int64_t value) { return static_cast<int32_t>(value); }

// The direct children side by side, the one enumerated last leftmost.
void arrangeRow(HWND window, const HookedWindow& hooked) {
  std::vector<HWND> children;
  CollectChildWindows(window, children);
  const int64_t n = static_cast<int64_t>(children.size());
  if (n == 0) return;
  const int64_t s = hooked.spacing;
  // C++ division truncates toward zero: -10 / 3 is -3.
  const int64_t w = narrow((ClientWidth(window) - s * (n + 1)) / n);
  const int64_t h =
      hooked.itemHeight != 0 ? hooked.itemHeight : narrow(ClientHeight(window) - 2 * s);
  ReverseWindowList(children);
  for (int64_t i = 1; i <= n; ++i)
    MoveWindow(children[i - 1], narrow(s * i + w * (i - 1)), narrow(s), narrow(w), narrow(h), 1);
}

// The direct children one above the other, the one enumerated last on top.
void arrangeColumn(HWND window, const HookedWindow& hooked) {
  std::vector<HWND> children;
  CollectChildWindows(window, children);
  const int64_t n = static_cast<int64_t>(children.size());
  if (n == 0) return;
  const int64_t s = hooked.spacing;
  const int64_t h = narrow((ClientHeight(window) - s * (n + 1)) / n);
  const int64_t w = hooked.itemWidth != 0 ? hooked.itemWidth : narrow(ClientWidth(window) - 2 * s);
  ReverseWindowList(children);
  for (int64_t i = 1; i <= n; ++i)
    MoveWindow(children[i - 1], narrow(s), narrow(s * i + h * (i - 1)), narrow(w), narrow(h), 1);
}

// Every entry of the window, from its registration values, in registration
// order; an entry whose rules change nothing still puts its control back.
void applyAnchors(HWND window) {
  const int64_t cw = ClientWidth(window);
  const int64_t ch = ClientHeight(window);
  // By index and re-checked: a move may run a procedure that registers more.
  for (std::size_t i = 0; i < LayoutEntries.size(); ++i) {
    LayoutEntry e = LayoutEntries[i];
    if (e.parent != window) continue;
    if (e.anchorLeft != 0 && e.anchorRight != 0)
      e.width = narrow(cw - e.left - e.rightGap);
    else if (e.anchorLeft == 0 && e.anchorRight != 0)
      e.left = narrow(cw - e.width - e.rightGap);
    if (e.anchorTop != 0 && e.anchorBottom != 0)
      e.height = narrow(ch - e.top - e.bottomGap);
    else if (e.anchorTop == 0)
      e.top = narrow(ch - e.height - e.bottomGap);
    MoveWindow(e.control, e.left, e.top, e.width, e.height, 1);
  }
}

}  // namespace

LRESULT LayoutWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const int32_t position = FindHookedWindow(window);
  // The records were released while the hook stayed: nothing is left to lay
  // out, and the procedure from before is no longer known.
  if (position == -1) return DefWindowProcA(window, message, wParam, lParam);
  const HookedWindow hooked = HookedWindows[position - 1];
  if (message == WM_SIZE) {
    if (hooked.rowMode == 1) arrangeRow(window, hooked);
    if (hooked.columnMode == 1) arrangeColumn(window, hooked);
    if (hooked.anchorMode != 0) applyAnchors(window);
  }
  return CallWindowProcA(reinterpret_cast<WNDPROC>(hooked.previousProc), window, message, wParam,
                         lParam);
}

void CollectChildWindows(HWND window, std::vector<HWND>& children) {
  ChildWindows.clear();
  children.clear();
  EnumChildWindows(window, &CollectDirectChild, static_cast<LPARAM>(window));
  // Moved out through a local, so that passing ChildWindows itself works too.
  std::vector<HWND> collected = ChildWindows;
  ChildWindows.clear();
  children = std::move(collected);
}

BOOL CollectDirectChild(HWND child, LPARAM parent) {
  if (GetParent(child) == static_cast<HWND>(parent)) ChildWindows.push_back(child);
  return 1;
}

void ReverseWindowList(std::vector<HWND>& list) { std::reverse(list.begin(), list.end()); }
