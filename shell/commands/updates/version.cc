/*
 * Reads a version text into four numbers and ranks it against the running version; both sides go
 * through the same parser, so they are padded and cut alike.
 */
#include "shell/commands/updates/version.h"

#include <charconv>
#include <vector>

#include "base/trim.h"
#include "shell/commands/app_identity.h"

namespace updates {

Version parse_version(std::string_view text) {
  std::string_view rest = base::trim_view(text);
  std::vector<uint32_t> numbers;
  while (true) {
    size_t cut = rest.find_first_of(".-+_");
    std::string_view piece = rest.substr(0, cut);
    size_t digits = 0;
    while (digits < piece.size() && piece[digits] >= '0' && piece[digits] <= '9') ++digits;
    uint32_t n = 0;
    if (digits > 0) {
      auto [end, ec] = std::from_chars(piece.data(), piece.data() + digits, n);
      if (ec == std::errc() && end == piece.data() + digits) numbers.push_back(n);
    }
    // npos marks the last piece. Leaving here also keeps cut + 1 from wrapping to 0, which would
    // remove nothing and loop forever.
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  Version v{0, 0, 0, 0};
  for (size_t i = 0; i < v.size() && i < numbers.size(); ++i) v[i] = numbers[i];
  return v;
}

bool is_newer(std::string_view version) {
  return parse_version(version) > parse_version(commands::kVersion);
}

}  // namespace updates
