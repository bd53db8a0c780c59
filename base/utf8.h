// Strict UTF-8 validation.
//
// Valid means well-formed UTF-8 as Unicode defines it: no overlong forms, no
// encoded surrogates (U+D800..U+DFFF), nothing above U+10FFFF, no truncated
// sequence. Thread-safe: a pure function.
#ifndef BLANKO_BASE_UTF8_H_
#define BLANKO_BASE_UTF8_H_

#include <string_view>

namespace base {

bool is_valid_utf8(std::string_view text);

}  // namespace base

#endif  // BLANKO_BASE_UTF8_H_
