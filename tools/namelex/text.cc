#include "tools/namelex/text.h"

namespace namelex {

std::u32string to_u32(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (next & 0x3F);
    }
    if (!valid) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += c;
    i += length;
  }
  return out;
}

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
    if (c >= U'А' && c <= U'Я') c += U'а' - U'А';
    else if (c == U'Ё') c = U'ё';
  }
  return out;
}

}  // namespace namelex
