// Strict UTF-8 decoding and validation, and encoding code points: the one
// place that reads UTF-8 byte by byte.
//
// Valid means well-formed UTF-8 as Unicode defines it: no overlong forms, no
// encoded surrogates (U+D800..U+DFFF), nothing above U+10FFFF, no truncated
// sequence. Thread-safe: pure functions.
#ifndef BLANKO_BASE_UTF8_H_
#define BLANKO_BASE_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// One character read from the start of a text.
struct Utf8Char {
  char32_t c;          // the code point; U+FFFD when not `valid`
  std::size_t length;  // bytes read: the sequence's, or else those of the
                       // longest start of a sequence there (at least 1)
  bool valid;          // whether the text starts with a well-formed sequence
};

// The character at the start of `text`. REQUIRES: `text` is not empty.
Utf8Char decode_utf8(std::string_view text);

// `text` decoded; every byte that starts no well-formed sequence becomes
// U+FFFD.
std::u32string to_utf32(std::string_view text);

bool is_valid_utf8(std::string_view text);

// Checks the sequences of `text` that start in [from, until) and returns
// where the first one starting at or after `until` begins (the last checked
// may end past `until`), or npos when one of them is not well-formed.
// Walking a text with it in steps checks the whole text, as is_valid_utf8
// does, while each step's bytes are still at hand for other work.
// REQUIRES: from <= until <= text.size(), and `from` starts a sequence.
size_t check_utf8(std::string_view text, size_t from, size_t until);

// `text` with every byte that starts no well-formed sequence replaced by U+FFFD.
std::string valid_utf8(std::string_view text);

// Appends the UTF-8 encoding of the code point `c`.
// REQUIRES: c is at most U+10FFFF and no surrogate.
void append_utf8(std::string& out, char32_t c);

// `text` encoded as UTF-8. REQUIRES: as for append_utf8, for each character.
std::string to_utf8(std::u32string_view text);

}  // namespace base

#endif  // BLANKO_BASE_UTF8_H_
