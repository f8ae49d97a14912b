#include "search/add_files.h"

#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "platform/open_file_dialog.h"

namespace orv {

void AddMultipleFiles(MainForm& form) {
  const std::vector<std::string> paths = ChooseFilesInOpenDialog(
      *form.dialogs, HandleOf(form.window), kAddFilesTitle, kAddFilesFilter, std::string());
  if (paths.empty()) {
    if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
      form.dialogs->message(form.window, kTooManyFilesMessage, MessageIcon::Error, kAddFilesTitle);
    return;
  }
  // Each path is taken whole: a ";" in a name belongs to that name.
  for (const std::string& path : paths) form.fileList->addItem(FileNameFromPath(path), path);
  form.fileList->flush();
}

}  // namespace orv
