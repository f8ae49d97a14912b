// Keeps the commands of the main window from running into each other.
//
// The folder search and the workbook exports process pending window messages
// while they run, so a click can start another command in the middle of them.
// Every command goes through the gate. While one runs, a command that another
// could disturb or be disturbed by waits, and runs once everything running has
// ended, in the order the clicks came; no click is lost and no command's work
// is cut short or mixed with another's. The one exception: a folder command
// started while only folder commands run begins at once, and the running
// search stops at its next step, since the new one clears the file list anyway.
#pragma once

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>

namespace orv {

class CommandGate : public QObject {
  Q_OBJECT
 public:
  enum class Kind {
    // Clears the file list and fills it from a folder (搜索文件夹, 搜索文件夹标签全部).
    Folder,
    // Any other command: analyses, searches over the listed files, exports.
    Other,
  };

  explicit CommandGate(QObject* parent = nullptr) : QObject(parent) {}

  // Runs `command` now, or keeps it to run once the running commands have all
  // ended. `id` names the command: a command that already waits is not kept a
  // second time, so impatient clicks do not repeat it. A waiting command is
  // dropped when `context` goes away first.
  void run(int id, Kind kind, QObject* context, std::function<void()> command);

  // Forgets the commands waiting for their turn.
  void dropWaiting() { pending_.clear(); }

  // True while a command runs (also while it waits in message processing).
  bool busy() const { return running_ > 0; }
  // True when commands wait to run.
  bool waiting() const { return !pending_.empty(); }

 private:
  struct Pending {
    int id;
    Kind kind;
    QPointer<QObject> context;
    std::function<void()> command;
  };
  void execute(Kind kind, const std::function<void()>& command);
  void runWaiting();

  int running_ = 0;       // commands on the stack, nested ones included
  int runningOther_ = 0;  // of which not folder commands
  bool drainScheduled_ = false;
  std::deque<Pending> pending_;
};

}  // namespace orv
