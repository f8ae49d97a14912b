#include "search/listed_extraction.h"

#include <new>
#include <vector>

#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "search/extraction.h"
#include "search/folder_search.h"
#include "search/globals.h"
#include "search/per_file.h"
#include "search/selection.h"

namespace orv {

void ExtractFromListedFiles(MainForm& form) {
  RebuildCheckedPatterns(form);
  // Should memory run out, the rows of this run are taken back and the user
  // is told; the program goes on.
  TakeBackOnOutOfMemory(form, *form.resultTable, [&form] {
    // Each checked pattern is compiled once for the whole run, not per file.
    std::vector<PatternExtraction> extractions;
    extractions.reserve(CheckedPatterns.size());
    for (const std::string& pattern : CheckedPatterns) extractions.emplace_back(pattern);
    const int n = form.fileList->count();
    for (int i = 0; i < n; ++i) {
      // The previous text goes before the next is read, so only one is held.
      ReadIntoCurrentText(ListedFilePath(form, i));
      for (const PatternExtraction& extraction : extractions)
        extraction.appendRows(CurrentText, *form.resultTable);
    }
    form.resultTable->flush();
  });
}

void SearchFolderElements(MainForm& form) {
  if (CountCheckedItems(*form.patternList) == 0) {
    form.dialogs->message(form.window, kNoPatternMessage, MessageIcon::None, "");
    return;
  }
  BeginFolderCommand();
  form.fileList->clearItems();
  form.resultTable->clearRows();
  SelectedFolder = form.dialogs->browseFolder(form.window, kFolderDialogTitle).value_or("");
  if (SelectedFolder.empty()) return;
  if (!FindKmlFilesRecursive(form, SelectedFolder)) return;
  ExtractFromListedFiles(form);
}

void SearchListedFiles(MainForm& form) {
  form.resultTable->clearRows();
  ExtractFromListedFiles(form);
}

}  // namespace orv
