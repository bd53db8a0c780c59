/*
 * Finds request headers by linear scan, folding only ASCII letters, whatever the locale.
 */
#include "addin/server/http_message.h"

namespace addin_server {
namespace {

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

const std::string* Request::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    // Points into `headers`, so it holds only while that list is unchanged; with duplicates the
    // earliest wins.
    if (equal_ignoring_ascii_case(key, name)) return &value;
  }
  return nullptr;
}

}  // namespace addin_server
