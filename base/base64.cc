/*
 * Converts between bytes and padded Base64 text, moving three bytes or four symbols at a time
 * through a 24-bit group. Both directions rest on kAlphabet: encoding indexes it, while decoding
 * looks bytes up in kValues, its inverse built at compile time. Decoding checks the length first,
 * then the groups from left to right, and the first fault discards the bytes decoded so far.
 */
#include "base/base64.h"

#include <array>

namespace base {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 marks a byte outside the alphabet. '=' is one of these, so padding out of place fails the
// ordinary lookup in base64_decode.
constexpr std::array<std::int8_t, 256> make_values() {
  std::array<std::int8_t, 256> values{};
  for (auto& v : values) v = -1;
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return values;
}
constexpr std::array<std::int8_t, 256> kValues = make_values();

Base64Error error(Base64Error::Kind kind, std::size_t offset, std::string_view text) {
  return Base64Error{kind, offset, offset < text.size() ? static_cast<std::uint8_t>(text[offset]) : std::uint8_t{0}};
}

}  // namespace

std::string Base64Error::to_string() const {
  switch (kind) {
    case Kind::kInvalidLength:
      return "invalid input length " + std::to_string(offset);
    case Kind::kInvalidByte:
      return "invalid byte " + std::to_string(byte) + " at offset " + std::to_string(offset);
    case Kind::kNonZeroTrailingBits:
      return "invalid last symbol " + std::to_string(byte) + " at offset " + std::to_string(offset);
  }
  return "invalid input";
}

Result<std::string, Base64Error> base64_decode(std::string_view text) {
  using Kind = Base64Error::Kind;
  if (text.size() % 4 != 0) return Err{Base64Error{Kind::kInvalidLength, text.size(), 0}};
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t g = 0; g < text.size(); g += 4) {
    const bool last = g + 4 == text.size();
    std::size_t pad = 0;
    if (last) {
      // Padding is counted from the end only: "Z=g=" has pad 1, and its earlier '=' is then
      // refused at offset 1.
      if (text[g + 3] == '=') pad = text[g + 2] == '=' ? 2 : 1;
    }
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const std::size_t at = g + k;
      if (k >= 4 - pad) {
        // A padded position counts as six zero bits, so the group is 24 bits wide whatever its
        // padding.
        bits <<= 6;
        continue;
      }
      const int v = kValues[static_cast<unsigned char>(text[at])];
      if (v < 0) return Err{error(Kind::kInvalidByte, at, text)};
      bits = (bits << 6) | static_cast<std::uint32_t>(v);
    }
    // Two symbols carry 12 bits, of which one byte uses 8. "Zh==" gives 0x661000, whose low 16
    // bits are not zero, so 'h' is refused.
    if (pad == 2 && (bits & 0xFFFF) != 0) return Err{error(Kind::kNonZeroTrailingBits, g + 1, text)};
    if (pad == 1 && (bits & 0xFF) != 0) return Err{error(Kind::kNonZeroTrailingBits, g + 2, text)};
    out += static_cast<char>(bits >> 16);
    if (pad < 2) out += static_cast<char>((bits >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(bits & 0xFF);
  }
  return out;
}

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t bits = (static_cast<unsigned char>(bytes[i]) << 16) |
                               (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                               static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[bits >> 18];
    out += kAlphabet[(bits >> 12) & 63];
    out += kAlphabet[(bits >> 6) & 63];
    out += kAlphabet[bits & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // Missing bytes count as zero: a lone "f" gives 0x660000, indices 25 and 32, hence "Zg==".
    std::uint32_t bits = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) bits |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[bits >> 18];
    out += kAlphabet[(bits >> 12) & 63];
    out += rest == 2 ? kAlphabet[(bits >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace base
