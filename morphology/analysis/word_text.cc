/*
 * Decodes UTF-8 with ICU's macros, which move a signed byte index past each sequence. chars and
 * char_count step through the text alike, so char_count(t) equals chars(t).size().
 */
#include "morphology/analysis/word_text.h"

#include <cstdint>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace morph::text {

std::vector<Char> chars(std::string_view text) {
  std::vector<Char> out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    const std::int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT has already moved i on, hence the saved start; a negative c marks ill-formed bytes.
    // "да" gives the offsets 0 and 2.
    out.push_back(Char{c < 0 ? U'\uFFFD' : static_cast<char32_t>(c), static_cast<std::size_t>(start)});
  }
  return out;
}

std::size_t char_count(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::size_t count = 0;
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    ++count;
  }
  return count;
}

bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

std::string utf8(char32_t c) {
  char buffer[4];
  std::int32_t length = 0;
  UBool error = false;
  U8_APPEND(reinterpret_cast<std::uint8_t*>(buffer), length, 4, static_cast<UChar32>(c), error);
  // ICU sets the error for surrogates and for values above 0x10FFFF; U+FFFD stands in for them.
  if (error) return "\xEF\xBF\xBD";
  return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace morph::text
