/*
 * Both integer reads go through take(), so the bounds check and the advance of the position happen
 * in one place.
 */
#include "morphology/dictionary/cursor.h"

namespace morph {

base::Result<std::string_view, BinaryError> Cursor::take(std::size_t n) {
  if (remaining() < n) return base::Err{BinaryError(BinaryError::UnexpectedEnd{position_, n, remaining()})};
  const std::string_view out = bytes_.substr(position_, n);
  position_ += n;
  return out;
}

base::Result<std::uint16_t, BinaryError> Cursor::u16() {
  auto bytes = take(2);
  if (!bytes.ok()) return base::Err{bytes.error()};
  const auto* b = reinterpret_cast<const unsigned char*>(bytes->data());
  // The bytes are promoted to int before the shift, so 0x01 0x02 gives 0x0201 with no bits lost.
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

base::Result<std::uint32_t, BinaryError> Cursor::u32() {
  auto bytes = take(4);
  if (!bytes.ok()) return base::Err{bytes.error()};
  return load_u32_le(bytes->data());
}

}  // namespace morph
