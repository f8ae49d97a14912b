// Measures what selecting a tag in the element list costs on a large file:
// the element viewer's search and the text view showing the result, through
// the real main window offscreen, against the least that showing the element
// can cost (a bare PCRE2-JIT search of the same patterns plus one copy of the
// element), and the peak memory of the process over the file's size.
//
// Then selects tags that make hard patterns on texts of 1 MB made for them.
//
// Usage: viewer_bench [--rounds N] FILE.kml
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "bench/main_window_session.h"
#include "bench/memory.h"
#include "bench/timing.h"
#include "platform/byte_edits.h"
#include "platform/byte_table.h"
#include "platform/files.h"
#include "search/element_viewer.h"
#include "search/globals.h"

namespace {

using orv::bench::best;
using orv::bench::Clock;
using orv::bench::median;
using orv::bench::msSince;

// The last match of `pattern` in `text` by the engine alone: compiled with the
// program's options (dot matches line ends) and JIT, every match found over
// the whole text, without the program's work bounds and clock.
std::optional<std::string_view> bareLastMatch(const std::string& pattern, std::string_view text) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   PCRE2_DOTALL, &error, &offset, nullptr);
  if (!code) return std::nullopt;
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
  pcre2_match_context* mc = pcre2_match_context_create(nullptr);
  // No bound: an element as long as the text takes about a unit a byte.
  pcre2_set_match_limit(mc, 0xFFFFFFFFu);
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  std::optional<std::string_view> last;
  size_t pos = 0;
  while (pos <= text.size()) {
    if (pcre2_match(code, subject, text.size(), pos, 0, md, mc) < 0) break;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    last = text.substr(ov[0], ov[1] - ov[0]);
    pos = ov[1] > ov[0] ? ov[1] : ov[0] + 1;
  }
  pcre2_match_context_free(mc);
  pcre2_match_data_free(md);
  pcre2_code_free(code);
  return last;
}

struct Bare {
  double searchMs = 0;
  double copyMs = 0;
};

// The yardstick of one selection: the patterns the viewer runs for `tag`
// (the first, and the fallback when the first finds nothing) searched by the
// engine alone, then the element and CR LF copied once into `into`, memory
// that is mapped already (a plain copy, no page faults).
Bare bareSelection(const std::string& tag, std::string_view text, std::vector<char>& into) {
  Bare bare;
  Clock::time_point start = Clock::now();
  std::optional<std::string_view> found = bareLastMatch(orv::FirstPatternFor(tag), text);
  if (!found) found = bareLastMatch(orv::FallbackPatternFor(tag), text);
  bare.searchMs = msSince(start);
  start = Clock::now();
  if (found) {
    std::memcpy(into.data(), found->data(), found->size());
    std::memcpy(into.data() + found->size(), "\r\n", 2);
  }
  bare.copyMs = msSince(start);
  return bare;
}

