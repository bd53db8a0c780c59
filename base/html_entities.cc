/*
 * Replaces character references in one pass from left to right. The decoder finds an ampersand and
 * the next semicolon, and hands what lies between to numeric or named. Either one answers nullopt
 * for an invalid reference, which then stays in the text. Output is never scanned again.
 */
#include "base/html_entities.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

#include "base/utf8.h"

namespace base {
namespace {

struct Entity {
  std::string_view name;
  std::string_view text;
};

// The entries must be sorted by name in byte order, as named finds them by binary search.
constexpr Entity kEntities[] = {
#include "base/html_entity_table.inc"
};

// The longest name in the table is 31 characters.
constexpr size_t kMaxName = 32;

// The code point of a numeric reference's digits ("123" or "x7B").
std::optional<uint32_t> numeric(std::string_view body) {
  const bool hex = !body.empty() && (body[0] == 'x' || body[0] == 'X');
  if (hex) body.remove_prefix(1);
  // Eight digits cannot overflow 32 bits, since "FFFFFFFF" just fits. Leading zeros count too, so
  // nine digits are refused whatever their value.
  if (body.empty() || body.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : body) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
  }
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return value;
}

std::optional<std::string_view> named(std::string_view name) {
  const auto it = std::lower_bound(std::begin(kEntities), std::end(kEntities), name,
                                   [](const Entity& e, std::string_view n) { return e.name < n; });
  if (it == std::end(kEntities) || it->name != name) return std::nullopt;
  return it->text;
}

}  // namespace

std::string decode_html_entities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', amp + 1)) {
    const size_t semi = text.find(';', amp + 1);
    // Without a semicolon ahead, no later ampersand can end a reference either.
    if (semi == std::string_view::npos) break;
    const std::string_view body = text.substr(amp + 1, semi - amp - 1);
    // Skipping leaves pos alone, so the ampersand is copied later with the text around it. The
    // search resumes right behind it: in "&&amp;" the second ampersand still decodes.
    if (body.empty() || body.size() > kMaxName) continue;
    std::string decoded;
    if (body[0] == '#') {
      const std::optional<uint32_t> cp = numeric(body.substr(1));
      if (!cp) continue;
      append_utf8(decoded, *cp);
    } else {
      const std::optional<std::string_view> found = named(body);
      if (!found) continue;
      decoded = *found;
    }
    out.append(text.substr(pos, amp - pos));
    out += decoded;
    pos = semi + 1;
    // The loop's next search starts behind the semicolon, so "&amp;amp;" becomes "&amp;" and no
    // further.
    amp = semi;
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace base
