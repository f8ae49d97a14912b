// The folder search: fills the file list with every KML file under a folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "search/main_form.h"

namespace orv {

inline constexpr const char* kFolderDialogTitle = "请选择文件夹,搜索KML";

// Clears the file list, asks for a folder (kept in SelectedFolder, also when
// the dialog is cancelled), lists the KML files under it and gives the focus
// to the element list.
void SearchFolder(MainForm& form);

// Marks the start of a command that clears the file list and fills it anew
// from a folder. A folder search still running (its command started earlier
// and is paused in message processing) stops at its next step, so the list
// never mixes two searches.
void BeginFolderCommand();

// Ends `folder` with the separator (in the caller's text), then appends every
// KML file below it to the file list, depth first: a folder's own files in
// the order the file system gives them, then each sub-folder with everything
// below it. Items show the path relative to `folder` and keep the full path.
// Symbolic links to folders are not followed; a folder that cannot be read
// counts as empty. Pending window messages are processed while it runs (at the
// first entry, then at most every few milliseconds), so the list is seen
// growing. Gives false when it stopped early because the main window was
// closed or a newer folder command began meanwhile; the form must then not be
// used any more, since the window may be gone.
bool FindKmlFilesRecursive(MainForm& form, std::string& folder);

// When set, runs just before the folder search opens a sub-folder, with the
// sub-folder's path relative to the folder searched (ending with the
// separator); lets a test change the tree at that moment.
extern std::function<void(const std::string&)> BeforeSubFolderOpens;

}  // namespace orv
