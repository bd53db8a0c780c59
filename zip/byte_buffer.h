// A byte buffer whose bytes are not zero-filled when it is sized, for data
// that is written whole right after (a decoder's output): the bytes are
// written once, by the decoder, and never cleared first.
//
// Movable, not copyable, not thread-safe.
#ifndef BLANKO_ZIP_BYTE_BUFFER_H_
#define BLANKO_ZIP_BYTE_BUFFER_H_

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

namespace zip {

class ByteBuffer {
 public:
  // Makes the buffer `size` bytes long, their values unspecified, and
  // returns them for writing. Storage that holds them is kept; otherwise
  // new storage of exactly `size` bytes is taken and nothing is copied.
  std::span<char> resize_for_overwrite(size_t size);
  // As resize_for_overwrite, keeping the first `kept` bytes the buffer held.
  // REQUIRES: kept <= min(size, size()).
  std::span<char> resize_keeping(size_t size, size_t kept);

  std::string_view view() const { return {data_.get(), size_}; }
  size_t size() const { return size_; }
  // The bytes its storage holds.
  size_t capacity() const { return capacity_; }

 private:
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace zip

#endif  // BLANKO_ZIP_BYTE_BUFFER_H_
