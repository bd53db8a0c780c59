#include "generation/values/unicode_text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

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

std::string to_lower(std::string_view text) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::string out;
  s.toLower(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

std::string upper_first(std::string_view text) {
  if (text.empty()) return std::string();
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t end = 0;
  UChar32 c;
  U8_NEXT(s, end, static_cast<int32_t>(text.size()), c);
  if (c < 0) return std::string(text);
  icu::UnicodeString first(c);
  std::string out;
  first.toUpper(icu::Locale::getRoot()).toUTF8String(out);
  out.append(text.substr(static_cast<size_t>(end)));
  return out;
}

}  // namespace values
