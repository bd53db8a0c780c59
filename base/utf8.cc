#include "base/utf8.h"

#include <cstdint>
#include <cstring>

namespace base {

Utf8Char decode_utf8(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t b = s[0];
  if (b < 0x80) return {b, 1, true};
  size_t len;
  uint8_t lo = 0x80, hi = 0xBF;  // bounds of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    if (b == 0xE0) lo = 0xA0;        // overlong
    if (b == 0xED) hi = 0x9F;        // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) lo = 0x90;        // overlong
    if (b == 0xF4) hi = 0x8F;        // above U+10FFFF
  } else {
    return {0xFFFD, 1, false};
  }
  char32_t c = b & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    if (k >= text.size() || s[k] < (k == 1 ? lo : 0x80) || s[k] > (k == 1 ? hi : 0xBF)) {
      return {0xFFFD, k, false};
    }
    c = (c << 6) | (s[k] & 0x3F);
  }
  return {c, len, true};
}

std::u32string to_utf32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Utf8Char ch = decode_utf8(text.substr(i));
    out += ch.c;
    i += ch.valid ? ch.length : 1;
  }
  return out;
}

bool is_valid_utf8(std::string_view text) { return check_utf8(text, 0, text.size()) != std::string_view::npos; }

size_t check_utf8(std::string_view text, size_t from, size_t until) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  size_t i = from;
  while (i < until) {
    // Markup is mostly ASCII: eight bytes at a time.
    while (i + 8 <= until) {
      uint64_t word;
      std::memcpy(&word, s + i, 8);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    // Then one character at a time up to the next ASCII stretch; two-byte
    // characters (Cyrillic among them) are checked inline.
    while (i < until) {
      const uint8_t b = s[i];
      if (b < 0x80) {
        ++i;
        if ((i & 7) == 0) break;
        continue;
      }
      if (b >= 0xC2 && b <= 0xDF) {
        if (i + 1 >= n || (s[i + 1] & 0xC0) != 0x80) return std::string_view::npos;
        i += 2;
        continue;
      }
      const Utf8Char ch = decode_utf8(text.substr(i));
      if (!ch.valid) return std::string_view::npos;
      i += ch.length;
    }
  }
  return i;
}

std::string valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Utf8Char ch = decode_utf8(text.substr(i));
    if (!ch.valid) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text.substr(i, ch.length));
      i += ch.length;
    }
  }
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

}  // namespace base
