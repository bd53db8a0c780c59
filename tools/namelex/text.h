// Small helpers for the Cyrillic words of the names lexicon: conversion
// between UTF-8 and code points, and the letter classes that Russian
// declension looks at. Thread-safe: pure functions.
#ifndef BLANKO_TOOLS_NAMELEX_TEXT_H_
#define BLANKO_TOOLS_NAMELEX_TEXT_H_

#include <string>
#include <string_view>

#include "base/utf8.h"

namespace namelex {

// Decodes UTF-8; an invalid sequence gives U+FFFD for its first byte.
using base::to_utf32;
// Encodes code points as UTF-8.
using base::to_utf8;

// Lower-case Cyrillic letters а to я and ё.
bool is_cyrillic_lower(char32_t c);
bool is_cyrillic_upper(char32_t c);
bool is_vowel(char32_t c);         // а е ё и о у ы э ю я
bool is_velar(char32_t c);         // к г х
bool is_hushing(char32_t c);       // ж ш ч щ
bool is_consonant(char32_t c);     // a Cyrillic letter that is no vowel, й, ь or ъ

// The word in lower case (Cyrillic letters only; other characters kept).
std::u32string lower(std::u32string_view word);

}  // namespace namelex

#endif  // BLANKO_TOOLS_NAMELEX_TEXT_H_
