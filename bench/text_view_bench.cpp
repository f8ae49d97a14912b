// Measures what showing a large text costs in the text view: handing it the
// text, the first paint, and paints scrolled to the middle and to the end of
// the longest line. Runs on the file as it is and on the same bytes made one
// line (its line breaks dropped, as in a minified file).
//
// Usage: text_view_bench FILE
#include <QApplication>
#include <QScrollBar>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/timing.h"
#include "platform/byte_edits.h"
#include "platform/files.h"

namespace {

using orv::bench::Clock;
using orv::bench::msSince;

void measure(const char* what, const std::string& text) {
  orv::ByteTextView view;
  view.resize(192, 168);
  view.show();
  auto start = Clock::now();
  view.setBytes(text);
  view.grab();
  const double shown = msSince(start);
  auto* lines = view.findChild<orv::LargeTextView*>();
  QScrollBar* bar = lines->horizontalScrollBar();
  double paints[2];
  const int positions[2] = {bar->maximum() / 2, bar->maximum()};
  for (int i = 0; i < 2; ++i) {
    start = Clock::now();
    bar->setValue(positions[i]);
    lines->viewport()->grab();
    paints[i] = msSince(start);
  }
  std::printf("%-28s %12zu %9zu %14.1f %12.2f %12.2f\n", what, text.size(), lines->lineCount(),
              shown, paints[0], paints[1]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  std::string text = orv::ReadWholeFileAsText(argv[1]);
  std::printf("%-28s %12s %9s %14s %12s %12s\n", "text", "bytes", "lines", "set+paint ms",
              "middle ms", "end ms");
  measure("as it is", text);
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
  measure("one line", text);
  return 0;
}
