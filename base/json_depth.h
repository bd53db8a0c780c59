// A bound on how deeply arrays and objects nest in a JSON text, checked on
// the text itself before it is parsed.
//
// The JSON library copies, compares and writes values recursively, one stack
// frame per level, so a value nested tens of thousands of levels deep (a
// damaged or hostile file, a page's arguments) would overflow the stack the
// moment it is copied. Every JSON the program reads from a file or from a
// page is checked here first and refused when it nests deeper than
// kMaxJsonDepth, a depth no file or message of the program comes near.
//
// The check counts "[" and "{" outside strings (escapes inside strings are
// honoured) and never recurses; it does not validate the text, which the
// parser still does.
// Thread-safe: pure functions.
#ifndef BLANKO_BASE_JSON_DEPTH_H_
#define BLANKO_BASE_JSON_DEPTH_H_

#include <cstddef>
#include <string_view>

namespace base {

inline constexpr size_t kMaxJsonDepth = 64;

// True when no array or object in `text` lies more than `limit` levels deep
// (the outermost value is level 1).
bool json_depth_within(std::string_view text, size_t limit = kMaxJsonDepth);

}  // namespace base

#endif  // BLANKO_BASE_JSON_DEPTH_H_
