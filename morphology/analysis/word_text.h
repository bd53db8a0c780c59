// Character-level helpers for the analysis of one word: the analysis counts
// lengths in characters (Unicode scalar values) while it cuts the UTF-8
// text by bytes.
//
// Decoding is forgiving: a byte that starts no well-formed UTF-8 sequence is
// one character of its own (U+FFFD), so hostile input never reads past the
// text. Thread-safe: pure functions.
#ifndef BLANKO_MORPHOLOGY_ANALYSIS_WORD_TEXT_H_
#define BLANKO_MORPHOLOGY_ANALYSIS_WORD_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morph::text {

// One decoded character and where its bytes start.
struct Char {
  char32_t code;
  std::size_t offset;
};

// The characters of `text` in order.
std::vector<Char> chars(std::string_view text);

// The number of characters of `text`.
std::size_t char_count(std::string_view text);

// `c` has the Unicode Alphabetic property.
bool is_alphabetic(char32_t c);

// The UTF-8 bytes of `c`.
std::string utf8(char32_t c);

// `text` contains `part` (byte-wise).
inline bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace morph::text

#endif  // BLANKO_MORPHOLOGY_ANALYSIS_WORD_TEXT_H_
