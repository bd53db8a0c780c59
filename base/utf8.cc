#include "base/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// Checks the characters that start in [i, stop) one at a time and returns
// where the first one at or after `stop` begins, or npos.
size_t check_characters(std::string_view text, size_t i, size_t stop) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  while (i < stop) {
    const uint8_t b = s[i];
    if (b < 0x80) {
      ++i;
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
  return i;
}

}  // namespace

size_t check_utf8(std::string_view text, size_t from, size_t until) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  size_t i = from;
  while (i < until) {
#if defined(__SSE2__)
    // Sixteen bytes at a time while they hold nothing but ASCII and
    // two-byte sequences (Cyrillic, Latin accents, «»): a continuation byte
    // must stand exactly where a lead byte before it asks for one.
    bool lead_before = false;  // the block before ended with a lead byte
    while (i + 16 <= until) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
      if (high == 0 && !lead_before) {
        i += 16;
        continue;
      }
      // As signed bytes, 0x80..0xBF are -128..-65 and 0xC2..0xDF are -62..-33.
      const unsigned cont = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64))));
      const unsigned lead = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-63)), _mm_cmplt_epi8(v, _mm_set1_epi8(-32)))));
      if ((cont | lead) != high || cont != (((lead << 1) | (lead_before ? 1u : 0u)) & 0xFFFF)) break;
      lead_before = (lead & 0x8000) != 0;
      i += 16;
    }
    // A lead byte left at the end of the last block starts the next check.
    if (lead_before) --i;
    // The rest of a block that holds something else, one character at a time.
    i = check_characters(text, i, std::min(until, i + 16));
#else
    // Markup is mostly ASCII: eight bytes at a time.
    while (i + 8 <= until) {
      uint64_t word;
      std::memcpy(&word, s + i, 8);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    i = check_characters(text, i, std::min(until, i + 8));
#endif
    if (i == std::string_view::npos) return i;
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
