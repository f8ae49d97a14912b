// Check-list selection: the select-all and invert radio buttons of both
// lists, and the rebuilding of CheckedPatterns and CheckedFileIndices.
//
// The lists are rebuilt from scratch, in list order, by the check-state
// handlers and by every command before it reads them; the radio-button
// handlers only set check marks.
#pragma once

#include "search/main_form.h"

namespace orv {

void SelectAllPatterns(MainForm& form);
void InvertPatternSelection(MainForm& form);
void SelectAllFiles(MainForm& form);
void InvertFileSelection(MainForm& form);

// Number of checked items of a check-list box.
int CountCheckedItems(const CheckListModel& list);

// Check-state handlers of the pattern list and the file list.
void OnPatternListCheckChanged(MainForm& form);
void OnFileListCheckChanged(MainForm& form);

// Empty the global and fill it from the current check marks, in list order.
void RebuildCheckedPatterns(const MainForm& form);
void RebuildCheckedFileIndices(const MainForm& form);

}  // namespace orv
