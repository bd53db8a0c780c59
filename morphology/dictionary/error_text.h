// Text helpers shared by the morphology error types.
//
// `quote` writes a text between double quotes with backslash escapes for
// double quotes, backslashes and control characters; `lossy_utf8` replaces
// byte sequences that are not valid UTF-8 with U+FFFD; `DebugStruct` builds
// the one-line structure form "Name { field: value, ... }" of an error value.
// Thread-safe: pure functions and plain values.
#ifndef BLANKO_MORPHOLOGY_DICTIONARY_ERROR_TEXT_H_
#define BLANKO_MORPHOLOGY_DICTIONARY_ERROR_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace morph {

// `text` between double quotes. Escaped: '"', '\\', '\0', '\t', '\r', '\n'
// by their usual escapes, other control characters (U+0000-U+001F, U+007F-
// U+009F) as \u{hex}, and bytes that are not valid UTF-8 as \xHH.
std::string quote(std::string_view text);

// `bytes` with every maximal invalid UTF-8 subsequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// Builds "Name" (no fields) or "Name { a: 1, b: \"x\" }".
class DebugStruct {
 public:
  explicit DebugStruct(std::string_view name) : text_(name) {}

  // Adds a field whose value is already formatted (an inner debug text).
  DebugStruct& raw(std::string_view field, std::string_view value);
  DebugStruct& number(std::string_view field, std::uint64_t value);
  DebugStruct& text(std::string_view field, std::string_view value) {
    return raw(field, quote(value));
  }

  std::string str() const { return fields_ == 0 ? text_ : text_ + " }"; }

 private:
  std::string text_;
  int fields_ = 0;
};

// Visitor of std::variant built from lambdas, one per alternative.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace morph

#endif  // BLANKO_MORPHOLOGY_DICTIONARY_ERROR_TEXT_H_
