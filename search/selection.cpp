/*
 * Sets check marks on the pattern and file lists for the select-all and invert buttons, and counts
 * checked items. It also rebuilds CheckedPatterns and CheckedFileIndices from the current marks.
 */
#include "search/selection.h"

#include <QRadioButton>

#include "platform/byte_table.h"
#include "search/globals.h"

namespace orv {

namespace {

// Items already checked are set again; an empty list is left as it is.
void checkAll(CheckListModel& list) {
  const int n = list.count();
  for (int i = 0; i < n; ++i) list.setChecked(i, true);
}

// Each item is flipped on its own, so inverting twice restores the marks: items 0 and 2 checked of
// three leave only item 1.
void invert(CheckListModel& list) {
  const int n = list.count();
  for (int i = 0; i < n; ++i) list.setChecked(i, !list.isChecked(i));
}

}  // namespace

void SelectAllPatterns(MainForm& form) {
  form.selectAllPatternsRadio->setChecked(true);
  checkAll(*form.patternList);
}

void InvertPatternSelection(MainForm& form) {
  // The two buttons of a list exclude each other, so checking the invert
  // button is what clears the select-all button.
  form.selectAllPatternsRadio->setChecked(false);
  form.invertPatternsRadio->setChecked(true);
  invert(*form.patternList);
}

void SelectAllFiles(MainForm& form) {
  form.selectAllFilesRadio->setChecked(true);
  checkAll(*form.fileList);
}

void InvertFileSelection(MainForm& form) {
  form.selectAllFilesRadio->setChecked(false);
  form.invertFilesRadio->setChecked(true);
  invert(*form.fileList);
}

// An empty list gives 0.
int CountCheckedItems(const CheckListModel& list) {
  int count = 0;
  const int n = list.count();
  for (int i = 0; i < n; ++i)
    if (list.isChecked(i)) ++count;
  return count;
}

// Emptied first, so no pattern from an earlier selection remains; duplicate texts are kept as
// separate entries.
void RebuildCheckedPatterns(const MainForm& form) {
  CheckedPatterns.clear();
  const int n = form.patternList->count();
  for (int i = 0; i < n; ++i)
    if (form.patternList->isChecked(i)) CheckedPatterns.emplace_back(form.patternList->text(i));
}

// Indices are 0-based list positions in ascending order: marks on items 1 and 3 of four give {1,
// 3}.
void RebuildCheckedFileIndices(const MainForm& form) {
  CheckedFileIndices.clear();
  const int n = form.fileList->count();
  for (int i = 0; i < n; ++i)
    if (form.fileList->isChecked(i)) CheckedFileIndices.push_back(i);
}

void OnPatternListCheckChanged(MainForm& form) { RebuildCheckedPatterns(form); }

void OnFileListCheckChanged(MainForm& form) { RebuildCheckedFileIndices(form); }

}  // namespace orv
