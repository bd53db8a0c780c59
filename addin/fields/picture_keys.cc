#include "addin/fields/picture_keys.h"

#include <cstdlib>
#include <memory>

#include "base/unicode_regex.h"

namespace addin_fields {

const re2::RE2& regex_photo() {
  static const std::unique_ptr<re2::RE2> expression = [] {
    auto compiled = base::compile_regex("(?i)^(?:photo|image|фото)[_\\s-]*(\\d+)$");
    if (!compiled.ok()) std::abort();  // a fixed pattern: fails only if mistyped
    return std::move(compiled).value();
  }();
  return *expression;
}

namespace {

std::optional<std::string> picture_digits(std::string_view key) {
  std::string digits;
  if (!re2::RE2::FullMatch(re2::StringPiece(key.data(), key.size()), regex_photo(), &digits)) {
    return std::nullopt;
  }
  return digits;
}

}  // namespace

std::string image_label(std::string_view key) {
  if (auto digits = picture_digits(key)) return "Фото " + *digits;
  return std::string(key);
}

std::optional<std::string> field_type_hint(std::string_view key) {
  if (picture_digits(key)) return "image";
  std::string_view rest = key;
  while (!rest.empty() && rest.back() >= '0' && rest.back() <= '9') rest.remove_suffix(1);
  struct Hint {
    std::string_view rest;
    const char* type;
  };
  static constexpr Hint kHints[] = {
      {"fio", "fio"},           {"director", "fio"},      {"signer", "fio"},
      {"customer", "fio"},      {"representative", "fio"}, {"sum", "number"},
      {"nds", "number"},        {"amount_with_nds", "number"}, {"doc_date", "date"},
      {"contract_date", "date"}, {"birthdate", "date"},
  };
  for (const Hint& hint : kHints) {
    if (hint.rest == rest) return std::string(hint.type);
  }
  return std::nullopt;
}

}  // namespace addin_fields
