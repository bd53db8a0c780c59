/*
 * Builds a FieldInfo from JSON by sending each value through read_into, which is steered by a
 * position in kKeys. An object reaches it through key_index, in member order; an array uses the
 * element's own index. The first refusal ends the read and its text goes up unchanged, so a partly
 * filled record never leaves read_field_info.
 */
#include "core/field_info_reader.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_describe.h"

namespace models {
namespace {

using nlohmann::ordered_json;

// A name's position here is its case number in read_into and its slot in the array form, so a new
// order has to be carried into the switch as well. The short-array text also spells out the count
// 10.
constexpr std::array<std::string_view, 10> kKeys = {
    "id", "key", "label", "fieldType", "defaultValue",
    "required", "sourceKey", "transform", "formula", "options"};

base::Err<std::string> mismatch(const ordered_json& v, std::string_view wanted) {
  return base::Error(invalid_type(v, wanted));
}

base::Result<std::string> read_text(const ordered_json& v) {
  if (!v.is_string()) return mismatch(v, "a string");
  return v.get<std::string>();
}

base::Status read_into(size_t index, const ordered_json& v, FieldInfo& f) {
  auto text = [&](std::string& out) -> base::Status {
    auto r = read_text(v);
    if (!r.ok()) return base::Error(r.error());
    out = std::move(r).value();
    return {};
  };
  switch (index) {
    case 0:
      // is_number_integer is true for unsigned numbers as well, hence the second test. Parsed text
      // stores 5 as unsigned and -1 as signed; 9223372036854775808 is one past the int64_t maximum
      // and is refused.
      if (v.is_number_integer() && !v.is_number_unsigned()) {
        f.id = v.get<int64_t>();
      } else if (v.is_number_unsigned() &&
                 v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        f.id = static_cast<int64_t>(v.get<uint64_t>());
      } else {
        return mismatch(v, "i64");
      }
      return {};
    case 1: return text(f.key);
    case 2: return text(f.label);
    case 3: return text(f.field_type);
    case 4: return text(f.default_value);
    case 5:
      if (!v.is_boolean()) return mismatch(v, "a boolean");
      f.required = v.get<bool>();
      return {};
    case 6: return text(f.source_key);
    case 7: return text(f.transform);
    case 8: return text(f.formula);
    case 9: {
      if (!v.is_array()) return mismatch(v, "a sequence");
      std::vector<std::string> options;
      for (const auto& item : v) {
        auto r = read_text(item);
        if (!r.ok()) return base::Error(r.error());
        options.push_back(std::move(r).value());
      }
      f.options = std::move(options);
      return {};
    }
  }
  return {};
}

std::optional<size_t> key_index(std::string_view name) {
  for (size_t i = 0; i < kKeys.size(); ++i) {
    if (kKeys[i] == name) return i;
  }
  return std::nullopt;
}

}  // namespace

base::Result<FieldInfo> read_field_info(const ordered_json& value) {
  FieldInfo f;
  if (value.is_object()) {
    std::array<bool, kKeys.size()> seen{};
    for (const auto& [name, member] : value.items()) {
      auto index = key_index(name);
      if (!index) continue;
      if (auto s = read_into(*index, member, f); !s.ok()) return base::Error(s.error());
      seen[*index] = true;
    }
    // Runs after the members were read, so a wrong type is reported before an absent key.
    for (size_t i = 0; i < kKeys.size(); ++i) {
      if (!seen[i]) return base::Error("missing field `" + std::string(kKeys[i]) + "`");
    }
    return f;
  }
  if (value.is_array()) {
    // Length is tested as the walk goes: [1,2] fails on the type at index 1, while [1,"k","l"]
    // passes three values and stops with length 3.
    for (size_t i = 0; i < kKeys.size(); ++i) {
      if (i >= value.size()) {
        return base::Error("invalid length " + std::to_string(i) +
                           ", expected struct FieldInfo with 10 elements");
      }
      if (auto s = read_into(i, value[i], f); !s.ok()) return base::Error(s.error());
    }
    if (value.size() > kKeys.size()) {
      return base::Error("invalid length " + std::to_string(value.size()) +
                         ", expected fewer elements in array");
    }
    return f;
  }
  return mismatch(value, "struct FieldInfo");
}

}  // namespace models
