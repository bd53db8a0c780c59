/*
 * Waits by comparing the bytes, sleeping a millisecond and comparing again, until they differ or
 * the time is up.
 */
#include "core/address_wait.h"

#include <chrono>
#include <thread>

namespace address_wait {
namespace {

bool differs(const volatile void* address, const void* compare_address, size_t size) {
  // Volatile makes every poll read memory afresh.
  const auto* a = static_cast<const volatile unsigned char*>(address);
  const auto* b = static_cast<const volatile unsigned char*>(compare_address);
  for (size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return true;
  }
  return false;
}

}  // namespace

BOOL WaitOnAddress(volatile void* address, void* compare_address, size_t size,
                   uint32_t milliseconds) {
  using Clock = std::chrono::steady_clock;
  if (differs(address, compare_address, size)) return kTrue;
  if (milliseconds == 0) return kFalse;
  const auto start = Clock::now();
  const auto limit = std::chrono::milliseconds(milliseconds);
  for (;;) {
    // Compared before the clock is checked, so a change during the last sleep still answers kTrue.
    if (differs(address, compare_address, size)) return kTrue;
    if (milliseconds != kInfinite && Clock::now() - start >= limit) return kFalse;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void WakeByAddressAll(void*) {}

}  // namespace address_wait
