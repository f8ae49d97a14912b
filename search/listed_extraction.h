// Extraction of the checked patterns over every file of the file list.
#pragma once

#include "search/main_form.h"

namespace orv {

inline constexpr const char* kNoPatternMessage = "无法搜索,请先选择参数列表框参数";

// The extraction run: rebuilds CheckedPatterns, then for every item of the
// file list in list order, checked or not, reads the file by its full path
// into CurrentText and appends the rows of each checked pattern, in pattern
// list order. One file is held at a time. A file that cannot be read (gone, a
// folder, no permission, not a regular file) gives no rows; the run goes on.
void ExtractFromListedFiles(MainForm& form);

// With no pattern checked: says so and changes nothing. Otherwise clears the
// file list and the result table, asks for a folder (kept in SelectedFolder),
// lists its KML files like the folder search and runs the extraction.
void SearchFolderElements(MainForm& form);

// Empties the result table and runs the extraction over the file list as it is.
void SearchListedFiles(MainForm& form);

}  // namespace orv
