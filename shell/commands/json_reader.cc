/*
 * Turns JSON values into the C++ types that commands take, or into an error text naming what was
 * found and what was wanted. The list and map readers check the container's kind first and then
 * pass its items to a reader for one item. The first bad item ends the reading with that item's
 * own error, so no partial result is returned and the text does not tell the position.
 */
#include "shell/commands/json_reader.h"

#include <limits>

#include "core/field_info_reader.h"

namespace commands {

base::Result<int64_t> read_i64(const Json& v) {
  // Must come first: is_number_integer() is also true for unsigned values, and converting a large
  // one would wrap to a negative. 9223372036854775807 passes, and one more is refused.
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      return base::Error("invalid value: " + describe_json(v) + ", expected i64");
    }
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  // Floating point numbers end here too, so 7.0 is refused although it is whole.
  return base::Error(invalid_type(v, "i64"));
}

base::Result<bool> read_bool(const Json& v) {
  if (!v.is_boolean()) return base::Error(invalid_type(v, "a boolean"));
  return v.get<bool>();
}

base::Result<std::string> read_text(const Json& v) {
  if (!v.is_string()) return base::Error(invalid_type(v, "a string"));
  return v.get<std::string>();
}

base::Result<std::vector<std::string>> read_texts(const Json& v) {
  if (!v.is_array()) return base::Error(invalid_type(v, "a sequence"));
  std::vector<std::string> out;
  out.reserve(v.size());
  for (const Json& item : v) {
    auto text = read_text(item);
    if (!text) return base::Error(text.error());
    out.push_back(std::move(text).value());
  }
  return out;
}

base::Result<std::vector<int64_t>> read_i64s(const Json& v) {
  if (!v.is_array()) return base::Error(invalid_type(v, "a sequence"));
  std::vector<int64_t> out;
  out.reserve(v.size());
  for (const Json& item : v) {
    auto n = read_i64(item);
    if (!n) return base::Error(n.error());
    out.push_back(*n);
  }
  return out;
}

base::Result<ValueMap> read_value_map(const Json& v) {
  // An empty object is accepted and gives an empty map.
  if (!v.is_object()) return base::Error(invalid_type(v, "a map"));
  ValueMap out;
  for (const auto& [key, value] : v.items()) {
    auto text = read_text(value);
    if (!text) return base::Error(text.error());
    out.insert_or_assign(key, std::move(text).value());
  }
  return out;
}

base::Result<std::vector<models::FieldInfo>> read_fields(const Json& v) {
  if (!v.is_array()) return base::Error(invalid_type(v, "a sequence"));
  std::vector<models::FieldInfo> out;
  out.reserve(v.size());
  for (const Json& item : v) {
    auto field = models::read_field_info(item);
    if (!field) return base::Error(field.error());
    out.push_back(std::move(field).value());
  }
  return out;
}

}  // namespace commands
