// Adding several files to the file list through the multi-select open dialog.
#pragma once

#include "search/main_form.h"

namespace orv {

inline constexpr const char* kAddFilesTitle = "打开KML文件";
inline constexpr const char* kAddFilesFilter = "KML文件|*.KML";
// Shown when the confirmed choice did not fit into the dialog's file buffer.
inline constexpr const char* kTooManyFilesMessage =
    "选择的文件太多，文件名超出了对话框8192字节的缓冲区，没有添加任何文件。\n请分几次添加。";

// Appends every file chosen in the dialog (one or several) to the file list,
// in the dialog's order, each shown by its bare name and keeping its full
// path; names already listed are listed again and no check mark is set. A
// cancel adds nothing; a choice too large for the dialog's buffer adds nothing
// and says so. CurrentText and SelectedFolder stay as they were.
void AddMultipleFiles(MainForm& form);

}  // namespace orv
