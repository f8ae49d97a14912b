// Measures the workbook export of the main result table through the real
// routine, with its progress window and scripted dialogs.
//
//   export_bench [rows]      rows of coordinates to export (default 400,000)
//
// Prints rows per second, the peak memory (VmHWM) before and after the
// export, and the memory the table itself holds. It never fails on figures.
#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench/memory.h"
#include "export/workbook_export.h"
#include "platform/byte_table.h"
#include "platform/dialogs.h"

namespace {

using orv::bench::Memory;
using orv::bench::readMemory;

double mib(double kb) { return kb / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 400000;

  const Memory start = readMemory();
  orv::ByteTableModel table({"序号", "名字", "经度", "纬度", "海拨高度", "经度1", "纬度1"});
  // Coordinates as KML files give them: ten decimals, spread over China.
  std::mt19937 random(42);
  std::uniform_real_distribution<double> longitude(73.5, 135.0), latitude(18.0, 53.5);
  char text[32];
  size_t cellBytes = 0;
  for (int r = 0; r < rows; ++r) {
    const int row = table.appendRow(std::to_string(r % 1000 + 1));
    std::snprintf(text, sizeof text, "%.10f", longitude(random));
    table.setCell(row, 2, text);
    cellBytes += std::strlen(text);
    std::snprintf(text, sizeof text, "%.10f", latitude(random));
    table.setCell(row, 3, text);
    cellBytes += std::strlen(text) + table.cell(row, 0).size();
  }
  table.flush();
  const Memory filled = readMemory();
  const double tableKb = (static_cast<double>(cellBytes) + 8.0 * rows * table.columns()) / 1024.0;

  const std::string path = (std::filesystem::temp_directory_path() /
                            ("export_bench_" + std::to_string(getpid()) + ".xls"))
                               .string();
  orv::ScriptedDialogs dialogs;
  dialogs.fileAnswers.push_back(path);
  QWidget mainWindow;
  mainWindow.show();

  const auto t0 = std::chrono::steady_clock::now();
  orv::ExportMainTable(&mainWindow, table, dialogs);
  const auto t1 = std::chrono::steady_clock::now();
  const Memory after = readMemory();

  const double seconds = std::chrono::duration<double>(t1 - t0).count();
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  const auto messages = dialogs.messages();
  std::printf("rows exported          %d (%s)\n", rows,
              messages.empty() ? "no message" : messages.back().text.c_str());
  std::printf("workbook               %.1f MiB\n",
              ec ? 0.0 : static_cast<double>(size) / 1048576.0);
  std::printf("export time            %.2f s\n", seconds);
  std::printf("rows per second        %.0f\n", rows / seconds);
  std::printf(
      "table memory           %.1f MiB (cell bytes and index; RSS grew %.1f MiB filling it)\n",
      mib(tableKb), mib(filled.rssKb - start.rssKb));
  std::printf("peak memory before     %.1f MiB (VmHWM)\n", mib(filled.hwmKb));
  std::printf("peak memory after      %.1f MiB (VmHWM), grown %.1f MiB during the export\n",
              mib(after.hwmKb), mib(after.hwmKb - filled.hwmKb));
  std::filesystem::remove(path, ec);
  return 0;
}
