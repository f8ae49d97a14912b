// The control layout manager.
//
// Registering a control measures its margins in its parent's client area once
// and hooks the parent: the parent's window procedure is replaced with
// LayoutWindowProc, which on every WM_SIZE puts the registered controls back
// in place by their anchors and then hands every message on to the procedure
// the parent had before. Records are never changed or removed once stored, so
// every layout starts from the values measured at registration.
//
// All of it runs on the user-interface thread; nothing takes a lock.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window_layer.h"

// One registered control. Handles are stored at pointer width; the margins,
// sizes and flags are 32-bit.
struct LayoutEntry {
  orv::HWND parent = 0;    // the control's parent, as GetParent gave it
  orv::HWND control = 0;   // the registered control
  int32_t left = 0;        // left edge in the parent's client area
  int32_t top = 0;         // top edge in the parent's client area
  int32_t rightGap = 0;    // control's right edge to the client area's right edge
  int32_t bottomGap = 0;   // control's bottom edge to the client area's bottom edge
  int32_t width = 0;       // width of the control's window rectangle
  int32_t height = 0;      // height of the control's window rectangle
  int32_t anchorLeft = 0;  // flags: 0 clear, anything else set
  int32_t anchorTop = 0;
  int32_t anchorRight = 0;
  int32_t anchorBottom = 0;
};

// One parent window whose procedure has been replaced. The handle and the
// procedure address are stored at pointer width.
struct HookedWindow {
  orv::HWND window = 0;
  orv::LONG_PTR previousProc = 0;  // the procedure before hooking, never LayoutWindowProc
  int32_t itemHeight = 0;          // row mode: every child's height; 0 = client height - 2 spacing
  int32_t itemWidth = 0;           // column mode: every child's width; 0 = client width - 2 spacing
  int32_t spacing = 0;             // row and column mode: gap before, between and beside children
  int32_t anchorMode = 0;          // anchor mode runs when nonzero
  int32_t rowMode = 0;             // row mode runs when exactly 1
  int32_t columnMode = 0;          // column mode runs when exactly 1
};

// Registered controls in registration order.
extern std::vector<LayoutEntry> LayoutEntries;
// Hooked windows in the order their parents were first seen.
extern std::vector<HookedWindow> HookedWindows;
// Scratch list of one child collection; empty between collections.
extern std::vector<orv::HWND> ChildWindows;

// Empties the three globals and frees their memory. Hooks stay in place: a
// hooked window whose record is gone hands its messages to DefWindowProcA.
void ClearLayoutGlobals();

// Puts `control` under the manager's care: lays out the parent window if it
// has not been yet, appends a LayoutEntry with its margins as they are now (a control registered
// twice gets two entries), and hooks its parent the first time the parent is seen. Moves nothing. A
// handle without a parent window (a top-level window, or not a window at all) is not registered.
void RegisterLayoutControl(orv::HWND control, int32_t anchorLeft, int32_t anchorTop,
                           int32_t anchorRight, int32_t anchorBottom);

// 1-based position in HookedWindows of the first record of `window`; -1 when
// there is none.
int32_t FindHookedWindow(orv::HWND window);

// The stored record of a hooked window, for changing its arrangement fields
// (the program itself never does); nullptr when the window is not hooked. The
// pointer is good until the next registration or ClearLayoutGlobals.
HookedWindow* HookedWindowRecord(orv::HWND window);

// Geometry of a window as it stands; every query gives 0 for a handle that is
// not a window. None of them changes anything.
int32_t WindowLeft(orv::HWND window);  // window rectangle, screen coordinates
int32_t WindowTop(orv::HWND window);
int32_t WindowRight(orv::HWND window);
int32_t WindowBottom(orv::HWND window);
int32_t WindowWidth(orv::HWND window);   // right - left
int32_t WindowHeight(orv::HWND window);  // bottom - top
int32_t ClientWidth(orv::HWND window);   // client rectangle width
int32_t ClientHeight(orv::HWND window);  // client rectangle height
// (WindowWidth - ClientWidth) / 2, truncated toward zero.
int32_t WindowBorderWidth(orv::HWND window);
// WindowHeight - ClientHeight - WindowBorderWidth: everything above the client
// area (frame, title bar, menu bar).
int32_t WindowCaptionHeight(orv::HWND window);

// The procedure of every hooked window. On WM_SIZE it arranges the window's
// children by the modes of its HookedWindow: row mode, column mode, then anchor
// mode; then, for every message, it calls the previous procedure and returns
// its result unchanged. Sizes come from the window itself, not from lParam.
orv::LRESULT LayoutWindowProc(orv::HWND window, orv::UINT message, orv::WPARAM wParam,
                              orv::LPARAM lParam);

// Replaces `children` with the direct child windows of `window`, in the order
// EnumChildWindows reports them. Leaves ChildWindows empty.
void CollectChildWindows(orv::HWND window, std::vector<orv::HWND>& children);
// Enumeration callback: appends `child` to ChildWindows when its parent is the
// window handle passed as `parent`. Always returns 1.
orv::BOOL CollectDirectChild(orv::HWND child, orv::LPARAM parent);
// Reverses the order of the list in place.
void ReverseWindowList(std::vector<orv::HWND>& list);
