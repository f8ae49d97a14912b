#include "search/folder_search.h"

#include <QEvent>
#include <QListView>
#include <QPointer>
#include <chrono>
#include <vector>

#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/message_rounds.h"
#include "search/globals.h"

namespace orv {

std::function<void(const std::string&)> BeforeSubFolderOpens;

namespace {

// Counts the folder commands begun; a search belongs to the one current at its start.
uint64_t folderCommandCount = 0;

// Processing messages after every entry would cost far more than the search
// itself on a large tree; a few milliseconds apart, the list still grows
// visibly and input is answered at once.
constexpr auto kMessageInterval = std::chrono::milliseconds(15);

// Notes a close of the watched window.
class CloseWatch : public QObject {
 public:
  explicit CloseWatch(QObject* window) : window_(window) {
    if (window) window->installEventFilter(this);
  }
  ~CloseWatch() override {
    if (window_) window_->removeEventFilter(this);
  }
  bool closed() const { return closed_ || !window_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Close) closed_ = true;
    return false;
  }

 private:
  QPointer<QObject> window_;
  bool closed_ = false;
};

struct SearchRun {
  MainForm& form;
  uint64_t command;
  CloseWatch watch;
  MessageRounds rounds{kMessageInterval};

  // Processes pending messages when it is time; false when the search must stop.
  bool processMessages() {
    if (rounds.due()) rounds.run();
    return !watch.closed() && command == folderCommandCount;
  }
};

// A folder on the way down from the chosen one: which folder it is, so that
// it is found again after each of its sub-folders, and its sub-folders.
struct Level {
  FolderId id;
  std::vector<std::string> subFolders;
  size_t next = 0;            // the sub-folder to search next
  size_t relativeLength = 0;  // of the relative path of this folder
};

// Reads the entries of `open`, lists its KML files and keeps its sub-folders
// in `level`. The entries are read whole first, so that no folder stays open
// for the folders below it.
bool listFolder(SearchRun& run, OpenFolder& open, const std::string& root,
                const std::string& relative, Level& level) {
  std::vector<std::string> files;
  std::string name;
  OpenFolder::EntryKind kind{};
  while (open.nextEntry(name, kind)) {
    if (!run.processMessages()) return false;
    (kind == OpenFolder::EntryKind::KmlFile ? files : level.subFolders).push_back(name);
  }
  for (const std::string& file : files) {
    if (!run.processMessages()) return false;
    run.form.fileList->addItem(relative + file, root + relative + file);
  }
  return true;
}

// The folder of the last of `levels`, opened again after the search of one of
// its sub-folders, `below` (which may be none). Normally that is the parent of
// `below`; should it have been moved meanwhile, the folder is sought again
// from the chosen one down, and none is given when it is not there any more.
OpenFolder reopenLast(const OpenFolder& below, const std::vector<Level>& levels,
                      const std::string& root) {
  if (below) {
    OpenFolder up = below.parent();
    if (up && up.id() == levels.back().id) return up;
  }
  OpenFolder folder = OpenFolder::atPath(root);
  if (!folder || folder.id() != levels.front().id) return OpenFolder();
  for (size_t i = 1; i < levels.size(); ++i) {
    folder = folder.subFolder(levels[i - 1].subFolders[levels[i - 1].next - 1]);
    if (!folder || folder.id() != levels[i].id) return OpenFolder();
  }
  return folder;
}

// `folder` ends with the separator; `relative` is its path below the chosen
// folder, "" or ending with the separator. Depth first, holding one open
// folder at a time whatever the depth: each sub-folder is opened by its name
// relative to the folder above it, never through a link, and the folder above
// is opened again when the sub-folder is done. A folder that cannot be opened
// or read is skipped.
bool searchFolder(SearchRun& run, const std::string& folder, const std::string& relative) {
  const std::string root = folder.substr(0, folder.size() - relative.size());
  std::string path = relative;
  std::vector<Level> levels;
  OpenFolder current = OpenFolder::atPath(folder);
  if (!current) return true;
  levels.push_back(Level{current.id(), {}, 0, path.size()});
  if (!listFolder(run, current, root, path, levels.back())) return false;
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next < level.subFolders.size()) {
      const std::string& name = level.subFolders[level.next++];
      if (!run.processMessages()) return false;
      path.resize(level.relativeLength);
      path += name;
      path += kPathSeparator;
      if (BeforeSubFolderOpens) BeforeSubFolderOpens(path);
      OpenFolder sub = current.subFolder(name);
      if (!sub) continue;
      current = std::move(sub);
      levels.push_back(Level{current.id(), {}, 0, path.size()});
      if (!listFolder(run, current, root, path, levels.back())) return false;
      continue;
    }
    levels.pop_back();
    if (levels.empty()) break;
    current = reopenLast(current, levels, folder);
    // A folder that cannot be found again has no more sub-folders to give.
    if (!current) levels.back().next = levels.back().subFolders.size();
  }
  return true;
}

}  // namespace

void BeginFolderCommand() { ++folderCommandCount; }

bool FindKmlFilesRecursive(MainForm& form, std::string& folder) {
  if (folder.empty() || folder.back() != kPathSeparator) folder += kPathSeparator;
  // The caller's text may change while messages are processed; the search
  // keeps its own copy.
  const std::string root = folder;
  SearchRun run{form, folderCommandCount, CloseWatch(form.window)};
  if (!searchFolder(run, root, std::string())) return false;
  form.fileList->flush();
  return true;
}

void SearchFolder(MainForm& form) {
  BeginFolderCommand();
  form.fileList->clearItems();
  SelectedFolder = form.dialogs->browseFolder(form.window, kFolderDialogTitle).value_or("");
  if (SelectedFolder.empty()) return;
  if (!FindKmlFilesRecursive(form, SelectedFolder)) return;
  form.elementListView->setFocus();
}

}  // namespace orv
