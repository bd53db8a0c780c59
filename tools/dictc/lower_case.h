// Lower-casing the words of a lexicon: words already written in lower-case
// ASCII or Cyrillic letters (nearly all of them) come back as they are
// without the full Unicode mapping, which the rest go through.
// Thread-safe: pure function.
#ifndef BLANKO_TOOLS_DICTC_LOWER_CASE_H_
#define BLANKO_TOOLS_DICTC_LOWER_CASE_H_

#include <string>
#include <string_view>

namespace dictc {

std::string lower_case(std::string_view text);

}  // namespace dictc

#endif  // BLANKO_TOOLS_DICTC_LOWER_CASE_H_
