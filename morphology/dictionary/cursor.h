// Cursor: reads little-endian integers and byte runs from a borrowed byte
// range, front to back, checking every length.
//
// The cursor borrows `bytes`; they must outlive it and every view that
// take() returns. A failed read leaves the position unchanged and reports
// UnexpectedEnd {offset = position, needed, remaining}.
// Not thread-safe: one cursor per reader.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_CURSOR_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_CURSOR_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "morphology/dictionary/binary_error.h"

namespace morph {

class Cursor {
 public:
  explicit Cursor(std::string_view bytes, std::size_t position = 0) : bytes_(bytes), position_(position) {}

  std::size_t position() const { return position_; }
  std::size_t remaining() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }

  base::Result<std::uint16_t, BinaryError> u16();
  base::Result<std::uint32_t, BinaryError> u32();
  // The next `n` bytes, as a view into the borrowed range.
  base::Result<std::string_view, BinaryError> take(std::size_t n);

 private:
  std::string_view bytes_;
  std::size_t position_;
};

// Little-endian value of the 4 bytes at `p`.
inline std::uint32_t load_u32_le(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_CURSOR_H_
