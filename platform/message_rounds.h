// Lets pending window messages through now and then during a long command
// that runs on the window's own thread, so the window repaints and answers
// input: at the first step, then once a given time has passed since the last
// round. A round after every step would cost more than the steps themselves.
#pragma once

#include <QCoreApplication>
#include <chrono>

namespace orv {

class MessageRounds {
 public:
  using Clock = std::chrono::steady_clock;

  explicit MessageRounds(Clock::duration interval) : interval_(interval) {}

  // True at the first call and whenever `interval` has passed since the last round.
  bool due() const { return !started_ || Clock::now() - last_ >= interval_; }

  // Processes the pending messages now.
  void run() {
    started_ = true;
    QCoreApplication::processEvents();
    last_ = Clock::now();
  }

 private:
  Clock::duration interval_;
  Clock::time_point last_{};
  bool started_ = false;
};

}  // namespace orv
