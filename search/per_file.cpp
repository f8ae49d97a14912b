#include "search/per_file.h"

#include "platform/byte_table.h"
#include "platform/files.h"
#include "platform/text.h"
#include "search/extraction.h"
#include "search/globals.h"
#include "search/presets.h"
#include "search/selection.h"

namespace orv {

namespace {

// The column of a preset pattern in the file results table; -1 for others.
int columnOf(std::string_view pattern) {
  if (pattern == kNamePattern) return kFileColName;
  if (pattern == kLongitudePattern) return kFileColLongitude;
  if (pattern == kLatitudePattern) return kFileColLatitude;
  if (pattern == kCoordinatesPattern) return kFileColPoint;
  return -1;
}

}  // namespace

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
  long long k = 0;
  for (const int32_t index : CheckedFileIndices) {
    const int row = table->appendRow(decimal(++k));
    CurrentText = ReadWholeFileAsText(ListedFilePath(form, index));
    for (const std::string& pattern : CheckedPatterns) {
      const int column = columnOf(pattern);
      if (column >= 0) table->setCell(row, column, CollectPatternValues(pattern, CurrentText));
    }
  }
  table->flush();
}

}  // namespace orv
