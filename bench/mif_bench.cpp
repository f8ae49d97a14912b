// Measures the MIF and MID windows on the result table of a large file, and
// saves MIF/MID pairs of given files for a GIS reader to check.
//
//   mif_bench [--repeat N] FILE.kml    time and memory of each window, each
//                                      opened N times (default 5)
//   mif_bench --save DIR FILE.kml...   each file alone, then all together:
//                                      DIR/<n>.MIF/.MID and DIR/all.MIF/.MID
//
// The real main window analyses each file with every preset checked (the
// single-file analysis lets the result table's rows accumulate), then 生成MIF
// and 生成MID are clicked. An opening is timed from the click until the box
// has painted; the peer is the generation of the same text without a window,
// in the same process. The program prints figures and never fails on them.
#include <Qsci/qsciscintilla.h>
#include <sys/mman.h>

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "bench/main_window_session.h"
#include "bench/memory.h"
#include "bench/timing.h"
#include "export/mif_mid.h"
#include "export/mif_mid_windows.h"
#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "search/main_form.h"

namespace {

using orv::bench::best;
using orv::bench::Clock;
using orv::bench::median;
using orv::bench::msSince;
using orv::bench::readMemory;

double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

template <typename T>
T* child(QWidget* root, const char* name) {
  T* w = root->findChild<T*>(QString::fromUtf8(name));
  if (!w) std::fprintf(stderr, "no control named %s\n", name);
  return w;
}

// Analyses each file in turn with every preset checked; false when the
// window lacks a control.
bool analyze(orv::MainWindow& window, orv::ScriptedDialogs& dialogs,
             const std::vector<std::string>& files) {
  auto* button = child<QPushButton>(&window, "提取按钮");
  if (!button) return false;
  if (!orv::bench::MainWindowSession::checkAllPatterns(window)) {
    std::fprintf(stderr, "no control named 选择列表框3\n");
    return false;
  }
  for (const std::string& file : files) {
    dialogs.fileAnswers.push_back(file);
    button->click();
    QApplication::processEvents();
  }
  return true;
}

template <typename Window>
Window* openWindow(orv::MainWindow& window) {
  return window.findChild<Window*>(QString(), Qt::FindDirectChildrenOnly);
}

struct Opening {
  double ms = 0;          // from the click until the box has painted
  double textBytes = 0;   // what the box holds
  double grownBytes = 0;  // what the process's resident size grew by
};

// Clicks the generating button and waits until the window has painted.
template <typename Window>
Opening open(orv::MainWindow& window, const char* button) {
  QApplication::processEvents();
  const orv::bench::Memory before = readMemory();
  const Clock::time_point start = Clock::now();
  child<QPushButton>(&window, button)->click();
  Window* opened = openWindow<Window>(window);
  if (!opened) return {};
  QApplication::processEvents();
  opened->editBox()->viewport()->repaint();
  Opening o;
  o.ms = msSince(start);
  o.textBytes = static_cast<double>(opened->bytes().size());
  o.grownBytes = static_cast<double>(readMemory().rssKb - before.rssKb) * 1024.0;
  return o;
}

// First touch of `bytes` of fresh memory in ordinary pages: what any box
// that keeps the text costs at least on this machine, however it is made.
double touchMs(size_t bytes) {
  const Clock::time_point start = Clock::now();
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return 0;
  std::memset(p, 1, bytes);
  const double ms = msSince(start);
  ::munmap(p, bytes);
  return ms;
}

// Opens the window `repeat` times (each replaces the last) and prints the
// fastest and the median opening against the peer's, and the first opening's
// growth of the process.
template <typename Window>
void measure(orv::MainWindow& window, const char* button, const char* title, int repeat,
             const std::vector<double>& peerMs) {
  std::vector<double> ms, touch;
  Opening first;
  for (int i = 0; i < repeat; ++i) {
    const Opening o = open<Window>(window, button);
    if (i == 0) first = o;
    ms.push_back(o.ms);
    touch.push_back(touchMs(static_cast<size_t>(o.textBytes)));
  }
  const double ownBest = best(ms);
  const double peerBest = best(peerMs);
  const double touchBest = best(touch);
  std::printf("%-10s %9.1f %9.1f %9.1f %7.2f %9.1f %7.2f %9.1f %9.1f %7.2f\n", title, ownBest,
              median(ms), peerBest, ownBest / peerBest, touchBest, ownBest / touchBest,
              mib(first.textBytes), mib(first.grownBytes), first.grownBytes / first.textBytes);
}

template <typename Window>
void savePair(orv::MainWindow& window, orv::ScriptedDialogs& dialogs, const char* button,
              const std::string& path) {
  child<QPushButton>(&window, button)->click();
  Window* opened = openWindow<Window>(window);
  if (!opened) return;
  dialogs.fileAnswers.push_back(path);
  opened->saveButton()->click();
  opened->close();
  QApplication::processEvents();
}

int saveAll(orv::ScriptedDialogs& dialogs, const std::string& dir,
            const std::vector<std::string>& files) {
  std::printf("%-48s %8s %8s %9s\n", "pair", "rows", "points", "left out");
  for (size_t i = 0; i <= files.size(); ++i) {
    const bool all = i == files.size();
    const std::vector<std::string> chosen = all ? files : std::vector<std::string>{files[i]};
    const std::string name = all ? "all" : std::to_string(i + 1);
    auto window = std::make_unique<orv::MainWindow>(dialogs);
    if (!analyze(*window, dialogs, chosen)) return 1;
    const orv::ByteTableModel& table = *window->form().resultTable;
    const orv::GeneratedRecords mid = orv::MidLines(table);
    savePair<orv::MifWindow>(*window, dialogs, "按钮7", dir + "/" + name);
    savePair<orv::MidWindow>(*window, dialogs, "按钮8", dir + "/" + name);
    long points = 0;
    for (char c : mid.text) points += c == '\n';
    std::printf("%-48s %8d %8ld %9d\n", (name + " " + (all ? "(every file)" : files[i])).c_str(),
                table.rows(), points, mid.leftOut);
  }
  for (const auto& m : dialogs.messages())
    if (m.icon == orv::MessageIcon::Error) std::printf("error: %s\n", m.text.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string saveDir;
  int repeat = 5;
  if (args.size() >= 3 && args[0] == "--repeat") {
    repeat = std::max(1, std::atoi(args[1].c_str()));
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() >= 3 && args[0] == "--save") {
    saveDir = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty() || (saveDir.empty() && args.size() != 1)) {
    std::fprintf(stderr, "usage: %s [--repeat N] FILE.kml | --save DIR FILE.kml...\n", argv[0]);
    return 2;
  }

  // Not the benchmarks' session: its window handles its first events before
  // the analysis, which changes the memory figures measured here.
  ConfigureMemory();
  InitGlobals();
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  orv::ScriptedDialogs dialogs;
  if (!saveDir.empty()) return saveAll(dialogs, saveDir, args);

  orv::MainWindow window(dialogs);
  window.show();
  if (!analyze(window, dialogs, args)) return 1;
  const orv::ByteTableModel& table = *window.form().resultTable;

  // Both windows opened once first, for the memory that they hold together.
  const long before = readMemory().rssKb;
  open<orv::MifWindow>(window, "按钮7");
  open<orv::MidWindow>(window, "按钮8");
  const double together = static_cast<double>(readMemory().rssKb - before) * 1024.0;
  const double text = static_cast<double>(openWindow<orv::MifWindow>(window)->bytes().size() +
                                          openWindow<orv::MidWindow>(window)->bytes().size());
  for (auto* w : window.findChildren<orv::GeneratedTextWindow*>()) delete w;
  QApplication::processEvents();

  // The peer: generating the same texts alone, without any window.
  std::vector<double> mifPeer, midPeer;
  for (int i = 0; i < repeat; ++i) {
    Clock::time_point start = Clock::now();
    orv::MifRecords(table);
    mifPeer.push_back(msSince(start));
    start = Clock::now();
    orv::MidLines(table);
    midPeer.push_back(msSince(start));
  }

  std::printf("file: %s\nresult table: %d rows; %d openings of each window\n\n", args[0].c_str(),
              table.rows(), repeat);
  std::printf("%-10s %9s %9s %9s %7s %9s %7s %9s %9s %7s\n", "window", "open min", "open med",
              "text min", "ratio", "touch min", "ratio", "text MiB", "grown MiB", "x text");
  measure<orv::MifWindow>(window, "按钮7", "MifWindow", repeat, mifPeer);
  measure<orv::MidWindow>(window, "按钮8", "MidWindow", repeat, midPeer);
  std::printf("\nboth windows open: grown %.1f MiB for %.1f MiB of text, %.2f x\n", mib(together),
              mib(text), together / text);
  return 0;
}
