/*
 * Scans for the first byte or pair that is not plainly lower-case; on finding one it hands the
 * whole text to the full mapping, otherwise it returns a copy.
 */
#include "tools/dictc/lower_case.h"

#include "base/case_map.h"

namespace dictc {

std::string lower_case(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (b >= 'A' && b <= 'Z') return base::to_lower(text);
      continue;
    }
    // A lead byte with nothing after it is left to the full mapping.
    if (i + 1 >= text.size()) return base::to_lower(text);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    // а-п (D0 B0-BF), р-я (D1 80-8F), ё (D1 91).
    const bool lower_cyrillic = (b == 0xD0 && next >= 0xB0 && next <= 0xBF) ||
                                (b == 0xD1 && ((next >= 0x80 && next <= 0x8F) || next == 0x91));
    if (!lower_cyrillic) return base::to_lower(text);
    ++i;
  }
  return std::string(text);
}

}  // namespace dictc
