// How the process's allocator treats large blocks that are freed.
//
// By default the C library gives each block of a few megabytes straight
// back to the system when it is freed and takes fresh pages for the next
// one, until its own tuning has seen such blocks come and go; so every
// document filled may pay again for faulting in (and the system for
// zeroing) the buffers of its parts, which costs more than the work done in
// them. keep_freed_memory sets from the start what that tuning ends at:
// blocks up to kLargestReused bytes come from the heap, and a heap returns
// its free top to the system beyond kKeptFree bytes.
//
// Freed memory that is not at the top of a heap stays with the process
// whatever the settings, so after an unusually large task a
// ReleaseExcessFreedMemory (one per command that may handle such a task)
// hands back all free memory once the process holds more than
// kMostKeptFree of it. The peak stays what the largest task needs; what an
// idle process holds beyond its live data stays within kMostKeptFree. (The
// allocator counts memory handed back as free still, so after such a task
// each command may give back what it freed, as the library's default does,
// until the heap shrinks.)
//
// keep_freed_memory is called once at the start of main, before any thread
// starts. Thread-safe otherwise.
#ifndef BLANKO_BASE_KEEP_FREED_MEMORY_H_
#define BLANKO_BASE_KEEP_FREED_MEMORY_H_

#include <cstddef>

namespace base {

inline constexpr size_t kLargestReused = size_t{32} << 20;
inline constexpr size_t kKeptFree = size_t{64} << 20;
inline constexpr size_t kMostKeptFree = size_t{256} << 20;

void keep_freed_memory();

// When the process holds more than kMostKeptFree bytes of freed memory,
// gives it back to the system.
void release_excess_freed_memory();

// Calls release_excess_freed_memory when it goes out of scope: declared
// before a task's data, it runs once they are freed.
class ReleaseExcessFreedMemory {
 public:
  ReleaseExcessFreedMemory() = default;
  ~ReleaseExcessFreedMemory() { release_excess_freed_memory(); }
  ReleaseExcessFreedMemory(const ReleaseExcessFreedMemory&) = delete;
  ReleaseExcessFreedMemory& operator=(const ReleaseExcessFreedMemory&) = delete;
};

}  // namespace base

#endif  // BLANKO_BASE_KEEP_FREED_MEMORY_H_
