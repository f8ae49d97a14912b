// Measures what selecting a tag in the element list costs on a large file:
// the element viewer's search and the text view showing the result, through
// the real main window offscreen.
//
// Then selects tags that make hard patterns on texts of 1 MB made for them.
//
// Usage: viewer_bench FILE.kml
#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "app/startup.h"
#include "platform/byte_edits.h"
#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "search/globals.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE.kml\n", argv[0]);
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ConfigureMemory();
  InitGlobals();
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  orv::ScriptedDialogs dialogs;
  orv::MainWindow window(dialogs);
  window.show();

  CurrentText = orv::ReadWholeFileAsText(argv[1]);
  std::printf("file: %s (%zu bytes)\n\n", argv[1], CurrentText.size());
  const char* tags[] = {"<Placemark>",    "<name>",
                        "<coordinates>",  "<Data name=\"id\">",
                        "<Document>",     "<kml xmlns=\"http://www.opengis.net/kml/2.2\">",
                        "<NoSuchElement>"};
  orv::ByteTableModel& list = *window.form().elementList;
  for (const char* tag : tags) list.appendRow(tag);
  list.flush();
  auto* view = window.findChild<QAbstractItemView*>(QString::fromUtf8("列表框1"));

  std::printf("%-48s %10s %12s %9s\n", "selected tag", "ms", "shown bytes", "fallback");
  for (int row = 0; row < static_cast<int>(std::size(tags)); ++row) {
    const auto start = std::chrono::steady_clock::now();
    view->selectionModel()->setCurrentIndex(list.index(row, 0),
                                            QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();  // the text view paints
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const std::string& fallback = window.form().fallbackEdit->bytes();
    std::printf("%-48s %10.1f %12zu %9s\n", tags[row], ms, window.form().textView->bytes().size(),
                fallback.empty() ? "-" : "yes");
    window.form().fallbackEdit->setBytes("");
  }

  // Tags that, taken as patterns, backtrack at every position of a 1 MB text.
  const auto repeatTo = [](const std::string& piece, size_t size) {
    std::string text;
    while (text.size() < size) text += piece;
    return text;
  };
  struct Hard {
    const char* tag;
    std::string text;
  };
  const Hard hard[] = {
      {"<a b=\"x|(.*)*y\">", repeatTo("<a b=\"x|(.*)*y\">x\n", 1 << 20)},
      {"<a b=\"(.*)*y\">",
       repeatTo("<a b=\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxx\">\n", 1 << 20) + "<a>t</a>"},
      {"<x (.*?)(.*?)(.*?)(.*?)>", repeatTo("<x a b c d e>", 1 << 20)},
      {"<a>", repeatTo("<a>", 1 << 20)},
      {"<name>", repeatTo("<name>p</name><p/>\n", 1 << 20)},
  };
  std::printf("\n1 MB texts made for the tag\n");
  std::printf("%-48s %10s %12s %9s\n", "selected tag", "ms", "shown bytes", "fallback");
  for (const Hard& h : hard) {
    CurrentText = h.text;
    list.clearRows();
    list.appendRow(h.tag);
    list.appendRow("<other>");
    list.flush();
    view->selectionModel()->setCurrentIndex(list.index(1, 0), QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    window.form().fallbackEdit->setBytes("");
    const auto start = std::chrono::steady_clock::now();
    view->selectionModel()->setCurrentIndex(list.index(0, 0), QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const std::string& fallback = window.form().fallbackEdit->bytes();
    std::printf("%-48s %10.1f %12zu %9s\n", h.tag, ms, window.form().textView->bytes().size(),
                fallback.empty() ? "-" : "yes");
  }
  ReleaseGlobals();
  return 0;
}
