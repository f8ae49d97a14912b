// A benchmark's start-up: what the program does at start (memory settings,
// globals, the toolkit), then a shown main window whose dialogs are answered
// from a script.
#pragma once

#include <QApplication>
#include <optional>

#include "app/main_window.h"
#include "app/startup.h"
#include "platform/dialogs.h"

namespace orv::bench {

class MainWindowSession {
 public:
  explicit MainWindowSession(char* program) : argv_{program, nullptr} {
    window.emplace(dialogs);
    window->show();
    QApplication::processEvents();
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
