/*
 * Manages storage that grows to the exact size asked for and is reused for smaller sizes, so
 * capacity_ never drops on a resize.
 */
#include "zip/byte_buffer.h"

#include <algorithm>

namespace zip {

std::span<char> ByteBuffer::resize_for_overwrite(size_t size) {
  if (size > capacity_) {
    data_.reset();  // the old storage goes before the new is taken
    // Zeroed before allocating, so a throwing allocation leaves a consistent empty buffer.
    size_ = capacity_ = 0;
    data_ = std::make_unique_for_overwrite<char[]>(size);
    capacity_ = size;
  }
  size_ = size;
  return {data_.get(), size_};
}

std::span<char> ByteBuffer::resize_keeping(size_t size, size_t kept) {
  if (size > capacity_) {
    std::unique_ptr<char[]> grown = std::make_unique_for_overwrite<char[]>(size);
    std::copy(data_.get(), data_.get() + kept, grown.get());
    data_ = std::move(grown);
    capacity_ = size;
  }
  size_ = size;
  return {data_.get(), size_};
}

}  // namespace zip
