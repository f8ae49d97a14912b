#include "search/listed_extraction.h"

#include <new>
#include <string>
#include <utility>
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
  // A file too large to hold gives no rows, like one that cannot be read, and
  // the run goes on: the rows of the other files are whole. Those files are
  // named once the run has ended, so that their missing rows are not taken
  // for files without values.
  std::vector<std::string> tooLarge;
  // Should memory run out otherwise, the rows of this run are taken back and
  // the user is told; the program goes on.
  const bool finished = TakeBackOnOutOfMemory(form, *form.resultTable, [&form, &tooLarge] {
    // Each checked pattern is compiled once for the whole run, not per file.
    std::vector<PatternExtraction> extractions;
    extractions.reserve(CheckedPatterns.size());
    for (const std::string& pattern : CheckedPatterns) extractions.emplace_back(pattern);
    const int n = form.fileList->count();
    for (int i = 0; i < n; ++i) {
      // The previous text goes before the next is read, so only one is held.
      std::string path = ListedFilePath(form, i);
      if (ReadIntoCurrentText(path) == ReadOutcome::TooLarge) tooLarge.push_back(std::move(path));
      for (const PatternExtraction& extraction : extractions)
        extraction.appendRows(CurrentText, *form.resultTable);
    }
    form.resultTable->flush();
  });
  if (finished) TellFilesTooLargeToHold(form, tooLarge);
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
