/*
 * Fills the result table from regex matches and keeps memory exhaustion recoverable.
 * ForEachMatchOrThrow turns a std::bad_alloc in a callback into a stopped search and rethrows it
 * once the engine has returned. TakeBackOnOutOfMemory catches it, rolls the table back to a mark
 * taken before the work, runs the undo step and reports to the user. PatternExtraction compiles
 * the pattern and finds its preset once, then appendRows builds each row in a fixed array of
 * views.
 */
#include "search/extraction.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <new>
#include <span>

#include "platform/dialogs.h"
#include "platform/regex.h"
#include "platform/text.h"
#include "search/main_form.h"
#include "search/presets.h"

namespace orv {

bool TakeBackOnOutOfMemory(MainForm& form, ByteTableModel& table, const std::function<void()>& work,
                           const std::function<void()>& undo) {
  // The mark is taken before the work runs, so rollBack drops only the rows that this work added.
  const ByteTableModel::Mark before = table.mark();
  try {
    work();
    return true;
  } catch (const std::bad_alloc&) {
    table.rollBack(before);
    if (undo) undo();
    form.dialogs->message(form.window, kOutOfMemoryMessage, MessageIcon::Error, "提取");
    return false;
  }
}

void TellFilesTooLargeToHold(MainForm& form, const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  // Only ten paths are named, which keeps the message box short.
  constexpr size_t kNamed = 10;
  std::string text = kOutOfMemoryMessage;
  for (size_t i = 0; i < paths.size() && i < kNamed; ++i) text += "\n" + paths[i];
  if (paths.size() > kNamed)
    text += "\n……共" + decimal(static_cast<long long>(paths.size())) + "个文件";
  form.dialogs->message(form.window, text, MessageIcon::Error, "提取");
}

PatternExtraction::PatternExtraction(std::string_view pattern) : preset_(FindPreset(pattern)) {
  re_.Compile(pattern, false);
}

void PatternExtraction::appendRows(std::string_view text, ByteTableModel& table) const {
  const PresetColumns* preset = preset_;
  // Each row goes to the table whole: its number in column 0 and the value's
  // parts in the preset's columns, the columns between them empty.
  std::array<std::string_view, kResultColumns> cells{};
  // The row reaches the preset's last used column. For example, resultColumn 3 gives width 4, with
  // cells 1 and 2 left empty, and without a preset only the number is sent.
  size_t width = 1;
  if (preset)
    width = preset->resultColumn >= 0
                ? static_cast<size_t>(preset->resultColumn) + 1
                : static_cast<size_t>(std::max(kColLongitude, kColLatitude)) + 1;
  const std::span<const std::string_view> row(cells.data(), width);
  long long number = 0;
  // Twenty-four characters hold any long long in decimal.
  char digits[24];
  ForEachMatchOrThrow(re_, text, 1, [&](const std::vector<Span>& g) {
    const std::string_view value = g[1].in(text);
    const char* end = std::to_chars(digits, digits + sizeof digits, ++number).ptr;
    cells[0] = std::string_view(digits, static_cast<size_t>(end - digits));
    if (preset) {
      if (preset->resultColumn >= 0) {
        cells[static_cast<size_t>(preset->resultColumn)] = value;
      } else {
        // First part before the first comma; second part up to the next comma.
        // Without a comma the whole value is the longitude and the latitude is empty.
        const size_t first = value.find(',');
        cells[kColLongitude] = value.substr(0, first);
        // For "116.4,39.9,0", first is 5, giving longitude "116.4" and latitude substr(6, 4),
        // which is "39.9". Without a second comma the length wraps to a huge value and substr
        // stops at the end.
        cells[kColLatitude] = first == std::string_view::npos
                                  ? std::string_view()
                                  : value.substr(first + 1, value.find(',', first + 1) - first - 1);
      }
    }
    table.appendRow(row);
  });
}

void ExtractPatternToResultTable(std::string_view pattern, std::string_view text,
                                 ByteTableModel& table) {
  PatternExtraction(pattern).appendRows(text, table);
}

std::string CollectPatternValues(std::string_view pattern, std::string_view text) {
  Regex re;
  re.Compile(pattern, false);
  return CollectPatternValues(re, text);
}

std::string CollectPatternValues(const Regex& re, std::string_view text) {
  std::string result;
  ForEachMatchOrThrow(re, text, 0, [&](const std::vector<Span>& g) {
    // Framing every value with CR LF on both sides leaves two line breaks between neighbouring
    // values.
    result += "\r\n";
    result += g[0].in(text);
    result += "\r\n";
  });
  return result;
}

}  // namespace orv
