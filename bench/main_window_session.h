// A benchmark's start-up: what the program does at start (memory settings,
// globals, the toolkit), then a shown main window whose dialogs are answered
// from a script.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>
#include <optional>

#include "app/main_window.h"
#include "app/startup.h"
#include "platform/dialogs.h"

namespace orv::bench {

class MainWindowSession {
 public:
  explicit MainWindowSession(char* program) : argv_{program, nullptr} {
    reopenWindow();
    QApplication::processEvents();
  }

  // Checks all four presets in `window`'s pattern list, as a click on each
  // check box would; false when the window lacks the list.
  static bool checkAllPatterns(MainWindow& window) {
    auto* view = window.findChild<QListView*>(QString::fromUtf8("选择列表框3"));
    if (!view) return false;
    QAbstractItemModel* patterns = view->model();
    for (int i = 0; i < patterns->rowCount(); ++i)
      patterns->setData(patterns->index(i, 0), Qt::Checked, Qt::CheckStateRole);
    return true;
  }
  bool checkAllPatterns() { return checkAllPatterns(*window); }

  // A new main window in place of the current one, shown.
  MainWindow& reopenWindow() {
    window.emplace(dialogs);
    window->show();
    return *window;
  }

 private:
  struct Start {
    Start() {
      ConfigureMemory();  // as the program starts
      InitGlobals();
    }
  };
  Start start_;
  int argc_ = 1;
  char* argv_[2];

 public:
  QApplication app{argc_, argv_};
  ScriptedDialogs dialogs;
  std::optional<MainWindow> window;  // reset to measure what its release gives back
};

}  // namespace orv::bench
