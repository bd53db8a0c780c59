#include "morphology/analysis/normalization.h"

#include <unicode/uchar.h>

#include "base/case_map.h"
#include "morphology/analysis/word_text.h"

namespace morph::normalization {
namespace {

bool trimmed(char32_t c) {
  return (c >= 0x1C && c <= 0x1F) || u_isUWhiteSpace(static_cast<UChar32>(c));
}

}  // namespace

std::string normalize_input(std::string_view word) {
  const std::vector<text::Char> chars = text::chars(word);
  std::size_t first = 0, last = chars.size();
  // A byte that is not valid UTF-8 decodes to U+FFFD, which is never trimmed.
  while (first < last && trimmed(chars[first].code)) ++first;
  while (last > first && trimmed(chars[last - 1].code)) --last;
  if (first == last) return std::string();
  const std::size_t begin = chars[first].offset;
  const std::size_t end = last == chars.size() ? word.size() : chars[last].offset;
  return base::to_lower(word.substr(begin, end - begin));
}

}  // namespace morph::normalization
