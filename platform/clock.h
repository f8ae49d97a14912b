// Millisecond counter for timing a search.
#pragma once

#include <cstdint>

namespace orv {

// Milliseconds from a fixed point of this process's life; steady, never goes back.
int64_t MillisecondCounter();

}  // namespace orv
