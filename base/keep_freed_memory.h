// How the process's allocator treats large blocks that are freed.
//
// By default the C library gives each block of a few megabytes straight
// back to the system when it is freed and takes fresh pages for the next
// one, so every document filled pays again for faulting in (and the system
// for zeroing) the buffers of its parts, which costs more than the work done
// in them. keep_freed_memory makes the allocator keep freed memory for
// reuse: blocks up to kLargestReused bytes come from the heap, and a heap
// returns its free top to the system only beyond kKeptFree bytes. The peak
// stays what the largest task needs; what an idle process holds grows by at
// most kKeptFree per heap.
//
// Called once at the start of main, before any thread starts.
#ifndef BLANKO_BASE_KEEP_FREED_MEMORY_H_
#define BLANKO_BASE_KEEP_FREED_MEMORY_H_

#include <cstddef>

namespace base {

inline constexpr size_t kLargestReused = size_t{32} << 20;
inline constexpr size_t kKeptFree = size_t{32} << 20;

void keep_freed_memory();

}  // namespace base

#endif  // BLANKO_BASE_KEEP_FREED_MEMORY_H_
