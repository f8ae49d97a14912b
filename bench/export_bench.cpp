// Measures the workbook export of the main result table through the real main
// window (its 导出到EXCEL button, the progress window, the save dialog answered
// by a script) against a bare libxlsxwriter loop writing the same cells into
// the same kind of workbook, in the same process.
//
//   export_bench [rows]              a generated table of coordinate rows
//                                    (default 400,000)
//   export_bench --kml FILE          the table the analysis of FILE gives with
//                                    all four presets checked
//   export_bench --rounds N ...      N exports and N bare loops, alternating
//                                    (default 3)
//
// Prints, per contestant, the best and the median time and rows a second, the
// ratio of the export's rows a second to the bare loop's, and the peak memory
// (VmHWM) before and after. It never fails on figures.
#include <unistd.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/main_window_session.h"
#include "bench/memory.h"
#include "bench/timing.h"
#include "platform/byte_table.h"
#include "platform/spreadsheet.h"

namespace {

using orv::bench::best;
using orv::bench::Clock;
using orv::bench::median;
using orv::bench::Memory;
using orv::bench::readMemory;
using orv::bench::secondsSince;

double mib(double kb) { return kb / 1024.0; }

// The size of the file at `path` in MiB; 0 when it cannot be read.
double fileMib(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0.0 : static_cast<double>(size) / 1048576.0;
}

// Coordinates as KML files give them: ten decimals, spread over China.
void fillTable(orv::ByteTableModel& table, int rows) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> longitude(73.5, 135.0), latitude(18.0, 53.5);
  char text[32];
  for (int r = 0; r < rows; ++r) {
    const int row = table.appendRow(std::to_string(r % 1000 + 1));
    std::snprintf(text, sizeof text, "%.10f", longitude(random));
    table.setCell(row, 2, text);
    std::snprintf(text, sizeof text, "%.10f", latitude(random));
    table.setCell(row, 3, text);
  }
  table.flush();
}

// The least the export can cost: the same header and the same cells, every one
// a text cell with the format "@" (blank with that format when empty), written
// row by row into a workbook that streams its rows to disk, as the spreadsheet
// layer makes it; a table longer than a worksheet goes on in a further one.
// Text is written as the table holds it, with no check of its encoding.
bool bareLoop(const orv::ByteTableModel& table, const std::string& path) {
  constexpr const char* kHeaders[] = {"序号", "名字", "经度", "纬度"};
  std::string scratch = orv::SpreadsheetApplication::scratchFolder();
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = scratch.data();
  options.use_zip64 = LXW_FALSE;
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  if (!book) return false;
  lxw_format* text = workbook_add_format(book);
  format_set_num_format(text, "@");
  lxw_worksheet* sheet = nullptr;
  const int rows = table.rows();
  constexpr int kRowsPerSheet = orv::kWorksheetRows - 1;
  std::string value;
  for (int r = 0; r < rows || !sheet; ++r) {
    if (r % kRowsPerSheet == 0) {
      sheet = workbook_add_worksheet(book, nullptr);
      for (lxw_col_t k = 0; k < 4; ++k) worksheet_write_string(sheet, 0, k, kHeaders[k], text);
    }
    if (r >= rows) break;
    const auto row = static_cast<lxw_row_t>(r % kRowsPerSheet + 1);
    for (lxw_col_t k = 0; k < 4; ++k) {
      const std::string_view cell = table.cell(r, k);
      if (cell.empty()) {
        worksheet_write_blank(sheet, row, k, text);
      } else {
        value.assign(cell);
        worksheet_write_string(sheet, row, k, value.c_str(), text);
      }
    }
  }
  return workbook_close(book) == LXW_NO_ERROR;
}

