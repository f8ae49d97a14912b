#include "search/listed_extraction.h"

#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "search/extraction.h"
#include "search/folder_search.h"
#include "search/globals.h"
#include "search/per_file.h"
#include "search/selection.h"

namespace orv {

void ExtractFromListedFiles(MainForm& form) {
  RebuildCheckedPatterns(form);
  const int n = form.fileList->count();
  for (int i = 0; i < n; ++i) {
    const std::string path = ListedFilePath(form, i);
    // The previous text goes before the next is read, so only one is held.
    std::string().swap(CurrentText);
    CurrentText = ReadWholeFileAsText(path);
    for (const std::string& pattern : CheckedPatterns)
      ExtractPatternToResultTable(pattern, CurrentText, *form.resultTable);
  }
  form.resultTable->flush();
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
