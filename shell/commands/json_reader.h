// Strict reading of command arguments from JSON, with the reader's refusal
// texts that the command channel passes to the page.
//
// Nothing is converted from another JSON kind. A value of the wrong kind is
// refused with "invalid type: {found}, expected {wanted}", an integer beyond
// the signed 64-bit range with "invalid value: {found}, expected i64". The
// value found is described as "null", "boolean `true`", "integer `7`",
// "floating point `7.0`", "string \"7\"" (quoted, with escapes), "sequence"
// or "map"; the type wanted as "i64", "a boolean", "a string", "a sequence",
// "a map" or "struct FieldInfo".
//
// Thread safety: pure functions.
#ifndef BLANKO_SHELL_COMMANDS_JSON_READER_H_
#define BLANKO_SHELL_COMMANDS_JSON_READER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "core/json_describe.h"
#include "core/models.h"

namespace commands {

using Json = nlohmann::ordered_json;
using ValueMap = std::unordered_map<std::string, std::string>;

// How a refusal text names a JSON value, and the wrong-kind text.
using models::describe_json;
using models::invalid_type;

base::Result<int64_t> read_i64(const Json& v);
base::Result<bool> read_bool(const Json& v);
base::Result<std::string> read_text(const Json& v);
base::Result<std::vector<std::string>> read_texts(const Json& v);
base::Result<std::vector<int64_t>> read_i64s(const Json& v);
// An object whose member values are all strings.
base::Result<ValueMap> read_value_map(const Json& v);
// An array of field records, each read by models::read_field_info.
base::Result<std::vector<models::FieldInfo>> read_fields(const Json& v);

}  // namespace commands

#endif  // BLANKO_SHELL_COMMANDS_JSON_READER_H_
