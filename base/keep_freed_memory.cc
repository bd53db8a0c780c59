#include "base/keep_freed_memory.h"

#include <malloc.h>

namespace base {

void keep_freed_memory() {
  // Either setting fixes the other's default too: the allocator no longer
  // adapts them on its own.
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestReused));
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFree));
}

void release_excess_freed_memory() {
  if (::mallinfo2().fordblks > kMostKeptFree) ::malloc_trim(0);
}

}  // namespace base
