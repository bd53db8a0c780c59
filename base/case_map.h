// Full Unicode case mapping of UTF-8 text (ICU, language-neutral rules).
//
// Full mapping may change a text's length: "ß" upper-cases to "SS". Invalid
// UTF-8 sequences come back as U+FFFD. Thread-safe: pure functions.
#ifndef BLANKO_BASE_CASE_MAP_H_
#define BLANKO_BASE_CASE_MAP_H_

#include <string>
#include <string_view>

namespace base {

std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

}  // namespace base

#endif  // BLANKO_BASE_CASE_MAP_H_
