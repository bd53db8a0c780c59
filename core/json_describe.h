// How refusal texts name a JSON value that has the wrong kind, shared by the
// command channel's argument reader and the FieldInfo reader so that both
// word the same value alike.
//
// A value is named "null", "boolean `true`", "integer `7`", "floating point
// `7.0`" (shortest digits, never an exponent, ".0" after a whole number),
// "string \"7\"" (in double quotes, with the escapes of a debug rendering),
// "sequence" or "map".
//
// Thread safety: pure functions.
#ifndef BLANKO_CORE_JSON_DESCRIBE_H_
#define BLANKO_CORE_JSON_DESCRIBE_H_

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace models {

std::string describe_json(const nlohmann::ordered_json& v);

// "invalid type: {describe_json(v)}, expected {wanted}".
std::string invalid_type(const nlohmann::ordered_json& v, std::string_view wanted);

}  // namespace models

#endif  // BLANKO_CORE_JSON_DESCRIBE_H_
