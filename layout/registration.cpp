// Registration of controls, the records of the layout manager and their lookup.
#include <cstddef>

#include "layout/layout.h"

using namespace orv;

std::vector<LayoutEntry> LayoutEntries;
std::vector<HookedWindow> HookedWindows;
std::vector<HWND> ChildWindows;

void ClearLayoutGlobals() {
  std::vector<LayoutEntry>().swap(LayoutEntries);
  std::vector<HookedWindow>().swap(HookedWindows);
  std::vector<HWND>().swap(ChildWindows);
}

void RegisterLayoutControl(HWND control, int32_t anchorLeft, int32_t anchorTop, int32_t anchorRight,
                           int32_t anchorBottom) {
  const HWND parent = GetParent(control);
  // Without a parent there is no client area to keep the control in, and
  // hooking handle 0 would hook nothing.
  if (parent == 0) return;
  // A window not shown yet has not placed its menu bar and client area; its
  // margins are measured as it will be shown.
  UpdateWindowLayout(parent);

  // The parent's frame is taken to be WindowBorderWidth wide on the left,
  // right and bottom, and everything above its client area WindowCaptionHeight
  // high.
  LayoutEntry entry;
  entry.parent = parent;
  entry.control = control;
  entry.left = WindowLeft(control) - WindowLeft(parent) - WindowBorderWidth(parent);
  entry.top = WindowTop(control) - WindowTop(parent) - WindowCaptionHeight(parent);
  entry.rightGap = WindowRight(parent) - WindowRight(control) - WindowBorderWidth(parent);
  entry.bottomGap = WindowBottom(parent) - WindowBottom(control) - WindowBorderWidth(parent);
  entry.width = WindowWidth(control);
  entry.height = WindowHeight(control);
  entry.anchorLeft = anchorLeft;
  entry.anchorTop = anchorTop;
  entry.anchorRight = anchorRight;
  entry.anchorBottom = anchorBottom;
  LayoutEntries.push_back(entry);

  if (FindHookedWindow(parent) != -1) return;
  LONG_PTR previous = GetWindowLongA(parent, GWL_WNDPROC);
  // A window still hooked from before the records were cleared would
  // otherwise hand every message to itself without end.
  if (previous == reinterpret_cast<LONG_PTR>(&LayoutWindowProc))
    previous = reinterpret_cast<LONG_PTR>(&DefWindowProcA);
  HookedWindow hooked;
  hooked.window = parent;
  hooked.previousProc = previous;
  hooked.anchorMode = 1;
  SetWindowLongA(parent, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&LayoutWindowProc));
  HookedWindows.push_back(hooked);
}

int32_t FindHookedWindow(HWND window) {
  for (std::size_t i = 0; i < HookedWindows.size(); ++i)
    if (HookedWindows[i].window == window) return static_cast<int32_t>(i + 1);
  return -1;
}

HookedWindow* HookedWindowRecord(HWND window) {
  const int32_t position = FindHookedWindow(window);
  return position == -1 ? nullptr : &HookedWindows[position - 1];
}
