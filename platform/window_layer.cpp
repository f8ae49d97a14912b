#include "platform/window_layer.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <unordered_map>
#include <vector>

namespace orv {

namespace {

struct WindowRecord {
  QPointer<QWidget> widget;
  WNDPROC proc = &DefWindowProcA;
  bool watched = false;
};

struct Registry {
  std::unordered_map<HWND, WindowRecord> windows;
  std::unordered_map<const QWidget*, HWND> handles;
  // Far from small integers, so that a number typed into a test or a stray
  // value is unlikely to name a window by accident.
  HWND next = 0x10000;
};

// Never freed: widgets destroyed while the process ends still report to it.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

WindowRecord* recordOf(HWND hwnd) {
  if (hwnd == 0) return nullptr;
  auto it = registry().windows.find(hwnd);
  if (it == registry().windows.end() || it->second.widget.isNull()) return nullptr;
  return &it->second;
}

QWidget* clientWidget(QWidget* w) {
  if (auto* mw = qobject_cast<QMainWindow*>(w); mw && mw->centralWidget())
    return mw->centralWidget();
  return w;
}

RECT rectOf(const QRect& r) { return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

// Turns resizes of a window's client area into WM_SIZE for its procedure.
// Lives as a child of the window, so it goes with it.
class SizeWatcher : public QObject {
 public:
  SizeWatcher(QWidget* window, HWND handle) : QObject(window), window_(window), handle_(handle) {
    window->installEventFilter(this);
    follow();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // setCentralWidget may replace the client area; the layout request it
    // causes comes before the new central widget is given its size.
    if (watched == window_ && event->type() == QEvent::LayoutRequest) follow();
    if (event->type() == QEvent::Resize && watched == client_.data()) {
      const QSize size = static_cast<QResizeEvent*>(event)->size();
      const Qt::WindowStates state = window_->window()->windowState();
      const WPARAM kind = (state & Qt::WindowMinimized)   ? SIZE_MINIMIZED
                          : (state & Qt::WindowMaximized) ? SIZE_MAXIMIZED
                                                          : SIZE_RESTORED;
      const auto packed = (static_cast<std::uint32_t>(size.height() & 0xFFFF) << 16) |
                          static_cast<std::uint32_t>(size.width() & 0xFFFF);
      SendMessageA(handle_, WM_SIZE, kind, static_cast<LPARAM>(packed));
    }
    return false;
  }

 private:
  void follow() {
    QWidget* client = clientWidget(window_);
    if (client == client_.data()) return;
    if (client_ && client_.data() != window_) client_->removeEventFilter(this);
    client_ = client;
    if (client != window_) client->installEventFilter(this);
  }

  QWidget* window_;
  HWND handle_;
  QPointer<QWidget> client_;
};

}  // namespace

HWND HandleOf(QWidget* widget) {
  if (!widget) return 0;
  Registry& reg = registry();
  if (auto it = reg.handles.find(widget); it != reg.handles.end()) {
    if (recordOf(it->second) && reg.windows[it->second].widget.data() == widget) return it->second;
    // A widget at the address of one that is gone: the old handle stays dead.
    reg.windows.erase(it->second);
    reg.handles.erase(it);
  }
  const HWND handle = reg.next++;
  reg.windows[handle].widget = widget;
  reg.handles[widget] = handle;
  QObject::connect(widget, &QObject::destroyed, [handle, widget] {
    Registry& r = registry();
    r.windows.erase(handle);
    if (auto it = r.handles.find(widget); it != r.handles.end() && it->second == handle)
      r.handles.erase(it);
  });
  return handle;
}

QWidget* WidgetOf(HWND hwnd) {
  WindowRecord* record = recordOf(hwnd);
  return record ? record->widget.data() : nullptr;
}

BOOL IsWindow(HWND hwnd) { return WidgetOf(hwnd) ? 1 : 0; }

HWND GetParent(HWND hwnd) {
  QWidget* w = WidgetOf(hwnd);
  if (!w || w->isWindow()) return 0;
  QWidget* parent = w->parentWidget();
  if (!parent) return 0;
  if (auto* mw = qobject_cast<QMainWindow*>(parent->parentWidget());
      mw && !parent->isWindow() && mw->centralWidget() == parent)
    return HandleOf(mw);
  return HandleOf(parent);
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  QWidget* w = WidgetOf(hwnd);
  if (!w || !rect) return 0;
  *rect =
      rectOf(w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
  return 1;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  QWidget* w = WidgetOf(hwnd);
  if (!w || !rect) return 0;
  *rect = rectOf(QRect(QPoint(0, 0), clientWidget(w)->size()));
  return 1;
}

BOOL MoveWindow(HWND hwnd, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                BOOL /*repaint*/) {
  QWidget* w = WidgetOf(hwnd);
  if (!w) return 0;
  if (w->isWindow()) {
    // The frame belongs to the window rectangle; the toolkit sizes without it.
    const QRect frame = w->frameGeometry();
    const QRect inner = w->geometry();
    w->move(x, y);
    w->resize(width - (frame.width() - inner.width()), height - (frame.height() - inner.height()));
  } else {
    w->setGeometry(x, y, width, height);
  }
  return 1;
}

BOOL UpdateWindowLayout(HWND hwnd) {
  QWidget* w = WidgetOf(hwnd);
  if (!w) return 0;
  if (QLayout* layout = w->window()->layout()) layout->activate();
  return 1;
}

LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }

LONG_PTR GetWindowLongA(HWND hwnd, int index) {
  WindowRecord* record = recordOf(hwnd);
  if (!record || index != GWL_WNDPROC) return 0;
  return reinterpret_cast<LONG_PTR>(record->proc);
}

LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR newLong) {
  WindowRecord* record = recordOf(hwnd);
  if (!record || index != GWL_WNDPROC) return 0;
  const LONG_PTR previous = reinterpret_cast<LONG_PTR>(record->proc);
  record->proc = newLong ? reinterpret_cast<WNDPROC>(newLong) : &DefWindowProcA;
  if (!record->watched) {
    record->watched = true;
    new SizeWatcher(record->widget.data(), hwnd);
  }
  return previous;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* record = recordOf(hwnd);
  if (!record) return 0;
  // The procedure may replace itself or destroy the window while it runs.
  const WNDPROC proc = record->proc;
  return proc(hwnd, message, wParam, lParam);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam) {
  QWidget* w = WidgetOf(parent);
  if (!w || !callback) return 0;
  // Collected first, so that callbacks that create or destroy widgets do not
  // disturb the walk.
  std::vector<QPointer<QWidget>> found;
  auto walk = [&found](auto& self, QWidget* node) -> void {
    for (QObject* child : node->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (!widget || widget->isWindow()) continue;
      found.emplace_back(widget);
      self(self, widget);
    }
  };
  walk(walk, clientWidget(w));
  for (const QPointer<QWidget>& child : found) {
    if (child.isNull()) continue;
    if (!callback(HandleOf(child.data()), lParam)) return 0;
  }
  return 1;
}

}  // namespace orv
