// Document classes: the page commands over the table `classes` and get_class,
// the reader of one class on a caller's connection.
//
// Names, descriptions and file-name rules are trimmed before they are stored;
// a blank name is refused with "Название класса не может быть пустым." before
// the catalogue is touched. The template path is cleaned with
// paths::normalize_user_path. Classes list in SQLite's NOCASE order of names.
// Failures are the texts of open_db / open_db_rw or SQLite's message alone;
// get_class wraps its failure as "Класс не найден: {message}".
//
// Thread safety: each command opens its own connection.
#ifndef BLANKO_CORE_CATALOGUE_CLASSES_H_
#define BLANKO_CORE_CATALOGUE_CLASSES_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "core/catalogue/db.h"
#include "core/models.h"

namespace catalogue {

base::Result<std::vector<models::ClassInfo>> list_classes();
// Answers the new class's id.
base::Result<int64_t> create_class(std::string_view name);
// Succeeds also when no class has the id.
base::Status update_class(int64_t id, std::string_view name, std::string_view description,
                          std::string_view template_path, std::string_view filename_pattern,
                          bool add_token);
// Removes the class and its fields together, or neither of them.
base::Status delete_class(int64_t id);

// REQUIRES: `db` is an open connection of either kind.
base::Result<models::ClassInfo> get_class(Db& db, int64_t id);

}  // namespace catalogue

#endif  // BLANKO_CORE_CATALOGUE_CLASSES_H_
