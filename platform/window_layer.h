// Window-manager calls over Qt widgets, under the names the layout manager uses.
//
// A handle (HWND) is an integer that names one widget; 0 names no window. A
// widget gets its handle the first time HandleOf sees it and keeps it for its
// life; once the widget is destroyed its handle is no longer a window, and
// handles are never given out again. For a handle that is not a window every
// query gives 0 (and leaves its output untouched) and every call does nothing.
//
// Windows and client areas: a top-level widget is a window with a frame. The
// client area of a QMainWindow is its central widget (the menu bar, tool bars
// and status bar lie outside it); the client area of any other widget is the
// widget itself. A widget whose parent is the central widget of a QMainWindow
// counts as a child of that QMainWindow, and its position is measured in the
// central widget.
//
// Everything here runs on the user-interface thread only.
#pragma once

#include <cstdint>

class QWidget;

namespace orv {

// Handles, procedure addresses and message parameters are stored at pointer
// width, so that a procedure address survives a round trip through
// GetWindowLongA / SetWindowLongA on a 64-bit build.
using HWND = std::intptr_t;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LONG_PTR = std::intptr_t;
using BOOL = std::int32_t;

struct RECT {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// A window procedure: receives every message sent to its window.
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
// A child enumeration callback: returns nonzero to go on, 0 to stop.
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

inline constexpr int GWL_WNDPROC = -4;
inline constexpr UINT WM_SIZE = 5;
// wParam of WM_SIZE: the state of the top-level window when its size changed.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// The handle of a widget, given to it on first use; 0 for nullptr.
HWND HandleOf(QWidget* widget);
// The widget a handle names; nullptr when the handle is not a window.
QWidget* WidgetOf(HWND hwnd);
// 1 when the handle names a live widget, else 0.
BOOL IsWindow(HWND hwnd);

// The window whose client area holds the widget: its parent widget, or the
// QMainWindow whose central widget is its parent. 0 for a top-level window.
HWND GetParent(HWND hwnd);

// The window rectangle in screen coordinates: a top-level window's frame
// rectangle, a child's own rectangle mapped to the screen. Returns 0 and
// leaves *rect untouched when the handle is not a window. Like every query
// here, it only reads: a window not yet laid out reports its geometry as it
// stands (see UpdateWindowLayout).
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// The client rectangle: (0, 0, width, height) of the client area. Returns 0
// and leaves *rect untouched when the handle is not a window.
BOOL GetClientRect(HWND hwnd, RECT* rect);

// Lays out the top-level window that holds the handle's widget now rather
// than when it is first shown, so that its menu bar and client area have the
// geometry they will be shown with. 0 when the handle is not a window.
BOOL UpdateWindowLayout(HWND hwnd);

// Places a child in its parent's client area coordinates, or a top-level
// window's frame rectangle in screen coordinates. The toolkit shows a negative
// width or height as empty and repaints whatever changed, whatever `repaint`.
BOOL MoveWindow(HWND hwnd, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                BOOL repaint);

// The procedure of every window that has not been given another: the
// toolkit's default handling, which needs nothing from it. Returns 0.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// With GWL_WNDPROC: the address of the window's current procedure. Any other
// index gives 0.
LONG_PTR GetWindowLongA(HWND hwnd, int index);
// With GWL_WNDPROC: makes `newLong` (a WNDPROC address; 0 stands for
// DefWindowProcA) the window's procedure and returns the previous one's
// address. From then on the procedure receives WM_SIZE whenever the client
// area changes size, with the new client size in lParam (width in the low 16
// bits, height in the high 16 bits). Any other index does nothing and gives 0.
LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR newLong);

// Calls `proc` with the message and returns its result; 0 when proc is null.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's current procedure and returns its result; 0 when the
// handle is not a window.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Calls `callback` for every descendant widget of the window's client area,
// depth first in the toolkit's child order, each parent before its children.
// Other top-level windows (dialogs owned by the window) and their contents are
// not children. Widgets destroyed by an earlier callback are skipped. Returns
// 1 when the enumeration ran to its end, 0 when the callback stopped it or the
// handle is not a window.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam);

}  // namespace orv
