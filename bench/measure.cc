/*
 * Computes medians and reads the process's own memory figures from Linux's /proc.
 */
#include "bench/measure.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace bench {

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  // An even count takes the mean of the middle two: 1, 2, 3, 10 gives 2.5.
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void reset_peak_memory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

namespace {

uint64_t status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string name = field;
  std::string line;
  while (std::getline(status, line)) {
    // The name must start the line; `stoull` skips the blanks after it and stops before the unit.
    if (line.rfind(name, 0) == 0) return std::stoull(line.substr(name.size()));
  }
  return 0;
}

}  // namespace

uint64_t peak_memory_kib() { return status_kib("VmHWM:"); }

uint64_t current_memory_kib() { return status_kib("VmRSS:"); }

}  // namespace bench
