// A count of the work that the readers of untrusted text do on this thread:
// the bytes their searches pass over and the items their walks visit.
//
// Tests compare it with the size of what was read, to show that hostile
// markup costs work in proportion to its size whatever its shape: a reader
// that searched the same text again for every tag would count the square of
// the text's size. Counting costs one thread-local addition per search or
// walk, never one per byte. Thread-safe: each thread counts its own.
#ifndef BLANKO_BASE_WORK_COUNT_H_
#define BLANKO_BASE_WORK_COUNT_H_

#include <cstdint>

namespace base {

namespace internal {
inline thread_local std::uint64_t work_count = 0;
}  // namespace internal

// Adds `steps` to this thread's count.
inline void count_work(std::uint64_t steps) { internal::work_count += steps; }

// This thread's count so far.
inline std::uint64_t work_count() { return internal::work_count; }

}  // namespace base

#endif  // BLANKO_BASE_WORK_COUNT_H_
