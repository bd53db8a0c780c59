/*
 * Builds short hexadecimal tokens from the clock, the process id and a counter shared by all
 * threads of the process.
 */
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "core/paths.h"

namespace paths {
namespace {

std::atomic<uint64_t> COUNTER{0};

}  // namespace

std::string random_token(size_t n) {
  using namespace std::chrono;
  const auto since_epoch = system_clock::now().time_since_epoch();
  uint64_t t = 0;
  if (since_epoch.count() > 0) {
    const auto secs = duration_cast<seconds>(since_epoch);
    const auto nanos = duration_cast<nanoseconds>(since_epoch - secs);
    t = static_cast<uint64_t>(secs.count()) * 1000000000ULL + static_cast<uint64_t>(nanos.count());
  }
  const uint64_t c = COUNTER.fetch_add(1);
  // The rotation loses no bits, so calls with the same clock reading still get different x, and
  // the mixing below keeps full 16-digit tokens distinct. Shorter prefixes may repeat.
  const uint64_t rotated = (c << 17) | (c >> 47);
  const uint64_t x = t ^ static_cast<uint64_t>(static_cast<uint32_t>(getpid())) ^ rotated;
  const uint64_t y = (x ^ (x >> 13)) * 0x9E3779B97F4A7C15ULL;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(y));
  size_t len = n == 0 ? 1 : (n > 16 ? 16 : n);
  return std::string(hex, len);
}

}  // namespace paths
