/*
 * Turns a field's choices into stored JSON text and back, and maps type names onto a fixed set.
 * clean_options followed by options_text gives the text to store; parse_options cleans again on
 * reading, since stored text may hold repeats or other JSON values.
 */
#include "core/catalogue/options.h"

#include <array>
#include <set>

#include <nlohmann/json.hpp>

#include "base/trim.h"

namespace catalogue {
namespace {

constexpr size_t kMaxOptions = 10;

}  // namespace

std::vector<std::string> parse_options(std::string_view stored) {
  // With exceptions off, malformed text yields a discarded value, which is not an array and so
  // ends as an empty list.
  const auto value = nlohmann::json::parse(stored, nullptr, /*allow_exceptions=*/false);
  std::vector<std::string> out;
  if (!value.is_array()) return out;
  std::set<std::string> taken;
  for (const auto& item : value) {
    if (!item.is_string()) continue;
    std::string text = base::trim(item.get_ref<const std::string&>());
    if (text.empty() || taken.count(text)) continue;
    taken.insert(text);
    out.push_back(std::move(text));
    if (out.size() == kMaxOptions) break;
  }
  return out;
}

std::vector<std::string> clean_options(const std::vector<std::string>& options) {
  std::vector<std::string> out;
  for (const auto& item : options) {
    std::string text = base::trim(item);
    if (text.empty()) continue;
    out.push_back(std::move(text));
    if (out.size() == kMaxOptions) break;
  }
  return out;
}

std::string options_text(const std::vector<std::string>& options) {
  // The replace handler puts U+FFFD in place of invalid UTF-8, where the default would throw.
  return nlohmann::json(options).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string normalize_field_type(std::string_view field_type) {
  static constexpr std::array<std::string_view, 8> kKnown = {
      "textarea", "date", "number", "fio", "computed", "formula", "choice", "image"};
  for (auto known : kKnown) {
    if (field_type == known) return std::string(known);
  }
  return "text";
}

}  // namespace catalogue
