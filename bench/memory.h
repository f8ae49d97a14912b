// Peak and current resident memory of this process, for the benchmarks.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace orv::bench {

struct Memory {
  long hwmKb = 0;  // peak resident size so far (never goes down)
  long rssKb = 0;  // resident size now
};

inline Memory readMemory() {
  Memory m;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) m.hwmKb = std::atol(line.c_str() + 6);
    if (line.rfind("VmRSS:", 0) == 0) m.rssKb = std::atol(line.c_str() + 6);
  }
  return m;
}

}  // namespace orv::bench
