/*
 * Gives the steady clock's time since its epoch in whole milliseconds.
 */
#include "platform/clock.h"

#include <chrono>

namespace orv {

int64_t MillisecondCounter() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace orv
