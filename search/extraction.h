// Pattern extraction into the result tables.
#pragma once

#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_table.h"
#include "platform/regex.h"
#include "search/presets.h"

namespace orv {

// Told when memory runs out during an analysis, whose results are then dropped.
inline constexpr const char* kOutOfMemoryMessage = "内存不足，分析已中止。";

struct MainForm;

// Runs `work`. Should memory run out in it, takes back the rows added to
// `table` since the start, runs `undo`, tells the user and gives false; the
// program goes on.
bool TakeBackOnOutOfMemory(MainForm& form, ByteTableModel& table, const std::function<void()>& work,
                           const std::function<void()>& undo = {});

// After a run over many files: tells the user, in one message box with the
// error icon, that memory ran short for the texts of these files, which gave
// no values as if empty. Names the first few by path and counts the rest.
// Shows nothing when `paths` is empty.
void TellFilesTooLargeToHold(MainForm& form, const std::vector<std::string>& paths);

// Calls `fn` for every match of `re`; memory running out inside it ends the
// search and is thrown again once the engine has returned, so it never passes
// through the engine.
template <typename Fn>
void ForEachMatchOrThrow(const Regex& re, std::string_view text, int group, Fn fn) {
  bool outOfMemory = false;
  re.ForEachMatch(text, group, [&](const std::vector<Span>& g) {
    try {
      fn(g);
      return true;
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
      return false;
    }
  });
  if (outOfMemory) throw std::bad_alloc();
}

// Appends one row per match of `pattern` in `text` to the result table,
// numbered from 1 within the call. The first group's value goes to the
// columns of the preset that the pattern equals byte for byte: name to 名字,
// coordinates split at commas into 经度 and 纬度, longitude to 经度1, latitude
// to 纬度1. A pattern equal to no preset gives rows with the number only.
// A pattern that does not compile gives no rows. When memory runs out the
// rows appended so far stay and std::bad_alloc is thrown.
void ExtractPatternToResultTable(std::string_view pattern, std::string_view text,
                                 ByteTableModel& table);

// One pattern compiled once for extraction from many texts: appendRows(text,
// table) appends exactly the rows that ExtractPatternToResultTable(pattern,
// text, table) appends, numbered from 1 on every call. Keeps nothing of the
// texts between calls.
class PatternExtraction {
 public:
  explicit PatternExtraction(std::string_view pattern);
  void appendRows(std::string_view text, ByteTableModel& table) const;

 private:
  Regex re_;
  const PresetColumns* preset_;
};

// Every whole match of `pattern` in `text`, each preceded and followed by
// CR LF; empty when nothing matches. Throws std::bad_alloc when the result
// cannot be held.
std::string CollectPatternValues(std::string_view pattern, std::string_view text);
// The same with the pattern compiled once, for use on text after text.
std::string CollectPatternValues(const Regex& re, std::string_view text);

}  // namespace orv
