// Strict reading of a models::FieldInfo sent back by the page.
//
// An object must carry all ten keys (`id`, `key`, `label`, `fieldType`,
// `defaultValue`, `required`, `sourceKey`, `transform`, `formula`, `options`);
// members under other names are ignored, there are no defaults and null is
// refused everywhere. An array is read as the ten values in that order. The
// refusal texts are fixed:
//   "invalid type: {found}, expected {wanted}"   e.g. `string "true"`, `a boolean`
//   "missing field `{key}`"                       the first absent key in order
//   "invalid length {n}, expected {what}"         arrays of the wrong length
// Members are checked in their order in the object, so parse the page's
// payload as nlohmann::ordered_json to keep that order.
//
// Thread safety: a pure function.
#ifndef BLANKO_CORE_FIELD_INFO_READER_H_
#define BLANKO_CORE_FIELD_INFO_READER_H_

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "core/models.h"

namespace models {

base::Result<FieldInfo> read_field_info(const nlohmann::ordered_json& value);

}  // namespace models

#endif  // BLANKO_CORE_FIELD_INFO_READER_H_
