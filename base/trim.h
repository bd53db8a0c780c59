// Trimming of UTF-8 text by the Unicode White_Space property.
//
// To trim a text is to remove the code points with the White_Space property
// from both of its ends; a text is blank when nothing is left after trimming.
// Invalid UTF-8 bytes are never removed: they count as ordinary content.
// Thread-safe: pure functions.
#ifndef BLANKO_BASE_TRIM_H_
#define BLANKO_BASE_TRIM_H_

#include <string>
#include <string_view>

namespace base {

// Returns `text` without leading and trailing White_Space code points.
std::string_view trim_view(std::string_view text);
inline std::string trim(std::string_view text) { return std::string(trim_view(text)); }

// True when `text` is empty after trimming.
inline bool is_blank(std::string_view text) { return trim_view(text).empty(); }

}  // namespace base

#endif  // BLANKO_BASE_TRIM_H_
