// Fields of a document class: the page commands over the table `fields`, the
// two functions that template scanning and generation call on a connection of
// their own, and the row reader.
//
// Fields list by position (`order_num`), then id; a new field goes after the
// highest position of its class. The page commands clean what they store:
// keys and labels are trimmed (a blank label becomes the key), types are
// normalised, choices cleaned, and update_field clears what the type does not
// use. A blank key is refused with "Ключ поля не может быть пустым.";
// update_field refuses a computed field whose source key names no other
// field of its class ("Исходное поле «…» не найдено среди других полей
// класса. …"); a blank source key is allowed.
// add_field_db and list_fields_db store and read what they are given apart
// from the key and label rules. Failures are the texts of open_db /
// open_db_rw or SQLite's message alone.
//
// Thread safety: each command opens its own connection.
#ifndef BLANKO_CORE_CATALOGUE_FIELDS_H_
#define BLANKO_CORE_CATALOGUE_FIELDS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "core/catalogue/db.h"
#include "core/models.h"

namespace catalogue {

// Page commands. Absent optional arguments store '' (default value, source
// key, formula), false (required), "none" (transform) and [] (options).
base::Result<std::vector<models::FieldInfo>> list_fields(int64_t class_id);
base::Result<int64_t> add_field(int64_t class_id, std::string_view key, std::string_view label,
                                std::string_view field_type,
                                const std::optional<std::string>& default_value = std::nullopt,
                                std::optional<bool> required = std::nullopt,
                                const std::optional<std::string>& source_key = std::nullopt,
                                const std::optional<std::string>& transform = std::nullopt,
                                const std::optional<std::string>& formula = std::nullopt,
                                const std::optional<std::vector<std::string>>& options = std::nullopt);
// Succeeds also when no field has the id; never changes class or position.
base::Status update_field(int64_t id, std::string_view key, std::string_view label,
                          std::string_view field_type,
                          const std::optional<std::string>& default_value, bool required,
                          std::string_view formula, const std::vector<std::string>& options,
                          std::string_view source_key, std::string_view transform);
base::Status delete_field(int64_t id);
// Gives the listed fields positions 0, 1, 2, ... in one transaction: on any
// failure no position changes.
base::Status reorder_fields(const std::vector<int64_t>& ids);

// The class's fields in order; an empty list for an unknown class.
base::Result<std::vector<models::FieldInfo>> list_fields_db(Db& db, int64_t class_id);
// Stores a field after the class's last one and answers its id. Only key and
// label are cleaned; `options` is stored as the JSON text given.
base::Result<int64_t> add_field_db(Db& db, int64_t class_id, std::string_view key,
                                   std::string_view label, std::string_view field_type,
                                   std::string_view default_value, bool required,
                                   std::string_view source_key, std::string_view transform,
                                   std::string_view formula, std::string_view options);
// Reads one row of the query of list_fields_db.
base::Result<models::FieldInfo> field_from_row(const Statement& row);

}  // namespace catalogue

#endif  // BLANKO_CORE_CATALOGUE_FIELDS_H_
