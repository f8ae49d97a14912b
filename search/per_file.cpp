#include "search/per_file.h"

#include <new>
#include <utility>
#include <vector>

#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "search/extraction.h"
#include "search/globals.h"
#include "search/presets.h"
#include "search/selection.h"

namespace orv {

std::string ListedFilePath(const MainForm& form, int index) {
  const std::string_view kept = form.fileList->hidden(index);
  if (!kept.empty()) return std::string(kept);
  return SelectedFolder + std::string(form.fileList->text(index));
}

void SearchPerFile(MainForm& form) {
  ByteTableModel* table = form.openFileResultsWindow();
  SelectAllPatterns(form);
  RebuildCheckedPatterns(form);
  RebuildCheckedFileIndices(form);
  // A file too large to hold gets its row with empty cells, like one that
  // cannot be read, and the search goes on; those files are named once it has
  // ended, so that their empty rows are not taken for files without values.
  std::vector<std::string> tooLarge;
  // Should memory run out otherwise, the rows of this search are taken back
  // and the user is told; the program goes on.
  const bool finished = TakeBackOnOutOfMemory(form, *table, [&form, table, &tooLarge] {
    // Each checked preset is compiled once for the whole search, not per file.
    std::vector<std::pair<Regex, int>> columns;
    for (const std::string& pattern : CheckedPatterns) {
      if (const PresetColumns* preset = FindPreset(pattern)) {
        columns.emplace_back(Regex(), preset->fileColumn);
        columns.back().first.Compile(pattern, false);
      }
    }
    long long k = 0;
    for (const int32_t index : CheckedFileIndices) {
      const int row = table->appendRow(decimal(++k));
      std::string path = ListedFilePath(form, index);
      if (ReadIntoCurrentText(path) == ReadOutcome::TooLarge) tooLarge.push_back(std::move(path));
      for (const auto& [re, column] : columns)
        table->setCell(row, column, CollectPatternValues(re, CurrentText));
    }
    table->flush();
  });
  if (finished) TellFilesTooLargeToHold(form, tooLarge);
}

}  // namespace orv
