// Strict decoder of standard Base64 (RFC 4648 alphabet A-Z, a-z, 0-9, '+',
// '/'), the encoding of the records stored in the word graphs and of the
// certificates' PEM text, and its encoder.
//
// "=" padding is required: the input length must be a multiple of 4, padding
// may only close the last group, and the bits a padded group leaves over must
// be zero, so every byte string has exactly one accepted encoding. Line
// breaks and white space are refused like any other foreign byte.
// Thread-safe: pure functions.
#ifndef BLANKO_BASE_BASE64_H_
#define BLANKO_BASE_BASE64_H_

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "base/result.h"

namespace base {

// Why a Base64 text was refused; `offset` is the position of the first
// offending byte (for kInvalidLength, the input length).
struct Base64Error {
  enum class Kind {
    kInvalidLength,      // not a whole number of 4-character groups
    kInvalidByte,        // a byte outside the alphabet, or "=" out of place
    kNonZeroTrailingBits,  // a padded group whose last symbol carries extra bits
  };
  Kind kind;
  std::size_t offset;
  std::uint8_t byte = 0;  // the offending byte (not used by kInvalidLength)

  bool operator==(const Base64Error&) const = default;
  std::string to_string() const;
};
inline std::ostream& operator<<(std::ostream& out, const Base64Error& e) { return out << e.to_string(); }

// Decodes `text`; the result holds the decoded bytes.
Result<std::string, Base64Error> base64_decode(std::string_view text);

// Encodes `bytes` with padding; the inverse of base64_decode.
std::string base64_encode(std::string_view bytes);

}  // namespace base

#endif  // BLANKO_BASE_BASE64_H_
