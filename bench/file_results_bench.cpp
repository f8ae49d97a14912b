// Measures how long the file results window takes to appear with the rows of
// 200 files, against the same window whose rows are sized by laying out every
// cell's text, in the same run.
//
//   file_results_bench [files]   rows to show (default 200)
//
// Prints, for each way of sizing rows, the time to fill the table and the time
// from show() until the window has painted, best of three runs, and the ratio.
// It never fails on figures.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/file_results_window.h"
#include "platform/byte_table.h"

namespace {

struct FileCells {
  std::string cells[5];
};

// What the per-file search gives for a KML file: every match of a preset
// pattern between CR LF pairs; a name in five is Chinese.
std::vector<FileCells> makeFiles(int files) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> placemarks(20, 400);
  std::uniform_real_distribution<double> lon(73.5, 135.0), lat(18.0, 53.5);
  std::vector<FileCells> out(static_cast<size_t>(files));
  char text[96];
  for (int f = 0; f < files; ++f) {
    FileCells& c = out[static_cast<size_t>(f)];
    c.cells[0] = std::to_string(f + 1);
    const int n = placemarks(random);
    for (int p = 0; p < n; ++p) {
      c.cells[1] += p % 5 == 0 ? "\r\n<name>天安门广场 " + std::to_string(p) + "</name>\r\n"
                               : "\r\n<name>Placemark " + std::to_string(p) + "</name>\r\n";
      std::snprintf(text, sizeof text, "\r\n<coordinates>%.10f,%.10f,0</coordinates>\r\n",
                    lon(random), lat(random));
      c.cells[4] += text;
    }
  }
  return out;
}

struct Timing {
  double fill = 1e9, paint = 1e9;
};

Timing run(QWidget& mainWindow, const std::vector<FileCells>& files, bool layOutText) {
  Timing best;
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto* window = new orv::FileResultsWindow(&mainWindow);
    auto* view = window->findChild<QTableView*>("超级列表框1");
    if (layOutText) {
      // The window's own row sizing goes; the header lays out every cell.
      QObject::disconnect(window->table(), nullptr, window, nullptr);
      view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    QElapsedTimer clock;
    clock.start();
    orv::ByteTableModel& table = *window->table();
    for (const FileCells& f : files) {
      const int row = table.appendRow(f.cells[0]);
      for (int c = 1; c < 5; ++c) table.setCell(row, c, f.cells[c]);
    }
    table.flush();
    const double fill = clock.nsecsElapsed() / 1e9;
    clock.restart();
    window->show();
    QCoreApplication::processEvents();
    window->grab();  // paints the window and its table as the screen would
    const double paint = clock.nsecsElapsed() / 1e9;
    best.fill = std::min(best.fill, fill);
    best.paint = std::min(best.paint, paint);
    delete window;
    QCoreApplication::processEvents();
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int files = argc > 1 ? std::atoi(argv[1]) : 200;
  const std::vector<FileCells> cells = makeFiles(files);
  size_t bytes = 0;
  for (const FileCells& f : cells)
    for (const std::string& c : f.cells) bytes += c.size();
  QWidget mainWindow;
  mainWindow.show();

  const Timing lines = run(mainWindow, cells, false);
  const Timing laidOut = run(mainWindow, cells, true);
  std::printf("files (rows)                 %d, %.1f MiB of cell text\n", files,
              static_cast<double>(bytes) / 1048576.0);
  std::printf("rows from line counts        fill %.3f s, show and paint %.3f s\n", lines.fill,
              lines.paint);
  std::printf("rows from laid-out text      fill %.3f s, show and paint %.3f s\n", laidOut.fill,
              laidOut.paint);
  std::printf("ratio (line counts / laid out, fill + paint)  %.3f\n",
              (lines.fill + lines.paint) / (laidOut.fill + laidOut.paint));
  return 0;
}
