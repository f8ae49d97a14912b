#include "search/single_file.h"

#include <QPushButton>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/byte_edits.h"
#include "platform/byte_table.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/regex.h"
#include "platform/text.h"
#include "search/extraction.h"
#include "search/globals.h"
#include "search/selection.h"
#include "search/tag_search.h"

namespace orv {

namespace {

// Positions of the tags found, 8 bytes a tag (a text may hold millions):
// start in the high 40 bits, length in the low 24. A tag as long as the
// length field's largest value or longer keeps its length in `longLengths`.
struct TagPositions {
  static constexpr uint64_t kLong = (uint64_t{1} << 24) - 1;
  std::vector<uint64_t> packed;
  std::vector<size_t> longLengths;

  void add(size_t begin, size_t length) {
    if (length >= kLong) longLengths.push_back(length);
    packed.push_back((static_cast<uint64_t>(begin) << 24) | std::min<uint64_t>(length, kLong));
  }
  template <typename Fn>
  void forEach(Fn fn) const {
    size_t nextLong = 0;
    for (const uint64_t p : packed) {
      const uint64_t length = p & kLong;
      fn(static_cast<size_t>(p >> 24), length == kLong ? longLengths[nextLong++] : length);
    }
  }
};

TagPositions findTags(const Regex& pattern, std::string_view text) {
  TagPositions tags;
  pattern.ForEachMatch(text, 0, [&](const std::vector<Span>& g) {
    tags.add(g[0].begin, g[0].size());
    return true;
  });
  return tags;
}

}  // namespace

void AnalyzeSingleFile(MainForm& form) {
  Regex tagPattern;
  if (!CompileTagPattern(tagPattern, form.tagPatternEdit->bytes())) {
    form.dialogs->message(form.window, kCompileFailedMessage, MessageIcon::Error, "提取");
    return;
  }
  const std::optional<std::string> path = form.dialogs->openFile(form.window, kOpenFilter, "");
  if (!path) return;

  const auto stepDone = [&form](const char* step) {
    if (form.onStepDone) form.onStepDone(step);
  };
  CurrentText = ReadWholeFileAsText(*path);
  stepDone("read");
  RebuildCheckedPatterns(form);
  form.fileList->addItem(*path, *path);
  for (const std::string& pattern : CheckedPatterns)
    ExtractPatternToResultTable(pattern, CurrentText, *form.resultTable);
  form.resultTable->flush();
  stepDone("extraction");

  form.elementList->clearRows();
  form.extractButton->setEnabled(false);
  const int64_t t0 = MillisecondCounter();
  const TagPositions tags = findTags(tagPattern, CurrentText);
  const int64_t t1 = MillisecondCounter();
  stepDone("tag search");
  form.dialogs->message(form.window, "搜索全部共用时：" + decimal(t1 - t0) + "毫秒！",
                        MessageIcon::Information, "");

  // The message box is modal, so CurrentText is still the text searched.
  tags.forEach([&](size_t begin, size_t length) {
    form.elementList->appendRow(std::string_view(CurrentText).substr(begin, length));
  });
  form.elementList->flush();
  stepDone("element list");
  form.extractButton->setEnabled(true);
}

}  // namespace orv
