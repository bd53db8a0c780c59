/*
 * Maps case by decoding UTF-8 into an ICU string, mapping that in place and encoding it again. The
 * root locale is passed explicitly, because ICU's overloads without a locale follow the process's
 * default one.
 */
#include "base/case_map.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace base {
namespace {

icu::UnicodeString from_utf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string to_utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::string to_lower(std::string_view text) {
  icu::UnicodeString s = from_utf8(text);
  return to_utf8(s.toLower(icu::Locale::getRoot()));
}

std::string to_upper(std::string_view text) {
  icu::UnicodeString s = from_utf8(text);
  return to_utf8(s.toUpper(icu::Locale::getRoot()));
}

}  // namespace base
