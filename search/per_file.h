// The per-file search: one row per checked file in the file results window,
// each cell gathering every whole match of one preset pattern in that file.
#pragma once

#include <string>

#include "search/main_form.h"
#include "search/presets.h"

namespace orv {

// Opens a fresh file results window, checks every pattern, then fills one row
// per checked file of the file list. A listed file is read by its full path.
void SearchPerFile(MainForm& form);

// The full path of a file-list item: the path kept beside the item, or, for an
// item without one, SelectedFolder followed by the item's text.
std::string ListedFilePath(const MainForm& form, int index);

}  // namespace orv
