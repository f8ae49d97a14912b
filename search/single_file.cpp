#include "search/single_file.h"

#include <QPushButton>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "platform/byte_edits.h"
#include "platform/byte_table.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/regex.h"
#include "platform/text.h"
#include "search/extraction.h"
#include "search/globals.h"
#include "search/selection.h"
#include "search/tag_search.h"

namespace orv {

namespace {

// Positions of the tags found, as the distance from the end of the previous
// tag and the length, each in a variable number of bytes (7 bits a byte): two
// or three bytes a tag on most files, in fixed blocks, so that millions of
// tags cost little and collecting them never copies what is collected.
class TagPositions {
 public:
  void add(size_t begin, size_t length) {
    if (room_ < 20) newBlock();
    put(begin - end_);
    put(length);
    end_ = begin + length;
  }
  template <typename Fn>
  void forEach(Fn fn) const {
    size_t end = 0;
    for (size_t b = 0; b < blocks_.size(); ++b) {
      const uint8_t* at = blocks_[b].get();
      const uint8_t* stop = at + (b + 1 == blocks_.size() ? kBlock - room_ : used_[b]);
      while (at < stop) {
        const size_t begin = end + get(at);
        const size_t length = get(at);
        fn(begin, length);
        end = begin + length;
      }
    }
  }

 private:
  static constexpr size_t kBlock = size_t{1} << 16;
  void newBlock() {
    if (!blocks_.empty()) used_.push_back(kBlock - room_);
    blocks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kBlock));
    at_ = blocks_.back().get();
    room_ = kBlock;
  }
  void put(size_t v) {
    uint8_t* const from = at_;
    while (v >= 0x80) {
      *at_++ = static_cast<uint8_t>(v | 0x80);
      v >>= 7;
    }
    *at_++ = static_cast<uint8_t>(v);
    room_ -= static_cast<size_t>(at_ - from);
  }
  static size_t get(const uint8_t*& at) {
    size_t v = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t byte = *at++;
      v |= static_cast<size_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) return v;
    }
  }
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  std::vector<size_t> used_;  // bytes used in each full block
  uint8_t* at_ = nullptr;
  size_t room_ = 0;
  size_t end_ = 0;
};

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
  // Should memory run out, the rows and tags of this analysis are taken back
  // and the user is told; the program goes on.
  const auto analyze = [&] {
    const ReadOutcome read = ReadIntoCurrentText(*path);
    stepDone("read");
    RebuildCheckedPatterns(form);
    form.fileList->addItem(*path, *path);
    // A file too large to hold is taken as empty text, like any file that
    // cannot be read; but an empty table and element list would pass for its
    // content, so the analysis stops here and says why instead.
    if (read == ReadOutcome::TooLarge) throw std::bad_alloc();

    for (const std::string& pattern : CheckedPatterns)
      ExtractPatternToResultTable(pattern, CurrentText, *form.resultTable);
    form.resultTable->flush();
    stepDone("extraction");

    form.elementList->clearRows();
    form.extractButton->setEnabled(false);
    TagPositions tags;
    const int64_t t0 = MillisecondCounter();
    ForEachMatchOrThrow(tagPattern, CurrentText, 0,
                        [&](const std::vector<Span>& g) { tags.add(g[0].begin, g[0].size()); });
    const int64_t t1 = MillisecondCounter();
    stepDone("tag search");
    form.dialogs->message(form.window, "搜索全部共用时：" + decimal(t1 - t0) + "毫秒！",
                          MessageIcon::Information, "");

    // The message box is modal, so CurrentText is still the text searched.
    const std::string_view text = CurrentText;
    // Handed over in batches kept on the stack, so listing asks for no memory
    // beyond the list's own.
    std::array<std::string_view, 1024> batch;
    size_t filled = 0;
    tags.forEach([&](size_t begin, size_t length) {
      batch[filled++] = text.substr(begin, length);
      if (filled == batch.size()) {
        form.elementList->appendRows(batch);
        filled = 0;
      }
    });
    form.elementList->appendRows(std::span(batch.data(), filled));
    form.elementList->flush();
    stepDone("element list");
  };
  TakeBackOnOutOfMemory(form, *form.resultTable, analyze, [&form] {
    form.elementList->clearRows();
    form.extractButton->setEnabled(true);
  });
  form.extractButton->setEnabled(true);
}

}  // namespace orv
