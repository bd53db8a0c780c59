// Unicode helpers for the value code: code points of UTF-8 text, character
// properties, and upper-casing a text's first character.
//
// Invalid UTF-8 bytes decode to U+FFFD, one per bad sequence. Case mapping
// uses the full language-neutral Unicode mappings, so the result never
// depends on the process locale. Thread-safe: pure functions.
#ifndef BLANKO_GENERATION_VALUES_UNICODE_TEXT_H_
#define BLANKO_GENERATION_VALUES_UNICODE_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace values {

std::vector<char32_t> code_points(std::string_view text);
std::string utf8(char32_t c);

bool is_white_space(char32_t c);  // the White_Space property
bool is_alphabetic(char32_t c);   // the Alphabetic property
bool is_numeric(char32_t c);      // general category Nd, Nl or No
bool is_uppercase(char32_t c);    // the Uppercase property

// `text` with its first character upper-cased (which may give several
// characters) and the rest unchanged.
std::string upper_first(std::string_view text);

}  // namespace values

#endif  // BLANKO_GENERATION_VALUES_UNICODE_TEXT_H_
