// A catalogue file that SQLite cannot read as a database: not a database at
// all, or one whose pages are damaged.
//
// open_db_rw() refuses such a file with a text that starts with
// kDamagedCatalogue and names the file and the reason:
//   "Файл каталога повреждён: {path} — {reason}."
// set_aside_damaged_db() is the way on: it renames the damaged file (with
// its journal files, when there are any) to
// "blanko.db.damaged-{YYYY-MM-DD-HHMMSS}" in the same folder ("-2", "-3" …
// added when that name is taken; nothing is ever replaced or deleted), then
// creates a new empty catalogue, and answers the kept file's path. It
// judges the file as start-up does (open_db_rw) and refuses, moving
// nothing, when it is missing ("База не найдена: {path}"), when it opens as
// a sound catalogue ("Файл каталога не повреждён: {path}") or fails for
// another reason (that failure); it also fails when a rename fails (the
// system's error in Russian).
//
// Thread safety: as the catalogue's connections; the rename assumes no other
// window of the program uses the catalogue at the time.
#ifndef BLANKO_CORE_CATALOGUE_DAMAGED_CATALOGUE_H_
#define BLANKO_CORE_CATALOGUE_DAMAGED_CATALOGUE_H_

#include <ctime>
#include <filesystem>
#include <string>

#include "base/result.h"
#include "core/catalogue/db.h"

namespace catalogue {

inline constexpr char kDamagedCatalogue[] = "Файл каталога повреждён: ";

// Whether `db` cannot read its own schema because the file is no database or
// is damaged; when so, `reason` receives SQLite's failure in Russian.
bool is_damaged(Db& db, std::string& reason);

// The refusal text for a damaged catalogue at `path`.
std::string damaged_text(const std::filesystem::path& path, const std::string& reason);

// The name a damaged file is kept under, for a moment of local time:
// "{file name}.damaged-YYYY-MM-DD-HHMMSS".
std::string damaged_name(const std::filesystem::path& file, const std::tm& local_time);

base::Result<std::filesystem::path> set_aside_damaged_db();

}  // namespace catalogue

#endif  // BLANKO_CORE_CATALOGUE_DAMAGED_CATALOGUE_H_
