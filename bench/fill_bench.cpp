// Cost of filling the result table and the element list, apart from the
// searches that find what goes into them. For each round it prints the four
// preset extraction searches alone, the same searches appending their rows to
// a fresh table, the same again into a second fresh table while the first is
// still held (memory the process has not had before), and the element list
// filled from tags found beforehand. The fill cost is the difference between
// the first two figures.
#include <sys/resource.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "bench/result_headers.h"
#include "bench/timing.h"
#include "platform/byte_table.h"
#include "platform/regex.h"
#include "search/extraction.h"
#include "search/globals.h"
#include "search/presets.h"

namespace {

using orv::bench::Clock;
using orv::bench::msSince;
using orv::bench::resultHeaders;

volatile size_t gSink = 0;  // keeps the bare searches' results alive

long pageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s file.kml [rounds]\n", argv[0]);
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  ::ReadIntoCurrentText(argv[1]);
  const std::string_view text = ::CurrentText;
  std::printf("file: %s, %zu bytes\n", argv[1], text.size());

  orv::Regex tagPattern;
  tagPattern.Compile(orv::kTagPattern, false);
  std::vector<std::string_view> tags;
  tagPattern.ForEachMatch(text, 0, [&](const std::vector<orv::Span>& g) {
    tags.push_back(g[0].in(text));
    return true;
  });

  std::printf("%5s %14s %14s %10s %16s %16s\n", "round", "searches ms", "+ rows ms", "faults",
              "fresh again ms", "element list ms");
  for (int round = 1; round <= rounds; ++round) {
    Clock::time_point t0 = Clock::now();
    size_t sink = 0;
    for (std::string_view pattern : orv::kPresetPatterns) {
      orv::Regex re;
      re.Compile(pattern, false);
      re.ForEachMatch(text, 1, [&](const std::vector<orv::Span>& g) {
        sink += g[1].size();
        return true;
      });
    }
    const double searches = msSince(t0);
    gSink = sink;

    orv::ByteTableModel table(resultHeaders());
    const long faults0 = pageFaults();
    t0 = Clock::now();
    for (std::string_view pattern : orv::kPresetPatterns)
      orv::ExtractPatternToResultTable(pattern, text, table);
    const double rows = msSince(t0);
    const long faults = pageFaults() - faults0;

    orv::ByteTableModel again(resultHeaders());
    t0 = Clock::now();
    for (std::string_view pattern : orv::kPresetPatterns)
      orv::ExtractPatternToResultTable(pattern, text, again);
    const double fresh = msSince(t0);

    orv::ByteTableModel list({QString()});
    list.setDistinctTexts(true);
    t0 = Clock::now();
    for (size_t i = 0; i < tags.size(); i += 1024)
      list.appendRows(std::span(tags.data() + i, std::min<size_t>(1024, tags.size() - i)));
    const double listed = msSince(t0);
    std::printf("%5d %14.1f %14.1f %10ld %16.1f %16.1f\n", round, searches, rows, faults, fresh,
                listed);
  }
  return 0;
}
