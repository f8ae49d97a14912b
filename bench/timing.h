// Clock readings and summaries of repeated runs, for the benchmarks.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace orv::bench {

using Clock = std::chrono::steady_clock;

// Milliseconds from `from` to `to` (by default, now).
inline double msSince(Clock::time_point from, Clock::time_point to = Clock::now()) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

inline double secondsSince(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

// The fastest of several runs: the figure least disturbed by the machine.
inline double best(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

// The middle of several runs (the upper one of an even count).
inline double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace orv::bench
