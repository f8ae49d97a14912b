#include "app/command_gate.h"

#include <QTimer>
#include <algorithm>

namespace orv {

void CommandGate::run(int id, Kind kind, QObject* context, std::function<void()> command) {
  const bool mayRunNow = running_ == 0 || (kind == Kind::Folder && runningOther_ == 0);
  if (mayRunNow && pending_.empty()) {
    execute(kind, command);
    return;
  }
  // Commands that waited first run first, even when this one could run now.
  const bool alreadyWaiting =
      std::any_of(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
  if (!alreadyWaiting) pending_.push_back({id, kind, context, std::move(command)});
  if (running_ == 0 && !drainScheduled_) {
    drainScheduled_ = true;
    QTimer::singleShot(0, this, [this] { runWaiting(); });
  }
}

void CommandGate::execute(Kind kind, const std::function<void()>& command) {
  ++running_;
  if (kind == Kind::Other) ++runningOther_;
  struct Leave {
    CommandGate* gate;
    Kind kind;
    ~Leave() {
      --gate->running_;
      if (kind == Kind::Other) --gate->runningOther_;
    }
  } leave{this, kind};
  command();
  // The outermost command has ended: the waiting ones run once control is
  // back in the event loop, not inside the stack of the one that ended.
  if (running_ == 1 && !pending_.empty() && !drainScheduled_) {
    drainScheduled_ = true;
    QTimer::singleShot(0, this, [this] { runWaiting(); });
  }
}

void CommandGate::runWaiting() {
  drainScheduled_ = false;
  while (running_ == 0 && !pending_.empty()) {
    Pending next = std::move(pending_.front());
    pending_.pop_front();
    if (next.context) execute(next.kind, next.command);
  }
}

}  // namespace orv
