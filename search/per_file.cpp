#include "search/per_file.h"

#include <new>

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
  // Should memory run out, the rows of this search are taken back and the
  // user is told; the program goes on.
  TakeBackOnOutOfMemory(form, *table, [&form, table] {
    long long k = 0;
    for (const int32_t index : CheckedFileIndices) {
      const int row = table->appendRow(decimal(++k));
      ReadIntoCurrentText(ListedFilePath(form, index));
      for (const std::string& pattern : CheckedPatterns) {
        const PresetColumns* preset = FindPreset(pattern);
        if (preset)
          table->setCell(row, preset->fileColumn, CollectPatternValues(pattern, CurrentText));
      }
    }
    table->flush();
  });
}

}  // namespace orv