void usage(const char* program) {
  std::fprintf(stderr, "usage: %s [--rounds N] [rows | --kml FILE]\n", program);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::vector<std::string> args(argv + 1, argv + argc);
  int rounds = 3;
  int generated = 400000;
  std::string kml;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--rounds" && i + 1 < args.size()) {
      rounds = std::max(1, std::atoi(args[++i].c_str()));
    } else if (args[i] == "--kml" && i + 1 < args.size()) {
      kml = args[++i];
    } else if (!args[i].empty() && args[i][0] != '-') {
      generated = std::atoi(args[i].c_str());
    } else {
      usage(argv[0]);
      return 2;
    }
  }

  const Memory start = readMemory();
  orv::bench::MainWindowSession session(argv[0]);
  orv::MainWindow& window = *session.window;
  orv::ByteTableModel& table = *window.form().resultTable;
  auto* exportButton = window.findChild<QPushButton*>(QString::fromUtf8("按钮5"));
  auto* analyzeButton = window.findChild<QPushButton*>(QString::fromUtf8("提取按钮"));
  if (!exportButton || !analyzeButton) {
    std::fprintf(stderr, "the main window lacks 按钮5 or 提取按钮\n");
    return 1;
  }
  if (kml.empty()) {
    fillTable(table, generated);
  } else {
    if (!session.checkAllPatterns()) {
      std::fprintf(stderr, "the main window lacks 选择列表框3\n");
      return 1;
    }
    session.dialogs.fileAnswers.push_back(kml);
    analyzeButton->click();
  }
  QApplication::processEvents();
  const int rows = table.rows();
  const Memory filled = readMemory();

  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::string pid = std::to_string(getpid());
  const std::string exported = (folder / ("export_bench_" + pid + ".xls")).string();
  const std::string bare = (folder / ("export_bench_bare_" + pid + ".xlsx")).string();

  std::vector<double> exportSeconds, bareSeconds;
  std::string message;
  bool bareOk = true;
  for (int round = 0; round < rounds; ++round) {
    session.dialogs.fileAnswers.push_back(exported);
    const Clock::time_point t0 = Clock::now();
    exportButton->click();
    exportSeconds.push_back(secondsSince(t0));
    const auto messages = session.dialogs.messages();
    message = messages.empty() ? "no message" : messages.back().text;
    QApplication::processEvents();

    const Clock::time_point t1 = Clock::now();
    bareOk = bareLoop(table, bare) && bareOk;
    bareSeconds.push_back(secondsSince(t1));
  }
  const Memory after = readMemory();

  std::printf("table                  %d rows (%s), RSS grew %.1f MiB filling it\n", rows,
              kml.empty() ? "generated coordinates" : kml.c_str(), mib(filled.rssKb - start.rssKb));
  std::printf("last message           %s\n", message.c_str());
  std::printf("workbooks              export %.1f MiB, bare loop %.1f MiB%s\n", fileMib(exported),
              fileMib(bare), bareOk ? "" : " (bare loop FAILED)");
  const auto line = [rows](const char* name, const std::vector<double>& seconds) {
    std::printf("%-22s best %.2f s (%.0f rows/s), median %.2f s (%.0f rows/s), %zu runs\n", name,
                best(seconds), rows / best(seconds), median(seconds), rows / median(seconds),
                seconds.size());
  };
  line("export", exportSeconds);
  line("bare libxlsxwriter", bareSeconds);
  std::printf("export / bare rows/s   best %.2f, median %.2f (target at least 0.8)\n",
              best(bareSeconds) / best(exportSeconds), median(bareSeconds) / median(exportSeconds));
  std::printf("peak memory before     %.1f MiB (VmHWM), RSS %.1f MiB\n", mib(filled.hwmKb),
              mib(filled.rssKb));
  std::printf("peak memory after      %.1f MiB (VmHWM), grown %.1f MiB over all runs\n",
              mib(after.hwmKb), mib(after.hwmKb - filled.hwmKb));
  std::error_code ec;
  std::filesystem::remove(exported, ec);
  std::filesystem::remove(bare, ec);
  return 0;
}
