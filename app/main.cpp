// Orvanta: pulls element values out of KML files with regular expressions.

#include <QApplication>
#include <QFont>
#include <cstdlib>

#include "app/main_window.h"
#include "app/startup.h"
#include "platform/dialogs.h"

// ProgramEntry: reads no command line; ends with exit code 0.
int main(int, char** argv) {
  ConfigureMemory();
  InitGlobals();
  std::atexit(ReleaseGlobals);
  StartupRoutine();
  // Arguments have no effect: the toolkit sees the program name only.
  int argc = 1;
  char* args[] = {argv[0], nullptr};
  QApplication app(argc, args);
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  font.setPixelSize(12);
  QApplication::setFont(font);
  // The interface is Chinese whatever the locale: Qt's dialogs and buttons too.
  orv::LoadDialogTranslations();
  orv::QtDialogs dialogs;
  orv::MainWindow window(dialogs);
  window.show();
  app.exec();
  return 0;
}
