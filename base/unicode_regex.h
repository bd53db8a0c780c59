// Regular expressions with Unicode classes, on RE2.
//
// RE2 gives \s, \w and \d their ASCII meaning. Patterns in Blanko are written
// with the Unicode meaning in mind, so they go through this helper, which
// rewrites each of \s \S \w \W \d \D into an explicit class of code points:
//   \s  the White_Space property;
//   \w  Alphabetic, marks (M), decimal digits (Nd), connector punctuation
//       (Pc) and Join_Control;
//   \d  decimal digits (Nd);
// and the capital forms their complements. Everything else (\b, \p{..},
// (?s), (?i), lazy quantifiers, ^ and $ anchored to the whole text) is RE2's.
// \b stays ASCII: it only ever follows ASCII XML names here.
//
// Thread-safe: the code-point classes are built once, on first use.
// Errors: compile_regex returns RE2's error text for a malformed pattern.
#ifndef BLANKO_BASE_UNICODE_REGEX_H_
#define BLANKO_BASE_UNICODE_REGEX_H_

#include <re2/re2.h>

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace base {

// Returns `pattern` with \s \S \w \W \d \D replaced by explicit Unicode
// classes, inside and outside bracket expressions. Escaped backslashes and
// \Q...\E quoting are respected.
std::string unicode_pattern(std::string_view pattern);

// Compiles unicode_pattern(pattern) for UTF-8 text.
Result<std::unique_ptr<re2::RE2>> compile_regex(std::string_view pattern);

}  // namespace base

#endif  // BLANKO_BASE_UNICODE_REGEX_H_
