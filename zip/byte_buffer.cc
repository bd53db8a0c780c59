#include "zip/byte_buffer.h"

namespace zip {

std::span<char> ByteBuffer::resize_for_overwrite(size_t size) {
  if (size > capacity_) {
    data_.reset();  // the old storage goes before the new is taken
    size_ = capacity_ = 0;
    data_ = std::make_unique_for_overwrite<char[]>(size);
    capacity_ = size;
  }
  size_ = size;
  return {data_.get(), size_};
}

}  // namespace zip
