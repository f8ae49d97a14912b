// Top-level windows and controls placed as their descriptions give them.
#pragma once

#include <QWidget>

namespace orv {

// A described outer size includes a 4-pixel frame on the left, right and
// bottom and a 26-pixel title bar with the top frame above the client area.
inline constexpr int kFrameWidth = 4;
inline constexpr int kTitleHeight = 26;

// Makes `window` a described top-level window: deleted when closed, at
// (50, 50), with the client area that the outer size leaves. X11 shows the
// program's name in place of an empty title, so no caption is a single blank.
inline void describeWindow(QWidget* window, const char* name, const char* caption, int outerWidth,
                           int outerHeight) {
  window->setObjectName(QString::fromUtf8(name));
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(*caption ? QString::fromUtf8(caption) : QStringLiteral(" "));
  window->resize(outerWidth - 2 * kFrameWidth, outerHeight - kTitleHeight - kFrameWidth);
  window->move(50, 50);
}

// Gives a control its designer name and its place in the client area.
inline void placeControl(QWidget* control, const char* name, int x, int y, int width, int height) {
  control->setObjectName(QString::fromUtf8(name));
  control->setGeometry(x, y, width, height);
}

}  // namespace orv