// One copy of `size` bytes into fresh memory taken from the allocator, page
// faults included: what a plain copy costs on this machine.
double freshCopyMs(std::string_view from) {
  const Clock::time_point start = Clock::now();
  std::unique_ptr<char[]> fresh = std::make_unique_for_overwrite<char[]>(from.size() + 2);
  std::memcpy(fresh.get(), from.data(), from.size());
  const double ms = msSince(start);
  if (fresh[from.size() / 2] != from[from.size() / 2]) std::abort();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--rounds" && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else
      path = argv[i];
  }
  if (!path) {
    std::fprintf(stderr, "usage: %s [--rounds N] FILE.kml\n", argv[0]);
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  orv::bench::MainWindowSession session(argv[0]);
  std::optional<orv::MainWindow>& window = session.window;

  CurrentText = orv::ReadWholeFileAsText(path);
  const double fileSize = static_cast<double>(CurrentText.size());
  const orv::bench::Memory loaded = orv::bench::readMemory();
  std::printf("file: %s (%zu bytes), %d rounds; peak after reading %.2f x the file\n\n", path,
              CurrentText.size(), rounds, loaded.hwmKb * 1024.0 / fileSize);
  const std::vector<std::string> tags = {
      "<Placemark>",        "<name>",     "<coordinates>",
      "<Data name=\"id\">", "<Document>", "<kml xmlns=\"http://www.opengis.net/kml/2.2\">",
      "<NoSuchElement>"};
  orv::ByteTableModel& list = *window->form().elementList;
  for (const std::string& tag : tags) list.appendRow(tag);
  list.flush();
  auto* view = window->findChild<QAbstractItemView*>(QString::fromUtf8("列表框1"));
  const auto select = [view, &list](int row) {
    view->selectionModel()->setCurrentIndex(list.index(row, 0),
                                            QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();  // the text view paints
  };

  // The viewer: each tag selected in turn, `rounds` times over; the peak
  // (VmHWM, which only grows) is taken after each selection of the first round.
  std::vector<std::vector<double>> viewerMs(tags.size());
  std::vector<size_t> shownBytes(tags.size());
  std::vector<bool> fellBack(tags.size());
  std::vector<double> peak(tags.size());
  for (int round = 0; round < rounds; ++round) {
    for (size_t row = 0; row < tags.size(); ++row) {
      window->form().fallbackEdit->setBytes("");
      const Clock::time_point start = Clock::now();
      select(static_cast<int>(row));
      viewerMs[row].push_back(msSince(start));
      shownBytes[row] = window->form().textView->bytes().size();
      fellBack[row] = !window->form().fallbackEdit->bytes().empty();
      if (round == 0) peak[row] = orv::bench::readMemory().hwmKb * 1024.0 / fileSize;
    }
  }
  // The window goes (and the copy it shows) before the yardsticks run.
  window.reset();

  std::vector<char> mapped(CurrentText.size() + 2);
  std::memset(mapped.data(), 1, mapped.size());
  std::vector<std::vector<double>> bareMs(tags.size());
  std::vector<double> copyMs(tags.size());
  for (int round = 0; round < rounds; ++round) {
    for (size_t row = 0; row < tags.size(); ++row) {
      const Bare bare = bareSelection(tags[row], CurrentText, mapped);
      bareMs[row].push_back(bare.searchMs + bare.copyMs);
      copyMs[row] = round == 0 ? bare.copyMs : std::min(copyMs[row], bare.copyMs);
    }
  }
  const std::optional<std::string_view> whole =
      bareLastMatch(orv::FirstPatternFor("<Document>"), CurrentText);

  std::printf("%-46s %9s %9s %9s %9s %7s %11s %5s %6s\n", "selected tag", "ms best", "median",
              "bare best", "of it copy", "ratio", "shown bytes", "fell", "peak");
  for (size_t row = 0; row < tags.size(); ++row) {
    const double ours = best(viewerMs[row]);
    const double bare = best(bareMs[row]);
    std::printf("%-46s %9.1f %9.1f %9.1f %9.1f %7.2f %11zu %5s %6.2f\n", tags[row].c_str(), ours,
                median(viewerMs[row]), bare, copyMs[row], ours / bare, shownBytes[row],
                fellBack[row] ? "yes" : "-", peak[row]);
  }
  std::printf(
      "\nms: from the selection until the text view has painted; bare: the same patterns by\n"
      "the engine alone plus one copy of the element into memory mapped already; ratio: ms\n"
      "best over bare best (target at most 2); peak: VmHWM after the selection (first round)\n"
      "over the file size (target at most 3).\n");
  if (whole)
    std::printf("One copy of <Document> into fresh memory, page faults included: %.1f ms.\n",
                freshCopyMs(*whole));

  // Tags that, taken as patterns, backtrack at every position of a 1 MB text.
  session.reopenWindow();
  view = window->findChild<QAbstractItemView*>(QString::fromUtf8("列表框1"));
  orv::ByteTableModel& hardList = *window->form().elementList;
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
  std::printf("%-46s %9s %11s %5s\n", "selected tag", "ms", "shown bytes", "fell");
  for (const Hard& h : hard) {
    CurrentText = h.text;
    hardList.clearRows();
    hardList.appendRow(h.tag);
    hardList.appendRow("<other>");
    hardList.flush();
    view->selectionModel()->setCurrentIndex(hardList.index(1, 0),
                                            QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    window->form().fallbackEdit->setBytes("");
    const Clock::time_point start = Clock::now();
    view->selectionModel()->setCurrentIndex(hardList.index(0, 0),
                                            QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    const double ms = msSince(start);
    std::printf("%-46s %9.1f %11zu %5s\n", h.tag, ms, window->form().textView->bytes().size(),
                window->form().fallbackEdit->bytes().empty() ? "-" : "yes");
  }
  window.reset();
  ReleaseGlobals();
  return 0;
}
