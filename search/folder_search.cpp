#include "search/folder_search.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListView>
#include <QPointer>
#include <chrono>

#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "search/globals.h"

namespace orv {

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
  std::chrono::steady_clock::time_point lastMessages{};
  bool messagesProcessed = false;

  // Processes pending messages when it is time; false when the search must stop.
  bool processMessages() {
    const auto now = std::chrono::steady_clock::now();
    if (!messagesProcessed || now - lastMessages >= kMessageInterval) {
      messagesProcessed = true;
      QCoreApplication::processEvents();
      lastMessages = std::chrono::steady_clock::now();
    }
    return !watch.closed() && command == folderCommandCount;
  }
};

bool isDotOrDotDot(const std::string& name) { return name == "." || name == ".."; }

// `folder` ends with the separator; `relative` is its path below the chosen
// folder, "" or ending with the separator.
bool searchFolder(SearchRun& run, const std::string& folder, const std::string& relative) {
  FolderSearch search;
  for (std::string name = search.first(folder, FolderSearch::Kind::KmlFiles); !name.empty();
       name = search.next()) {
    if (!run.processMessages()) return false;
    if (isDotOrDotDot(name)) continue;
    run.form.fileList->addItem(relative + name, folder + name);
  }
  for (std::string name = search.first(folder, FolderSearch::Kind::SubFolders); !name.empty();
       name = search.next()) {
    if (isDotOrDotDot(name)) continue;
    if (!run.processMessages()) return false;
    if (!searchFolder(run, folder + name + kPathSeparator, relative + name + kPathSeparator))
      return false;
  }
  search.end();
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
