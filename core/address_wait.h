// The address wait: WaitOnAddress, WakeByAddressAll and WakeByAddressSingle
// with their Windows signatures, built on nothing but a monotonic clock and a
// one-millisecond sleep.
//
// A waiter polls the watched bytes every millisecond until they differ from
// the compare bytes or the time-out passes; a wake does nothing, since every
// waiter notices a change on its next poll. The price is up to about a
// millisecond (plus the system's sleep granularity) of extra latency per
// wake-up and a poll every millisecond while waiting. A change undone within
// one poll interval can go unnoticed; callers re-check their condition after
// every return.
//
// This is a standalone utility: on Linux the C++ runtime's own locks,
// condition variables and one-time initialisation use the system's futex and
// do not route through it.
//
// Thread safety: may be called from any thread; nothing is shared between
// waiters. The bytes are read one at a time with plain loads and no lock; the
// callers' own atomic operations order the data they guard.
#ifndef BLANKO_CORE_ADDRESS_WAIT_H_
#define BLANKO_CORE_ADDRESS_WAIT_H_

#include <cstddef>
#include <cstdint>

namespace address_wait {

// The Windows boolean values TRUE and FALSE, and the time-out INFINITE that
// never passes (named so as not to clash with the TRUE and FALSE macros of
// C libraries).
using BOOL = int;
inline constexpr BOOL kTrue = 1;
inline constexpr BOOL kFalse = 0;
inline constexpr uint32_t kInfinite = 0xFFFFFFFF;

// Answers kTrue as soon as the `size` bytes at `address` differ from those at
// `compare_address`, kFalse when `milliseconds` passed without a difference
// (at once for 0; never for kInfinite). A size of 0 never differs.
// REQUIRES: both addresses point to at least `size` readable bytes.
BOOL WaitOnAddress(volatile void* address, void* compare_address, size_t size,
                   uint32_t milliseconds);

// Returns at once and does nothing.
void WakeByAddressAll(void* address);

// One and the same function as WakeByAddressAll.
inline constexpr void (&WakeByAddressSingle)(void*) = WakeByAddressAll;

}  // namespace address_wait

#endif  // BLANKO_CORE_ADDRESS_WAIT_H_
