/*
 * Classifies code points for the declension rules and lowers case by fixed Unicode offsets,
 * without consulting a locale.
 */
#include "tools/namelex/text.h"

namespace namelex {

// ё (U+0451) lies outside the run а to я (U+0430 to U+044F), so it needs its own test.
bool is_cyrillic_lower(char32_t c) { return (c >= U'а' && c <= U'я') || c == U'ё'; }
bool is_cyrillic_upper(char32_t c) { return (c >= U'А' && c <= U'Я') || c == U'Ё'; }

bool is_vowel(char32_t c) { return std::u32string_view(U"аеёиоуыэюя").find(c) != std::u32string_view::npos; }
bool is_velar(char32_t c) { return c == U'к' || c == U'г' || c == U'х'; }
bool is_hushing(char32_t c) { return c == U'ж' || c == U'ш' || c == U'ч' || c == U'щ'; }
bool is_consonant(char32_t c) {
  return is_cyrillic_lower(c) && !is_vowel(c) && c != U'й' && c != U'ь' && c != U'ъ';
}

std::u32string lower(std::u32string_view word) {
  std::u32string out(word);
  for (char32_t& c : out) {
    // А to Я shift by 0x20, but Ё is 0x50 below ё.
    if (c >= U'А' && c <= U'Я') c += U'а' - U'А';
    else if (c == U'Ё') c = U'ё';
  }
  return out;
}

}  // namespace namelex
