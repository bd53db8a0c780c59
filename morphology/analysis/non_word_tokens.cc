/*
 * Sorts a normalised word into token classes by testing its decoded code points. recognize runs
 * the tests in a fixed order: punctuation, integer and real number each end the search, while
 * Roman numeral and Latin word are tried independently and may both add a parse. An empty result
 * means the word is no special token. Input must already be lower-case, because the letter tests
 * cover small letters only.
 */
#include "morphology/analysis/non_word_tokens.h"

#include <algorithm>
#include <array>

#include "base/case_map.h"
#include "morphology/analysis/word_text.h"

namespace morph::special {
namespace {

// The first code point of every run of ten decimal digits, Unicode 15.
constexpr std::array<char32_t, 68> kDigitRuns = {
    0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,  0x0C66,  0x0CE6,
    0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,  0x19D0,  0x1A80,
    0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,
    0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0,
    0x11730, 0x118E0, 0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8,
    0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0,
};

// Any one match is enough, so the order of the endings does not matter.
constexpr std::array<std::string_view, 10> kCaseEndings = {"ов", "ам", "ами", "ах", "ями",
                                                           "ях", "ей", "ой", "ую", "ом"};

// The gaps between the four ASCII ranges are the digits and the letters. Other marks, such as
// guillemets, do not count.
bool is_punctuation(char32_t c) {
  return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126) ||
         c == 0x2013 || c == 0x2014 || c == 0x2026;
}

bool is_latin_letter(char32_t c) { return c >= U'a' && c <= U'z'; }
// ё lies outside the contiguous block from а to я and needs its own test.
bool is_cyrillic_letter(char32_t c) { return (c >= 0x0430 && c <= 0x044F) || c == 0x0451; }

template <typename Pred>
bool all_of(const std::vector<text::Char>& chars, Pred pred) {
  return std::all_of(chars.begin(), chars.end(), [&](const text::Char& c) { return pred(c.code); });
}
template <typename Pred>
bool any_of(const std::vector<text::Char>& chars, Pred pred) {
  return std::any_of(chars.begin(), chars.end(), [&](const text::Char& c) { return pred(c.code); });
}

bool is_real_number(const std::vector<text::Char>& chars) {
  auto sep = std::find_if(chars.begin(), chars.end(), [](const text::Char& c) { return c.code == '.' || c.code == ','; });
  // The checks for an empty side are needed because all_of accepts an empty range: without them
  // "1." and ".5" would pass. In "1.2.3" the second dot falls into the right-hand part and fails
  // the digit test.
  if (sep == chars.end() || sep == chars.begin() || sep + 1 == chars.end()) return false;
  auto digit = [](const text::Char& c) { return decimal::is_decimal(c.code); };
  return std::all_of(chars.begin(), sep, digit) && std::all_of(sep + 1, chars.end(), digit);
}

bool is_roman(std::string_view word) {
  const std::string upper = base::to_upper(word);
  // Works on bytes: no byte of a non-ASCII character is in the list, so Cyrillic fails here.
  if (!std::all_of(upper.begin(), upper.end(), [](char c) { return std::string_view("CDILMVX").find(c) != std::string_view::npos; })) {
    return false;
  }
  // M is left out, so "mmmm" passes and "iiii" does not. The order of the numerals is not checked,
  // which is why "civic" also counts as Roman.
  for (std::string_view run : {"IIII", "VVVV", "XXXX", "LLLL", "CCCC", "DDDD"}) {
    if (text::contains(upper, run)) return false;
  }
  return true;
}

// A hyphen-separated part that reads as a Russian word with a case ending.
bool is_russian_part(std::string_view part) {
  const std::vector<text::Char> chars = text::chars(part);
  if (!any_of(chars, is_cyrillic_letter)) return false;
  for (std::string_view ending : kCaseEndings) {
    // The rest is counted in characters, as a Cyrillic letter takes two bytes. "сайтов" minus "ов"
    // leaves four and matches; "ов" alone leaves none and does not.
    if (part.ends_with(ending) && text::char_count(part.substr(0, part.size() - ending.size())) >= 3) return true;
  }
  return false;
}

}  // namespace

namespace tokens {

Parse token(std::string_view word, std::string pos, std::vector<std::string> grammemes) {
  return Parse::synthetic(std::string(word), std::string(word), Tag(std::move(pos), std::move(grammemes)), 1.0);
}

std::vector<Parse> recognize(std::string_view word) {
  // Without this an empty word would pass the punctuation test, since all_of is true for no
  // characters.
  if (word.empty()) return {};
  const std::vector<text::Char> chars = text::chars(word);
  if (all_of(chars, is_punctuation)) return {token(word, "PNCT", {})};
  if (all_of(chars, decimal::is_decimal)) return {token(word, "NUMB", {"intg"})};
  if (is_real_number(chars)) return {token(word, "NUMB", {"real"})};
  std::vector<Parse> out;
  if (is_roman(word)) out.push_back(token(word, "ROMN", {}));
  if (latin::is_latin(word)) out.push_back(token(word, "LATN", {}));
  return out;
}

}  // namespace tokens

namespace decimal {

bool is_decimal(char32_t c) {
  // Needs the table in ascending order. The entry before `above` is the last run starting at or
  // below `c`: for U+0663 that is 0x0660, distance 3, a digit; for U+066A the distance is 10, not
  // a digit. Below U+0030 there is no such entry.
  auto above = std::upper_bound(kDigitRuns.begin(), kDigitRuns.end(), c);
  if (above == kDigitRuns.begin()) return false;
  return c - *(above - 1) < 10;
}

}  // namespace decimal

namespace latin {

bool is_latin(std::string_view word) {
  const std::vector<text::Char> chars = text::chars(word);
  if (!any_of(chars, is_latin_letter)) return false;
  if (!any_of(chars, is_cyrillic_letter)) return true;
  // Mixed scripts are accepted only across a hyphen, so "webсайт" is rejected.
  if (!text::contains(word, "-")) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t hyphen = word.find('-', start);
    const std::string_view part = word.substr(start, hyphen == std::string_view::npos ? std::string_view::npos : hyphen - start);
    // One Russian part rejects the whole word: in "web-сайтов" the first part passes and the
    // second fails. After a trailing hyphen `start` equals the size, which gives a valid empty
    // part.
    if (is_russian_part(part)) return false;
    if (hyphen == std::string_view::npos) return true;
    start = hyphen + 1;
  }
}

}  // namespace latin

}  // namespace morph::special
