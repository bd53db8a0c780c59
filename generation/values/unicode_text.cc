#include "generation/values/unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "base/case_map.h"

namespace values {

std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> out;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t n = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < n) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return out;
}

std::string utf8(char32_t c) {
  std::string out;
  icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(out);
  return out;
}

bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }
bool is_alphabetic(char32_t c) { return u_isUAlphabetic(static_cast<UChar32>(c)); }
bool is_uppercase(char32_t c) { return u_isUUppercase(static_cast<UChar32>(c)); }

bool is_numeric(char32_t c) {
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

std::string upper_first(std::string_view text) {
  if (text.empty()) return std::string();
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t end = 0;
  UChar32 c;
  U8_NEXT(s, end, static_cast<int32_t>(text.size()), c);
  if (c < 0) return std::string(text);
  const size_t first = static_cast<size_t>(end);
  return base::to_upper(text.substr(0, first)) + std::string(text.substr(first));
}

}  // namespace values
